#pragma once

// The base of the components that draw their game object: the materials of its slots (one per
// sub-mesh) and their sub-set indices, shadow, lightmap, probe and sorting settings, the enabled
// and visible switches, membership in the renderer scene and the visibility messages to scripts.
// Scene membership is lazy: a renderer that should be in the scene is queued, and
// UpdateAllRenderersInternal (once a frame and before every camera's culling) brings it in.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Containers/ListNode.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Transform;
struct GarbageCollectorThreadState;

class Renderer : public Tolva::Component, public BaseRenderer
{
    TOLVA_DECLARE_OBJECT_CLASS(Renderer, Tolva::Component, 25, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Renderer(MemLabelId label, ObjectCreationMode mode, RendererType type = kRendererUnknown);

    // Scene and visibility.
    bool GetEnabled() const                             { return m_Enabled; }
    void SetEnabled(bool enabled);                      // stores it, then SetVisible(GetVisible())
    bool GetVisible() const                             { return m_Visible; }
    // leaves the scene at once when it should not be in it; queues it to enter otherwise
    void SetVisible(bool visible);
    // enters the scene (and refreshes its entry) when enabled, visible and active; leaves it otherwise
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();                     // raises became-invisible when it was visible
    // writes bounds, cull-callback need, layer and LOD fields into the scene entry
    void UpdateSceneHandle();
    bool IsInScene() const                              { return m_SceneHandle != -1; }
    // enabled, visible, attached to a game object and that game object active
    bool ShouldBeInScene() const;
    int  GetSceneHandle() const                         { return m_SceneHandle; }
    void NotifySceneHandleChange(int handle) override   { m_SceneHandle = handle; }
    // links into (true) or unlinks from (false) the pending update list
    void UpdateManagerState(bool needsUpdate);
    // walks the pending list calling UpdateRenderer; takeDeferred first appends the deferred list
    static void UpdateAllRenderersInternal(bool takeDeferred);
    // renderers waiting in the pending and the deferred update lists
    static size_t GetPendingUpdateCount();

    // Visibility callbacks of the renderer scene: the flag, the event callbacks and the script message.
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    int  GetLayer() const override;                     // the game object's layer, 0 unattached

    // Material slots. Out-of-range slots read as no material and sub-set index = slot; writes to
    // them are refused with an error.
    int  GetMaterialCount() const override              { return static_cast<int>(m_Materials.size()); }
    PPtr<Tolva::Material> GetMaterial(int slot) const override;
    int  GetSubsetIndex(int slot) const override;
    void SetMaterial(PPtr<Tolva::Material> material, int slot);
    // resizes the slots (new ones empty), heals the sub-set indices, marks the bounds dirty
    void SetMaterialCount(int count);
    // The renderer's own copy of the slot's material, made and stored in the slot on first use
    // (the slot count grows to hold it); a slot beyond the count copies the default material.
    Tolva::Material* GetAndAssignInstantiatedMaterial(int slot, bool allowInEditMode);
    // copies both arrays, then heals the sub-set indices to the material count
    void SetMaterialArray(const dynamic_array<PPtr<Tolva::Material>>& materials, const dynamic_array<uint32_t>& subsetIndices);
    const dynamic_array<PPtr<Tolva::Material>>& GetMaterialArray() const { return m_Materials; }
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    // makes the indices the identity first when empty; slots out of range are ignored
    virtual void SetSubsetIndex(int slot, int subMeshIndex);
    void ClearSubsetIndices();
    // sub-set indices, when present, get one entry per material (new entries i, extra dropped)
    void HealSubsetIndices();
    bool IsPartOfStaticBatch() const                    { return !m_SubsetIndices.empty(); }
    bool HasSubsetIndices() const                       { return !m_SubsetIndices.empty(); }
    PPtr<Transform> GetStaticBatchRoot() const          { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root);      // a batched renderer is placed anew

    // Sorting.
    void SetSortingLayerID(int id);                     // unknown IDs are refused with an error
    int  GetSortingLayerID() const                      { return m_SortingLayerID; }
    void SetSortingLayerName(const TolvaStr& name);
    TolvaStr GetSortingLayerName() const;
    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const                     { return m_SortingOrder; }
    int16_t GetCachedSortingLayer() const               { return m_SortingLayer; }
    void SetupSortingOverride();                        // recomputes the layering data

    // Lightmaps and probes.
    void SetLightmapIndexInt(int index, LightmapType type) { SetLightmapIndexIntNoDirty(index, type); }
    // a statically batched renderer gets a warning; the value is stored in every case
    void SetLightmapST(const Vector4f& st, LightmapType type);
    void SetShadowCastingMode(ShadowCastingMode mode)   { m_CastShadows = static_cast<uint8_t>(mode); }
    void SetReceiveShadows(bool receive)                { m_ReceiveShadows = receive; }
    void SetUseLightProbes(bool use)                    { m_LightProbeMode = use ? kLightProbeModeBlend : kLightProbeModeOff; }
    // the anchor's position, else the world bounds' centre when finite, else zero
    Vector3f GetLightProbeInterpolationPosition();

    // Property block: this renderer's own (made when absent, copied when shared); refresh the
    // sheet's hash after changing it.
    SharedPropertySheet& GetCustomPropertiesRememberToUpdateHash();
    void ClearCustomProperties();

    // The static-batch root's transform when statically batched (a hidden fallback without a
    // root), else the game object's; null unattached.
    Transform* GetTransform();

    // One material slot, everything else at its default.
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Tolva::DeactivateOperation operation) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void SupportedMessagesDidChange(int mask) override;
    uint32_t CalculateSupportedMessages() override;     // the transform's change notifications

