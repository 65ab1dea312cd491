#pragma once

// What culling and the render loops see of everything that can be drawn: the renderer kind, the
// shadow, lightmap, probe and sorting settings, the cached world matrix and bounds, the per-renderer
// property block and the virtual operations through which a loop asks a renderer for its nodes.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class ChannelAssigns;
class Mesh;
class SharedPropertySheet;
class Transform;
struct RenderNodeQueue;
struct RenderNodeRun;
namespace Tolva
{
class Material;
}

// A renderer's cached transform information, refreshed when its transform or bounds change.
struct TransformInfo
{
    Matrix4x4f    worldMatrix;     // the renderer's local-to-world matrix
    AABB          worldAABB;       // its content's box in world space
    AABB          localAABB;       // its content's box in its own space
    TransformType transformType;   // scale class of worldMatrix
};

// Renderer kinds; 10 and above are one-frame intermediate renderers.
enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 4,
    kRendererLegacyParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererIntermediate = 10,
    kRendererTypeCount = 11,
};

// Which of a renderer's two lightmaps: the baked one or the realtime one.
enum LightmapType
{
    kStaticLightmap = 0,
    kDynamicLightmap = 1,
    kLightmapTypeCount = 2,
};

enum ShadowCastingMode
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
};

// How a renderer takes light from the light probes.
enum LightProbeMode
{
    kLightProbeModeOff = 0,
    kLightProbeModeBlend = 1,         // interpolated at the renderer's position or probe anchor
    kLightProbeModeSpecified = 2,     // one probe chosen by index
};

// Whether a renderer samples the reflection probes around it (above 0) or takes the scene's
// default reflection.
enum ReflectionProbeUsage
{
    kReflectionProbeUsageOff = 0,
    kReflectionProbeUsageBlendProbes = 1,
};

enum
{
    kNoLightmap = 0xFFFF,             // lightmap index of no lightmap
    kFirstReservedLightmapIndex = 0xFFFE, // this and above: never shifted, count as no lightmap
};

// The static and the dynamic lightmap index together.
struct LightmapIndices
{
    uint16_t index[kLightmapTypeCount];
};

