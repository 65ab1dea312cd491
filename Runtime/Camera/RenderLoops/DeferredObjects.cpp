/*
 * Draws one light mode's passes for a list of objects, merging neighbours that need the same
 * state. DrawDeferredObjects resolves each entry's sub-shader, sends entries without one to the
 * forward list, and queues the rest in a BatchRenderer. Queued draws run with whatever state is
 * set when the batch is flushed, so a flush must come before any change of probe values, pass or
 * stencil reference. The stencil helpers supply the states and the reference bits that the light
 * pass later tests.
 */
#include "Runtime/Camera/RenderLoops/DeferredObjects.h"

#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/SHShaderVectors.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <cmath>

namespace DeferredObjectsDetail
{
// What neighbouring entries must have in common to share a batch. A default-constructed state is
// not valid while one built from an entry is, so the first entry drawn always counts as a change.
struct ObjectState
{
    bool valid = false;
    Tolva::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShader = -1;
    uint32_t customPropertiesHash = 0;
    uint32_t lightmapIndices = 0;

    bool operator==(const ObjectState& other) const
    {
        return valid == other.valid && material == other.material && shader == other.shader && subShader == other.subShader &&
               customPropertiesHash == other.customPropertiesHash && lightmapIndices == other.lightmapIndices;
    }
};

float QualityShadowDistance()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().shadowDistance : 15.0f;
}

// Beyond the shadow distance: its centre's view depth and its nearest point along the view both lie past it.
bool IsBeyondShadowDistance(const RenderObjectEntry& entry, const AABB& bounds, const Matrix4x4f& worldToCamera, float shadowDistance)
{
    // A cheap way out: the nearest point is never farther than the centre, so a centre within the
    // distance settles it.
    if (entry.viewDepth <= shadowDistance)
        return false;
    const Vector3f extents = bounds.GetExtent();
    // Half the box's size along the view axis. With a third row of (0, 0, -1) and extents (1, 2,
    // 3) it is 3; at shadow distance 40 a centre at depth 42 has its nearest point at 39 and is
    // not beyond, one at 44 has it at 41 and is.
    const float extentAlongView = std::fabs(worldToCamera.Get(2, 0)) * extents.x + std::fabs(worldToCamera.Get(2, 1)) * extents.y +
                                  std::fabs(worldToCamera.Get(2, 2)) * extents.z;
    return entry.viewDepth - extentAlongView > shadowDistance;
}
}

// Every pixel that passes the depth test takes the object's reference, except for bit 0x10, which
// the write mask leaves as it was.
const DeviceStencilState* CreateDeferredGeometryStencilState()
{
    GfxStencilState state;
    state.stencilEnable = true;
    state.readMask = 0xFF;
    state.writeMask = kStencilGBufferWriteMask;
    state.stencilFuncFront = state.stencilFuncBack = kDeferredCompareAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kDeferredStencilReplace;
    return GetGfxDevice().CreateStencilState(state);
}

const DeviceStencilState* CreateDeferredStencilOffState()
{
    GfxStencilState state;
    return GetGfxDevice().CreateStencilState(state);
}

// The bits are independent: an object without a lightmap inside the shadow distance gets 0x80 |
// 0x40 = 0xC0, a lightmapped one beyond it 0x80 | 0x20 = 0xA0, each plus its layer bit.
int GetDeferredStencilReference(bool lightmapped, bool beyondShadowDistance, int layerStencilBit)
{
    // No light probes exist yet, so only a static lightmap takes an object out of the fully dynamic set.
    return kStencilGeometry | (lightmapped ? 0 : kStencilFullyDynamic) | (beyondShadowDistance ? kStencilBeyondShadowDistance : 0) |
           layerStencilBit;
}

