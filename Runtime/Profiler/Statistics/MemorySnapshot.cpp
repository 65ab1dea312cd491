#include "Runtime/Profiler/Statistics/MemorySnapshot.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Profiler/Statistics/ObjectGraph.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <cstring>
#include <set>

namespace
{
const int kVirtualMachineValueCount = 6;

void WriteU32(dynamic_array<uint8_t>& bytes, uint32_t value)
{
    const uint8_t little[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    bytes.insert(bytes.end(), little, little + 4);
}

void WriteText(dynamic_array<uint8_t>& bytes, const char* text)
{
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(text);
    bytes.insert(bytes.end(), begin, begin + std::strlen(text) + 1);
}

void WriteNativeTypes(dynamic_array<uint8_t>& bytes)
{
    dynamic_array<const Object::RTTI*> classes(kMemTempAlloc);
    for (int classID = 0; classID < Object::kMaxClassID; ++classID)
    {
        if (const Object::RTTI* rtti = Object::ClassIDToRTTI(classID))
            classes.push_back(rtti);
    }
    WriteU32(bytes, static_cast<uint32_t>(classes.size()));
    for (const Object::RTTI* rtti : classes)
    {
        WriteU32(bytes, static_cast<uint32_t>(rtti->classID));
        WriteU32(bytes, rtti->base != nullptr ? static_cast<uint32_t>(rtti->base->classID) : MemorySnapshot::kNoBaseClass);
        WriteText(bytes, rtti->className);
    }
}

uint32_t ClassificationOf(const Object& object, const std::set<int>& keptAcrossSceneLoads)
{
    uint32_t flags = 0;
    if (keptAcrossSceneLoads.count(object.GetInstanceID()) != 0)
        flags |= MemorySnapshot::kKeptAcrossSceneLoads;
    if (object.IsPersistent())
        flags |= MemorySnapshot::kPersistent;
    if (IsManagerContextObject(object))
        flags |= MemorySnapshot::kManager;
    return flags;
}

void WriteNativeObjects(dynamic_array<uint8_t>& bytes, const ObjectGraph& graph)
{
    std::set<int> keptAcrossSceneLoads;
    if (RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr())
        scenes->CollectDontDestroyOnLoadObjects(keptAcrossSceneLoads);
    WriteU32(bytes, static_cast<uint32_t>(graph.objects.size()));
    const uint32_t* reference = graph.references.begin();
    for (size_t i = 0; i < graph.objects.size(); ++i)
    {
        const Object& object = *graph.objects[i];
        WriteText(bytes, object.GetName());
        WriteU32(bytes, static_cast<uint32_t>(object.GetInstanceID()));
        WriteU32(bytes, ReportSizeWord(object.GetRuntimeMemorySize()));
        WriteU32(bytes, static_cast<uint32_t>(object.GetClassID()));
        WriteU32(bytes, static_cast<uint32_t>(object.GetHideFlags()));
        WriteU32(bytes, ClassificationOf(object, keptAcrossSceneLoads));
        // The managed-object list is empty: no object has an index into it.
        WriteU32(bytes, MemorySnapshot::kNoManagedObject);
        const uint32_t count = graph.referenceCounts[i];
        WriteU32(bytes, count);
        for (uint32_t r = 0; r < count; ++r)
            WriteU32(bytes, *reference++);
    }
}
}

void MemorySnapshot::Capture(dynamic_array<uint8_t>& bytes)
{
    ObjectGraph graph;
    CollectObjectGraph(graph);
    WriteU32(bytes, kMagic);
    WriteU32(bytes, kFormatVersion);
    for (uint32_t emptyListTag : {kHeapSectionsTag, kStacksTag, kManagedTypesTag, kGCHandlesTag})
    {
        WriteU32(bytes, emptyListTag);
        WriteU32(bytes, 0);
    }
    WriteU32(bytes, kNativeTypesTag);
    WriteNativeTypes(bytes);
    WriteU32(bytes, kNativeObjectsTag);
    WriteNativeObjects(bytes, graph);
    WriteU32(bytes, kVirtualMachineTag);
    for (int i = 0; i < kVirtualMachineValueCount; ++i)
        WriteU32(bytes, 0);
    WriteU32(bytes, kEndTag);
}
