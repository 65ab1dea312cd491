#pragma once

// The trees of a terrain data asset as they are stored: the kinds of tree (prototypes with their
// prefabs) and the planted trees, at positions normalised to 0..1 over the terrain's size. The
// lists are stored inside the detail database's record (DetailDatabase.h).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

class TerrainData;
namespace Tolva { class GameObject; }

struct TreePrototype
{
    PPtr<Tolva::GameObject> prefab;
    float bendFactor = 1.0f;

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

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner) : m_Owner(owner) {}

    TerrainData* GetOwner() const                           { return m_Owner; }
    std::vector<TreePrototype>& GetTreePrototypes()         { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances()               { return m_Instances; }
    const std::vector<TreeInstance>& GetInstances() const   { return m_Instances; }
    // Set when the lists were read from data older than prototype scaling.
    bool GetNeedsScaledPrototypeUpgrade() const             { return m_NeedsScaledPrototypeUpgrade; }
    void SetNeedsScaledPrototypeUpgrade(bool needs)         { m_NeedsScaledPrototypeUpgrade = needs; }

private:
    TerrainData* m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_Instances;
    bool m_NeedsScaledPrototypeUpgrade = false;
};
