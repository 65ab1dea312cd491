// The internal calls of the managed AssetBundle, AssetBundleCreateRequest and AssetBundleManifest:
// scripts load bundles from files and bytes, at once or in the background, load their assets by
// name and type, list and unload them, and read a manifest's bundles, hashes and dependencies.
// Main thread only, except the request finaliser of AsyncOperation.

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/AssetBundleUnload.h"
#include "Runtime/Preload/AssetBundleLoadAssetOperation.h"
#include "Runtime/Preload/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/Preload/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

namespace
{
// The bool type of these calls, one byte wide. Incoming values are compared with 0 rather than
// read as a C++ bool, which may hold only 0 or 1.
typedef uint8_t ManagedBool;

// GetAssetBundleHash stores a whole Hash128 through a pointer supplied by the managed side, so a
// larger native type would write past the caller's storage.
static_assert(sizeof(Hash128) == 16, "the managed Hash128 is four 32-bit words");

// The bundle load behind a request; null when the handle holds none (or another kind).
AssetBundleLoadFromAsyncOperation* BundleLoadOf(ScriptingObjectPtr request)
{
    // The record pointer is first taken as AwaitableOperation, the common base, and dynamic_cast
    // then checks the real kind at run time. A null pointer passes through as null, so callers
    // need one test for both cases.
    return dynamic_cast<AssetBundleLoadFromAsyncOperation*>(static_cast<AwaitableOperation*>(Scripting::GetNativeRecordPointer(request)));
}

// The managed request over a bundle load, which takes over the load's creation reference.
ScriptingObjectPtr NewCreateRequest(AssetBundleLoadFromAsyncOperation* operation)
{
    // A load that yields no operation gives the script a null request, not a request with nothing
    // behind it.
    if (operation == nullptr)
        return nullptr;
    return Scripting::NewAsyncOperationWrapper(operation, GetCoreScriptingClasses().assetBundleCreateRequest);
}

// The bytes of a managed byte array; their count in count.
const void* BytesOf(ScriptingArrayPtr bytes, uint32_t& count)
{
    // The array must not be null: both callers test it first. An empty array gives a count of 0.
    count = static_cast<uint32_t>(scripting_array_length(bytes));
    // Element 0 at an element size of one byte, which is the start of the data.
    return scripting_array_element_ptr(bytes, 0, 1);
}

// Every object of the name's entries (of the whole bundle for an empty name) whose wrapper is of
// the managed class or derives from it, in container order; the first only when firstOnly.
void FindAssets(AssetBundle& bundle, const TolvaStr& name, ScriptingObjectPtr type, bool firstOnly, dynamic_array<Object*>& found)
{
    // The search works in two steps: the managed type is turned into a native class ID for the
    // bundle's look-up, and the wrappers of what comes back are then compared with the managed
    // class itself.
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(type);
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    // A negative ID means that no native class stands behind the type. Nothing can match, so found
    // stays as it was and no exception is raised here.
    if (classID < 0)
        return;
    dynamic_array<Object*> candidates(kMemTempAlloc);
    // firstOnly does not shorten this step: the bundle is asked for all candidates, and only the
    // loop below stops early.
    bundle.LoadAssetWithSubAssets(name, classID, candidates);
    for (Object* object : candidates)
    {
        ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(object);
        // The null test has to come first, because the class is read from the wrapper. Objects
        // without a wrapper are skipped, so a later match can still be the first result.
        if (wrapper == nullptr || !scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            continue;
        // Matches are appended and found is never cleared here, so callers pass an empty array.
        found.push_back(object);
        if (firstOnly)
            return;
    }
}

ScriptingObjectPtr AssetBundleCreateRequest_get_assetBundle(ScriptingObjectPtr self)
{
    // The check comes before any native object is touched. Its second argument is the value the
    // call gives back when the check fails; calls that return nothing leave it out.
    SCRIPTINGAPI_THREAD_CHECK("get_assetBundle", nullptr);
    AssetBundleLoadFromAsyncOperation* operation = BundleLoadOf(self);
    if (operation == nullptr)
        return nullptr;
    // There is no test here for whether the load has finished; completing it is left to the
    // operation. A load that ends without a bundle passes a null to the wrapper look-up.
    return Scripting::ScriptingWrapperFor(operation->CompleteAndGetAssetBundle());
}

void AssetBundleCreateRequest_DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("DisableCompatibilityChecks");
    // A request with no bundle load behind it is ignored silently.
    if (AssetBundleLoadFromAsyncOperation* operation = BundleLoadOf(self))
        operation->DisableCompatibilityChecks();
}

ScriptingObjectPtr AssetBundle_LoadFromFileAsync(ICallString path, uint32_t crc)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadFromFileAsync", nullptr);
    // The unprefixed function is the native loader, not this binding. The checksum goes through
    // unchanged, and a null operation becomes a null request.
    return NewCreateRequest(LoadFromFileAsync(path.AsUTF8(), crc));
}

