/*
 * Flattens the loaded object graph, the allocation roots and three process figures into one stream
 * of 32-bit words. BuildMemoryOverview gathers the graph and the roots first, then writes a short
 * header, the reference array, the entry count, the entries and the end mark. All entries share
 * the shape that WriteEntry gives them, but their texts vary in length, so a reader has to walk
 * the stream in order.
 */
#include "Runtime/Profiler/Statistics/MemoryOverview.h"

#include "PlatformDependent/Win/SystemInfo.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Profiler/ProfilerWordText.h"
#include "Runtime/Profiler/Statistics/ObjectGraph.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"

#include <cstring>

namespace
{
const int kOverviewDontUnloadHideFlag = 32;

// The comparison is exact, so a path in any other spelling or case does not count as built-in.
bool IsInBuiltinResourceFile(const Object& object)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
        return false;
    const TolvaStr path = persistent->GetPathNameOfInstanceID(object.GetInstanceID());
    return path == "library/tolva editor resources" || path == "library/tolva default resources";
}

// The first match wins, so the order of the tests matters: a built-in asset with hide flag 32
// reports 1 rather than 2, and a scene object with that flag reports 2 rather than 0.
uint32_t ReasonOf(const Object& object)
{
    const bool wrapped = object.GetCachedScriptingObject() != nullptr;
    if (object.IsPersistent() && IsInBuiltinResourceFile(object))
        return kReasonBuiltinResource;
    if (object.TestHideFlagAny(kOverviewDontUnloadHideFlag))
        return kReasonDontUnload;
    if (object.IsPersistent())
        return wrapped ? kReasonAssetWithWrapper : kReasonAsset;
    // A component without a game object fails this test and is reported as a runtime object.
    const int classID = object.GetClassID();
    if (classID == Tolva::GameObject::GetClassIDStatic() ||
        (Object::IsDerivedFromClassID(classID, Tolva::Component::GetClassIDStatic()) && static_cast<const Tolva::Component&>(object).GetGameObjectPtr() != nullptr))
        return kReasonSceneObject;
    return wrapped ? kReasonRuntimeObjectWithWrapper : kReasonRuntimeObject;
}

// Four numbers, then two texts. The name "Cube" with the second text "Mesh" takes 4 + 2 + 2 = 8
// words, because a text of four bytes needs a second word for its zero byte.
void WriteEntry(dynamic_array<uint32_t>& words, int instanceID, uint32_t size, uint32_t references, uint32_t reason, const char* name,
                const char* second)
{
    const uint32_t numbers[] = {static_cast<uint32_t>(instanceID), size, references, reason};
    words.insert(words.end(), numbers, numbers + 4);
    WriteOverviewText(words, name);
    WriteOverviewText(words, second);
}

void WriteObjectEntry(dynamic_array<uint32_t>& words, const Object& object, uint32_t references)
{
    // A script behaviour goes by its script's class.
    const TolvaStr name = object.GetClassID() == MonoBehaviour::GetClassIDStatic() ? static_cast<const MonoBehaviour&>(object).GetScriptClassName()
                                                                       : TolvaStr(object.GetName());
    WriteEntry(words, object.GetInstanceID(), ReportSizeWord(object.GetRuntimeMemorySize()), references, ReasonOf(object), name.c_str(),
               object.GetClassNameA());
}
}

void WriteOverviewText(dynamic_array<uint32_t>& words, const char* text)
{
    WriteProfilerWordText(words, text);
}

void BuildMemoryOverview(dynamic_array<uint32_t>& words)
{
    ObjectGraph graph;
    CollectObjectGraph(graph);
    // The list stays empty without a memory profiler, and the entry count below still agrees.
    AllocationRootInformationList roots;
    if (const MemoryProfiler* profiler = GetMemoryProfiler())
        profiler->GetRootsInformation(roots);

    words.push_back(1);
    words.push_back(2);
    words.push_back(static_cast<uint32_t>(graph.references.size()));
    words.insert(words.end(), graph.references.begin(), graph.references.end());
    const char* const kProcessFigures[] = {"System.ExecutableAndDlls", "ManagedHeap.UsedSize", "ManagedHeap.ReservedUnusedSize"};
    // This count has to match the loops below: 100 objects, 4 named roots and 20 allocation roots
    // give 127. Another process figure would change the 3 here and in the last loop.
    words.push_back(static_cast<uint32_t>(graph.objects.size() + graph.rootNames.size() + roots.size() + 3));

    for (size_t i = 0; i < graph.objects.size(); ++i)
        WriteObjectEntry(words, *graph.objects[i], graph.referenceCounts[i]);
    // The reference counts hold the objects first and the named roots after them: with 100
    // objects, root 2 reads element 102.
    for (size_t i = 0; i < graph.rootNames.size(); ++i)
        WriteEntry(words, 0, 0, graph.referenceCounts[graph.objects.size() + i], kReasonRoot, graph.rootNames[i], "");
    for (const AllocationRootInformation& root : roots)
        WriteEntry(words, 0, ReportSizeWord(static_cast<int64_t>(root.accumulatedSize)), 0, kReasonRoot, root.areaName != nullptr ? root.areaName : "",
                   root.objectName);

    // Without a running scripting runtime there is no managed heap.
    const bool managed = AreMonoFunctionsResolved() && scripting_domain_get() != nullptr;
    // Both figures stay 0 without a runtime, so the unused size below is 0 as well.
    const int64_t managedUsed = managed ? scripting_gc_get_used_size() : 0;
    const int64_t managedHeap = managed ? scripting_gc_get_heap_size() : 0;
    // The order follows kProcessFigures. The megabytes are widened before the multiplication
    // because 2048 of them already make 2^31 bytes, too many for a 32-bit int.
    const uint32_t figures[] = {
        ReportSizeWord(int64_t(systeminfo::GetLoadedModulesMegabytes()) * 1048576),
        ReportSizeWord(managedUsed),
        ReportSizeWord(managedHeap - managedUsed),
    };
    for (int i = 0; i < 3; ++i)
        WriteEntry(words, 0, figures[i], 0, kReasonRoot, kProcessFigures[i], "");
    words.push_back(kMemoryOverviewEndMark);
}
