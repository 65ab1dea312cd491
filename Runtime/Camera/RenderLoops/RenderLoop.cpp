#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/Shadows/PersistentShadowMaps.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Utilities/Prefetch.h"

namespace
{
const ProfilerInformation gRenderPrepareMarker("Render.Prepare", kProfilerRender);
const ProfilerInformation gRenderOpaqueMarker("Render.OpaqueGeometry", kProfilerRender);
const ProfilerInformation gRenderTransparentMarker("Render.TransparentGeometry", kProfilerRender);

// The shadows-only casting mode, which the renderer's enumeration does not name yet.
const int kShadowsOnlyCastingMode = 3;

// The marker and device event of one section of the loop.
class RenderLoopSection
{
public:
    RenderLoopSection(const ProfilerInformation& marker, const char* name) : m_Sample(&marker)
    {
        GetGfxDevice().BeginProfileEvent(name);
    }
    ~RenderLoopSection() { GetGfxDevice().EndProfileEvent(); }

private:
    ProfilerAutoSample m_Sample;
};

// Brings into the cache what making the render node and the entries of the renderer at a later
// visible node reads, the nearer the renderer the further down its chain of records (step 0 its
// base record; 1 the whole renderer and its material slots; 2 the slots' instance-ID entries; 3
// the materials): each step reads only what the step before asked for, two renderers earlier.
// Always inlined: out of line, the compiler finds the hints free of effects and drops the calls.
enum { kRendererPrefetchSteps = 4, kRendererPrefetchSpacing = 2, kPrefetchedMaterialSlots = 4 };

__attribute__((always_inline)) inline void PrefetchRendererStep(const BaseRenderer& base, int step)
{
    if (step == 0)
    {
        PrefetchRange(&base, sizeof(BaseRenderer));
        return;
    }
    if (!base.IsRenderer())
        return;
    const Renderer& renderer = static_cast<const Renderer&>(base);
    const dynamic_array<PPtr<Tolva::Material>>& slots = renderer.GetMaterialArray();
    const size_t count = slots.size() < kPrefetchedMaterialSlots ? slots.size() : size_t(kPrefetchedMaterialSlots);
    if (step == 1)
    {
        // The renderer's kind adds a few fields of its own past the shared ones.
        PrefetchRange(&renderer, sizeof(Renderer) + 64);
        if (count != 0)
            PrefetchLine(slots.data());
        return;
    }
    for (size_t slot = 0; slot < count; ++slot)
    {
        const int instanceID = slots[slot].GetInstanceID();
        if (step == 2)
            Object::PrefetchInstanceIDSlot(instanceID);
        else if (const Object* material = Object::IDToPointer(instanceID))
            PrefetchRange(material, sizeof(Tolva::Material));   // its class is not read: a hint only
    }
}

// The queue of material slot m, or false when replacement leaves it out.
bool ChooseQueue(Tolva::Material& material, Shader& shader, const Shader* replacement, int tag, int overrideTagValue, int& queue,
                 int& subShader)
{
    subShader = kNoReplacementSubShader;
    if (replacement != nullptr)
    {
        subShader = GetReplacementSubShaderIndex(shader, replacement, tag, overrideTagValue);
        if (subShader < 0)
            return false;
    }
    if (material.GetCustomRenderQueue() >= 0)
        queue = material.GetCustomRenderQueue();
    else if (replacement != nullptr)
    {
        const Tintforge::ShaderImpl* parsed = replacement->GetShaderImpl();
        queue = parsed != nullptr ? parsed->GetSubShaderQueue(subShader) : 2000;
    }
    else
    {
        const Tintforge::ShaderImpl* parsed = shader.GetShaderImpl();
        queue = parsed != nullptr ? parsed->GetQueue() : 2000;
    }
    return true;
}
}

RenderLoop::RenderLoop(Camera& owner) : camera(&owner), cameraRect(0.0f, 0.0f, 0.0f, 0.0f), loop(this), opaque(kMemRenderer), transparent(kMemRenderer)
{
}

RenderLoop::~RenderLoop()
{
    ReleaseTemporaryTextures();
}

bool RenderLoop::HeldInAnotherSlot(int type, const RenderTexture* texture) const
{
    for (int other = 0; other < kRenderLoopTextureSlotCount; ++other)
    {
        if (other != type && m_TemporaryTextures[other] == texture)
            return true;
    }
    return false;
}