ScriptingObjectPtr AssetBundle_LoadFromFile(ICallString path, uint32_t crc)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadFromFile", nullptr);
    // Unlike the background variant, this returns the bundle's own wrapper, with no request in
    // between.
    return Scripting::ScriptingWrapperFor(LoadFromFile(path.AsUTF8(), crc));
}

ScriptingObjectPtr AssetBundle_LoadFromMemoryAsync(ScriptingArrayPtr binary, uint32_t crc)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadFromMemoryAsync", nullptr);
    // Has to come before BytesOf, which reads the array's length. A null array gives a null result
    // without an exception from this function; an empty one goes on to the loader with a count of
    // 0.
    if (binary == nullptr)
        return nullptr;
    uint32_t count = 0;
    const void* bytes = BytesOf(binary, count);
    return NewCreateRequest(LoadFromMemoryAsync(bytes, count, crc));
}

ScriptingObjectPtr AssetBundle_LoadFromMemory(ScriptingArrayPtr binary, uint32_t crc)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadFromMemory", nullptr);
    // The same rule as in the background variant: null stops here, while an empty array is left
    // for the loader to judge.
    if (binary == nullptr)
        return nullptr;
    uint32_t count = 0;
    const void* bytes = BytesOf(binary, count);
    return Scripting::ScriptingWrapperFor(LoadFromMemory(bytes, count, crc));
}

ScriptingObjectPtr AssetBundle_get_mainAsset(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_mainAsset", nullptr);
    AssetBundle* bundle = Scripting::SelfOf<AssetBundle>(self);
    // The bundle pointer is null when self has no native bundle, so it is tested before the main
    // asset is read.
    return bundle != nullptr ? Scripting::ScriptingWrapperFor(bundle->GetMainAsset()) : nullptr;
}

ManagedBool AssetBundle_Contains(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("Contains", 0);
    const TolvaStr text = name.AsUTF8();
    AssetBundle* bundle = Scripting::SelfOf<AssetBundle>(self);
    // The bool result converts to exactly 0 or 1, and a null bundle answers 0 without a look-up.
    return bundle != nullptr && bundle->Contains(text);
}

// The same for the bundle of self; false, with the frame's exception raised, for a null bundle or type.
bool FindAssetsOfSelf(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr type, bool firstOnly, dynamic_array<Object*>& found)
{
    const TolvaStr text = name.AsUTF8();
    AssetBundle* bundle = Scripting::SelfOf<AssetBundle>(self);
    // The type is tested only when the bundle is there, so a call with both missing does not raise
    // a second exception for the type.
    if (bundle == nullptr || Scripting::RaiseIfNull(type))
        return false;
    FindAssets(*bundle, text, type, firstOnly, found);
    // True means that the search ran, not that something was found; callers look at found for
    // that.
    return true;
}

ScriptingObjectPtr AssetBundle_LoadAsset_Internal(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadAsset_Internal", nullptr);
    dynamic_array<Object*> found(kMemTempAlloc);
    // Both a failed search and an empty one give null, and the script tells them apart by the
    // pending exception. The test also guards the read of element 0 below.
    if (!FindAssetsOfSelf(self, name, type, true, found) || found.empty())
        return nullptr;
    return Scripting::ScriptingWrapperFor(found[0]);
}

