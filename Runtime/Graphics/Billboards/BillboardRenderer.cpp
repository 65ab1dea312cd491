/*
 * Links a renderer to a billboard asset and draws it alone or in batches. UpdateBillboardAsset
 * turns the asset reference into the raw pointer m_Resolved and enlists the renderer as a user of
 * the asset; bounds, material and drawing all work from that pointer and take null as nothing to
 * draw. UpdateTransformInfo derives the scale and angle that drawing later passes on, so it has to
 * run before rendering. Render relies on the world matrix for placement, while RenderMultiple puts
 * position and scale into the batch entries.
 */
#include "Runtime/Graphics/Billboards/BillboardRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardBatchManager.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
const ProfilerInformation gBillboardDynamicBatchMarker("BillboardRenderer.RenderDynamicBatch", kProfilerRender);
constexpr float kBillboardTwoPi = 6.28318530717958647692f;

void AddBillboardRendererRegistration(void*)
{
    AddCoreClassRegistration(&BillboardRenderer::RegisterClassCallbacks);
}

InitCleanupRegistration gBillboardRendererRegistration(AddBillboardRendererRegistration, nullptr);

const ShaderPropertySheet* BillboardCustomSheet(const SharedPropertySheet* properties)
{
    return properties != nullptr ? &properties->GetSheet() : nullptr;
}
}

BillboardRenderer::BillboardRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererBillboard), m_UserNode(this), m_Resolved(nullptr), m_ScaleX(1), m_ScaleY(1), m_Angle(0), m_Extra(0)
{
}

BillboardRenderer::~BillboardRenderer()
{
    // Unlinks the node before its memory goes, or the asset's user list would keep a dangling
    // entry.
    m_UserNode.RemoveFromList();
}

void BillboardRenderer::UpdateBillboardAsset()
{
    BillboardAsset* asset = m_Billboard;
    // Also covers null staying null, so repeated calls cost nothing and do not enlist the renderer
    // twice.
    if (asset == m_Resolved)
        return;
    m_Resolved = asset;
    // The node can be in one list at a time, so it leaves the old asset's before joining the new
    // one's.
    m_UserNode.RemoveFromList();
    if (asset != nullptr)
        asset->AddUser(m_UserNode);
    SetTransformDirty();
    BoundsChanged();
}

void BillboardRenderer::SetBillboard(PPtr<BillboardAsset> billboard)
{
    if (billboard == m_Billboard)
        return;
    m_Billboard = billboard;
    UpdateBillboardAsset();
}

void BillboardRenderer::OnBillboardBoundsChanged()
{
    SetTransformDirty();
    BoundsChanged();
}

void BillboardRenderer::OnBillboardDeleted()
{
    // m_Billboard keeps its reference; only the raw pointer is dropped, after which the local
    // bounds become zero and both draw paths skip this renderer.
    m_Resolved = nullptr;
    BoundsChanged();
}

void BillboardRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateBillboardAsset();
    BoundsChanged();
}

void BillboardRenderer::MainThreadCleanup()
{
    m_UserNode.RemoveFromList();
    m_Resolved = nullptr;
    Super::MainThreadCleanup();
}

int BillboardRenderer::GetMaterialCount() const
{
    // Goes by the material's instance ID alone, so a material reference that is set counts without
    // being resolved.
    return m_Resolved != nullptr && m_Resolved->GetMaterial().GetInstanceID() != 0 ? 1 : 0;
}

PPtr<Tolva::Material> BillboardRenderer::GetMaterial(int) const
{
    return m_Resolved != nullptr ? m_Resolved->GetMaterial() : PPtr<Tolva::Material>();
}

void BillboardRenderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = m_Resolved != nullptr ? m_Resolved->GetBounds() : AABB::zero;
}

void BillboardRenderer::UpdateTransformInfo()
{
    // Read before the base call, so the test below does not depend on what that call does to the
    // flag.
    const bool transformDirty = m_TransformDirty;
    Renderer::UpdateTransformInfo();
    if (!transformDirty)
        return;
    const Transform* transform = GetTransform();
    if (transform == nullptr)
        return;
    const Vector3f scale = transform->GetWorldScaleLossy();
    m_ScaleX = scale.x;
    m_ScaleY = scale.y;
    const float angle = QuaternionToEuler(transform->GetRotation(), math::kOrderZXY).y;
    // Wraps into one turn from 0 up to 2π. For -π/2 the quotient is -0.25, its floor is -1, and
    // the result is 3π/2.
    m_Angle = angle - std::floor(angle / kBillboardTwoPi) * kBillboardTwoPi;
    // The rotation is left out because the turn about the vertical axis travels separately as
    // m_Angle. Depth takes the x scale, as the width is what swings round into z.
    m_TransformInfo.worldMatrix.SetTRS(transform->GetPosition(), Quaternionf::identity(), Vector3f(scale.x, scale.y, scale.x));
    m_TransformInfo.transformType = ComputeTransformType(m_TransformInfo.worldMatrix, 0.00001f);
    // The world box has to match the matrix just replaced, so it is worked out again here.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void BillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_Resolved == nullptr)
        return;
    // Scale is passed as 1, 1 because the world matrix from UpdateTransformInfo already contains
    // it; m_ScaleX and m_ScaleY here would apply it twice.
    GetBillboardBatchManager().DrawBillboard(channels, m_Resolved->GetData(), 1, 1, m_Angle, m_Extra, GetInstanceID(),
                                             BillboardCustomSheet(m_CustomProperties));
}

uint32_t BillboardRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    // Lets the queue hand a run of these nodes to RenderMultiple in one call.
    queue.GetNode(index).renderMultipleCallback = RenderMultiple;
    return index;
}

void BillboardRenderer::RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gBillboardDynamicBatchMarker);
    BillboardBatchManager& manager = GetBillboardBatchManager();
    manager.BeginBatch(run.count);
    // A batch shares one per-renderer sheet: a billboard with another draws what came before it.
    bool started = false;
    // Null is a valid sheet for a batch, so started, not this pointer, tells whether a batch has
    // taken its first node.
    const SharedPropertySheet* batchProperties = nullptr;
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.nodeIndices[i]);
        const BillboardRenderer* renderer = static_cast<const BillboardRenderer*>(node.renderer);
        if (renderer == nullptr || renderer->m_Resolved == nullptr)
            continue;
        // Only neighbours are compared, which keeps the run's order: nodes with sheets A, A, B, A
        // make three flushes, not two.
        if (!started || !DrawUtil::SameCustomProperties(node.customProperties, batchProperties))
        {
            if (started)
            {
                manager.FlushBatch(channels, BillboardCustomSheet(batchProperties));
                // Room for this node and those after it: in a run of 10 that changes sheet at i =
                // 4, that is 6.
                manager.BeginBatch(run.count - i);
            }
            started = true;
            batchProperties = node.customProperties;
        }
        // A flush draws with the identity matrix, so unlike Render this passes the world position
        // and the real scale.
        manager.AddBillboard(&renderer->m_Resolved->GetData(), node.worldMatrix.GetPosition(), renderer->m_ScaleX, renderer->m_ScaleY,
                             renderer->m_Angle, renderer->m_Extra);
    }
    // Draws the last stretch, which no change of sheet has flushed. It also closes the batch
    // opened at the top when every node was skipped.
    manager.FlushBatch(channels, BillboardCustomSheet(batchProperties));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(BillboardRenderer)
