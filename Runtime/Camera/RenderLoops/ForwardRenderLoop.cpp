/*
 * Draws one opaque or transparent queue of visible objects with forward lighting.
 * RenderForwardQueue first has Prepare choose a subshader for each listed object, gather its
 * lights and write one entry per qualifying pass. A job then sorts the entries, and
 * DrawSortedPasses waits for it before walking them in order, feeding a BatchRenderer. Light
 * records and object states share the object list's indices, so the list must keep its size and
 * order throughout. While drawing, cached copies of the state last set let similar neighbours skip
 * set-up, and pending draws are flushed before that state changes.
 */
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/Camera/Lighting/VertexLightSetup.h"
#include "Runtime/Camera/RenderLoops/ForwardLights.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Shadows/RenderLoopShadows.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Lighting/LightmapSettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/Prefetch.h"

#include <cmath>
#include <cstring>

namespace
{
const ProfilerInformation gOpaquePrepareMarker("RenderForwardOpaque.Prepare", kProfilerRender);
const ProfilerInformation gAlphaPrepareMarker("RenderForwardAlpha.Prepare", kProfilerRender);
const ProfilerInformation gOpaqueSortMarker("RenderForwardOpaque.Sort", kProfilerRender);
const ProfilerInformation gAlphaSortMarker("RenderForwardAlpha.Sort", kProfilerRender);
const ProfilerInformation gOpaqueRenderMarker("RenderForwardOpaque.Render", kProfilerRender);
const ProfilerInformation gAlphaRenderMarker("RenderForwardAlpha.Render", kProfilerRender);

enum
{
    // Keyword positions in the pass context's keyword set. ApplyLODFade leaves at most one of the
    // two enabled.
    kLODFadeCrossfadeKeyword = 30,
    kLODFadePercentageKeyword = 29,
    kReceiveShadowsKeyBit = 1 << 16,
};

// Keeps the sign and the upper seven exponent bits of the float, so one band covers a factor of
// four: -2.0f up to just short of -8.0f gives 0xC0, and -8.0f gives 0xC1. Among negative inputs
// the value nearer zero therefore gets the smaller band.
uint32_t CoarseDistance(float distance)
{
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof(bits));
    return bits >> 24;
}

