#include "Runtime/Profiler/Statistics/ObjectGraph.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include <algorithm>

namespace
{
typedef DenseHashMap<int32_t, uint32_t> IndexOfInstanceID;

// Appends the index of every distinct loaded object a transfer names, except the visited one. A
// stamp per object (the visit it was last added in) keeps each reference once per visit.
class ReferenceCollector : public GenerateIDFunctor
{
public:
    ReferenceCollector(const IndexOfInstanceID& indices, size_t objectCount, dynamic_array<uint32_t>& references)
        : m_Indices(indices), m_References(references), m_Stamps(objectCount, kMemTempAlloc), m_First(0), m_Self(0), m_Visit(0)
    {
        std::fill(m_Stamps.begin(), m_Stamps.end(), 0u);
    }
    void Begin(uint32_t self)
    {
        m_First = m_References.size();
        m_Self = self;
        ++m_Visit;
    }
    uint32_t Count() const { return static_cast<uint32_t>(m_References.size() - m_First); }
    void Add(int32_t instanceID)
    {
        IndexOfInstanceID::iterator found = instanceID != 0 ? m_Indices.find(instanceID) : m_Indices.end();
        if (found == m_Indices.end() || found->second == m_Self || m_Stamps[found->second] == m_Visit)
            return;
        m_Stamps[found->second] = m_Visit;
        m_References.push_back(found->second);
    }
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override
    {
        Add(oldInstanceID);
        return oldInstanceID;
    }

private:
    const IndexOfInstanceID& m_Indices;
    dynamic_array<uint32_t>& m_References;
    dynamic_array<uint32_t> m_Stamps;   // per object: the visit that last added it
    size_t m_First;
    uint32_t m_Self;
    uint32_t m_Visit;
};

const uint32_t kNoGraphObject = 0xFFFFFFFFu;

void ListObjects(dynamic_array<Object*>& objects)
{
    // Loading threads add objects to the map under the creation lock.
    AcquireObjectCreationLock();
    if (InstanceIdToObjectPtrHashMap* map = Object::GetIDToPointerMapInternal())
    {
        objects.reserve(map->size());
        for (InstanceIdToObjectPtrHashMap::iterator it = map->begin(); it != map->end(); ++it)
            objects.push_back(it->second);
    }
    ReleaseObjectCreationLock();
    std::sort(objects.begin(), objects.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}
}

bool IsManagerContextObject(const Object& object)
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (GetManagerFromContext(slot) == &object)
            return true;
    }
    return false;
}

void CollectObjectGraph(ObjectGraph& graph)
{
    ListObjects(graph.objects);
    IndexOfInstanceID indices(kMemTempAlloc);
    indices.set_empty_key(0);
    indices.set_deleted_key(-1 - 0x7FFFFFFF);
    indices.resize(static_cast<uint32_t>(graph.objects.size() * 2));
    for (size_t i = 0; i < graph.objects.size(); ++i)
        indices.insert(std::make_pair(graph.objects[i]->GetInstanceID(), static_cast<uint32_t>(i)));

    ReferenceCollector collector(indices, graph.objects.size(), graph.references);
    for (size_t i = 0; i < graph.objects.size(); ++i)
    {
        collector.Begin(static_cast<uint32_t>(i));
        RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
        transfer.SetGenerateIDFunctor(&collector);
        graph.objects[i]->VirtualRedirectTransfer(transfer);
        graph.referenceCounts.push_back(collector.Count());
    }

    graph.rootNames.push_back("Managers");
    collector.Begin(kNoGraphObject);
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (const Object* manager = GetManagerFromContext(slot))
            collector.Add(manager->GetInstanceID());
    }
    graph.referenceCounts.push_back(collector.Count());
}
