/*
 * Gives each tree record its wind lazily, at most once between two calls of Invalidate. Add makes
 * a record with the sheets asked for, and the first successful Find afterwards updates the wind,
 * fills the sheets and hashes them; later lookups return the stored results. An index is the
 * record's position in the vector, so it holds until Clear.
 */
#include "Runtime/Terrain/TreeLODWind.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LOD/LODGroup.h"
#include "Runtime/Camera/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/Tree.h"

#include <algorithm>

PPtr<SpeedTreeWindAsset> TreeLODWind::FindPrototypeWindAsset(const LODGroup& group)
{
    const int levels = std::min(group.GetLODCount(), int(kMaximumLODLevels));
    for (int level = 0; level < levels; ++level)
        for (const LODRenderer& listed : group.GetLOD(level).renderers)
        {
            const Renderer* renderer = listed.renderer;
            const Tree* tree = renderer != nullptr && renderer->GetGameObjectPtr() != nullptr ? renderer->GetGameObject().QueryComponent<Tree>() : nullptr;
            if (tree == nullptr)
                continue;
            if (tree->GetSpeedTreeWindAsset().GetInstanceID() != 0)
                return tree->GetSpeedTreeWindAsset();
            // Leaves only this level's loop: a Tree component without an asset ends the level, and
            // the search goes on with the next one.
            break;
        }
    return PPtr<SpeedTreeWindAsset>();
}

bool TreeLODWind::MaterialAsksForWind(const Tolva::Material* material)
{
    static const Tintforge::FastPropertyName kWindQuality("_WindQuality");
    if (material == nullptr)
        return false;
    const std::map<Tintforge::FastPropertyName, float>& floats = material->GetSavedProperties().floats;
    const std::map<Tintforge::FastPropertyName, float>::const_iterator quality = floats.find(kWindQuality);
    // A missing entry and a stored 0 both mean no wind; a stored 0.5 already asks for it.
    return quality != floats.end() && quality->second != 0.0f;
}

int TreeLODWind::Add(PPtr<SpeedTreeWindAsset> asset, const AABB& worldBounds, bool fullSheet, bool billboardSheet)
{
    Record record;
    record.asset = asset;
    record.bounds = worldBounds;
    if (fullSheet)
    {
        record.full = new SharedPropertySheet(kMemTerrain);
        // The flag picks the layout, false for full and true for billboard, and must match the one
        // Find fills the sheet with.
        SetupWindPropertySheet(record.full->GetSheet(), false);
    }
    if (billboardSheet)
    {
        record.billboard = new SharedPropertySheet(kMemTerrain);
        SetupWindPropertySheet(record.billboard->GetSheet(), true);
    }
    // Record has no destructor, so the copy takes over the sheet references and the local record's
    // end releases nothing.
    m_Records.push_back(record);
    return int(m_Records.size()) - 1;
}

void TreeLODWind::Invalidate()
{
    for (Record& record : m_Records)
        record.evaluated = false;
}

TreeLODWind::Lookup TreeLODWind::Find(int index, bool billboard)
{
    Lookup result;
    if (index < 0 || size_t(index) >= m_Records.size())
        return result;
    Record& record = m_Records[size_t(index)];
    SpeedTreeWindAsset* asset = record.asset;
    SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr();
    // Returns before the record is marked evaluated, so a later lookup tries again once the asset
    // and the manager are there.
    if (asset == nullptr || manager == nullptr)
        return result;
    if (!record.evaluated)
    {
        const SpeedTreeWind* wind = manager->UpdateRendererWind(record.phase, &record.localWind, record.bounds, asset->GetWind());
        record.hasWind = wind != nullptr;
        record.evaluated = true;
        // Both sheets are filled whichever layout was asked for: the flag covers the whole record,
        // and a lookup of the other layout skips this block.
        if (record.full != nullptr)
        {
            FillWindPropertySheet(record.full->GetSheet(), false, wind, record.phase);
            // The hash is taken after the last value is written, as it has to cover them all.
            record.full->GetSheet().ComputeHash();
        }
        if (record.billboard != nullptr)
        {
            FillWindPropertySheet(record.billboard->GetSheet(), true, wind, record.phase);
            record.billboard->GetSheet().ComputeHash();
        }
    }
    result.sheet = billboard ? record.billboard : record.full;
    result.hasWind = record.hasWind;
    result.time = record.phase.clocks[0];
    return result;
}

void TreeLODWind::Clear()
{
    SpeedTreeWindManager* manager = GetSpeedTreeWindManagerPtr();
    for (Record& record : m_Records)
    {
        // At shutdown the manager may already be gone; then only the sheets are released.
        if (record.localWind != nullptr && manager != nullptr)
            manager->ReleaseLocalWind(record.localWind);
        if (record.full != nullptr)
            record.full->Release();
        if (record.billboard != nullptr)
            record.billboard->Release();
    }
    m_Records.clear();
}
