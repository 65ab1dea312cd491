#pragma once

// The global game manager (class 147, slot 12 of the manager context) that maps the path of every
// asset the game placed in a resources folder to the asset, and lists for each such asset the
// assets it depends on. The script class Resources loads through it.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <vector>

// One asset and the assets it references, stored as "ResourceManager_Dependency".
struct ResourceManagerDependency
{
    PPtr<Object>              m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString()      { return "ResourceManager_Dependency"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

class ResourceManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager, 147, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    // Keyed by path, compared byte by byte; a path may hold several assets, kept in stored order.
    typedef std::multimap<TolvaStr, PPtr<Object>>                            Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);

    Range GetAll() const                    { return Range(m_Container.begin(), m_Container.end()); }
    // The entries whose key equals the path lower-cased (ASCII A to Z only): stored keys that are
    // not lower-case never match.
    Range GetPathRange(const TolvaStr& path) const;
    // Appends instanceID and then, depth first, its dependencies, skipping IDs already present.
    void  CollectDependencies(int instanceID, dynamic_array<int>& instanceIDs) const;
    // Loads what instanceID depends on before the synchronous load reads it: first the scripts
    // among its dependencies (class 115), then every dependency; each walk visits an asset once.
    void  PreloadDependencies(int instanceID) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Container                              m_Container;
    std::vector<ResourceManagerDependency> m_DependentAssets;   // sorted by m_Object's instance ID after reads

protected:
    ~ResourceManager() override {}

private:
    const ResourceManagerDependency* FindDependency(int instanceID) const;
};

ResourceManager* GetResourceManagerPtr();       // the manager in its slot, or null
