#pragma once

// The terrain data asset (class 156): the heightmap, the texture layers (splat database), the
// detail objects (detail database) and the trees (tree database, stored inside the detail
// database's record). It keeps the sorted instance IDs of the game objects that use it and tells
// them about every change with the message kTerrainChanged, whose int argument is the OR of the
// change flags below. Loads may run on the loading thread; everything else is main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Tolva { class GameObject; }

class TerrainData : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(TerrainData, NamedObject, 156, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    // What changed, for the users' kTerrainChanged.
    static constexpr int kChangedHeights = 1, kChangedTrees = 2, kChangedHeightsDelayed = 4, kChangedRebuildAll = 8,
                         kChangedDetailPatches = 16, kChangedDataDestroyed = 256;
    // The names the terrain collider knows them by.
    static constexpr int kHeightsChanged = kChangedHeights, kTreeInstancesChanged = kChangedTrees,
                         kDelayedHeightsChanged = kChangedHeightsDelayed, kWillBeDestroyed = kChangedDataDestroyed;

    TerrainData(MemLabelId label, ObjectCreationMode mode);

    // Users are kept as sorted instance IDs, 0 standing for null.
    void  AddUser(Tolva::GameObject* user);
    void  RemoveUser(Tolva::GameObject* user);
    bool  HasUser(Tolva::GameObject* user) const;
    const dynamic_array<int>& GetUsers() const      { return m_Users; }
    // kTerrainChanged with the flags to every user that resolves, in ascending ID order.
    void  NotifyUsers(int flags);
    // One tree instance was overwritten: the users' terrains update that tree's drawing.
    void  NotifyTreeInstanceChanged(int index);

    void  MainThreadCleanup() override;             // the users (and colliders) are told it goes
    // On the loading thread, once read: the grass atlas is packed there (see DetailDatabase).
    void  AwakeFromLoadThreaded() override;
    void  AwakeFromLoad(AwakeFromLoadMode mode) override;
    void  CheckConsistency() override;

    Heightmap& GetHeightmap()                       { return m_Heightmap; }
    const Heightmap& GetHeightmap() const           { return m_Heightmap; }
    SplatDatabase& GetSplatDatabase()               { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase()             { return m_DetailDatabase; }
    TreeDatabase& GetTreeDatabase()                 { return m_TreeDatabase; }
    const TreeDatabase& GetTreeDatabase() const     { return m_TreeDatabase; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~TerrainData() override;

private:
    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    dynamic_array<int> m_Users;
};

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kTransferHideInEditor);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kTransferHideInEditor);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kTransferHideInEditor);
}
