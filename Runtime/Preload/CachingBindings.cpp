// The script side of the download cache: the class TolvaEngine.Caching over the caching
// manager. Main thread only.

#include "Runtime/Preload/CachingManager.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <vector>

namespace
{
// One byte, the size of the boolean that Mono passes through internal calls; the answers of the
// manager convert to 0 or 1.
typedef uint8_t ManagedBool;

// The managed CacheIndex: the name, then two 32-bit figures.
struct ManagedCacheIndex
{
    ScriptingStringPtr name;
    int32_t bytesUsed;
    int32_t expires;
};
// Caching_get_index uses this size as the element stride of a managed array. An 8-byte reference
// and two 4-byte integers make 16; with any other layout its writes would land in the wrong
// fields.
static_assert(sizeof(ManagedCacheIndex) == 16, "the managed CacheIndex is a reference and two 32-bit words");

// Scripts pass a version as a pointer that is read directly as a native Hash128, without
// conversion, so both layouts must agree.
static_assert(sizeof(Hash128) == 16, "the managed Hash128 is four 32-bit words");

ManagedBool Caching_CleanCache()
{
    // The check stands before GetCachingManager here and in the other bindings, since the first
    // such call constructs the manager, which cleans folders and starts a thread.
    SCRIPTINGAPI_THREAD_CHECK("CleanCache", 0);
    return GetCachingManager().CleanCache();
}

ManagedBool Caching_CleanNamedCache(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("CleanNamedCache", 0);
    return GetCachingManager().CleanNamedCache(name.AsUTF8());
}

ManagedBool Caching_DeleteFromCache(ICallString /*url*/)
{
    SCRIPTINGAPI_THREAD_CHECK("DeleteFromCache", 0);
    return 0;
}

int Caching_GetVersionFromCache(ICallString /*url*/)
{
    SCRIPTINGAPI_THREAD_CHECK("GetVersionFromCache", -1);
    return -1;
}

// The version comes by pointer and is dereferenced without a test, so it must not be null. An
// all-zero version is allowed and means that the item is keyed by its URL alone.
ManagedBool Caching_INTERNAL_CALL_IsVersionCached(ICallString url, const Hash128* version)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_IsVersionCached", 0);
    return GetCachingManager().IsVersionCached(url.AsUTF8(), *version);
}

ManagedBool Caching_INTERNAL_CALL_MarkAsUsed(ICallString url, const Hash128* version)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_MarkAsUsed", 0);
    return GetCachingManager().MarkAsUsed(url.AsUTF8(), *version);
}

// Takes a native snapshot first, because the managed array needs its length at creation. Later
// changes to the cache don't show in an array already returned.
ScriptingArrayPtr Caching_get_index()
{
    SCRIPTINGAPI_THREAD_CHECK("get_index", nullptr);
    std::vector<CachingManager::CacheIndex> indices;
    GetCachingManager().GetCacheIndices(indices);
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().cacheIndex, sizeof(ManagedCacheIndex), indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
    {
        // The stride must be the size the array was created with, or elements after the first
        // would be addressed wrongly.
        ManagedCacheIndex* element = static_cast<ManagedCacheIndex*>(scripting_array_element_ptr(array, i, sizeof(ManagedCacheIndex)));
        element->bytesUsed = indices[i].bytesUsed;
        element->expires = indices[i].expires;
        ScriptingStringPtr name = scripting_string_new(indices[i].name.c_str(), static_cast<unsigned>(indices[i].name.size()));
        // The name is a reference stored inside a heap object, so it goes through Mono's write
        // barrier; a plain assignment could hide the string from a generational collection. The
        // two integers hold no references and are assigned directly.
        mono_gc_wbarrier_generic_store(&element->name, reinterpret_cast<MonoObject*>(name));
    }
    return array;
}

int64_t Caching_get_spaceFree()
{
    SCRIPTINGAPI_THREAD_CHECK("get_spaceFree", 0);
    CachingManager& caching = GetCachingManager();
    const uint64_t used = caching.GetUsedSize(), maximum = caching.GetMaximumSize();
    // The sizes are unsigned, so subtracting when more is used than allowed, as after lowering the
    // maximum, would wrap to a huge number; the answer is 0 instead. With a maximum of 4294967296
    // and 1073741824 used, it is 3221225472.
    return used >= maximum ? 0 : static_cast<int64_t>(maximum - used);
}

int64_t Caching_get_spaceOccupied()
{
    SCRIPTINGAPI_THREAD_CHECK("get_spaceOccupied", 0);
    return static_cast<int64_t>(GetCachingManager().GetUsedSize());
}

