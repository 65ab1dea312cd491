#pragma once

// The trees of a terrain data asset: the kinds of tree (prototypes with their prefabs) and the
// planted trees, at positions normalised to 0..1 over the terrain's size, as they are stored
// (inside the detail database's record, DetailDatabase.h), and per prototype the run-time record
// the tree renderer draws from: its mesh or LOD group, bounds, material copies and billboard
// measurements. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class TerrainData;
class BillboardRenderer;
class LODGroup;
class Mesh;
class Renderer;
namespace Tolva { class GameObject; class Material; }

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
    float temporaryDistance = 0.0f;                     // not stored: the renderer's squared distance to the camera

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
    // What the renderer draws one prototype from, built from its prefab.
    struct Prototype
    {
        enum Type { kNotSetUp = 0, kMeshTree = 1, kLODGroupTree = 2 };

        PPtr<Tolva::GameObject> prefab;
        int type = kNotSetUp;
        PPtr<LODGroup> lodGroup;
        PPtr<BillboardRenderer> billboardRenderer;      // a LOD group's last-level billboard, if any
        PPtr<Mesh> mesh;
        AABB bounds = AABB::zero;                       // in prototype space, scaled
        Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);
        // per material of a mesh tree; the copies are owned
        std::vector<float> halfOverCutoff;
        std::vector<PPtr<Tolva::Material>> materials;
        std::vector<ColorRGBAf> originalMaterialColors;
        std::vector<PPtr<Tolva::Material>> imposterMaterials;
        // of a mesh tree's unscaled mesh bounds
        float treeHeight = 1.0f;
        float treeVisibleHeight = 1.0f;
        float treeWidth = 1.0f;
        float treeAspectRatio = 1.0f;
        float bendFactor = 0.0f;

        // Builds the record from the prefab; warnings name the prefab and leave the type 0.
        void Set(PPtr<Tolva::GameObject> prefabReference, float bend, bool ignoreScale);
        // Copies the material into slot index, plain and switched to its billboard shader; false
        // when the shader names no billboard shader.
        bool SetupMaterial(int index, Tolva::Material& source);
        // The tree's local-to-world matrix; only LOD-group trees turn by the instance's rotation.
        Matrix4x4f GetTreeMatrix(const Vector3f& worldPosition, const TreeInstance& instance) const;
        // Destroys the material copies.
        void DestroyMaterials();

    private:
        bool SetLODGroup(LODGroup& group, Tolva::GameObject& prefabObject);
        bool SetMesh(Mesh& treeMesh, Renderer& renderer, Tolva::GameObject& prefabObject, float bend);
    };

    explicit TreeDatabase(TerrainData* owner) : m_Owner(owner) {}
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetOwner() const                           { return m_Owner; }
    std::vector<TreePrototype>& GetTreePrototypes()         { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetTreeInstances()           { return m_TreeInstances; }
    const std::vector<TreeInstance>& GetTreeInstances() const { return m_TreeInstances; }
    const std::vector<Prototype>& GetPrototypes() const     { return m_Prototypes; }
    // Set when the lists were read from data older than prototype scaling: prefab scale is ignored.
    bool GetNeedsScaledPrototypeUpgrade() const             { return m_NeedsScaledPrototypeUpgrade; }
    void SetNeedsScaledPrototypeUpgrade(bool needs)         { m_NeedsScaledPrototypeUpgrade = needs; }
    // True while the flag is set and some prefab's scale is not (1, 1, 1).
    bool NeedUpgradeScaledPrototypes() const;

    // Clamps positions into [0, 1] and removes trees of invalid prototypes, logging each removed
    // index once; notifies nobody.
    void ValidateTrees();
    // ValidateTrees, then tells the users the trees changed (after a wholesale replacement).
    void UpdateTreeInstances();
    // Overwrites the instance at a checked index and tells the users.
    void SetTreeInstance(int index, const TreeInstance& instance);
    // Appends a tree standing on the ground; false, logged, for an invalid prototype index.
    bool AddTree(const TreeInstance& instance);
    // Removes the trees of the prototype (-1 any) within radius of the normalised (x, z); the count.
    int  RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    // Puts every tree back on the ground.
    void RecalculateTreePositions();
    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    // Rebuilds every record from its prefab (destroying the old records' copies first).
    void RefreshPrototypes();
    void RemoveTreePrototype(int index);
    // Destroys the records' material copies.
    void Cleanup();

private:
    void PlaceOnGround(TreeInstance& tree) const;
    void NotifyTreesChanged();

    TerrainData* m_Owner;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<Prototype> m_Prototypes;
    bool m_NeedsScaledPrototypeUpgrade = false;
};

// False, warned against the prefab, when the list is empty or an entry does not resolve.
bool ValidateTreeMaterials(const dynamic_array<PPtr<Tolva::Material>>& materials, Tolva::GameObject& prefab);
