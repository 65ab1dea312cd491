#pragma once

// The wind of the LOD-group trees on one terrain: one record per tree whose prototype's prefab
// carries a Tree component with a wind asset, holding the tree's wind phase, its private wind in
// the wind manager, its world box and the sheets its nodes draw with (the full layout for the mesh
// levels, the billboard layout for a closing billboard). A record's wind is evaluated at its first
// lookup after each collection, and its sheets are shared by reference with the tree's nodes.
// Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"

#include <vector>

class LODGroup;
class SharedPropertySheet;
class SpeedTreeWindAsset;
namespace Tolva { class Material; }

class TreeLODWind
{
public:
    TreeLODWind() = default;
    ~TreeLODWind()                                      { Clear(); }
    TreeLODWind(const TreeLODWind&) = delete;
    TreeLODWind& operator=(const TreeLODWind&) = delete;

    // The wind asset of a prefab's group: level by level, the first renderer whose game object has
    // a Tree component decides for its level (its asset when it names one, else the next level).
    static PPtr<SpeedTreeWindAsset> FindPrototypeWindAsset(const LODGroup& group);
    // A material asks for wind when its saved floats hold "_WindQuality" other than 0; a missing
    // material does not.
    static bool MaterialAsksForWind(const Tolva::Material* material);

    // A new record; its sheets are made for the layouts asked for. Returns its index.
    int  Add(PPtr<SpeedTreeWindAsset> asset, const AABB& worldBounds, bool fullSheet, bool billboardSheet);
    void SetWorldBounds(int index, const AABB& worldBounds)  { m_Records[size_t(index)].bounds = worldBounds; }
    void SetAsset(int index, PPtr<SpeedTreeWindAsset> asset) { m_Records[size_t(index)].asset = asset; }
    PPtr<SpeedTreeWindAsset> GetAsset(int index) const       { return m_Records[size_t(index)].asset; }
    // Every record is evaluated again at its next lookup.
    void Invalidate();

    struct Lookup
    {
        SharedPropertySheet* sheet = nullptr;           // not counted for the caller
        bool hasWind = false;
        float time = 0.0f;                              // the phase's first oscillation clock
    };
    // The record's sheet of the layout (none for index -1 or a record whose asset is gone).
    Lookup Find(int index, bool billboard);

    // Gives every private wind back and releases the sheets.
    void Clear();
    size_t GetRecordCount() const                       { return m_Records.size(); }

private:
    struct Record
    {
        PPtr<SpeedTreeWindAsset> asset;
        AABB bounds;
        SpeedTreeLocalWind* localWind = nullptr;
        SpeedTreeWindInstance phase;
        SharedPropertySheet* full = nullptr;
        SharedPropertySheet* billboard = nullptr;
        bool evaluated = false;
        bool hasWind = false;
    };
    std::vector<Record> m_Records;
};
