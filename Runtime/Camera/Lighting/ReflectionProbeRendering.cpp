// The reflection-probe manager's real-time rendering: the per-frame update, the requests that
// capture and filter a probe, the pooled capture textures, the hidden capture camera and the
// sky-only capture of the default reflection.

#include "Runtime/Camera/Lighting/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Cubemaps/CubemapGPU.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Lighting/ReflectionProbe.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>

// Above zero exactly while Capture is drawing a probe. It has external linkage, so code elsewhere
// can tell a probe's capture from an ordinary render; the sky capture below doesn't raise it.
int gReflectionProbeRenderDepth = 0;

namespace
{
const ProfilerInformation gRenderProbeMarker("ReflectionProbes.RenderProbe", kProfilerRender);
const int kHiddenObjectFlags = 61;

// A cube render texture with mips for a sky capture, created on the device; its texels are sRGB
// in linear colour space.
RenderTexture* MakeSkyTexture(int resolution, const char* name)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Reset puts the defaults in place, so it must run before the setters, and Create must follow
    // them because the device texture is built from these properties.
    texture->Reset();
    texture->SetHideFlags(kHiddenObjectFlags);
    texture->SetName(name);
    texture->SetWidth(resolution);
    texture->SetHeight(resolution);
    texture->SetColorFormat(kRTFormatDefault);
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(kTexDimCube);
    texture->SetMipMap(true);
    // ConvolveCubemap fills the lower mips with filtered levels; automatic generation would
    // replace them with plain downsampled ones.
    texture->SetGenerateMips(false);
    texture->SetSRGBReadWrite(true);
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->Create();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    return texture;
}

// Decides about filtering as well as memory: Filter leaves a capture without mips alone, so where
// this is false a probe shows its unfiltered capture.
bool ProbeTexturesHaveMips()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Glossy levels are sampled explicitly; OpenGL ES 2.0 devices here have no way to.
    if (GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20)
        return false;
    return caps.shaderCaps > 20;
}

// A probe's texture of its resolution, format and type (a cube, or 2D for a card), created on
// the device.
RenderTexture* CreateProbeRenderTexture(const ReflectionProbe& probe, bool mips)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    texture->Reset();
    texture->SetHideFlags(kHiddenObjectFlags);
    texture->SetName(probe.GetName());
    texture->SetWidth(probe.GetResolution());
    texture->SetHeight(probe.GetResolution());
    GfxDevice& device = GetGfxDevice();
    texture->SetColorFormat(RenderTextureFormat(probe.GetHDR() ? device.GetDefaultHDRRTFormat() : kRTFormatDefault));
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(probe.GetType() == kReflectionProbeCard ? kTexDim2D : kTexDimCube);
    // Texels are sRGB only for a low-range probe in linear colour space (1). An HDR probe gets
    // false there, and so does any probe in another colour space.
    texture->SetSRGBReadWrite(GetActiveColorSpace() == 1 && !probe.GetHDR());
    texture->SetMipMap(mips);
    texture->SetGenerateMips(false);
    // Trilinear filtering blends between neighbouring mips, which matters only when there are
    // some.
    texture->SetFilterMode(mips ? kTexFilterTrilinear : kTexFilterBilinear);
    texture->SetAnisoLevel(0);
    texture->Create();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    return texture;
}

// Hash128 takes its seeds from the two words and writes its result back to them, so each call
// mixes the new value into all earlier ones and the order of calls is part of the key. The raw
// bytes are hashed, so T must have no padding; int and bool are used here.
template<class T>
void ChainHash(const T& value, uint64_t* hash)
{
    SpookyHash::Hash128(&value, sizeof(value), &hash[0], &hash[1]);
}

// Without render settings one bounce is assumed. RenderProbeFaces treats exactly 1 as a special
// case, and a complete update repeats its whole sequence this many times.
int ReflectionBounces()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetReflectionBounces() : 1;
}

// The quality level's shadow distance replaced for one capture.
struct ShadowDistanceScope
{
    // Kept so that the destructor restores the same object it changed; when null, both ends do
    // nothing.
    QualitySettings* settings;
    float saved;
    explicit ShadowDistanceScope(float distance) : settings(GetQualitySettingsPtr()), saved(0.0f)
    {
        if (settings == nullptr)
            return;
        saved = settings->GetShadowDistance();
        settings->SetShadowDistance(distance);
    }
    ~ShadowDistanceScope()
    {
        if (settings != nullptr)
            settings->SetShadowDistance(saved);
    }
};

