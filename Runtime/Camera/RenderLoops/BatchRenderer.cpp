/*
 * Collects consecutive render nodes that can be drawn together and hands them to the renderer kind
 * as one run. Add either appends a node to the waiting run or flushes that run first and starts
 * another; RenderSingle draws at once. Properties set in between are held back and reach the
 * device at the next Add or RenderSingle. Waiting nodes are drawn only by Flush, so the last Add
 * must be followed by one.
 */
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Profiler/FrameDebugger.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
const ProfilerInformation gBatchAddMarker("BatchRenderer.Add", kProfilerRender);
const ProfilerInformation gBatchRenderSingleMarker("BatchRenderer.RenderSingle", kProfilerRender);
const ProfilerInformation gBatchFlushMarker("BatchRenderer.Flush", kProfilerRender);

enum { kInitialBatchCapacity = 128 };

bool ReadsPositions(const ChannelAssigns& channels)
{
    // Tests bit 0 of the source map: 0b101 passes, 0b110 does not.
    return (channels.GetSourceMap() & 1u) != 0;
}
}

BatchRenderer::BatchRenderer(RenderNodeQueue& queue)
    : m_Properties(kMemTempAlloc), m_Device(GetGfxDevice()), m_Queue(queue), m_NodeIndices(kMemTempAlloc), m_Subsets(kMemTempAlloc)
{
    m_NodeIndices.reserve(kInitialBatchCapacity);
    m_Subsets.reserve(kInitialBatchCapacity);
    for (Vector4f& value : m_BuiltinVectors)
        value = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

bool BatchRenderer::IsDynamicBatchingAllowed() const
{
    const BuildSettings* settings = GetBuildSettings();
    // Both switches must be on; without build settings the renderer's own flag decides alone.
    return m_DynamicBatching && (settings == nullptr || settings->enableDynamicBatching);
}

void BatchRenderer::SetVectorProperty(int nameID, const Vector4f& value, bool isColor)
{
    // Nothing reaches the device yet. Waiting nodes are drawn after the next push, so Flush has to
    // come before a change that they must not see.
    m_Properties.SetVector(nameID, value, isColor);
}

void BatchRenderer::ApplyPendingProperties()
{
    if (m_Properties.GetPropertyCount() == 0)
        return;
    BuiltinShaderParamValues& values = m_Device.GetBuiltinParamValues();
    const int end = m_Properties.GetKindEnd(ShaderPropertySheet::kKindVector);
    for (int i = m_Properties.GetKindBegin(ShaderPropertySheet::kKindVector); i < end; ++i)
    {
        const int index = m_Properties.GetName(i) - kBuiltinPropertyNameBase;
        // Only names within the built-in range are mirrored into the device's built-in values; the
        // bounds keep other names from indexing outside it. All properties still go to the device
        // with the sheet below.
        if (index >= 0 && index < kBatchRendererBuiltinVectorCount)
            values.SetVectorParam(index, m_Properties.GetVector(i));
    }
    m_Device.SetShaderPropertiesCopied(m_Properties);
    // Empties the sheet, so the next call returns early unless something new is set.
    m_Properties.Clear(true);
}

namespace
{
// The frame debugger names the renderer and mesh each draw comes from.
void NoteFrameDebuggerObject(BaseRenderer& renderer, int subsetIndex)
{
    const int objectID = renderer.IsRenderer() ? static_cast<Renderer&>(renderer).GetInstanceID() : 0;
    const Mesh* mesh = renderer.GetBatchMesh();
    FrameDebugger::SetCurrentObject(objectID, mesh != nullptr ? mesh->GetInstanceID() : 0, subsetIndex);
}
}

void BatchRenderer::DrawNode(uint32_t nodeIndex, int subsetIndex, const ChannelAssigns& channels)
{
    RenderNode& node = m_Queue.GetNode(nodeIndex);
    m_Device.SetWorldMatrices(node.worldMatrix, node.worldToObject, node.transformType);
    if (FrameDebugger::IsCapturing() && node.renderer != nullptr)
        NoteFrameDebuggerObject(*node.renderer, subsetIndex);
    // A node's own callback takes precedence over its renderer.
    if (node.renderCallback != nullptr)
        node.renderCallback(m_Queue, nodeIndex, channels, subsetIndex);
    else if (node.renderer != nullptr)
        node.renderer->Render(subsetIndex, channels);
    ++m_SingleDraws;
}

void BatchRenderer::Add(uint32_t nodeIndex, int subsetIndex, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gBatchAddMarker);
    ApplyPendingProperties();
    const RenderNode& node = m_Queue.GetNode(nodeIndex);
    const bool canBatch = (node.flags & kRenderNodeAllowsBatching) != 0 && ReadsPositions(channels);
    // Channels are compared by address, so the object must stay alive until the flush. For nodes
    // of kinds A, A, B, the third one flushes the two A nodes and starts a run of B.
    if (&channels != m_Channels || node.rendererType != m_BatchKey || !canBatch)
    {
        Flush();
        m_Channels = &channels;
        m_BatchKey = node.rendererType;
    }
    // The run was flushed above, so this node is drawn after those added before it.
    if (!canBatch)
    {
        DrawNode(nodeIndex, subsetIndex, channels);
        return;
    }
    m_NodeIndices.push_back(nodeIndex);
    m_Subsets.push_back(subsetIndex);
}

void BatchRenderer::RenderSingle(uint32_t nodeIndex, int subsetIndex, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gBatchRenderSingleMarker);
    ApplyPendingProperties();
    // Leaves a waiting run alone; its nodes are drawn later, at their flush.
    DrawNode(nodeIndex, subsetIndex, channels);
    gpu_time_sample();
}

void BatchRenderer::Flush()
{
    if (m_NodeIndices.empty())
        return;
    ProfilerAutoSample sample(&gBatchFlushMarker);
    const ChannelAssigns& channels = *m_Channels;
    const int count = static_cast<int>(m_NodeIndices.size());
    const RenderNode& first = m_Queue.GetNode(m_NodeIndices[0]);
    // The first node can speak for the run because all its nodes share one renderer type. Five
    // nodes count as one multiple draw here, or as five single draws in the other branch.
    if (count >= 2 && first.renderMultipleCallback != nullptr)
    {
        const RenderNodeRun run = {m_NodeIndices.data(), m_Subsets.data(), count, IsDynamicBatchingAllowed()};
        first.renderMultipleCallback(m_Queue, run, channels);
        ++m_MultipleDraws;
    }
    else
    {
        // A kind that cannot draw several nodes at once draws each through its single draw.
        for (int i = 0; i < count; ++i)
            DrawNode(m_NodeIndices[i], m_Subsets[i], channels);
    }
    m_NodeIndices.clear();
    m_Subsets.clear();
}