// Null counts as ID 0, so the comparators can order entries whose shader or material is missing.
int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Orders by instance ID when the pointers differ; 0 when they are the same object.
template <class T>
int CompareObjects(const T* a, const T* b)
{
    if (a == b)
        return 0;
    // IDs decide rather than addresses, so the order does not depend on where the objects were
    // allocated. Two objects with equal IDs tie and leave the decision to the caller's next key.
    const int ia = InstanceIDOf(a), ib = InstanceIDOf(b);
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

// Three-way result for chained sort keys. Callers swap the arguments to get a descending key.
template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Indices of built-in vector parameters, looked up by name once. They are used directly with the
// device's parameter values, but need kBuiltinPropertyNameBase added when passed as property names
// to a batch.
struct ForwardBuiltinParams
{
    int lightmapST, dynamicLightmapST, lodFade, worldTransformParams;

    ForwardBuiltinParams()
    {
        IsBuiltinVectorParam("tolva_LightmapST", &lightmapST);
        IsBuiltinVectorParam("tolva_DynamicLightmapST", &dynamicLightmapST);
        IsBuiltinVectorParam("tolva_LODFade", &lodFade);
        IsBuiltinVectorParam("tolva_WorldTransformParams", &worldTransformParams);
    }
};

const ForwardBuiltinParams& BuiltinParams()
{
    // Built on the first call rather than at program start, so the name lookups run only once
    // something draws.
    static const ForwardBuiltinParams params;
    return params;
}

// Looks only at the low 16 bits, the static lightmap's index. Values from
// kFirstReservedLightmapIndex upwards are reserved and mean there is no such lightmap.
bool IsLightmapped(const RenderObjectEntry& entry)
{
    return (entry.lightmapIndices & 0xFFFF) < kFirstReservedLightmapIndex;
}

// Also accepts an object with just a dynamic lightmap, whose index sits in the high 16 bits.
// Subshader and pass choice use the narrower IsLightmapped instead.
bool HasAnyLightmap(const RenderObjectEntry& entry)
{
    return (entry.lightmapIndices & 0xFFFF) < kFirstReservedLightmapIndex || (entry.lightmapIndices >> 16) < kFirstReservedLightmapIndex;
}

// Splits the packed pair: 0x00030001 becomes static index 1 and dynamic index 3.
LightmapIndices LightmapIndicesOf(const RenderObjectEntry& entry)
{
    LightmapIndices indices;
    indices.index[kStaticLightmap] = static_cast<uint16_t>(entry.lightmapIndices & 0xFFFF);
    indices.index[kDynamicLightmap] = static_cast<uint16_t>(entry.lightmapIndices >> 16);
    return indices;
}

// What the draw of an object reads of its render node and visible node, copied in object order
// before the passes are sorted: the sorted draws then read these few bytes instead of two large
// records each, which the driver's draws in between push out of the caches.
struct ForwardObjectState
{
    enum
    {
        kMayUseProbes = 1 << 0,         // reflection probes listed and asked for by its renderer
        kReceivesShadows = 1 << 1,
    };
    uint32_t customPropertiesHash;
    float lodFade;
    uint32_t flags;
};

// The lightmap scale-offsets in force: identity until an object with a lightmap changes them.
class LightmapScaleOffsetState
{
public:
    void Apply(BatchRenderer& batch, const RenderObjectEntry& object, const RenderNode& node)
    {
        // Statically batched objects get the identity even when they have a lightmap, whatever
        // their node stores.
        const bool identity = !HasAnyLightmap(object) || object.staticBatchIndex != 0;
        const Vector4f kIdentity(1.0f, 1.0f, 0.0f, 0.0f);
        const Vector4f st = identity ? kIdentity : node.lightmapST[kStaticLightmap];
        const Vector4f dynamicST = identity ? kIdentity : node.lightmapST[kDynamicLightmap];
        // m_Set makes the first call write its values even if they equal the defaults, since
        // nothing has been sent to the shaders by then.
        if (m_Set && st == m_ST && dynamicST == m_DynamicST)
            return;
        // Draws already queued must go out with the old scale-offsets, so the flush comes before
        // the new values are set.
        batch.Flush();
        m_Set = true;
        m_ST = st;
        m_DynamicST = dynamicST;
        const ForwardBuiltinParams& params = BuiltinParams();
        batch.SetVectorProperty(kBuiltinPropertyNameBase + params.lightmapST, st, false);
        batch.SetVectorProperty(kBuiltinPropertyNameBase + params.dynamicLightmapST, dynamicST, false);
    }

private:
    bool m_Set = false;
    Vector4f m_ST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f m_DynamicST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
};

// Working state of one queue, living on the stack of RenderForwardQueue. It refers to the caller's
// loop, list and stats, so those must outlive it. Entries in passes point back into list,
// lights.records and objectStates through one shared object index.
struct ForwardQueueState
{
    RenderLoop& loop;
    RenderObjectList& list;
    bool opaque;
    bool clearFirst;
    ForwardQueueStats& stats;
    ForwardLightRecords lights;
    RenderLoopShadows shadows;
    dynamic_array<ForwardPassEntry> passes{kMemTempAlloc};
    dynamic_array<ForwardObjectState> objectStates{kMemTempAlloc};
    // While this job is pending it reorders passes in place, so nothing may read or resize passes
    // until the fence is synced.
    JobFence sortFence = kNullJobGroupID;

    ForwardQueueState(RenderLoop& l, RenderObjectList& o, bool isOpaque, bool clear, ForwardQueueStats& s)
        : loop(l), list(o), opaque(isOpaque), clearFirst(clear), stats(s)
    {
    }
    void Prepare(int renderingPath);
    void PrefetchAhead(size_t position) const;
    void DrawSortedPasses();
};

// Brings into the cache what the sorted draws after position read, the nearer the draw the
// further down its chain of records: each step reads only what an earlier position's step asked
// for, a draw (and the driver's work behind it) earlier. Sorted draws jump between objects, and
// the driver's copies between two draws push their records out.
void ForwardQueueState::PrefetchAhead(size_t position) const
{
    const size_t count = passes.size();
    // At position 10 this asks for the list entry of draw 14; at position 11 that draw is three
    // ahead and its material and node index can be read from it. Adding to position, rather than
    // subtracting from count, keeps the unsigned test correct for queues shorter than four.
    if (position + 4 < count)
    {
        const uint32_t k = passes[position + 4].objectIndex;
        PrefetchLine(&list[k]);
        PrefetchLine(&objectStates[k]);
        PrefetchRange(&lights.records[k], sizeof(ForwardLightRecord));
    }
    if (position + 3 < count)
    {
        const RenderObjectEntry& object = list[passes[position + 3].objectIndex];
        object.material->PrefetchForPass();
        PrefetchRange(&loop.nodes.GetNode(object.nodeIndex), sizeof(RenderNode));
    }
    if (position + 2 < count)
    {
        const RenderObjectEntry& object = list[passes[position + 2].objectIndex];
        object.material->PrefetchLastReplay();
        const RenderNode& node = loop.nodes.GetNode(object.nodeIndex);
        // A negative offset means the node has no custom data to fetch.
        if (node.customDataOffset >= 0)
            PrefetchLine(loop.nodes.m_NodeData.data() + node.customDataOffset);
    }
    if (position + 1 < count)
        list[passes[position + 1].objectIndex].material->PrefetchLastReplayValues();
}

int QualityPixelLightCount()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    // Without quality settings, four pixel lights are allowed.
    return settings != nullptr ? settings->GetCurrent().pixelLightCount : 4;
}