// Rounds each colour channel to a step of 1/255, the values an 8-bit channel can hold, and makes
// the background opaque whatever alpha the probe has.
ColorRGBAf CaptureBackground(const ColorRGBAf& color)
{
    return ColorRGBAf(NormalizedToByte(color.r) / 255.0f, NormalizedToByte(color.g) / 255.0f, NormalizedToByte(color.b) / 255.0f, 1.0f);
}

// The capture camera takes the probe's clip planes, clearing and culling.
void SetupCaptureCamera(Camera& camera, const ReflectionProbe& probe, bool occlusion)
{
    camera.SetNear(probe.GetNearClip());
    camera.SetFar(probe.GetFarClip());
    camera.SetClearFlags(Camera::ClearMode(probe.GetClearFlags()));
    camera.SetBackgroundColor(CaptureBackground(probe.GetBackgroundColor()));
    camera.SetCullingMask(probe.GetCullingMask());
    camera.SetUseOcclusionCulling(occlusion);
}

RenderTexture* CaptureOf(const ReflectionProbe& probe)
{
    const ProbeRenderTarget* target = probe.GetRenderTarget();
    return target != nullptr ? static_cast<RenderTexture*>(target->capture) : nullptr;
}
}

// One camera, created at first need, serves both the probe and the sky captures. Settings of the
// last capture stay on it, so each user has to set the projection, aspect, clearing and culling it
// relies on. The result can be null, which both callers check.
Camera* ReflectionProbes::GetCamera()
{
    if (Camera* camera = m_Camera)
        return camera;
    Tolva::GameObject& go = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kHiddenObjectFlags, "Camera", nullptr);
    Camera* camera = go.QueryComponent<Camera>();
    if (camera != nullptr)
        camera->SetEnabled(false);              // renders only when asked
    m_Camera = camera;
    return camera;
}

// Complete updates go to m_Immediate, which the next permitted Update empties in one go; the
// sliced kinds go to m_Queue, which gives up one request per Update. A probe the manager doesn't
// know is ignored.
void ReflectionProbes::EnqueueUpdate(int kind, ReflectionProbe& probe, int faceMask)
{
    if (!IsRegistered(probe))
        return;
    if (kind != kProbeUpdateComplete)
    {
        m_Queue.push_back(ProbeUpdateRequest{&probe, faceMask, kind});
        return;
    }
    // A second complete request for the same probe adds nothing, since the waiting one will render
    // all faces anyway.
    for (const ProbeUpdateRequest& request : m_Immediate)
    {
        if (request.probe == &probe && request.kind == kProbeUpdateComplete)
            return;
    }
    probe.SetRenderPending(true);
    m_Immediate.push_back(ProbeUpdateRequest{&probe, faceMask, kind});
}

void ReflectionProbes::QueueEveryFrameProbes()
{
    // RenderProbe may not change the list, but a copy keeps the walk safe whatever it queues.
    const std::vector<ReflectionProbe*> probes = m_Probes;
    for (ReflectionProbe* probe : probes)
    {
        if (probe->GetRefreshMode() == kRefreshEveryFrame && probe->GetMode() == kReflectionProbeRealtime)
            probe->RenderProbe(probe->GetTimeSlicingMode(), nullptr, false);
    }
}

void ReflectionProbes::Update()
{
    // Runs first, so that what the every-frame probes queue can already be executed further down
    // in this same Update.
    QueueEveryFrameProbes();
    RebuildSampleData();
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int allowed = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes ? 1 : 0;
    if (m_RealtimeProbesAllowed != allowed)
        m_RealtimeProbesAllowed = allowed;
    // Both queues are left as they are while the quality level forbids real-time probes, or when
    // there are no quality settings; the requests wait until it allows them.
    if (m_RealtimeProbesAllowed == 0)
        return;
    std::vector<ProbeUpdateRequest> immediate;
    // The requests are moved out before any is run, so one added during Execute lands in the
    // emptied member and waits for the next Update, without disturbing this loop.
    immediate.swap(m_Immediate);
    for (const ProbeUpdateRequest& request : immediate)
    {
        if (IsRegistered(*request.probe))       // a probe removed meanwhile took its requests along
            Execute(request);
    }
    // One request per Update spreads the work over frames: three queued requests take three
    // Updates.
    if (!m_Queue.empty())
    {
        // Copied before the pop, which destroys the queue's own element.
        const ProbeUpdateRequest request = m_Queue.front();
        m_Queue.pop_front();
        Execute(request);
    }
}

