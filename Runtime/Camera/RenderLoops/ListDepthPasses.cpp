/*
 * Draws camera depth by way of the objects' shadow-caster passes. The list is first reduced to
 * entries that can cast, each given a packed 32-bit key, and only this scratch array is sorted, so
 * the caller's list keeps its order. A single walk then sets a pass wherever the state changes and
 * batches the nodes in between. The scratch entries point into the list, which must stay unchanged
 * until the walk ends.
 */
#include "Runtime/Camera/RenderLoops/ListDepthPasses.h"

#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <cstring>
#include <vector>

namespace ListDepthPassDetail
{
const ProfilerInformation gMarker("DepthPass.Job", kProfilerRender);

struct CasterEntry
{
    uint32_t key;
    uint32_t order;             // the entry's place in the list, for equal keys
    const RenderObjectEntry* entry;
    int subShader;
};

// Sub-shader, static batch, the top 10 bits of the sort distance's pattern, material ID bits 1 to 5.
uint32_t CasterKey(int subShader, int staticBatchIndex, float distance, int materialID)
{
    // Negative floats have larger bit patterns the further they are from zero, so nearer objects
    // sort first: distance 3 is stored as -9, giving 772, and distance 8 as -64, giving 778. Index
    // bits lost to the masks can only affect the order, as the draw loop compares the full state.
    uint32_t distanceBits;
    std::memcpy(&distanceBits, &distance, sizeof(distanceBits));
    return (uint32_t(subShader & 0x1F) << 27) | (uint32_t(staticBatchIndex & 0xFF) << 19) | ((distanceBits >> 22) << 9) |
           (((uint32_t(materialID) >> 1) & 0x1F) << 4);
}

struct CasterLess
{
    // The sort is not stable; the tie on order makes the result repeatable from frame to frame.
    bool operator()(const CasterEntry& a, const CasterEntry& b) const { return a.key != b.key ? a.key < b.key : a.order < b.order; }
};

void SetTransformSign(bool mirrored)
{
    static int worldTransformParams = -1;
    if (worldTransformParams < 0)
        IsBuiltinVectorParam("tolva_WorldTransformParams", &worldTransformParams);
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(worldTransformParams, Vector4f(0.0f, 0.0f, 0.0f, mirrored ? -1.0f : 1.0f));
}
}

void RenderDepthPassForList(RenderLoop& loop, const RenderObjectList& list, ShaderPassContext& context)
{
    using namespace ListDepthPassDetail;
    ProfilerAutoSample sample(&gMarker);
    std::vector<CasterEntry> casters;
    casters.reserve(list.size());
    for (const RenderObjectEntry& entry : list)
    {
        if (entry.material == nullptr || entry.shader == nullptr || entry.material->GetActualRenderQueue() > kLastOpaqueQueue)
            continue;
        // The mask strips the mirror bit, which shares this field.
        int subShader = entry.subShaderIndex & kSubShaderIndexMask;
        if (subShader == kNoReplacementSubShader)
            subShader = entry.shader->GetActiveSubShaderIndex();
        int passIndex = 0;
        if (entry.shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
            continue;
        const uint32_t key = CasterKey(subShader, entry.staticBatchIndex, entry.sortDistance, entry.material->GetInstanceID());
        casters.push_back(CasterEntry{key, uint32_t(casters.size()), &entry, subShader});
    }
    if (casters.empty())
        return;
    JobFence fence = kNullJobGroupID;
    ParallelSort::Start(fence, casters.data(), casters.data() + casters.size(), CasterLess());
    // The array must be neither read nor freed before this returns, since jobs may still be moving
    // its elements.
    SyncJobFence(fence);

    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(loop.worldToCamera);
    static int shadowBias = -1;
    if (shadowBias < 0)
        IsBuiltinVectorParam("tolva_LightShadowBias", &shadowBias);
    // Camera depth takes no bias; a value left by earlier drawing would otherwise reach these
    // passes.
    device.GetBuiltinParamValues().SetVectorParam(shadowBias, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    BatchRenderer batch(loop.nodes);
    const CasterEntry* previous = nullptr;
    const ChannelAssigns* channels = nullptr;
    for (const CasterEntry& caster : casters)
    {
        const RenderObjectEntry& entry = *caster.entry;
        // Different materials can share a key, since only five ID bits enter it, so the state
        // itself is compared. The mirror bit counts too: the transform sign is set once for a
        // whole batch.
        const bool sameState = previous != nullptr && previous->entry->material == entry.material &&
                               previous->entry->shader == entry.shader && previous->subShader == caster.subShader &&
                               (previous->entry->subShaderIndex & kMirrorTransformBit) == (entry.subShaderIndex & kMirrorTransformBit);
        if (!sameState)
        {
            // Queued nodes belong to the previous state and must be drawn before it changes.
            batch.Flush();
            SetTransformSign((entry.subShaderIndex & kMirrorTransformBit) != 0);
            int passIndex = 0;
            Tintforge::Pass* pass = entry.shader->GetShadowCasterPass(caster.subShader, passIndex);
            channels = entry.material->SetPassFast(pass, context, entry.shader, passIndex, true);
            previous = &caster;
        }
        // Null channels mean the pass could not be set, and the whole run of that state is
        // skipped.
        if (channels != nullptr)
            batch.Add(entry.nodeIndex, entry.subsetIndex, *channels);
    }
    batch.Flush();
}