// Builds the unsorted pass entries and, for each object in the list, a light record and a compact
// state. It also writes the chosen subshader back into the list, so it must run before the sort
// and the shadow set-up, which are both given that list.
void ForwardQueueState::Prepare(int renderingPath)
{
    ProfilerAutoSample sample(opaque ? &gOpaquePrepareMarker : &gAlphaPrepareMarker);
    const CullResults& results = *loop.cullResults;
    const bool vertexLitPath = renderingPath == Camera::kRenderPathVertex;
    ForwardLightFlags flags;
    // The vertex path gets no pixel lights.
    flags.pixelLightCount = vertexLitPath ? 0 : QualityPixelLightCount();
    flags.ambient = &GetForwardAmbientProbe();
    // The table holds one offset per visible node plus a closing one. With offsets 0, 2, 5, node 1
    // owns indices 2 to 4, a count of 5 - 2 = 3. If the sizes do not match, every object is
    // prepared with an empty light list.
    const bool haveObjectLights = results.perObjectLightOffsets.size() == results.visibleNodes.size() + 1;
    // No device here takes RGBM-encoded lightmaps.
    const bool rgbm = false;

    lights.records.reserve(list.size());
    // Two passes per object is only a starting capacity; push_back can still grow the array.
    passes.reserve(list.size() * 2);
    // Leaving the elements uninitialized is fine because the loop fills all three fields before it
    // can skip an object.
    objectStates.resize_uninitialized(list.size());
    const bool probesListed = AreReflectionProbesListed();
    for (size_t k = 0; k < list.size(); ++k)
    {
        RenderObjectEntry& object = list[k];
        const RenderNode& renderNode = loop.nodes.GetNode(object.nodeIndex);
        ForwardObjectState& state = objectStates[k];
        state.customPropertiesHash = renderNode.customPropertiesHash;
        state.lodFade = results.visibleNodes[object.nodeIndex].lodFade;
        const bool mayUseProbes = probesListed && renderNode.reflectionProbeUsage > 0 && renderNode.renderer != nullptr;
        state.flags = (mayUseProbes ? uint32_t(ForwardObjectState::kMayUseProbes) : 0u) |
                      ((renderNode.flags & kRenderNodeReceiveShadows) != 0 ? uint32_t(ForwardObjectState::kReceivesShadows) : 0u);
        const Tintforge::ShaderImpl* parsed = object.shader->GetShaderImpl();
        // The same field also carries the mirror bit, so the index has to be masked out before it
        // is compared.
        int subShader = object.subShaderIndex & kSubShaderIndexMask;
        bool vertexLitMode = false;
        if (subShader == kNoReplacementSubShader)
        {
            // An object without a preset subshader tries the forward one first, unless the vertex
            // path is in use, and falls back to a vertex-lit one. A preset index skips this and
            // leaves vertexLitMode false, so its passes are tested against the forward light
            // modes.
            subShader = parsed != nullptr && !vertexLitPath ? parsed->GetRenderPathSubShader(kRenderPathForward) : -1;
            if (subShader < 0 && parsed != nullptr)
            {
                subShader = parsed->GetRenderPathSubShader(IsLightmapped(object) ? kRenderPathVertexLightmaps
                                                                                  : kRenderPathVertex);
                vertexLitMode = true;
            }
        }
        // The record keeps object indices aligned with the list even for an object drawn not at all.
        flags.lightmapped = IsLightmapped(object);
        flags.vertexLitMode = vertexLitMode;
        if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
        {
            AddForwardLightRecord(nullptr, 0, results.activeLights, Vector3f::zero, flags, lights);
            continue;
        }
        // Stores the resolved index but keeps the mirror bit. Drawing uses the whole field as a
        // cache key, so mirrored and unmirrored objects never share a cached set-up.
        object.subShaderIndex = static_cast<uint16_t>((object.subShaderIndex & kMirrorTransformBit) | subShader);
        const Tintforge::SubShader& chosen = parsed->GetSubShader(subShader);
        // With no additive pass in the subshader, nothing would draw additional pixel lights, so
        // the light record is built with that known.
        flags.noAdditionalPixelLights = !chosen.HasForwardAddPass();
        const VisibleNode& node = results.visibleNodes[object.nodeIndex];
        const int first = haveObjectLights ? results.perObjectLightOffsets[object.nodeIndex] : 0;
        const int count = haveObjectLights ? results.perObjectLightOffsets[object.nodeIndex + 1] - first : 0;
        AddForwardLightRecord(haveObjectLights ? results.perObjectLightIndices.data() + first : nullptr, count, results.activeLights,
                              node, flags, lights);
        // Read from the record just appended, so AddForwardLightRecord must run before the passes
        // are tested.
        const bool hasAdditionalLights = lights.records.back().additionalLightCount > 0;

        // Counted ahead because the multi-pass flag also goes on the object's first entry.
        // Counting stops at two, as only the difference between one and several matters. Both
        // loops must apply the same test.
        int qualifying = 0;
        for (int p = 0; p < chosen.GetPassCount() && qualifying < 2; ++p)
        {
            const Tintforge::Pass& pass = *chosen.GetPass(p);
            if (ForwardPassQualifies(pass.GetLightMode(), pass.GetRequireOptions(), vertexLitMode, IsLightmapped(object),
                                     hasAdditionalLights, rgbm))
                ++qualifying;
        }
        const size_t firstEntry = passes.size();
        for (int p = 0; p < chosen.GetPassCount(); ++p)
        {
            Tintforge::Pass* pass = chosen.GetPass(p);
            if (!ForwardPassQualifies(pass->GetLightMode(), pass->GetRequireOptions(), vertexLitMode, IsLightmapped(object),
                                      hasAdditionalLights, rgbm))
                continue;
            // Packs pass index and light mode into one word, which drawing unpacks with the
            // matching masks. If passes 1 and 2 of a subshader qualify and pass 0 does not, pass 1
            // gets the first-pass flag and both get the multi-pass flag.
            uint32_t passFlags = uint32_t(p) | (uint32_t(pass->GetLightMode()) << kForwardLightModeShift);
            if (passes.size() == firstEntry)
                passFlags |= kForwardFirstPass;
            if (qualifying >= 2)
                passFlags |= kForwardMultiPass;
            passes.push_back(ForwardPassEntry{pass, static_cast<uint32_t>(k), passFlags});
        }
    }
}