void ReflectionProbes::Execute(const ProbeUpdateRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    // A sliced render arrives as separate requests for faces, first filter and finish, with the
    // render target kept on the probe between them. A complete update does the same steps in one
    // call.
    switch (request.kind)
    {
        case kProbeUpdateRenderFaces:
            RenderProbeFaces(probe, request.faceMask);
            break;
        case kProbeUpdateFirstFilter:
            Filter(probe, false);
            break;
        case kProbeUpdateFinish:
            Filter(probe, true);
            FinishRender(probe);
            break;
        case kProbeUpdateComplete:
            // Each pass ends in FinishRender, which publishes the result to the sample data, so
            // the next pass can capture surfaces that already show the previous reflection. With 3
            // bounces that makes 18 faces rendered. The target is released at the end of a pass
            // and acquired again by the next.
            for (int bounce = 0, bounces = ReflectionBounces(); bounce < bounces; ++bounce)
            {
                RenderProbeFaces(probe, int(kCubemapAllFaces));
                Filter(probe, false);
                Filter(probe, true);
                FinishRender(probe);
            }
            break;
        default:
            break;
    }
}

void ReflectionProbes::Filter(ReflectionProbe& probe, bool finish)
{
    if (probe.GetRenderTarget() == nullptr)
        probe.SetRenderTarget(AcquireRenderTarget(probe));
    ProbeRenderTarget* target = probe.GetRenderTarget();
    RenderTexture* capture = target != nullptr ? static_cast<RenderTexture*>(target->capture) : nullptr;
    // Cards and captures without mips are left unfiltered, and so is a capture whose device
    // texture doesn't exist.
    if (capture == nullptr || !capture->IsCreated() || probe.GetType() != kReflectionProbeCube || !capture->GetMipMap())
        return;
    RenderTexture* work = target->work;
    // The finishing call covers mip 2 and beyond, the first one mip 1 alone. Together they go
    // through the chain once, split so that a sliced render can spread them over two frames; mip 0
    // stays the sharp capture.
    if (finish)
        ConvolveCubemap(capture, work, true, kCubemapAllFaces, 2, kCubemapNoEndMip, true);
    else
        ConvolveCubemap(capture, work, true, kCubemapAllFaces, 1, 1, false);
}

void ReflectionProbes::RenderProbeFaces(ReflectionProbe& probe, int faceMask)
{
    const bool oneBounce = ReflectionBounces() == 1;
    // With a single bounce no probe may appear in another's capture, so the sample textures of all
    // probes are taken away first. With more bounces they stay, since seeing them is the purpose.
    if (oneBounce)
    {
        for (ReflectionProbe* other : m_Probes)
            SetSampleTexture(*other, nullptr);
    }
    // Only the first request of a render acquires a target. Later ones find it still on the probe,
    // so faces drawn in different frames collect in the same capture.
    if (probe.GetRenderTarget() == nullptr)
        probe.SetRenderTarget(AcquireRenderTarget(probe));
    if (ProbeRenderTarget* target = probe.GetRenderTarget())
        Capture(*target, probe, faceMask);
    // Puts the textures back after the capture; otherwise the frame's ordinary rendering would go
    // on without them.
    if (oneBounce)
        RebuildSampleData();
}

// Pools pairs of textures by a hash of what their creation depends on: device, type, resolution,
// HDR and colour space. A free pair with the same key is reused, otherwise a new one is made and
// joins the pool already taken. The name isn't in the key, so a reused texture keeps the name of
// the probe it was first made for.
ProbeRenderTarget* ReflectionProbes::AcquireRenderTarget(ReflectionProbe& probe)
{
    uint64_t key[2] = {0, 0};
    const int device = int(GetGfxDevice().GetRenderer());
    const int type = probe.GetType(), resolution = probe.GetResolution(), colorSpace = GetActiveColorSpace();
    const bool hdr = probe.GetHDR();
    const bool linearLowRange = colorSpace == 1 && !hdr;
    ChainHash(device, key);
    ChainHash(type, key);
    ChainHash(resolution, key);
    ChainHash(hdr, key);
    ChainHash(colorSpace, key);
    ChainHash(linearLowRange, key);
    for (ProbeRenderTarget* target : m_RenderTargets)
    {
        if (target->free && target->key[0] == key[0] && target->key[1] == key[1])
        {
            target->free = false;
            return target;
        }
    }
    const bool mips = ProbeTexturesHaveMips();
    ProbeRenderTarget* target = new ProbeRenderTarget{{key[0], key[1]}, false, CreateProbeRenderTexture(probe, mips),
                                                      CreateProbeRenderTexture(probe, mips)};
    m_RenderTargets.push_back(target);
    return target;
}