void DrawDeferredObjects(RenderLoop& loop, const RenderObjectList& list, RenderObjectList* forward, int renderPath, int lightMode,
                         const StencilLayerTable& layers, const DeviceStencilState* stencil, const ReflectionProbeSample* loopSample,
                         MinMaxAABB* receivers)
{
    using namespace DeferredObjectsDetail;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    const CullResults& results = *loop.cullResults;
    const float shadowDistance = QualityShadowDistance();
    BatchRenderer batch(loop.nodes);
    SetSHShaderVectorsFlushing(batch, GetForwardAmbientProbe());
    if (loopSample != nullptr)
        ApplyReflectionProbeSample(batch, *loopSample);
    // Without a sample for the whole loop each object samples the probes around it.
    bool sampleApplied = loopSample != nullptr;
    const ReflectionProbeSample defaultSample = GetDefaultReflectionProbeSample();
    ReflectionProbeSample lastSample = loopSample != nullptr ? *loopSample : defaultSample;
    ObjectState state;
    int lastPass = -1, lastReference = -1;
    const ChannelAssigns* channels = nullptr;
    for (const RenderObjectEntry& entry : list)
    {
        const Tintforge::ShaderImpl* parsed = entry.shader->GetShaderImpl();
        // The field also carries the mirror flag, which has to be masked off before the value can
        // serve as an index. The reserved index means the entry brings no sub-shader of its own,
        // so the render path decides.
        int subShader = entry.subShaderIndex & kSubShaderIndexMask;
        if (subShader == kNoReplacementSubShader)
            subShader = parsed != nullptr ? parsed->GetRenderPathSubShader(renderPath) : -1;
        const VisibleNode& visible = results.visibleNodes[entry.nodeIndex];
        const bool beyond = IsBeyondShadowDistance(entry, visible.transformInfo.worldAABB, loop.worldToCamera, shadowDistance);
        // Has to stay ahead of the check below, or entries handed to the forward list would be
        // left out of the shadow receivers' bounds.
        if (receivers != nullptr && !beyond && visible.renderer->GetReceiveShadows())
            receivers->Encapsulate(visible.transformInfo.worldAABB);
        // Catches an unparsed shader, the -1 of a shader without a sub-shader for this path, and
        // an index past the end.
        if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
        {
            if (forward != nullptr)
                forward->push_back(entry);
            continue;
        }
        const RenderNode& node = loop.nodes.GetNode(entry.nodeIndex);
        // The mirror flag is added back to the sub-shader index, so mirrored and unmirrored
        // objects never count as the same state.
        const ObjectState current{true, entry.material, entry.shader, int(entry.subShaderIndex & kMirrorTransformBit) + subShader,
                                  node.customPropertiesHash, entry.lightmapIndices};
        // Built-in values reach a pass only when it is applied: other probes apply it again.
        ReflectionProbeSample objectSample;
        bool probesChanged = false;
        if (loopSample == nullptr)
        {
            objectSample = GetRenderNodeReflectionProbeSample(node, defaultSample);
            // The first object's sample is applied even when it equals the default, because until
            // then no sample has reached the batch.
            probesChanged = !sampleApplied || ReflectionProbeSampleDiffers(lastSample, objectSample);
        }
        const bool changed = !(current == state) || probesChanged;
        if (changed)
        {
            // The queued draws belong to the previous state and must go out before new probe
            // values or another pass take effect.
            batch.Flush();
            state = current;
        }
        if (probesChanged)
        {
            ApplyReflectionProbeSample(batch, objectSample);
            lastSample = objectSample;
            sampleApplied = true;
        }
        // Only the low 16 bits decide this; values from the first reserved index upwards do not
        // name a lightmap.
        const bool lightmapped = (entry.lightmapIndices & 0xFFFF) < kFirstReservedLightmapIndex;
        const int reference = GetDeferredStencilReference(lightmapped, beyond, GetLayerStencilBit(visible.renderer->GetLayer(), layers));
        const Tintforge::SubShader& chosen = parsed->GetSubShader(subShader);
        for (int p = 0; p < chosen.GetPassCount(); ++p)
        {
            Tintforge::Pass* pass = chosen.GetPass(p);
            if (pass->GetLightMode() != lightMode)
                continue;
            // Three equal objects with one matching pass apply it once and become one multiple
            // draw. With two matching passes the order is 0, 1, 0, 1, 0, 1, so each step flushes
            // and applies its pass again, and nothing merges.
            if (changed || p != lastPass || reference != lastReference)
            {
                if (p != lastPass || reference != lastReference)
                    batch.Flush();
                lastPass = p;
                lastReference = reference;
                // The result outlives this entry: following entries that need no new pass are
                // queued with the same channels. Null means there is nothing to draw with, and
                // entries are skipped until a pass is applied successfully.
                channels = entry.material->SetPassFast(pass, context, entry.shader, p, true);
                // Follows SetPassFast because applying a pass brings its own stencil settings,
                // which this replaces while keeping the pass's own reference bits.
                if (stencil != nullptr)
                    device.SetStencilState(stencil, reference | device.GetUserStencilBits());
            }
            if (channels != nullptr)
                batch.Add(entry.nodeIndex, entry.subsetIndex, *channels);
        }
    }
    // The last run of equal objects is still waiting here, as nothing after it forced a flush.
    batch.Flush();
}