// The render manager's camera renderables from position on, as long as their queue passes the test.
template <class Test>
RenderManager::Renderables::const_iterator DrawRenderables(RenderManager::Renderables::const_iterator position, Camera& camera,
                                                           const CullResults& results, BatchRenderer& batch, Test keepGoing)
{
    const RenderManager::Renderables& renderables = GetRenderManager().GetRenderables();
    for (; position != renderables.end() && keepGoing(position->first); ++position)
    {
        // Objects queued earlier must reach the device before the renderable draws, or the order
        // between them would change.
        batch.Flush();
        position->second->RenderRenderable(camera, results);
    }
    // The caller keeps this position and resumes from it, so no renderable is drawn twice within a
    // queue.
    return position;
}

// Inputs of the last pass applied through a material. An entry that matches them all is added to
// the batch without another SetPassFast. The lights pointer refers into lights.records, which does
// not grow while drawing.
struct CachedPassState
{
    bool valid = false;
    Tolva::Material* material = nullptr;
    Shader* shader = nullptr;
    uint32_t key = 0;
    uint32_t customPropertiesHash = 0;
    uint32_t lightmapIndices = 0;
    float lodFade = 0.0f;
    Tintforge::Pass* pass = nullptr;
    const ForwardLightRecord* lights = nullptr;
    // Result of the last SetPassFast. Null is kept too, so matching entries that follow are
    // skipped just like the first.
    const ChannelAssigns* channels = nullptr;
    bool receivesShadows = false;
};

// What the loop last set up for an object's pass besides its material: an object whose inputs
// match, with the context's keywords as they were then, takes the keywords the set-up left and
// skips it, its values still in place. With a material per object every pass is applied anew,
// while the objects share their LOD fade, lights, lightmaps and shadows.
struct AppliedObjectState
{
    bool fadeValid = false;
    float lodFade = 0.0f;
    bool mirrored = false;
    bool lightsValid = false;
    int lightMode = 0;
    uint32_t lightmapIndices = 0;
    bool receivesShadows = false;
    const ForwardLightRecord* lights = nullptr;
    ShaderKeywordSet keywordsBefore;
    ShaderKeywordSet keywordsAfter;

    // Makes the next set-up run in full. Only the two valid flags need clearing, since the other
    // fields are read only when their flag is set.
    void Forget()
    {
        fadeValid = false;
        lightsValid = false;
    }
};

