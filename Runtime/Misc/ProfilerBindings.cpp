// The internal calls of the managed Profiler: script samples, the profiler's switch and log file,
// and memory figures. All static, main thread only.
//
// The log file is a development feature that opens files for writing: a script may name one only
// under the game's persistent-data folder (a relative name is taken from there); any other path
// is refused with an error and changes nothing.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/File/PlayerFolders.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrames.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// One byte that crosses the managed boundary: getters return exactly 0 or 1, while setters test
// for nonzero, so a byte such as 2 also counts as true.
typedef uint8_t ManagedBool;

// Without player settings the result is empty, and LogPathUnder then refuses every name.
TolvaStr PersistentDataFolder()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? GetPersistentDataPath(settings->GetCompanyName(), settings->GetProductName()) : TolvaStr();
}

// The log path the script's name stands for under the folder; "" when it would lie elsewhere.
TolvaStr LogPathUnder(const TolvaStr& folder, const TolvaStr& name)
{
    // An empty folder has to be refused here: the prefix test below would match it against any
    // absolute path. An embedded NUL would make C string users see a shorter name than the one
    // checked.
    if (folder.empty() || HasEmbeddedNul(name))
        return TolvaStr();
    const TolvaStr joined = !name.empty() && name[0] == '/' ? name : AppendPathComponent(folder, name);
    // The prefix is tested on the flattened path, not on the joined one, because ".." parts can
    // lead out of a folder whose name the text still begins with.
    const TolvaStr path = FlattenRelativePathAndRemoveMountpoint(joined, false);
    // The size test comes first, so that path[folder.size()] is in range, and it also refuses the
    // folder itself. The separator test keeps out siblings that share the prefix: with folder
    // "/d/app", "/d/app/log" passes, but "/d/apple/x" has 'l' at index 6 and fails.
    const bool inside = path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    return inside ? path : TolvaStr();
}

// A constant that does not look at the frame cycle, so it stays 1 even where the getters below
// report 0 for want of one.
ManagedBool Profiler_get_supported()
{
    SCRIPTINGAPI_THREAD_CHECK("get_supported", 0);
    return 1;
}

ManagedBool Profiler_get_enabled()
{
    SCRIPTINGAPI_THREAD_CHECK("get_enabled", 0);
    const ProfilerFrameCycle* cycle = GetProfilerFrameCycle();
    return cycle != nullptr && cycle->IsEnabled() ? 1 : 0;
}

// Without a frame cycle the call is dropped silently, and get_enabled goes on returning 0 after a
// script has set true.
void Profiler_set_enabled(ManagedBool enabled)
{
    SCRIPTINGAPI_THREAD_CHECK("set_enabled");
    if (ProfilerFrameCycle* cycle = GetProfilerFrameCycle())
        cycle->SetEnabled(enabled != 0);
}

ManagedBool Profiler_get_enableBinaryLog()
{
    SCRIPTINGAPI_THREAD_CHECK("get_enableBinaryLog", 0);
    const ProfilerFrameCycle* cycle = GetProfilerFrameCycle();
    return cycle != nullptr && cycle->IsBinaryLogEnabled() ? 1 : 0;
}

void Profiler_set_enableBinaryLog(ManagedBool enabled)
{
    SCRIPTINGAPI_THREAD_CHECK("set_enableBinaryLog");
    if (ProfilerFrameCycle* cycle = GetProfilerFrameCycle())
        cycle->SetBinaryLogEnabled(enabled != 0);
}

ScriptingStringPtr Profiler_get_logFile()
{
    SCRIPTINGAPI_THREAD_CHECK("get_logFile", nullptr);
    const ProfilerFrameCycle* cycle = GetProfilerFrameCycle();
    // The local string keeps the characters alive until the managed string is made from them.
    // Without a frame cycle its length is 0, so the script gets a string made from no characters,
    // not a null reference.
    const TolvaStr path = cycle != nullptr ? cycle->GetLogFile() : TolvaStr();
    return scripting_string_new(path.c_str(), static_cast<unsigned>(path.size()));
}