void ReflectionProbes::Capture(ProbeRenderTarget& target, ReflectionProbe& probe, int faceMask)
{
    RenderTexture* capture = target.capture;
    Camera* camera = GetCamera();
    if (capture == nullptr || camera == nullptr)
        return;
    // All early returns come before the depth is raised, so the increment and decrement below stay
    // balanced; a return added between them would have to lower it too.
    if (probe.GetType() != kReflectionProbeCube && probe.GetType() != kReflectionProbeCard)
        return;
    ProfilerAutoSample profile(&gRenderProbeMarker, probe.GetInstanceID());
    // Old colour may be dropped only when all faces are about to be drawn. A sliced capture draws
    // some of them, and the faces from earlier frames must survive.
    capture->DiscardContents(faceMask == int(kCubemapAllFaces), true);
    Transform* transform = camera->GetGameObject().QueryComponentTransform();
    ++gReflectionProbeRenderDepth;
    ShadowDistanceScope shadows(probe.GetShadowDistance());
    SetupCaptureCamera(*camera, probe, probe.GetUseOcclusionCulling());
    if (probe.GetType() == kReflectionProbeCube)
    {
        // The cube is captured along the world axes, so turning the probe's object doesn't turn
        // its reflection.
        transform->SetRotation(Quaternionf::identity());
        transform->SetPosition(probe.GetPosition());
        camera->SetOrthographic(false);
        camera->SetAspect(1.0f);
        camera->StandaloneRenderToCubemap(capture, faceMask);
    }
    else
    {
        const Tolva::GameObject& probeObject = probe.GetGameObject();
        const Transform* probeTransform = probeObject.QueryComponentTransform();
        // Without scale, the first three columns are the probe's unit axes and the fourth is its
        // position; the scale is read separately for the size of the card.
        const Matrix4x4f matrix = probeTransform->GetLocalToWorldMatrixNoScale();
        const Vector3f scale = probeTransform->GetWorldScaleLossy();
        // The floor keeps the orthographic size above zero and the division for the aspect valid.
        // A scale of 4 by 2 gives size 2 and aspect 2; a zero or negative scale counts as 0.01.
        const float sx = std::max(scale.x, 0.01f), sy = std::max(scale.y, 0.01f);
        const Vector3f z(matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2));
        const Vector3f y(matrix.Get(0, 1), matrix.Get(1, 1), matrix.Get(2, 1));
        // The camera stands in front of the card and looks back along -z, so its near plane falls
        // on the card itself: with a near clip of 0.3 it is moved out by 0.3.
        transform->SetPosition(Vector3f(matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3)) + z * probe.GetNearClip());
        Quaternionf rotation = Quaternionf::identity();
        LookRotationToQuaternion(-z, -y, &rotation);
        transform->SetRotation(rotation);
        camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(sy);
        camera->SetAspect(sx / sy);
        camera->SetTargetTexture(capture);
        camera->StandaloneRender(Camera::kRenderFlagStandalone);
        // Detached again, as the shared camera must not keep drawing into a texture that goes back
        // to the pool.
        camera->SetTargetTexture(nullptr);
    }
    --gReflectionProbeRenderDepth;
}

// The order matters: the result is copied out of the capture first, the sample data then picks up
// the stored texture, and the target is released last, because StoreRenderResult finds the capture
// through it.
void ReflectionProbes::FinishRender(ReflectionProbe& probe)
{
    StoreRenderResult(probe);
    UpdateSampleData(probe, probe.GetSampleIndex());
    probe.ClearDirty();
    ReleaseRenderTarget(probe);
}

int ReflectionProbes::GetFrameCount() const
{
    // A frame clock, when set, takes the place of the time manager; with neither, the frame is 0.
    if (m_FrameClock != nullptr)
        return m_FrameClock();
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetRenderFrameCount() : 0;
}

// The textures stay alive in the pool for the next probe with the same key; only the claim on them
// ends.
void ReflectionProbes::ReleaseRenderTarget(ReflectionProbe& probe)
{
    if (ProbeRenderTarget* target = probe.GetRenderTarget())
        target->free = true;
    probe.SetRenderTarget(nullptr);
}