// Walks the sorted entries, changing device state only where neighbours differ, and slots the
// render manager's renderables in between by queue number. Even with no entries it still clears if
// asked, fires both camera events and draws the renderables in range.
void ForwardQueueState::DrawSortedPasses()
{
    ShaderPassContext& context = GetDefaultPassContext();
    GfxDevice& device = GetGfxDevice();
    // Scissor and viewport are read up front, because additive lights change the scissor and it
    // has to be put back after each of them and at the end.
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt scissor = device.GetScissorRect();
    const RectInt pixelViewport = device.GetViewport();
    const Rectf viewport(float(pixelViewport.x), float(pixelViewport.y), float(pixelViewport.width), float(pixelViewport.height));
    Camera& camera = *loop.camera;
    const CullResults& results = *loop.cullResults;
    device.SetViewMatrix(loop.worldToCamera);
    if (clearFirst)
        camera.ClearNoSkybox(false);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    // A game's own buffers draw over the cleared target, with the shadow maps already drawn.
    camera.InvokeRenderEventCB(opaque ? kBeforeForwardOpaque : kBeforeForwardAlpha, context);
    // From here on passes is sorted and may be read; the loop below must not start before this.
    SyncJobFence(sortFence);

    BatchRenderer batch(loop.nodes);
    // Mirrors the ambient values last sent to the shaders, so the loop uploads again only on a
    // difference.
    SphericalHarmonicsL2 currentSH = GetForwardAmbientProbe();
    SetSHShaderVectorsFlushing(batch, currentSH);
    // Each object reflects the probes around it, the scene's default reflection outside them.
    const ReflectionProbeSample defaultProbes = GetDefaultReflectionProbeSample();
    ReflectionProbeSample currentProbes = defaultProbes;
    bool currentProbesAreDefault = true;
    ApplyReflectionProbeSample(batch, currentProbes);
    LightmapScaleOffsetState lightmapState;
    CachedPassState cache;
    AppliedObjectState applied;

    const RenderManager::Renderables& renderables = GetRenderManager().GetRenderables();
    // Renderables below the queue range belong to an earlier queue and were drawn there; the
    // first queue (from 0) also draws those below 0.
    RenderManager::Renderables::const_iterator nextRenderable =
        loop.queueLower <= 0 ? renderables.begin() : renderables.lower_bound(loop.queueLower);
    int queueBound = loop.queueLower;

    for (size_t position = 0; position < passes.size(); ++position)
    {
        PrefetchAhead(position);
        const ForwardPassEntry& entry = passes[position];
        const RenderObjectEntry& object = list[entry.objectIndex];
        const RenderNode& node = loop.nodes.GetNode(object.nodeIndex);
        const ForwardObjectState& state = objectStates[entry.objectIndex];
        const ForwardLightRecord& lightRecord = lights.records[entry.objectIndex];
        const int lightMode = int((entry.flags & kForwardLightModeMask) >> kForwardLightModeShift);
        const int passIndex = int(entry.flags & kForwardPassIndexMask);

        if (object.queueIndex > queueBound)
        {
            const int queue = object.queueIndex;
            // Renderables up to and including the new queue go first: on moving from queue 2000 to
            // 2100, one at 2050 and one at 2100 both draw before the objects of 2100.
            nextRenderable = DrawRenderables(nextRenderable, camera, results, batch, [queue](int q) { return q <= queue; });
            queueBound = object.queueIndex;
            // A renderable may set up passes of its own.
            applied.Forget();
        }

        // Built-in values reach a pass only when it is applied: other probes apply the pass again.
        // Objects without probes of their own take the default sample, compared with the current
        // one only when that is not known to equal it.
        ReflectionProbeSample probes;
        const bool ownProbes = (state.flags & ForwardObjectState::kMayUseProbes) != 0 && SampleRenderNodeReflectionProbes(node, probes);
        if (ownProbes ? ReflectionProbeSampleDiffers(probes, currentProbes)
                      : !currentProbesAreDefault && ReflectionProbeSampleDiffers(defaultProbes, currentProbes))
        {
            currentProbes = ownProbes ? probes : defaultProbes;
            // An object's own probes can happen to equal the default sample; noting that spares
            // the next object without probes a full comparison.
            currentProbesAreDefault = !ownProbes || !ReflectionProbeSampleDiffers(probes, defaultProbes);
            ApplyReflectionProbeSample(batch, currentProbes);
            cache.valid = false;
        }

        const uint32_t key = uint32_t(object.subShaderIndex);
        const uint32_t customHash = state.customPropertiesHash;
        const float lodFade = state.lodFade;
        const bool receivesShadows = (state.flags & ForwardObjectState::kReceivesShadows) != 0;
        // Additive passes never reuse, since each of their lights applies the pass anew. The fade
        // is compared in coarse steps here, so objects with slightly different fades can share one
        // set-up and the first one's fade value.
        const bool reuse = lightMode != kLightModeForwardAdd && cache.valid && cache.receivesShadows == receivesShadows &&
                           cache.material == object.material &&
                           cache.shader == object.shader && cache.key == key && cache.customPropertiesHash == customHash &&
                           cache.lightmapIndices == object.lightmapIndices && LODFadeEquals(cache.lodFade, lodFade) &&
                           cache.pass == entry.pass && SameObjectLights(lights, *cache.lights, lightRecord);
        if (reuse)
        {
            ++stats.reusedPassStates;
            // Keeping the pass state does not by itself allow merging. Multi-pass objects outside
            // a static batch, or any such object after deferred, start a new batch, as do objects
            // whose shader rules out batching at this fade.
            if ((object.staticBatchIndex == 0 && ((entry.flags & kForwardMultiPass) != 0 || loop.afterDeferred)) ||
                object.shader->IsBatchingDisabled(lodFade))
                batch.Flush();
        }
        else
        {
            // Queued draws belong to the previous pass state, so they go out before any of it is
            // replaced.
            batch.Flush();
            cache.valid = true;
            cache.material = object.material;
            cache.shader = object.shader;
            cache.key = key;
            cache.customPropertiesHash = customHash;
            cache.lightmapIndices = object.lightmapIndices;
            cache.lodFade = lodFade;
            cache.pass = entry.pass;
            cache.lights = &lightRecord;
            cache.receivesShadows = receivesShadows;
            const bool mirrored = (object.subShaderIndex & kMirrorTransformBit) != 0;
            // Tracked apart from the pass cache, so a change of material alone does not send fade
            // and sign again. The fade is compared exactly here, unlike in the reuse test.
            if (!applied.fadeValid || applied.lodFade != lodFade || applied.mirrored != mirrored)
            {
                ApplyLODFade(lodFade, context);
                SetWorldTransformSign(mirrored);
                applied.fadeValid = true;
                applied.lodFade = lodFade;
                applied.mirrored = mirrored;
            }
        }

        // Runs for reused passes too: objects can share lightmap indices yet have different
        // scale-offsets, which the reuse test does not compare.
        lightmapState.Apply(batch, object, node);
        // Only the forward base pass takes the object's own harmonics; other light modes use the
        // scene's ambient.
        const SphericalHarmonicsL2& sh = lightMode == kLightModeForwardBase ? lightRecord.sh : GetForwardAmbientProbe();
        // A bitwise comparison: 0.0 and -0.0 count as different, which costs no more than a
        // repeated upload.
        if (std::memcmp(sh.sh, currentSH.sh, sizeof(currentSH.sh)) != 0)
        {
            currentSH = sh;
            SetSHShaderVectorsFlushing(batch, currentSH);
        }

        if (lightMode == kLightModeForwardAdd)
        {
            for (int i = 0; i < lightRecord.additionalLightCount; ++i)
            {
                // Only the last additional light is faded. With three of them, the first two use
                // 1.0 and the third uses lastAdditionalLightFade.
                const float fade = i == lightRecord.additionalLightCount - 1 ? lightRecord.lastAdditionalLightFade : 1.0f;
                const ActiveLight& light = *lights.lights[lightRecord.firstLight + i];
                SetupForwardAddLight(light, fade, context);
                if (shadows.IsDrawingShadows())
                    shadows.SetupReceiver(&light, receivesShadows, context);
                // Applied again for each light, as the light and shadow set-up above changes what
                // the pass takes in.
                const ChannelAssigns* channels = object.material->SetPassFast(entry.pass, context, object.shader, passIndex, true);
                ++stats.setPassCalls;
                if (channels != nullptr)
                {
                    // A local light shades only the pixels of its screen rectangle; one around the
                    // camera or outside the view has none and lights the whole viewport.
                    const bool scissored = light.type != kLightDirectional && light.onScreen;
                    if (scissored)
                        SetLightScissorRect(light.screenRect, viewport, false, device);
                    // Drawn at once instead of queued, because the light and scissor rectangle in
                    // force hold for this one draw.
                    batch.RenderSingle(object.nodeIndex, object.subsetIndex, *channels);
                    if (scissored)
                        RestoreScissorState(scissorWasOn, scissor, device);
                    ++stats.drawnEntries;
                }
            }
            // Light and shadow keywords are removed so that the next entry does not select its
            // shader variant with them.
            ClearLightKindKeywords(context);
            if (shadows.IsDrawingShadows())
                ClearShadowsKeywords(context);
            // The device now holds the last light's pass, so neither the cached pass nor the
            // recorded light set-up describes it any longer. The LOD fade and mirror sign are
            // untouched and stay valid.
            cache.valid = false;
            applied.lightsValid = false;
            continue;
        }
        if (!reuse)
        {
            // Other light modes ignore the light record, so for them two objects with different
            // lights still count as equal.
            const bool litByRecord = lightMode == kLightModeForwardBase || lightMode == kLightModeVertex;
            if (applied.lightsValid && applied.lightMode == lightMode && applied.lightmapIndices == object.lightmapIndices &&
                applied.receivesShadows == receivesShadows && applied.keywordsBefore == context.keywords &&
                (!litByRecord || SameObjectLights(lights, *applied.lights, lightRecord)))
                context.keywords = applied.keywordsAfter;
            else
            {
                // Captured before the set-up functions run, because their resulting keywords build
                // on those already on. Skipping the set-up is right only when the context starts
                // from the same keywords.
                applied.keywordsBefore = context.keywords;
                SetupLightmaps(GetLightmapSettingsPtr(), LightmapIndicesOf(object), context);
                if (lightMode == kLightModeForwardBase)
                    SetupForwardBaseLights(lights, lightRecord, context);
                else if (lightMode == kLightModeVertex)
                    SetupVertexLightsForObject(lightRecord.vertexLightCount, lights.lights.data() + lightRecord.firstLight, context);
                else
                    SetupNoLights();
                // Only the base pass has a main light to receive shadows from; other modes pass
                // null.
                if (shadows.IsDrawingShadows())
                    shadows.SetupReceiver(lightMode == kLightModeForwardBase ? lightRecord.mainLight : nullptr, receivesShadows, context);
                applied.lightsValid = true;
                applied.lightMode = lightMode;
                applied.lightmapIndices = object.lightmapIndices;
                applied.receivesShadows = receivesShadows;
                applied.lights = &lightRecord;
                // Taken after the shadow receiver set-up and before the keywords are cleared
                // below, so that restoring it gives SetPassFast the same variant.
                applied.keywordsAfter = context.keywords;
            }
            cache.channels = object.material->SetPassFast(entry.pass, context, object.shader, passIndex, true);
            ++stats.setPassCalls;
            ClearLightKindKeywords(context);
            if (shadows.IsDrawingShadows())
                ClearShadowsKeywords(context);
        }
        if (cache.channels != nullptr)
        {
            // Only queued here; the draw may be merged with its neighbours and reaches the device
            // at a later flush.
            batch.Add(object.nodeIndex, object.subsetIndex, *cache.channels);
            ++stats.drawnEntries;
        }
    }
    batch.Flush();
    // Fade and mirror sign return to neutral, so whatever draws after the queue does not inherit
    // the last object's values.
    ApplyLODFade(0.0f, context);
    SetWorldTransformSign(false);
    if (scissorWasOn)
        device.SetScissorRect(scissor);
    else
        device.DisableScissor();
    // The renderables of the queue range not drawn at a boundary.
    const int upper = loop.queueUpper;
    // The upper bound is exclusive: a renderable exactly at queueUpper is left for a queue that
    // starts there.
    DrawRenderables(nextRenderable, camera, results, batch, [upper](int q) { return q < upper; });
    batch.Flush();
    // Renderables run drawing code of their own, so the view matrix is set again before the
    // closing camera event.
    device.SetViewMatrix(loop.worldToCamera);
    camera.InvokeRenderEventCB(opaque ? kAfterForwardOpaque : kAfterForwardAlpha, context);
}