void Profiler_set_logFile(ICallString value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_logFile");
    ProfilerFrameCycle* cycle = GetProfilerFrameCycle();
    if (cycle == nullptr)
        return;
    const TolvaStr name = value.IsNull() ? TolvaStr() : value.AsUTF8();
    // Null and "" both reset the log file. This has to come before the folder check, where an
    // empty result means refusal, and it therefore works even when no persistent data folder is
    // known.
    if (name.empty())
    {
        cycle->SetLogFile(name);
        return;
    }
    const TolvaStr folder = PersistentDataFolder();
    const TolvaStr path = LogPathUnder(folder, name);
    if (path.empty())
    {
        // The message shows the name as the script gave it, not the flattened path. The cycle is
        // not touched, so an earlier log file setting stays in force.
        ErrorString(Format("Profiler.logFile must lie under the persistent data folder '%s'; '%s' is refused", folder.c_str(),
                           name.c_str()).c_str());
        return;
    }
    cycle->SetLogFile(path);
}

void Profiler_AddFramesFromFile(ICallString file)
{
    SCRIPTINGAPI_THREAD_CHECK("AddFramesFromFile");
    if (file.IsNull() || file.AsUTF8().empty())
        ErrorString("AddFramesFromFile: Invalid empty path");
}

// The target's instance ID, 0 for null or a destroyed object.
int InstanceIDOf(ScriptingObjectPtr target)
{
    Object* object = Scripting::GetCachedPtrFromScriptingWrapper(target);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Shared by both begin calls; an instance ID of 0 marks a sample without a target object.
void BeginNamedSample(ICallString name, int instanceID)
{
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    // Tested before the name is converted and looked up, so samples cost little while nothing is
    // recording.
    if (recorder == nullptr || !recorder->IsActive())
        return;
    // The temporary UTF-8 string lives until the end of this whole statement, so its pointer stays
    // valid through the begin call as well as the lookup.
    profiler_begin_instance_id(profiler_get_dynamic_information(name.AsUTF8().c_str(), kProfilerScripts), instanceID);
}

void Profiler_BeginSample(ICallString name, ScriptingObjectPtr target)
{
    SCRIPTINGAPI_THREAD_CHECK("BeginSample");
    // The target is resolved as an argument, hence even when the recorder is inactive; a null
    // target simply gives 0 and raises nothing.
    BeginNamedSample(name, InstanceIDOf(target));
}

void Profiler_BeginSampleOnly(ICallString name)
{
    SCRIPTINGAPI_THREAD_CHECK("BeginSampleOnly");
    BeginNamedSample(name, 0);
}

void Profiler_EndSample()
{
    SCRIPTINGAPI_THREAD_CHECK("EndSample");
    // The same test as in BeginNamedSample: while the recorder stays inactive, both the begin and
    // its matching end are skipped, and the pair remains balanced.
    PerThreadProfiler* recorder = GetPerThreadProfiler();
    if (recorder != nullptr && recorder->IsActive())
        profiler_end();
}

int Profiler_get_maxNumberOfSamplesPerFrame()
{
    SCRIPTINGAPI_THREAD_CHECK("get_maxNumberOfSamplesPerFrame", 0);
    const Profiler* profiler = GetProfilerPointer();
    return profiler != nullptr ? profiler->GetMaxSamplesPerFrame() : 0;
}

// The value is handed on as the script gave it, with no range check at this level; without a
// profiler it is dropped and the getter reports 0.
void Profiler_set_maxNumberOfSamplesPerFrame(int value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_maxNumberOfSamplesPerFrame");
    if (Profiler* profiler = GetProfilerPointer())
        profiler->SetMaxSamplesPerFrame(value);
}

uint32_t Profiler_get_usedHeapSize()
{
    SCRIPTINGAPI_THREAD_CHECK("get_usedHeapSize", 0);
    return static_cast<uint32_t>(GetUsedHeapSize());
}

// Unlike BeginSample, this treats a null or destroyed object as an error and raises a managed
// exception.
int Profiler_GetRuntimeMemorySize(ScriptingObjectPtr object)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRuntimeMemorySize", 0);
    Object* native = Scripting::GetCachedPtrFromScriptingWrapper(object);
    if (native == nullptr)
    {
        Scripting::RaiseNullExceptionObject(object);
        // Needed in case the raise returns here: native is null and must not reach the call below.
        return 0;
    }
    return static_cast<int>(native->GetRuntimeMemorySize());
}

uint32_t Profiler_GetMonoHeapSize()
{
    SCRIPTINGAPI_THREAD_CHECK("GetMonoHeapSize", 0);
    return static_cast<uint32_t>(scripting_gc_get_heap_size());
}

uint32_t Profiler_GetMonoUsedSize()
{
    SCRIPTINGAPI_THREAD_CHECK("GetMonoUsedSize", 0);
    return static_cast<uint32_t>(scripting_gc_get_used_size());
}

