#pragma once

// The base of the components that draw their game object: the materials of its slots (one per
// sub-mesh), shadow, lightmap, probe and sorting settings, and the enabled switch. Drawing itself
// belongs to the render loops; this class keeps the stored state and what the unused-asset
// collector and the primitive game objects need of it. Its bounds part (BaseRenderer) is what
// bounds queries read.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Transform;
struct GarbageCollectorThreadState;
namespace Tolva
{
class Material;
}

class Renderer : public Tolva::Component, public BaseRenderer
{
    TOLVA_DECLARE_OBJECT_CLASS(Renderer, Tolva::Component, 25, kObjectClassAbstract)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Renderer(MemLabelId label, ObjectCreationMode mode);

    bool GetEnabled() const                             { return m_Enabled; }
    void SetEnabled(bool enabled)                       { m_Enabled = enabled; }

    // Material slots; an index must be below the count.
    int  GetMaterialCount() const                       { return static_cast<int>(m_Materials.size()); }
    PPtr<Tolva::Material> GetMaterial(int index) const  { return m_Materials[static_cast<size_t>(index)]; }
    void SetMaterial(PPtr<Tolva::Material> material, int index) { m_Materials[static_cast<size_t>(index)] = material; }
    void SetMaterialCount(int count)                    { m_Materials.resize_initialized(static_cast<size_t>(count)); }

    PPtr<Transform> GetProbeAnchor() const              { return m_ProbeAnchor; }
    void SetProbeAnchor(PPtr<Transform> anchor)         { m_ProbeAnchor = anchor; }

    // One material slot, everything else at its default.
    void SmartReset() override;

    // Reports every material in slot order, then the probe anchor, as reachable to the unused-asset
    // collector.
    void MarkDependencies(GarbageCollectorThreadState& state) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Renderer() override {}

    // The world matrix from the game object's transform (identity without one) and the zero box
    // of a renderer without content; a renderer with content bounds overrides it.
    void UpdateTransformInfo() override;

private:
    bool m_Enabled;
    uint8_t m_CastShadows;
    bool m_ReceiveShadows;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    dynamic_array<PPtr<Tolva::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    int m_LightProbeUsage;
    int m_ReflectionProbeUsage;
    PPtr<Transform> m_ProbeAnchor;
    int m_SortingLayerID;
    int16_t m_SortingOrder;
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
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", TransferMetaFlags(0x800001));
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", TransferMetaFlags(0x800001));
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", TransferMetaFlags(1));
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", TransferMetaFlags(1));
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    m_LightProbeUsage = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", TransferMetaFlags(1));
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", TransferMetaFlags(1));
    transfer.Align();
}