ScriptingArrayPtr AssetBundle_LoadAssetWithSubAssets_Internal(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadAssetWithSubAssets_Internal", nullptr);
    dynamic_array<Object*> found(kMemTempAlloc);
    // Only a failed search gives null here. A search without matches goes on and returns an array
    // of length 0, so scripts can loop over the result.
    if (!FindAssetsOfSelf(self, name, type, false, found))
        return nullptr;
    // The elements are typed as the engine's base object class, whatever type was asked for. Three
    // matches give an array of three references, and the length must equal found.size() because
    // the next call fills it from that list.
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().object, sizeof(ScriptingObjectPtr), found.size());
    Scripting::FillScriptingArrayWithObjects(array, found);
    return array;
}

// The request keeps the operation, the bundle's wrapper, the name and the type; its asset is
// looked up again once the operation has loaded what it needs.
ScriptingObjectPtr NewAssetRequest(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr type, bool withSubAssets)
{
    const TolvaStr text = name.AsUTF8();
    AssetBundle* bundle = Scripting::SelfOf<AssetBundle>(self);
    // Nothing is started before both tests pass, so a failed call leaves no operation behind.
    if (bundle == nullptr || Scripting::RaiseIfNull(type))
        return nullptr;
    // Only the native class ID goes to the operation. The exact managed type is kept in the
    // request for the later look-up, which needs it to filter as FindAssets does.
    const int classID = Scripting::GetClassIDFromScriptingClass(scripting_class_from_systemtypeinstance(type));
    AssetBundleLoadAssetOperation* operation = withSubAssets ? LoadAssetWithSubAssetsAsync(*bundle, text, classID)
                                                             : LoadAssetAsync(*bundle, text, classID);
    ScriptingObjectPtr request = Scripting::NewAsyncOperationWrapper(operation, GetCoreScriptingClasses().assetBundleRequest);
    // Without a managed request there is nothing to store the fields in, and null is returned.
    if (request != nullptr)
    {
        // The field names are plain strings and have to match the managed request class, so
        // renaming a field there means changing it here too. Holding self also keeps the bundle's
        // wrapper reachable for the garbage collector while the request is alive.
        Scripting::SetScriptingReferenceField(request, "m_AssetBundle", self);
        // Stores the managed string that came in, not the UTF-8 copy. The cast is needed because
        // the field setter takes an object reference and a string has its own handle type.
        Scripting::SetScriptingReferenceField(request, "m_Path", reinterpret_cast<ScriptingObjectPtr>(name.str));
        Scripting::SetScriptingReferenceField(request, "m_Type", type);
    }
    return request;
}

ScriptingObjectPtr AssetBundle_LoadAssetAsync_Internal(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadAssetAsync_Internal", nullptr);
    // The two background variants share one path; the flag only selects which operation is
    // started.
    return NewAssetRequest(self, name, type, false);
}

ScriptingObjectPtr AssetBundle_LoadAssetWithSubAssetsAsync_Internal(ScriptingObjectPtr self, ICallString name, ScriptingObjectPtr type)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadAssetWithSubAssetsAsync_Internal", nullptr);
    return NewAssetRequest(self, name, type, true);
}

void AssetBundle_Unload(ScriptingObjectPtr self, ManagedBool unloadAllLoadedObjects)
{
    SCRIPTINGAPI_THREAD_CHECK("Unload");
    // A self without a native bundle unloads nothing. Any non-zero byte counts as true for the
    // flag.
    if (AssetBundle* bundle = Scripting::SelfOf<AssetBundle>(self))
        UnloadAssetBundle(*bundle, unloadAllLoadedObjects != 0);
}

// A bundle or manifest query that answers a list of names, as a string array.
template<class T, void (T::*Query)(std::vector<TolvaStr>&) const>
ScriptingArrayPtr NamesOfSelf(ScriptingObjectPtr self)
{
    // The query is a template argument, so each binding names a member function and shares this
    // null test and conversion. Null means there is no native object, as distinct from a query
    // that leaves the list empty.
    T* native = Scripting::SelfOf<T>(self);
    if (native == nullptr)
        return nullptr;
    std::vector<TolvaStr> names;
    (native->*Query)(names);
    return Scripting::StringVectorToScriptingArray(names);
}

ScriptingArrayPtr AssetBundle_GetAllAssetNames(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAllAssetNames", nullptr);
    // The explicit class argument is needed because the member pointer's type depends on it.
    return NamesOfSelf<AssetBundle, &AssetBundle::GetAllAssetNames>(self);
}

