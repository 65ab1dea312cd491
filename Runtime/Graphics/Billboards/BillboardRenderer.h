#pragma once

// One billboard of an asset at its transform: scaled by the transform's lossy x and y scale,
// turned by its rotation about the vertical axis, drawn through the billboard batch manager, in
// runs of nodes as one batch.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Graphics/Renderer.h"

class BillboardAsset;

class BillboardRenderer : public Renderer
{
    TOLVA_DECLARE_OBJECT_CLASS(BillboardRenderer, Renderer, 227, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    BillboardRenderer(MemLabelId label, ObjectCreationMode mode);

    PPtr<BillboardAsset> GetBillboard() const           { return m_Billboard; }
    void SetBillboard(PPtr<BillboardAsset> billboard);  // stored and resolved when it differs
    BillboardAsset* GetResolvedBillboard() const        { return m_Resolved; }
    float GetScaleX() const                             { return m_ScaleX; }
    float GetScaleY() const                             { return m_ScaleY; }
    float GetAngle() const                              { return m_Angle; }   // radians in [0, 2π)
    // the fourth value drawn with the billboard (a tree's wind clock)
    float GetExtra() const                              { return m_Extra; }
    void  SetExtra(float value)                         { m_Extra = value; }

    // one billboard at the origin of the world matrix the loop set; nothing without an asset
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    uint32_t AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag) override;
    bool AllowsBatching() const override                { return m_Resolved != nullptr; }
    // the nodes' billboards as one batch
    static void RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels);
    int  GetMaterialCount() const override;             // 1 when the asset has a material
    PPtr<Tolva::Material> GetMaterial(int slot) const override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // from the asset
    void OnBillboardBoundsChanged();
    void OnBillboardDeleted();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Billboard, "m_Billboard");
    }

protected:
    ~BillboardRenderer() override;
    void UpdateLocalAABB() override;                    // the asset's bounds, else an empty box
    // scale and angle from the transform; the world matrix carries position and scale only
    void UpdateTransformInfo() override;

private:
    void UpdateBillboardAsset();

    PPtr<BillboardAsset> m_Billboard;
    ListNode<BillboardRenderer> m_UserNode;
    BillboardAsset* m_Resolved;
    float m_ScaleX;
    float m_ScaleY;
    float m_Angle;
    float m_Extra;
};