    // Reports every material in slot order, then the probe anchor, as reachable to the unused-asset
    // collector.
    void MarkDependencies(GarbageCollectorThreadState& state) const;

    // Custom animation binding types of class 25: material slots and material properties.
    enum { kMaterialReferenceCustomBinding = 21, kMaterialPropertyCustomBinding = 22 };
    static void InitializeClass();                      // the transform and layer messages, the animation bindings
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Renderer() override;

    // recomputes the local bounds; a renderer with content overrides it
    virtual void UpdateLocalAABB()                      { m_TransformInfo.localAABB = AABB::zero; }
    // the world matrix and its type from GetTransform when the transform moved, the local
    // bounds when they changed, then the world bounds
    void UpdateTransformInfo() override;
    // marks the bounds dirty here and in the scene entry
    void BoundsChanged();

private:
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    static void OnLayerChanged(void* receiver, int messageID, MessageData& data);
    void UnlinkFromUpdateLists()                        { m_RenderersListNode.RemoveFromList(); }
    void UpdateLayeringData();

    int m_SceneHandle;
    dynamic_array<PPtr<Tolva::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    ListNode<Renderer> m_RenderersListNode;
    bool m_Enabled;
    bool m_Visible;
    int m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayer;
};

// Fields after the component's, each kind visiting the same ones in the same order.
template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(1));
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(m_LightmapIndices.index[kStaticLightmap], "m_LightmapIndex", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapIndices.index[kDynamicLightmap], "m_LightmapIndexDynamic", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapST[kStaticLightmap], "m_LightmapTilingOffset", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapST[kDynamicLightmap], "m_LightmapTilingOffsetDynamic", TransferMetaFlags(0x800001));
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", TransferMetaFlags(1));
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", TransferMetaFlags(1));
    bool useLightProbes = m_LightProbeMode == kLightProbeModeBlend;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    if (transfer.IsReading())
        m_LightProbeMode = useLightProbes ? kLightProbeModeBlend : kLightProbeModeOff;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", TransferMetaFlags(1));
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", TransferMetaFlags(1));
    transfer.Align();
}