ScriptingArrayPtr AssetBundle_GetAllScenePaths(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAllScenePaths", nullptr);
    return NamesOfSelf<AssetBundle, &AssetBundle::GetAllScenePaths>(self);
}

// The first bundle layout's calls are kept for old scripts and load nothing.
ScriptingObjectPtr AssetBundle_Load(ScriptingObjectPtr, ICallString, ScriptingObjectPtr)
{
    // The thread check still applies to these calls. The unnamed parameters are not looked at, so
    // even a null self or type raises no exception from the body.
    SCRIPTINGAPI_THREAD_CHECK("Load", nullptr);
    return nullptr;
}

ScriptingObjectPtr AssetBundle_LoadAsync(ScriptingObjectPtr, ICallString, ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("LoadAsync", nullptr);
    return nullptr;
}

ScriptingArrayPtr AssetBundle_LoadAll(ScriptingObjectPtr, ScriptingObjectPtr)
{
    // Returns null rather than an empty array, unlike a search without matches in
    // LoadAssetWithSubAssets_Internal.
    SCRIPTINGAPI_THREAD_CHECK("LoadAll", nullptr);
    return nullptr;
}

// A manifest query of one bundle's names.
template<void (AssetBundleManifest::*Query)(const TolvaStr&, std::vector<TolvaStr>&) const>
ScriptingArrayPtr ManifestNamesOf(ScriptingObjectPtr self, ICallString name)
{
    // Differs from NamesOfSelf in that the query also takes a bundle name, so the class is fixed
    // and only the member function varies.
    const TolvaStr text = name.AsUTF8();
    AssetBundleManifest* manifest = Scripting::SelfOf<AssetBundleManifest>(self);
    if (manifest == nullptr)
        return nullptr;
    std::vector<TolvaStr> names;
    (manifest->*Query)(text, names);
    return Scripting::StringVectorToScriptingArray(names);
}

ScriptingArrayPtr AssetBundleManifest_GetAllAssetBundles(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAllAssetBundles", nullptr);
    return NamesOfSelf<AssetBundleManifest, &AssetBundleManifest::GetAllAssetBundles>(self);
}

ScriptingArrayPtr AssetBundleManifest_GetAllAssetBundlesWithVariant(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAllAssetBundlesWithVariant", nullptr);
    // Asks about the whole manifest and takes no bundle name, so it goes through NamesOfSelf like
    // the full list.
    return NamesOfSelf<AssetBundleManifest, &AssetBundleManifest::GetAllAssetBundlesWithVariant>(self);
}

// The hash is a struct, so it comes back through a pointer instead of as a return value.
void AssetBundleManifest_INTERNAL_CALL_GetAssetBundleHash(ScriptingObjectPtr self, ICallString name, Hash128* value)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_GetAssetBundleHash");
    const TolvaStr text = name.AsUTF8();
    AssetBundleManifest* manifest = Scripting::SelfOf<AssetBundleManifest>(self);
    // Without a manifest the caller's value is left untouched, so it keeps whatever it held before
    // the call.
    if (manifest != nullptr)
        *value = manifest->GetAssetBundleHash(text);
}

ScriptingArrayPtr AssetBundleManifest_GetDirectDependencies(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetDirectDependencies", nullptr);
    // Direct and full dependencies differ only in the member function given here; the null
    // handling and conversion are the same.
    return ManifestNamesOf<&AssetBundleManifest::GetDirectDependencies>(self, name);
}

ScriptingArrayPtr AssetBundleManifest_GetAllDependencies(ScriptingObjectPtr self, ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAllDependencies", nullptr);
    return ManifestNamesOf<&AssetBundleManifest::GetAllDependencies>(self, name);
}