// What both orders compare once their own leading keys tie, so passes sharing state draw together:
// first passes first, the coarse distance band when asked, lightmaps, static batches (higher
// first), shaders, materials and pass indices.
int CompareStateKeys(const ForwardPassEntry& a, const ForwardPassEntry& b, const RenderObjectEntry& A, const RenderObjectEntry& B,
                     bool coarseDistance)
{
    int c;
    // Arguments are swapped because the set flag is the larger value and has to come first. In the
    // opaque queue, first passes thus precede later ones within the same layer and queue.
    if ((c = Compare(b.flags & kForwardFirstPass, a.flags & kForwardFirstPass)) != 0) return c;
    if (coarseDistance && (c = Compare(CoarseDistance(A.sortDistance), CoarseDistance(B.sortDistance))) != 0) return c;
    if ((c = Compare(A.lightmapIndices, B.lightmapIndices)) != 0) return c;
    if ((c = Compare(B.staticBatchIndex, A.staticBatchIndex)) != 0) return c;
    if ((c = CompareObjects(A.shader, B.shader)) != 0) return c;
    if ((c = CompareObjects(A.material, B.material)) != 0) return c;
    return Compare(a.flags & kForwardPassIndexMask, b.flags & kForwardPassIndexMask);
}
}

// State comes before exact distance, so entries sharing shader and material stay together and
// distance only orders what remains. The larger sortDistance goes first: -2 before -50. Passes of
// one object differ in index and objects differ in list position, so distinct entries never tie
// and the parallel sort has a single possible result.
bool ForwardOpaqueLess::operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
{
    const RenderObjectEntry& A = objects[a.objectIndex];
    const RenderObjectEntry& B = objects[b.objectIndex];
    int c;
    if ((c = Compare(A.globalLayeringData, B.globalLayeringData)) != 0) return c < 0;
    if ((c = Compare(A.queueIndex, B.queueIndex)) != 0) return c < 0;
    if ((c = CompareStateKeys(a, b, A, B, coarseDistance)) != 0) return c < 0;
    if ((c = Compare(B.sortDistance, A.sortDistance)) != 0) return c < 0;
    if ((c = Compare(B.distanceSortPriority, A.distanceSortPriority)) != 0) return c < 0;
    return a.objectIndex < b.objectIndex;
}

