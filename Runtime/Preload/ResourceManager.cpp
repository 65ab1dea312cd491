/*
 * Finds resources by path and loads what an object depends on, from two tables read with the
 * manager. The path table may hold several objects under one path; the dependency table is kept
 * sorted by instance ID after reading, so that lookups can use a binary search. Walks over
 * dependencies follow entries from ID to ID and remember where they have been, so cycles end.
 */
#include "Runtime/Preload/ResourceManager.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/Persistence/PersistentManager.h"
#include "Runtime/Utilities/StringCompare.h"

#include <algorithm>
#include <set>

namespace
{
const int kMonoScriptClassID = 115;

bool DependencyLess(const ResourceManagerDependency& a, const ResourceManagerDependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}

// The class of the loaded object, else the one its file records; -1 when unknown.
int ClassOf(int instanceID)
{
    if (Object* object = Object::IDToPointer(instanceID))
        return object->GetClassID();
    PersistentManager* persistent = GetPersistentManagerPtr();
    return persistent != nullptr ? persistent->GetSerializedClassID(instanceID) : -1;
}
}

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

ResourceManager::Range ResourceManager::GetPathRange(const TolvaStr& path) const
{
    // The path is lowered before the search, so a key stored with capitals would not be found.
    TolvaStr key(path);
    for (char& c : key)
        c = ToLower(c);
    return m_Container.equal_range(key);
}

const ResourceManagerDependency* ResourceManager::FindDependency(int instanceID) const
{
    ResourceManagerDependency probe;
    probe.m_Object.SetInstanceID(instanceID);
    std::vector<ResourceManagerDependency>::const_iterator found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), probe, DependencyLess);
    // lower_bound gives the first entry not below the ID, which may be a different one: looking
    // for 7 among 3 and 9 lands on 9.
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::CollectDependencies(int instanceID, dynamic_array<int>& instanceIDs) const
{
    // The output list doubles as the visited set. An ID the caller already put there is skipped
    // together with its dependencies.
    if (std::find(instanceIDs.begin(), instanceIDs.end(), instanceID) != instanceIDs.end())
        return;
    instanceIDs.push_back(instanceID);
    if (const ResourceManagerDependency* entry = FindDependency(instanceID))
        for (const PPtr<Object>& dependency : entry->m_Dependencies)
            CollectDependencies(dependency.GetInstanceID(), instanceIDs);
}

// Loads dependencies, not the given object itself, unless an entry on the way lists it.
void ResourceManager::PreloadDependencies(int instanceID) const
{
    std::set<int> visited;
    // The first walk loads only scripts, so that script classes exist before the objects using them.
    struct Walk
    {
        const ResourceManager& manager;
        std::set<int>& visited;
        bool scriptsOnly;
        void operator()(int id) const
        {
            if (visited.count(id) != 0)
                return;
            const ResourceManagerDependency* entry = manager.FindDependency(id);
            if (entry == nullptr)
                return;
            // Marked before descending, so a dependency that leads back here returns at once.
            visited.insert(id);
            for (const PPtr<Object>& dependency : entry->m_Dependencies)
            {
                const int dependencyID = dependency.GetInstanceID();
                // The cast is what loads the object. In the first walk a dependency that isn't a
                // script stays unloaded, but the walk still descends through it to find scripts
                // further down.
                if (!scriptsOnly || ClassOf(dependencyID) == kMonoScriptClassID)
                    (void)static_cast<Object*>(dependency);
                (*this)(dependencyID);
            }
        }
    };
    Walk{*this, visited, true}(instanceID);
    // Without this the second walk would stop at its first ID and load nothing.
    visited.clear();
    Walk{*this, visited, false}(instanceID);
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // FindDependency relies on this order, which the stored data need not have.
    if (transfer.IsReading())
        std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(ResourceManager)
void ResourceManager::VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) { transfer.Transfer(*this, "Base"); }
void ResourceManager::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
void ResourceManager::VirtualRedirectTransfer(RemapPPtrTransfer& transfer)      { transfer.Transfer(*this, "Base"); }

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerFromContext(ManagerContext::kResourceManager));
}