bool RenderLoop::SetTemporaryTexture(int type, RenderTexture* texture)
{
    if (type <= kBuiltinCurrentActive || type >= kRenderLoopTextureSlotCount)
        return false;
    RenderTexture*& slot = m_TemporaryTextures[type];
    if (slot != nullptr && slot != texture && !HeldInAnotherSlot(type, slot))
        GetRenderBufferManager().ReleaseTempBuffer(slot);
    slot = texture;
    return true;
}

RenderTexture* RenderLoop::GetTemporaryTexture(int type) const
{
    if (type == kBuiltinCurrentActive)
        return RenderTexture::GetActive(0);
    return type > kBuiltinCurrentActive && type < kRenderLoopTextureSlotCount ? m_TemporaryTextures[type] : nullptr;
}

void RenderLoop::ReleaseTemporaryTextures()
{
    // One texture may fill two slots (a deferred buffer that is also the depth texture).
    for (int type = 0; type < kRenderLoopTextureSlotCount; ++type)
    {
        RenderTexture* texture = m_TemporaryTextures[type];
        m_TemporaryTextures[type] = nullptr;
        if (texture != nullptr && !HeldInAnotherSlot(type, texture))
            GetRenderBufferManager().ReleaseTempBuffer(texture);
    }
}

void RenderLoop::Prepare()
{
    ReleaseTemporaryTextures();
    worldToCamera = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    cameraRect = camera->GetRenderRectangle();
    const int sortMode = camera->GetTransparencySortMode();
    orthographicSort = sortMode == 1 ? false : sortMode == 2 ? true : camera->GetOrthographic();
    opaque.resize_uninitialized(0);
    transparent.resize_uninitialized(0);
}

RenderLoop* AllocateRenderLoop(Camera& camera)
{
    return new RenderLoop(camera);
}

void ReleaseRenderLoop(RenderLoop* loop)
{
    delete loop;
}

void BuildRenderObjectLists(RenderLoop& loop, CullResults& results, const Shader* replacement, int replacementTag)
{
    const Matrix4x4f& worldToCamera = loop.worldToCamera;
    const size_t count = results.visibleNodes.size();
    for (size_t k = 0; k < count; ++k)
    {
        for (int step = 0; step < kRendererPrefetchSteps; ++step)
        {
            const size_t ahead = k + size_t((kRendererPrefetchSteps - step) * kRendererPrefetchSpacing);
            if (ahead < count)
                PrefetchRendererStep(*results.visibleNodes[ahead].renderer, step);
        }
        VisibleNode& visible = results.visibleNodes[k];
        BaseRenderer& renderer = *visible.renderer;
        const uint32_t nodeIndex = renderer.AddAsRenderNode(loop.nodes, -1, static_cast<int>(k), replacementTag);
        // A renderer with nothing to draw (a skinned mesh that cannot be skinned) makes no node.
        if (nodeIndex == static_cast<uint32_t>(-1) || static_cast<int>(renderer.GetShadowCastingMode()) == kShadowsOnlyCastingMode)
            continue;
        const RenderNode& node = loop.nodes.GetNode(nodeIndex);
        const Vector3f center = visible.transformInfo.worldAABB.GetCenter();
        const float viewZ = worldToCamera.Get(2, 0) * center.x + worldToCamera.Get(2, 1) * center.y + worldToCamera.Get(2, 2) * center.z +
                            worldToCamera.Get(2, 3);
        const float sortValue = loop.orthographicSort ? viewZ : -SqrMagnitude(loop.cameraPosition - center);
        const uint16_t mirror = (visible.transformInfo.transformType & 4) != 0 ? uint16_t(kMirrorTransformBit) : uint16_t(0);
        const RenderNodeMaterial* materials = loop.nodes.GetMaterials(node);
        const int32_t* subsets = loop.nodes.GetSubsetIndices(node);
        for (int m = 0; m < node.materialCount; ++m)
        {
            Tolva::Material* material = materials[m].material;
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            if (shader == nullptr)
                continue;
            int queue = 0, subShader = 0;
            if (!ChooseQueue(*material, *shader, replacement, replacementTag, materials[m].overrideTagValue, queue, subShader))
                continue;
            RenderObjectEntry entry;
            entry.material = material;
            entry.queueIndex = static_cast<int16_t>(queue);
            entry.subsetIndex = static_cast<int16_t>(subsets[m]);
            entry.subShaderIndex = static_cast<uint16_t>((subShader & kSubShaderIndexMask) | mirror);
            entry.materialIndex = static_cast<uint16_t>(m);
            entry.lightmapIndices = uint32_t(node.lightmapIndices.index[kStaticLightmap]) |
                                    (uint32_t(node.lightmapIndices.index[kDynamicLightmap]) << 16);
            entry.staticBatchIndex = node.staticBatchIndex;
            entry.sortDistance = sortValue - renderer.GetSortingFudge();
            entry.viewDepth = -viewZ;
            entry.nodeIndex = nodeIndex;
            entry.shader = replacement != nullptr ? const_cast<Shader*>(replacement) : shader;
            entry.distanceSortPriority = renderer.GetDistanceSortPriority();
            entry.globalLayeringData = renderer.GetGlobalLayeringData();
            (queue <= kLastOpaqueQueue ? loop.opaque : loop.transparent).push_back(entry);
        }
    }
}