// Distance comes before state here, since blending depends on the order. The smaller sortDistance
// goes first, -50 before -2, the reverse of the opaque order. Shared state only decides between
// entries equal in distance, priority and material index.
bool ForwardTransparentLess::operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
{
    const RenderObjectEntry& A = objects[a.objectIndex];
    const RenderObjectEntry& B = objects[b.objectIndex];
    int c;
    if ((c = Compare(A.globalLayeringData, B.globalLayeringData)) != 0) return c < 0;
    if ((c = Compare(A.queueIndex, B.queueIndex)) != 0) return c < 0;
    if ((c = Compare(A.sortDistance, B.sortDistance)) != 0) return c < 0;
    if ((c = Compare(A.distanceSortPriority, B.distanceSortPriority)) != 0) return c < 0;
    if ((c = Compare(A.materialIndex, B.materialIndex)) != 0) return c < 0;
    if ((c = CompareStateKeys(a, b, A, B, coarseDistance)) != 0) return c < 0;
    return a.objectIndex < b.objectIndex;
}

// Prepare calls this twice per pass, to count and to add. In vertex-lit mode the lightmap decides
// which vertex mode fits: a lightmapped object takes VertexLM and drops Vertex. Otherwise an
// additive pass qualifies only if the object has additional lights. Always passes qualify in both
// modes once their required options are available.
bool ForwardPassQualifies(int lightMode, unsigned requireOptions, bool vertexLitMode, bool lightmapped, bool hasAdditionalLights,
                          bool rgbmLightmaps)
{
    if (!AreRequiredOptionsAvailable(requireOptions))
        return false;
    if (vertexLitMode)
        return lightMode == kLightModeAlways || (lightMode == kLightModeVertex && !lightmapped) ||
               (lightMode == kLightModeVertexLM && lightmapped && !rgbmLightmaps) ||
               (lightMode == kLightModeVertexLMRGBM && lightmapped && rgbmLightmaps);
    return lightMode == kLightModeAlways || lightMode == kLightModeForwardBase || (lightMode == kLightModeForwardAdd && hasAdditionalLights);
}