uint32_t Profiler_GetTotalAllocatedMemory()
{
    SCRIPTINGAPI_THREAD_CHECK("GetTotalAllocatedMemory", 0);
    return static_cast<uint32_t>(GetMemoryManager().GetTotalAllocatedMemory());
}

uint32_t Profiler_GetTotalReservedMemory()
{
    SCRIPTINGAPI_THREAD_CHECK("GetTotalReservedMemory", 0);
    return static_cast<uint32_t>(GetMemoryManager().GetTotalReservedMemory());
}

uint32_t Profiler_GetTotalUnusedReservedMemory()
{
    SCRIPTINGAPI_THREAD_CHECK("GetTotalUnusedReservedMemory", 0);
    const MemoryManager& memory = GetMemoryManager();
    // The totals are subtracted before the cast, so only the difference is narrowed to 32 bits.
    // With 64 MB reserved and 40 MB allocated it reports 24 MB.
    return static_cast<uint32_t>(memory.GetTotalReservedMemory() - memory.GetTotalAllocatedMemory());
}

// Entry i names the function at entry i of kProfilerFunctions. The closing nullptr has no
// counterpart there, so this array is one entry longer.
const char* const kProfilerNames[] = {
    "TolvaEngine.Profiler::get_supported",
    "TolvaEngine.Profiler::get_logFile",
    "TolvaEngine.Profiler::set_logFile",
    "TolvaEngine.Profiler::get_enableBinaryLog",
    "TolvaEngine.Profiler::set_enableBinaryLog",
    "TolvaEngine.Profiler::get_enabled",
    "TolvaEngine.Profiler::set_enabled",
    "TolvaEngine.Profiler::AddFramesFromFile",
    "TolvaEngine.Profiler::BeginSample",
    "TolvaEngine.Profiler::BeginSampleOnly",
    "TolvaEngine.Profiler::EndSample",
    "TolvaEngine.Profiler::get_maxNumberOfSamplesPerFrame",
    "TolvaEngine.Profiler::set_maxNumberOfSamplesPerFrame",
    "TolvaEngine.Profiler::get_usedHeapSize",
    "TolvaEngine.Profiler::GetRuntimeMemorySize",
    "TolvaEngine.Profiler::GetMonoHeapSize",
    "TolvaEngine.Profiler::GetMonoUsedSize",
    "TolvaEngine.Profiler::GetTotalAllocatedMemory",
    "TolvaEngine.Profiler::GetTotalUnusedReservedMemory",
    "TolvaEngine.Profiler::GetTotalReservedMemory",
    nullptr};
// Must keep the order of kProfilerNames: an entry added or moved in one list alone would bind the
// names after it to the wrong functions, possibly with other signatures. Both lists put the unused
// figure before the reserved one, unlike the definitions above.
const void* const kProfilerFunctions[] = {
    SCRIPTING_ICALL(Profiler_get_supported),
    SCRIPTING_ICALL(Profiler_get_logFile),
    SCRIPTING_ICALL(Profiler_set_logFile),
    SCRIPTING_ICALL(Profiler_get_enableBinaryLog),
    SCRIPTING_ICALL(Profiler_set_enableBinaryLog),
    SCRIPTING_ICALL(Profiler_get_enabled),
    SCRIPTING_ICALL(Profiler_set_enabled),
    SCRIPTING_ICALL(Profiler_AddFramesFromFile),
    SCRIPTING_ICALL(Profiler_BeginSample),
    SCRIPTING_ICALL(Profiler_BeginSampleOnly),
    SCRIPTING_ICALL(Profiler_EndSample),
    SCRIPTING_ICALL(Profiler_get_maxNumberOfSamplesPerFrame),
    SCRIPTING_ICALL(Profiler_set_maxNumberOfSamplesPerFrame),
    SCRIPTING_ICALL(Profiler_get_usedHeapSize),
    SCRIPTING_ICALL(Profiler_GetRuntimeMemorySize),
    SCRIPTING_ICALL(Profiler_GetMonoHeapSize),
    SCRIPTING_ICALL(Profiler_GetMonoUsedSize),
    SCRIPTING_ICALL(Profiler_GetTotalAllocatedMemory),
    SCRIPTING_ICALL(Profiler_GetTotalUnusedReservedMemory),
    SCRIPTING_ICALL(Profiler_GetTotalReservedMemory),
};
SCRIPTING_BINDINGS_TABLE(kBaseClassBindings, RegisterProfilerBindings, kProfilerNames, kProfilerFunctions);
}