void RenderForwardQueueAfterDeferred(RenderLoop& loop, RenderObjectList& forward, int renderingPath)
{
    // The deferred shading path leaves fog to the game's own passes (an image effect on the whole
    // frame): the objects drawn forward among its geometry take none either.
    RenderSettings* settings = renderingPath == Camera::kRenderPathDeferred ? GetRenderSettingsPtr() : nullptr;
    const bool fog = settings != nullptr && settings->GetUseFog();
    if (fog)
        settings->SetUseFog(false);
    loop.afterDeferred = true;
    RenderForwardQueue(loop, forward, true, false, Camera::kRenderPathForward, loop.opaqueStats);
    loop.afterDeferred = false;
    if (fog)
        settings->SetUseFog(true);
    AddForwardObjectsToDeferredDepthNormals(loop, forward, renderingPath);
}

void ExecuteRenderLoop(RenderLoop& loop, int renderingPath, CullResults& results)
{
    GfxDevice& device = GetGfxDevice();
    const bool previousSRGBWrite = device.GetSRGBWrite();
    loop.cullResults = &results;
    const TimeManager* time = GetTimeManager();
    loop.camera->GetShadowCache().BeginRender(time != nullptr ? time->GetRenderFrameCount() : 0);
    {
        ProfilerAutoSample sample(&gRenderPrepareMarker);
        loop.Prepare();
        // Per-object lights are read from here on.
        if (HasJobQueue())
            GetJobQueue().WaitForJobGroup(results.perObjectLightCullingJob, false);
        BuildRenderObjectLists(loop, results, results.replacementShader, results.replacementTag);
    }
    if (GetActiveColorSpace() == 1)
        device.SetSRGBWrite(true);
    const int path = renderingPath == Camera::kRenderPathVertex ? Camera::kRenderPathVertex : Camera::kRenderPathForward;
    Camera& camera = *loop.camera;
    bool deferredDrawn = false;
    {
        RenderLoopSection section(gRenderOpaqueMarker, "Render.OpaqueGeometry");
        loop.queueLower = 0;
        loop.queueUpper = kLastOpaqueQueue + 1;
        // The deferred paths draw what they can and hand the rest to the forward loop, which then
        // clears only when they drew nothing.
        RenderObjectList forward(kMemTempAlloc);
        if (renderingPath == Camera::kRenderPathDeferred)
            deferredDrawn = RenderDeferred(loop, loop.opaque, forward, results.activeLights) == kDeferredDrawn;
        else if (renderingPath == Camera::kRenderPathPrePass)
            deferredDrawn = RenderPrePass(loop, loop.opaque, forward, results.activeLights);
        if (deferredDrawn)
            RenderForwardQueueAfterDeferred(loop, forward, renderingPath);
        else
        {
            const bool deferredPath = renderingPath == Camera::kRenderPathDeferred || renderingPath == Camera::kRenderPathPrePass;
            RenderForwardQueue(loop, deferredPath ? forward : loop.opaque, true, true, path, loop.opaqueStats);
        }
    }
    camera.RenderSkybox();
    camera.RenderAfterOpaqueImageFilters();
    {
        RenderLoopSection section(gRenderTransparentMarker, "Render.TransparentGeometry");
        loop.queueLower = kLastOpaqueQueue + 1;
        loop.queueUpper = 5000;
        RenderForwardQueue(loop, loop.transparent, false, false, path, loop.transparentStats);
        if (deferredDrawn)
            AddForwardObjectsToDeferredDepthNormals(loop, loop.transparent, renderingPath);
    }
    // The loop's next frame reuses the node storage, as it does its object lists'.
    loop.nodes.Clear();
    // A stereo render keeps its shadow maps for the second eye.
    if (!camera.GetStereoEnabled())
        camera.GetShadowCache().Clear();
    loop.cullResults = nullptr;
    device.SetSRGBWrite(previousSRGBWrite);
}