int64_t Caching_get_maximumAvailableDiskSpace()
{
    SCRIPTINGAPI_THREAD_CHECK("get_maximumAvailableDiskSpace", 0);
    return static_cast<int64_t>(GetCachingManager().GetMaximumSize());
}

void Caching_set_maximumAvailableDiskSpace(int64_t bytes)
{
    SCRIPTINGAPI_THREAD_CHECK("set_maximumAvailableDiskSpace");
    GetCachingManager().SetMaximumSize(static_cast<uint64_t>(bytes));
}

// These properties map one to one onto a manager method and need no conversion by hand, unlike the
// size properties above with their signed and unsigned casts.
STATIC_GETTER(Caching, get_expirationDelay, GetCachingManager(), GetExpirationDelay)
STATIC_SETTER(Caching, set_expirationDelay, GetCachingManager(), SetExpirationDelay)
STATIC_GETTER(Caching, get_enabled, GetCachingManager(), IsEnabled)
STATIC_SETTER(Caching, set_enabled, GetCachingManager(), SetEnabled)
STATIC_GETTER(Caching, get_compressionEnabled, GetCachingManager(), GetCompressionEnabled)
STATIC_SETTER(Caching, set_compressionEnabled, GetCachingManager(), SetCompressionEnabled)
STATIC_GETTER(Caching, get_ready, GetCachingManager(), IsReady)

const char* const kCachingNames[] = {
    "TolvaEngine.Caching::CleanCache",
    "TolvaEngine.Caching::CleanNamedCache",
    "TolvaEngine.Caching::DeleteFromCache",
    "TolvaEngine.Caching::GetVersionFromCache",
    "TolvaEngine.Caching::INTERNAL_CALL_IsVersionCached",
    "TolvaEngine.Caching::INTERNAL_CALL_MarkAsUsed",
    "TolvaEngine.Caching::get_index",
    "TolvaEngine.Caching::get_spaceFree",
    "TolvaEngine.Caching::get_spaceAvailable",
    "TolvaEngine.Caching::get_spaceOccupied",
    "TolvaEngine.Caching::get_spaceUsed",
    "TolvaEngine.Caching::get_maximumAvailableDiskSpace",
    "TolvaEngine.Caching::set_maximumAvailableDiskSpace",
    "TolvaEngine.Caching::get_expirationDelay",
    "TolvaEngine.Caching::set_expirationDelay",
    "TolvaEngine.Caching::get_enabled",
    "TolvaEngine.Caching::set_enabled",
    "TolvaEngine.Caching::get_compressionEnabled",
    "TolvaEngine.Caching::set_compressionEnabled",
    "TolvaEngine.Caching::get_ready",
    nullptr,
};

// Each function stands at the position of its name in kCachingNames, so a new binding must go into
// both lists at the same place. Caching_get_spaceFree is listed twice because get_spaceFree and
// get_spaceAvailable share it, and Caching_get_spaceOccupied likewise serves get_spaceUsed.
const void* const kCachingFunctions[] = {
    SCRIPTING_ICALL(Caching_CleanCache),
    SCRIPTING_ICALL(Caching_CleanNamedCache),
    SCRIPTING_ICALL(Caching_DeleteFromCache),
    SCRIPTING_ICALL(Caching_GetVersionFromCache),
    SCRIPTING_ICALL(Caching_INTERNAL_CALL_IsVersionCached),
    SCRIPTING_ICALL(Caching_INTERNAL_CALL_MarkAsUsed),
    SCRIPTING_ICALL(Caching_get_index),
    SCRIPTING_ICALL(Caching_get_spaceFree),
    SCRIPTING_ICALL(Caching_get_spaceFree),
    SCRIPTING_ICALL(Caching_get_spaceOccupied),
    SCRIPTING_ICALL(Caching_get_spaceOccupied),
    SCRIPTING_ICALL(Caching_get_maximumAvailableDiskSpace),
    SCRIPTING_ICALL(Caching_set_maximumAvailableDiskSpace),
    SCRIPTING_ICALL(Caching_get_expirationDelay),
    SCRIPTING_ICALL(Caching_set_expirationDelay),
    SCRIPTING_ICALL(Caching_get_enabled),
    SCRIPTING_ICALL(Caching_set_enabled),
    SCRIPTING_ICALL(Caching_get_compressionEnabled),
    SCRIPTING_ICALL(Caching_set_compressionEnabled),
    SCRIPTING_ICALL(Caching_get_ready),
};

SCRIPTING_BINDINGS_TABLE(kCachingBindings, RegisterCachingBindings, kCachingNames, kCachingFunctions);
}
