/*
 * Draws tree billboards either one at a time or as a single batch. AddAsRenderNode puts
 * RenderMultiple on the queued node, and that callback later serves both to draw a run and to
 * recognise which of its nodes are tree billboards. Nodes of other kinds go through DrawAlone,
 * which sets the node's matrices before drawing.
 */
#include "Runtime/Terrain/TreeBillboardNode.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Billboards/BillboardAsset.h"
#include "Runtime/Graphics/Billboards/BillboardBatchManager.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
const ProfilerInformation gTreeBillboardBatchMarker("TerrainTreeBillboardRenderer.RenderDynamicBatch", kProfilerRender);

const ShaderPropertySheet* SheetOf(const SharedPropertySheet* shared)
{
    return shared != nullptr ? &shared->GetSheet() : nullptr;
}

// The node of the run that is one of these, else null.
const TerrainTreeBillboardRenderer* BillboardNodeOf(const RenderNode& node)
{
    // The callback pointer acts as the type tag: AddAsRenderNode sets it on nodes of this class,
    // which is what makes the downcast valid.
    return node.renderMultipleCallback == &TerrainTreeBillboardRenderer::RenderMultiple ? static_cast<const TerrainTreeBillboardRenderer*>(node.renderer)
                                                                                      : nullptr;
}

// One node drawn by itself at its matrix, as the render loop draws a node outside a run.
void DrawAlone(RenderNodeQueue& queue, uint32_t index, int subsetIndex, const ChannelAssigns& channels)
{
    RenderNode& node = queue.GetNode(index);
    GetGfxDevice().SetWorldMatrices(node.worldMatrix, node.worldToObject, node.transformType);
    // A node's own callback takes precedence over its renderer; a node with neither draws nothing.
    if (node.renderCallback != nullptr)
        node.renderCallback(queue, index, channels, subsetIndex);
    else if (node.renderer != nullptr)
        node.renderer->Render(subsetIndex, channels);
}
}

void TerrainTreeBillboardRenderer::Render(int, const ChannelAssigns& channels)
{
    BillboardAsset* asset = m_Billboard;
    if (asset == nullptr)
        return;
    // No position is passed here, unlike in the batch path, so the world matrix has to be set on
    // the device before this call.
    GetBillboardBatchManager().DrawBillboard(channels, asset->GetData(), m_Width, m_Height, m_Rotation, m_WindTime, asset->GetInstanceID(),
                                             SheetOf(GetCustomProperties()));
}

uint32_t TerrainTreeBillboardRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    // The node exists only once it has been flattened into the queue, so the callback is set
    // afterwards through the returned index.
    queue.GetNode(index).renderMultipleCallback = &TerrainTreeBillboardRenderer::RenderMultiple;
    return index;
}

void TerrainTreeBillboardRenderer::RenderMultiple(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gTreeBillboardBatchMarker);
    // Also protects the read of the run's first node at the flush.
    if (run.count <= 0)
        return;
    if (!run.dynamicBatching)
    {
        for (int i = 0; i < run.count; ++i)
            DrawAlone(queue, run.nodeIndices[i], run.subsetIndices[i], channels);
        return;
    }
    BillboardBatchManager& manager = GetBillboardBatchManager();
    // The count is an upper limit, as some nodes may be skipped: in a run of 5 with one node of
    // another kind and one missing asset, 3 billboards are added and 1 node is drawn alone after
    // the flush.
    manager.BeginBatch(run.count);
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.nodeIndices[i]);
        const TerrainTreeBillboardRenderer* billboard = BillboardNodeOf(node);
        if (billboard == nullptr)
            continue;
        // Each tree draws its own asset's shape; the manager groups the batch by shape.
        BillboardAsset* asset = billboard->m_Billboard;
        if (asset != nullptr)
            manager.AddBillboard(&asset->GetData(), node.worldMatrix.GetPosition(), billboard->m_Width, billboard->m_Height, billboard->m_Rotation,
                                 billboard->m_WindTime);
    }
    // The batch is flushed before the remaining nodes are drawn, because DrawAlone changes the
    // device's world matrices.
    manager.FlushBatch(channels, SheetOf(queue.GetNode(run.nodeIndices[0]).customProperties));
    for (int i = 0; i < run.count; ++i)
        if (BillboardNodeOf(queue.GetNode(run.nodeIndices[i])) == nullptr)
            DrawAlone(queue, run.nodeIndices[i], run.subsetIndices[i], channels);
}