class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // draws one sub-set with the current pass; a renderer that draws only through nodes does nothing
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // appends this renderer's node to the queue; returns the node's index
    virtual uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag);
    virtual bool AllowsBatching() const                 { return false; }
    virtual void RendererBecameVisible()                { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible()              { m_IsVisibleInScene = false; }
    virtual int  GetLayer() const = 0;
    virtual float GetSortingFudge() const               { return 0.0f; }
    virtual int  GetMaterialCount() const = 0;
    virtual PPtr<Tolva::Material> GetMaterial(int slot) const = 0;
    virtual int  GetSubsetIndex(int slot) const         { return slot; }
    virtual int  GetStaticBatchIndex() const            { return 0; }
    // What a run of mesh draws takes from this renderer: the mesh it draws (null: none) and the
    // mesh whose vertex streams are drawn alongside (null: none).
    virtual Mesh* GetBatchMesh() const                  { return nullptr; }
    virtual Mesh* GetBatchAdditionalStreams() const     { return nullptr; }
    virtual uint32_t GetMeshIDSmall() const             { return 0; }
    virtual uint16_t GetDistanceSortPriority() const    { return 0; }
    // the renderer scene moved this renderer's entry to a new handle
    virtual void NotifySceneHandleChange(int)           {}

    // Appends one node for the renderer (materials resolved, default material for missing ones,
    // probe anchor applied); returns its index. listIndex and listItemIndex are -1 outside culling.
    static uint32_t FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int listIndex, int listItemIndex,
                                         int overrideTag);

    // the transform information, refreshed first when either dirty flag is set
    const TransformInfo& GetTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
            RefreshTransformInfo();
        return m_TransformInfo;
    }
    const TransformInfo& GetTransformInfoDoNotUpdate() const { return m_TransformInfo; }
    // the inverse (Invert_Full) of the transform information's world matrix, refreshed with it
    const Matrix4x4f& GetWorldToObjectMatrix() const    { return m_WorldToObject; }
    // copies the refreshed world box into result
    void GetWorldAABB(AABB& result)                     { result = GetTransformInfo().worldAABB; }
    // copies the refreshed local box into result
    void GetLocalAABB(AABB& result)                     { result = GetTransformInfo().localAABB; }
    const AABB& GetLocalAABB()                          { return GetTransformInfo().localAABB; }
    bool IsTransformDirty() const                       { return m_TransformDirty; }
    bool IsBoundsDirty() const                          { return m_BoundsDirty; }
    void SetTransformDirty()                            { m_TransformDirty = true; }    // the transform moved
    void SetBoundsDirty()                               { m_BoundsDirty = true; }       // the content's bounds changed
    // refreshes the transform information for the culling's copy and clears the transform mark
    void RefreshTransformInfoForCulling()
    {
        if (m_TransformDirty || m_BoundsDirty)
            RefreshTransformInfo();
    }

    RendererType GetRendererType() const                { return static_cast<RendererType>(m_RendererType); }
    bool IsRenderer() const                             { return m_RendererType < kRendererIntermediate; }
    bool IsIntermediateRenderer() const                 { return m_RendererType >= kRendererIntermediate; }
    uint32_t GetLayerMask() const                       { return 1u << (GetLayer() & 31); }

    ShadowCastingMode GetShadowCastingMode() const      { return static_cast<ShadowCastingMode>(m_CastShadows); }
    bool GetReceiveShadows() const                      { return m_ReceiveShadows; }
    bool IsVisibleInScene() const                       { return m_IsVisibleInScene; }

    // Lightmaps: index 0xFFFF is none.
    int  GetLightmapIndexInt(LightmapType type) const   { return m_LightmapIndices.index[type] == kNoLightmap ? -1 : m_LightmapIndices.index[type]; }
    uint16_t GetLightmapIndex(LightmapType type) const  { return m_LightmapIndices.index[type]; }
    const LightmapIndices& GetLightmapIndices() const   { return m_LightmapIndices; }
    void SetLightmapIndices(const LightmapIndices& indices) { m_LightmapIndices = indices; }
    // -1 and values above 0xFFFF (logged as an error) store none
    void SetLightmapIndexIntNoDirty(int index, LightmapType type);
    const Vector4f& GetLightmapST(LightmapType type) const { return m_LightmapST[type]; }
    const Vector4f* GetLightmapSTArray() const          { return m_LightmapST; }
    void SetLightmapSTNoDirty(const Vector4f& st, LightmapType type) { m_LightmapST[type] = st; }

    // The per-renderer property block (may be null); its hash is 0 without one.
    SharedPropertySheet* GetCustomProperties() const    { return m_CustomProperties; }
    uint32_t GetCustomPropertiesHash() const;

    uint32_t GetGlobalLayeringData() const              { return m_GlobalLayeringData; }
    void SetGlobalLayeringData(uint32_t data)           { m_GlobalLayeringData = data; }
    int  GetReflectionProbeUsage() const                { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(int usage)             { m_ReflectionProbeUsage = usage; }
    int  GetLightProbeMode() const                      { return m_LightProbeMode; }
    PPtr<Transform> GetProbeAnchor() const              { return m_ProbeAnchor; }
    void SetProbeAnchor(PPtr<Transform> anchor)         { m_ProbeAnchor = anchor; }
    int& GetLastLightProbeTetIndex()                    { return m_LastLightProbeTetIndex; }
    int  GetLastLightProbeTetIndex() const              { return m_LastLightProbeTetIndex; }
    int  GetSpecifiedLightProbeIndex() const            { return m_LastLightProbeTetIndex; }

protected:
    // recomputes m_TransformInfo from the renderer's transform and content
    virtual void UpdateTransformInfo() = 0;
    // m_WorldToObject from m_TransformInfo's world matrix
    void UpdateWorldToObject()
    {
        m_WorldToObject = m_TransformInfo.worldMatrix;
        m_WorldToObject.Invert_Full();
    }

    Vector4f m_LightmapST[kLightmapTypeCount];          // scale (x, y) and offset (z, w) per lightmap
    LightmapIndices m_LightmapIndices;
    uint8_t m_RendererType;
    uint8_t m_CastShadows;
    bool m_ReceiveShadows;
    bool m_IsVisibleInScene;
    int m_ReflectionProbeUsage;                         // a ReflectionProbeUsage
    bool m_TransformDirty;
    bool m_BoundsDirty;
    TransformInfo m_TransformInfo;
    Matrix4x4f m_WorldToObject;                         // the inverse of m_TransformInfo.worldMatrix
    SharedPropertySheet* m_CustomProperties;            // one counted reference, or null
    uint32_t m_GlobalLayeringData;                      // (sorting layer + 0x8000) << 16 | (order + 0x8000)
    int m_LightProbeMode;                               // a LightProbeMode
    int m_LastLightProbeTetIndex;
    PPtr<Transform> m_ProbeAnchor;

private:
    // UpdateTransformInfo and the inverse of its world matrix; both dirty flags cleared
    void RefreshTransformInfo()
    {
        UpdateTransformInfo();
        UpdateWorldToObject();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
};
