#pragma once

// The component (class 218) that places a terrain data asset in a scene at its game object's
// world position (the transform's rotation and scale never apply). It keeps the terrain's drawing
// settings, joins the terrain manager while it is enabled on an active game object, owns the
// terrain's splat materials then, and keeps one renderer set per camera that draws it: made on the
// camera's first draw, dropped after more than 100 rendered frames without use, when the terrain
// moves, or when its data changes wholesale. Change flags from the data (kTerrainChanged) wait for
// the next draw. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class Mesh;
class TerrainData;
class TerrainRenderer;
namespace Tolva { class Material; }

class Terrain : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Terrain, Tolva::Behaviour, 218, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    enum EditorRenderFlags { kRenderHeightmap = 1, kRenderTrees = 2, kRenderDetails = 4, kRenderAll = 7 };
    enum { kRendererSetLifetime = 100 };

    // The drawing of one camera. The camera is kept by instance ID, so a camera made later at a
    // freed camera's address never inherits its set.
    struct RendererSet
    {
        int camera = 0;
        std::unique_ptr<TerrainRenderer> terrain;
        std::unique_ptr<TreeRenderer> trees;
        std::unique_ptr<DetailRenderer> details;
        uint32_t lastUsed = 0;
    };

    Terrain(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();                  // the kTerrainChanged handler

    void Reset() override;
    void SmartReset() override                      { Reset(); }
    void MainThreadCleanup() override;              // destroys the renderer sets and the GI quad mesh
    void AddToManager() override;
    void RemoveFromManager() override;

    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataReference() const { return m_TerrainData; }
    void  SetTerrainData(PPtr<TerrainData> data);
    PPtr<Tolva::Material> GetMaterialTemplate() const { return m_MaterialTemplate; }
    void  SetMaterialTemplate(PPtr<Tolva::Material> materialTemplate);
    int   GetMaterialType() const                   { return m_MaterialType; }
    void  SetMaterialType(int type);
    ColorRGBA32 GetLegacySpecular() const           { return m_LegacySpecular; }
    void  SetLegacySpecular(ColorRGBA32 color);
    float GetLegacyShininess() const                { return m_LegacyShininess; }
    void  SetLegacyShininess(float shininess);

    // Lightmaps: the static index in the low 16 bits of the pair, the realtime one in the high.
    uint32_t GetLightmapIndices() const             { return uint32_t(m_LightmapIndex) | uint32_t(m_LightmapIndexDynamic) << 16; }
    // which 0 static, 1 realtime; -1 is none; values past 65535 (negative ones too) are none and logged.
    void  SetLightmapIndex(int value, int which);
    void  SetLightmapIndices(uint32_t pair);
    const Vector4f& GetLightmapScaleOffset(int which) const { return which == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic; }
    void  SetLightmapScaleOffset(const Vector4f& value, int which);
    // The realtime scale-offset as the renderers get it: the stored one under m_DynamicUVST.
    Vector4f GetEffectiveRealtimeScaleOffset() const;
    void  SetDynamicUVST(const Vector4f& uvst)      { m_DynamicUVST = uvst; }

    // Scripts set these directly; the manager reads them at the next draw.
    float m_HeightmapPixelError;
    int   m_HeightmapMaximumLOD;
    float m_SplatMapDistance;
    float m_TreeDistance;
    float m_TreeBillboardDistance;
    float m_TreeCrossFadeLength;
    int   m_TreeMaximumFullLODCount;
    float m_DetailObjectDistance;
    float m_DetailObjectDensity;
    bool  m_CastShadows;
    bool  m_DrawHeightmap;
    bool  m_DrawTreesAndFoliage;
    bool  m_CollectDetailPatches;
    int   m_ReflectionProbeUsage;
    bool  m_BakeLightProbesForTrees;
    int   m_EditorRenderFlags;

    // Kept to 0..1; a change drops every camera's detail meshes, made again at the new density.
    void  SetDetailObjectDensity(float density);

    // Neighbours by instance ID (0 none), resolved by the manager each frame.
    void  SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom);
    int   GetNeighbor(int side) const               { return m_Neighbors[side]; }   // 0 left, 1 right, 2 bottom, 3 top
    enum { kLeft = 0, kRight = 1, kBottom = 2, kTop = 3 };

    // The height under the world position relative to the terrain's position (P.y not added);
    // 0 and an error without terrain data.
    float SampleHeight(const Vector3f& worldPosition) const;
    // The heightmap's bounds moved to the terrain's position; a zero box there without data.
    AABB  GetWorldBounds() const;
    Vector3f GetPosition() const;
    // A unit quad in x and z with texture coordinates, made on the first request.
    Mesh* GetQuadMesh();
    Tolva::Material* GetBasemapMaterial() const;
    SplatMaterials* GetSplatMaterials() const       { return m_SplatMaterials.get(); }
    void  ApplyDelayedHeightmapModification();
    // Appends a tree to the terrain data's database; each camera's tree renderer takes it into its
    // billboard tree, or is made anew when the database held no tree before. Nothing without data
    // or when the database refuses the tree.
    void  AddTreeInstance(const TreeInstance& tree);
    // Removes the trees of the prototype (-1: any) within the radius of the xz position; the tree
    // renderers rebuild their billboard trees when any went.
    void  RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    // Records the data's change flags; they take effect at the next FlushDirty. Detail patches
    // (16) are dropped at once.
    void  SetDirty(int flags);
    int   GetPendingChangeFlags() const             { return m_PendingChangeFlags; }
    // The camera's set (its last use set to the rendered frame count), made when create is set;
    // null when the camera does not see the terrain's layer or, to make one, without data.
    RendererSet* GetRenderer(Camera& camera, bool create);
    // Drops sets whose camera is gone or whose last use is more than 100 frames before now, and
    // the flushed sets of an earlier frame.
    void  GarbageCollectRenderers(uint32_t now);
    void  GarbageCollectRenderers();
    void  FlushDirty();
    // One tree instance was overwritten: every camera's trees follow it.
    void  UpdateTreeInstance(int index);
    // Drops every set. Their renderers live on until a later frame's collection: a camera may be
    // drawing their scene nodes and patches when a script changes the terrain.
    void  Flush();
    size_t GetRendererSetCount() const              { return m_RendererSets.size(); }
    size_t GetFlushedRendererSetCount() const       { return m_FlushedSets.size(); }
    const RendererSet& GetRendererSet(size_t index) const { return m_RendererSets[index]; }
    bool  IsRegistered() const                      { return m_Registered; }
    // The position the manager saw at its last visit.
    const Vector3f& GetCachedPosition() const       { return m_CachedPosition; }
    void  SetCachedPosition(const Vector3f& position) { m_CachedPosition = position; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Terrain() override;

private:
    static void OnTerrainChanged(void* receiver, int, MessageData& data);
    void  UpdateLightmapScaleOffset(int which);
    // Hands the terrain's lightmap indices to the set's terrain and detail renderers.
    void  SetRendererLightmapIndices(RendererSet& set) const;
    // The splat materials take the template and shader names of the material type.
    void  ApplyMaterialChoice();
    void  DestroyQuadMesh();

    bool  m_Registered = false;
    Vector3f m_CachedPosition = Vector3f(0.0f, 0.0f, 0.0f);
    PPtr<TerrainData> m_TerrainData;
    int   m_MaterialType;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    PPtr<Tolva::Material> m_MaterialTemplate;
    std::unique_ptr<SplatMaterials> m_SplatMaterials;
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;
    Vector4f m_DynamicUVST;
    Vector4f m_ChunkDynamicUVST;
    Mesh* m_QuadMesh = nullptr;
    int   m_Neighbors[4] = {};
    int   m_PendingChangeFlags = 0;
    std::vector<RendererSet> m_RendererSets;
    std::vector<RendererSet> m_FlushedSets;
    uint32_t m_FlushedAt = 0;                       // the rendered frame count of the last flush
};

template<class TransferFunction>
void Terrain::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    PPtr<TerrainData> data = m_TerrainData;
    transfer.Transfer(data, "m_TerrainData");
    if (transfer.IsReading())
        SetTerrainData(data);
    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_MaterialType, "m_MaterialType");
    transfer.Transfer(m_LegacySpecular, "m_LegacySpecular");
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");
    PPtr<Tolva::Material> materialTemplate = m_MaterialTemplate;
    transfer.Transfer(materialTemplate, "m_MaterialTemplate");
    if (transfer.IsReading())
        SetMaterialTemplate(materialTemplate);
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", TransferMetaFlags(0x800001));
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(m_DynamicUVST, "m_DynamicUVST", TransferMetaFlags(0x800001));
    transfer.Transfer(m_ChunkDynamicUVST, "m_ChunkDynamicUVST", TransferMetaFlags(0x800001));
    if (transfer.IsReading() && transfer.IsVersionSmallerOrEqual(2))
        m_MaterialType = m_MaterialTemplate.IsNull() ? 1 : 3;
}