// Each name belongs to the function at the same index in kAssetBundleFunctions: index 6, for
// example, is get_mainAsset in both. An entry added, removed or moved in one table must be changed
// in the other, or scripts would call a function with the wrong signature. The null marks the end
// of the names.
const char* const kAssetBundleNames[] = {
    "TolvaEngine.AssetBundleCreateRequest::get_assetBundle",
    "TolvaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
    "TolvaEngine.AssetBundle::LoadFromFileAsync",
    "TolvaEngine.AssetBundle::LoadFromFile",
    "TolvaEngine.AssetBundle::LoadFromMemoryAsync",
    "TolvaEngine.AssetBundle::LoadFromMemory",
    "TolvaEngine.AssetBundle::get_mainAsset",
    "TolvaEngine.AssetBundle::Contains",
    "TolvaEngine.AssetBundle::LoadAsset_Internal",
    "TolvaEngine.AssetBundle::LoadAssetWithSubAssets_Internal",
    "TolvaEngine.AssetBundle::LoadAssetAsync_Internal",
    "TolvaEngine.AssetBundle::LoadAssetWithSubAssetsAsync_Internal",
    "TolvaEngine.AssetBundle::Unload",
    "TolvaEngine.AssetBundle::GetAllAssetNames",
    "TolvaEngine.AssetBundle::GetAllScenePaths",
    "TolvaEngine.AssetBundle::Load",
    "TolvaEngine.AssetBundle::LoadAsync",
    "TolvaEngine.AssetBundle::LoadAll",
    nullptr,
};

// Has no closing null, so it is one entry shorter than the name table: 18 functions against 18
// names and the terminator.
const void* const kAssetBundleFunctions[] = {
    SCRIPTING_ICALL(AssetBundleCreateRequest_get_assetBundle),
    SCRIPTING_ICALL(AssetBundleCreateRequest_DisableCompatibilityChecks),
    SCRIPTING_ICALL(AssetBundle_LoadFromFileAsync),
    SCRIPTING_ICALL(AssetBundle_LoadFromFile),
    SCRIPTING_ICALL(AssetBundle_LoadFromMemoryAsync),
    SCRIPTING_ICALL(AssetBundle_LoadFromMemory),
    SCRIPTING_ICALL(AssetBundle_get_mainAsset),
    SCRIPTING_ICALL(AssetBundle_Contains),
    SCRIPTING_ICALL(AssetBundle_LoadAsset_Internal),
    SCRIPTING_ICALL(AssetBundle_LoadAssetWithSubAssets_Internal),
    SCRIPTING_ICALL(AssetBundle_LoadAssetAsync_Internal),
    SCRIPTING_ICALL(AssetBundle_LoadAssetWithSubAssetsAsync_Internal),
    SCRIPTING_ICALL(AssetBundle_Unload),
    SCRIPTING_ICALL(AssetBundle_GetAllAssetNames),
    SCRIPTING_ICALL(AssetBundle_GetAllScenePaths),
    SCRIPTING_ICALL(AssetBundle_Load),
    SCRIPTING_ICALL(AssetBundle_LoadAsync),
    SCRIPTING_ICALL(AssetBundle_LoadAll),
};

// Follows the same index rule as the bundle table. The INTERNAL_CALL_ prefix is part of the name
// for the hash query, as its result travels through a pointer.
const char* const kAssetBundleManifestNames[] = {
    "TolvaEngine.AssetBundleManifest::GetAllAssetBundles",
    "TolvaEngine.AssetBundleManifest::GetAllAssetBundlesWithVariant",
    "TolvaEngine.AssetBundleManifest::INTERNAL_CALL_GetAssetBundleHash",
    "TolvaEngine.AssetBundleManifest::GetDirectDependencies",
    "TolvaEngine.AssetBundleManifest::GetAllDependencies",
    nullptr,
};

// Five functions in the order of the names above; the hash query is at index 2 in both.
const void* const kAssetBundleManifestFunctions[] = {
    SCRIPTING_ICALL(AssetBundleManifest_GetAllAssetBundles),
    SCRIPTING_ICALL(AssetBundleManifest_GetAllAssetBundlesWithVariant),
    SCRIPTING_ICALL(AssetBundleManifest_INTERNAL_CALL_GetAssetBundleHash),
    SCRIPTING_ICALL(AssetBundleManifest_GetDirectDependencies),
    SCRIPTING_ICALL(AssetBundleManifest_GetAllDependencies),
};

// Joins each name table to its function table. The pairs must not be mixed: the manifest's names
// with the bundle's functions would still compile, as the element types are the same.
SCRIPTING_BINDINGS_TABLE(kAssetBundleBindings, RegisterAssetBundleBindings, kAssetBundleNames, kAssetBundleFunctions);
SCRIPTING_BINDINGS_TABLE(kAssetBundleManifestBindings, RegisterAssetBundleManifestBindings, kAssetBundleManifestNames,
                         kAssetBundleManifestFunctions);
}