size_t ReflectionProbes::GetRenderTargetsInUse() const
{
    return size_t(std::count_if(m_RenderTargets.begin(), m_RenderTargets.end(), [](const ProbeRenderTarget* target) { return !target->free; }));
}

void ReflectionProbes::StoreRenderResult(ReflectionProbe& probe)
{
    RenderTexture* capture = CaptureOf(probe);
    if (capture == nullptr || !capture->IsCreated())
        return;
    if (Texture* scriptTarget = probe.GetScriptTarget())
    {
        // Blending the capture with itself gives the capture back, so this serves as a copy into
        // the script's cube. A target of another kind gets an error instead, yet the render still
        // counts as finished below.
        if (scriptTarget->IsDerivedFrom(RenderTexture::GetClassIDStatic()) &&
            static_cast<RenderTexture*>(scriptTarget)->GetDimension() == kTexDimCube)
            BlendCubemap(capture, capture, 1.0f, static_cast<RenderTexture*>(scriptTarget));
        else
            ErrorStringObject("A reflection probe renders only into a cube render texture", probe.GetInstanceID());
        probe.DestroyRealtimeTexture();
        // The render is finished for the script too: later requests queue anew.
        probe.MarkRenderFinished(GetFrameCount());
        return;
    }
    // Made at the first finished render and written again by later ones while the probe keeps it.
    // The capture itself can't be shown, since it returns to the pool.
    if (probe.GetRealtimeTexture() == nullptr)
        probe.SetRealtimeTexture(CreateProbeRenderTexture(probe, ProbeTexturesHaveMips()));
    RenderTexture* texture = probe.GetRealtimeTexture();
    if (probe.GetType() == kReflectionProbeCube)
        BlendCubemap(capture, capture, 1.0f, texture);
    else
        ImageFiltersBlit::Blit(capture, texture, ImageFiltersBlit::GetBlitCopyMaterial(), -1, true);
    probe.MarkRealtimeTextureFinished(GetFrameCount());
}

bool ReflectionProbes::PrepareSkyTextures(int resolution)
{
    RenderTexture* capture = m_SkyCapture;
    RenderTexture* work = m_SkyWork;
    // Comparing the width is enough, since the textures are made square. One that fits but has
    // lost its device texture is created again in place.
    if (capture != nullptr && work != nullptr && capture->GetWidth() == resolution)
        return capture->IsCreated() || capture->Create();
    // Both are replaced even if just one was missing, so that capture and work have the same size.
    for (RenderTexture* old : {capture, work})
    {
        if (old != nullptr)
            DestroySingleObject(old);
    }
    m_SkyCapture = MakeSkyTexture(resolution, "Skybox Reflection");
    m_SkyWork = MakeSkyTexture(resolution, "Skybox Reflection Work");
    return static_cast<RenderTexture*>(m_SkyCapture)->IsCreated();
}

Texture* ReflectionProbes::RenderSkyboxReflection(int resolution)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A resolution of 2 is the smallest that has a mip 1 for the filter passes below.
    if (!caps.hasRenderToTexture || !caps.hasRenderToCubemap || resolution < 2)
        return nullptr;
    Camera* camera = GetCamera();
    if (camera == nullptr || !PrepareSkyTextures(resolution))
        return nullptr;
    RenderTexture* capture = m_SkyCapture;
    RenderTexture* work = m_SkyWork;

    Transform* transform = camera->GetGameObject().QueryComponentTransform();
    transform->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->SetRotation(Quaternionf::identity());
    camera->SetOrthographic(false);
    camera->SetClearFlags(Camera::kSkybox);
    camera->SetCullingMask(0);                  // no renderers: the sky alone
    camera->SetAspect(1.0f);
    if (!camera->StandaloneRenderToCubemap(capture, kCubemapAllFaces))
        return nullptr;
    // The same two passes as in Filter, here run back to back because the sky isn't sliced over
    // frames.
    ConvolveCubemap(capture, work, true, kCubemapAllFaces, 1, 1, false);
    ConvolveCubemap(capture, work, true, kCubemapAllFaces, 2, kCubemapNoEndMip, true);
    // The manager keeps the texture: a later call with another resolution destroys it, so a caller
    // shouldn't hold the pointer across calls.
    return capture;
}

// Renders nothing; it is null until RenderSkyboxReflection has made its textures.
Texture* ReflectionProbes::GetSkyboxReflection() const
{
    return static_cast<RenderTexture*>(m_SkyCapture);
}
