#pragma once

// The terrain data asset (class 156) as far as the terrain collider reads it: the heightmap and the
// trees painted on it (prototypes with their prefabs, and instances at positions normalised to
// 0..1 over the terrain's size). Before it goes, every game object with a collider over its
// heightmap is told (kTerrainChanged with 256). Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Terrain/Heightmap.h"

#include <vector>

namespace Tolva { class GameObject; }

struct TreePrototype
{
    PPtr<Tolva::GameObject> prefab;
    float bendFactor = 0.0f;

    static const char* GetTypeString()  { return "TreePrototype"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

struct TreeInstance
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);    // 0..1 over the terrain's size per axis
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float rotation = 0.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    int index = 0;                                      // of its prototype

    static const char* GetTypeString()  { return "TreeInstance"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};

class TerrainData : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(TerrainData, NamedObject, 156, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    // The message a terrain's users get (int argument: what changed; kWillBeDestroyed last).
    static constexpr int kHeightsChanged = 1, kTreeInstancesChanged = 2, kDelayedHeightsChanged = 4, kWillBeDestroyed = 256;

    TerrainData(MemLabelId label, ObjectCreationMode mode);

    void  MainThreadCleanup() override;             // the users are told it goes

    Heightmap& GetHeightmap()                       { return m_Heightmap; }
    const Heightmap& GetHeightmap() const           { return m_Heightmap; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    const std::vector<TreeInstance>& GetTreeInstances() const   { return m_TreeInstances; }
    void  SetTreePrototypes(const std::vector<TreePrototype>& prototypes) { m_TreePrototypes = prototypes; }
    void  SetTreeInstances(const std::vector<TreeInstance>& instances)    { m_TreeInstances = instances; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~TerrainData() override;

private:
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    Heightmap m_Heightmap;
};

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_TreePrototypes, "m_TreePrototypes");
    transfer.Transfer(m_TreeInstances, "m_TreeInstances");
    transfer.Transfer(m_Heightmap, "m_Heightmap");
}