bool LODFadeEquals(float a, float b)
{
    const int signA = a < 0.0f ? -1 : a > 0.0f ? 1 : 0;
    const int signB = b < 0.0f ? -1 : b > 0.0f ? 1 : 0;
    // The sign selects the keyword in ApplyLODFade, so even a tiny positive fade must not match
    // zero.
    if (signA != signB)
        return false;
    if (signA < 0)
        return std::fabs(a - b) <= 0.000001f;
    // Positive fades match within a sixteenth: 0.50 and 0.55 both give 8, while 0.57 gives 9.
    // Negative fades must agree almost exactly.
    return int(a * 16.0f) == int(b * 16.0f);
}

// Without render settings, this returns a static all-zero probe, so callers can hold the reference
// without checking for null.
const SphericalHarmonicsL2& GetForwardAmbientProbe()
{
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        return settings->GetFinalAmbientProbe();
    static const SphericalHarmonicsL2 black = [] {
        SphericalHarmonicsL2 sh;
        sh.SetZero();
        return sh;
    }();
    return black;
}

// Runs the steps in a fixed order: prepare, shadows, sort, draw. The statistics are reset first,
// so they describe this queue alone.
void RenderForwardQueue(RenderLoop& loop, RenderObjectList& list, bool opaque, bool clearFirst, int renderingPath,
                        ForwardQueueStats& stats)
{
    stats = ForwardQueueStats();
    ForwardQueueState state(loop, list, opaque, clearFirst, stats);
    state.Prepare(renderingPath);
    // Shadows fall on the opaque queue: the main light's map is drawn, and collected on screen,
    // before the queue draws into the camera's target.
    if (opaque && renderingPath != Camera::kRenderPathVertex)
        state.shadows.Prepare(*loop.camera, *loop.cullResults, &list);
    {
        // This marker covers only starting the job; any wait for it happens in DrawSortedPasses
        // and counts towards the render marker. The comparators keep a pointer to the list's
        // storage, so the list must not be resized before the fence is synced.
        ProfilerAutoSample sample(opaque ? &gOpaqueSortMarker : &gAlphaSortMarker);
        const Camera& camera = *loop.camera;
        const bool coarse = camera.GetShouldUseOpaqueDepthSorting();
        ForwardPassEntry* first = state.passes.data();
        ForwardPassEntry* last = first + state.passes.size();
        if (opaque)
            ParallelSort::Start(state.sortFence, first, last, ForwardOpaqueLess{list.data(), coarse});
        else
            ParallelSort::Start(state.sortFence, first, last, ForwardTransparentLess{list.data(), coarse});
    }
    ProfilerAutoSample sample(opaque ? &gOpaqueRenderMarker : &gAlphaRenderMarker);
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent(opaque ? "RenderForwardOpaque.Render" : "RenderForwardAlpha.Render");
    state.DrawSortedPasses();
    device.EndProfileEvent();
}

// The value holds the magnitude and the sign picks the keyword: 0.25 and -0.25 both send 0.25 but
// enable crossfade and percentage respectively. Zero enables neither. Both are disabled first, so
// a previous object's keyword cannot remain.
void ApplyLODFade(float fade, ShaderPassContext& context)
{
    const float magnitude = std::fabs(fade);
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(BuiltinParams().lodFade, Vector4f(magnitude, magnitude, 0.0f, 0.0f));
    context.keywords.Disable(kLODFadeCrossfadeKeyword);
    context.keywords.Disable(kLODFadePercentageKeyword);
    if (fade > 0.0f)
        context.keywords.Enable(kLODFadeCrossfadeKeyword);
    else if (fade < 0.0f)
        context.keywords.Enable(kLODFadePercentageKeyword);
}

// Only the fourth component carries information: -1 for a mirrored transform, 1 otherwise.
void SetWorldTransformSign(bool mirrored)
{
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(BuiltinParams().worldTransformParams,
                                                          Vector4f(0.0f, 0.0f, 0.0f, mirrored ? -1.0f : 1.0f));
}
