/*
 * Keeps one default reflection cube with its intensity, describes it as a two-probe sample, and
 * draws the sky into a filtered cube through a hidden camera. SetDefaultReflection stores the pair
 * and GetDefaultSample reads it back on each call. RenderSkyboxReflection gets the camera, then
 * the textures, then captures and convolves; it does not make the result the default, which takes
 * a call of SetDefaultReflection. The camera and both textures stay in the single manager and are
 * reused between calls.
 */
#include "Runtime/Camera/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CubemapGPU.h"
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureDecodeValues.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Math/ColorSpace.h"

#include <limits>

namespace
{
const int kHiddenObjectFlags = 61;

// A cube render texture with mips for a sky capture, created on the device; its texels are sRGB
// in linear colour space.
RenderTexture* MakeSkyTexture(int resolution, const char* name)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    // Comes before the setters, so that the values set below are the ones that remain.
    texture->Reset();
    texture->SetHideFlags(kHiddenObjectFlags);
    texture->SetName(name);
    texture->SetWidth(resolution);
    texture->SetHeight(resolution);
    texture->SetColorFormat(kRTFormatDefault);
    texture->SetDepthFormat(kDepthFormatNone);
    texture->SetDimension(kTexDimCube);
    texture->SetMipMap(true);
    // The mips are filled by the convolution in RenderSkyboxReflection, so automatic generation
    // stays off.
    texture->SetGenerateMips(false);
    texture->SetSRGBReadWrite(true);
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->Create();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    return texture;
}

// The colour-space value the decode values get outside linear colour space: none, so the
// intensity is taken as it is.
const int kNoColorSpace = 0;

Vector4f DefaultDecodeValues(const Texture* cubemap, float intensity)
{
    // Without a cube the intensity plays no part: the sample shows the black cube, which scaling
    // would not change.
    if (cubemap == nullptr)
        return GetTextureDecodeValues(kTexUsageNone, kNoColorSpace);
    const int colorSpace = GetActiveColorSpace() == 1 ? cubemap->GetStoredColorSpace() : kNoColorSpace;
    return GetTextureDecodeValuesWithIntensity(cubemap->GetUsageMode(), colorSpace, intensity);
}
}

void ReflectionProbes::SetDefaultReflection(Texture* cubemap, float intensity)
{
    m_DefaultReflection = cubemap;
    m_DefaultIntensity = intensity;
}

Texture* ReflectionProbes::GetDefaultReflection() const
{
    return m_DefaultReflection;
}

void ReflectionProbes::GetDefaultSample(ReflectionProbeSample& sample) const
{
    const Texture* cubemap = GetDefaultReflection();
    const float infinity = std::numeric_limits<float>::infinity();
    ReflectionProbeSample::Probe probe;
    probe.center = Vector3f(0.0f, 0.0f, 0.0f);
    // Infinite extents around the origin put every point inside the box, so the default applies
    // everywhere.
    probe.extents = Vector3f(infinity, infinity, infinity);
    const Texture* cube = GetCubemapOrBlackCube(cubemap);
    probe.cube = cube != nullptr ? cube->GetTextureID() : TextureID();
    probe.decode = DefaultDecodeValues(cubemap, m_DefaultIntensity);
    probe.position = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // Both slots hold the same probe, so the blend weight cannot alter the result.
    sample.probes[0] = sample.probes[1] = probe;
    sample.blend = 0.0f;
}

Camera* ReflectionProbes::GetCamera()
{
    // The stored pointer reads as null once the camera is destroyed, and a new one is then made.
    if (Camera* camera = m_Camera)
        return camera;
    Tolva::GameObject& go = CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kHiddenObjectFlags, "Camera", nullptr);
    Camera* camera = go.QueryComponent<Camera>();
    if (camera != nullptr)
        camera->SetEnabled(false);              // renders only when asked
    m_Camera = camera;
    return camera;
}

bool ReflectionProbes::PrepareSkyTextures(int resolution)
{
    RenderTexture* capture = m_SkyCapture;
    RenderTexture* work = m_SkyWork;
    // Reuse needs both textures alive and the same size: a second call with 128 keeps them, a call
    // with 256 replaces both. The capture is created again if its device surface is gone.
    if (capture != nullptr && work != nullptr && capture->GetWidth() == resolution)
        return capture->IsCreated() || capture->Create();
    // If only one of the two is left, it goes as well, so the pair always matches in size. A
    // texture returned for an earlier resolution is destroyed here.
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
    // The filtering starts at mip 1, which a cube with a side of 1 does not have.
    if (!caps.hasRenderToTexture || !caps.hasRenderToCubemap || resolution < 2)
        return nullptr;
    Camera* camera = GetCamera();
    if (camera == nullptr || !PrepareSkyTextures(resolution))
        return nullptr;
    RenderTexture* capture = m_SkyCapture;
    RenderTexture* work = m_SkyWork;

    // The camera outlives the call, so its whole state is set again before each capture.
    Transform* transform = camera->GetGameObject().QueryComponentTransform();
    transform->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    transform->SetRotation(Quaternionf::identity());
    camera->SetOrthographic(false);
    camera->SetClearFlags(Camera::kSkybox);
    camera->SetCullingMask(0);                  // no renderers: the sky alone
    camera->SetAspect(1.0f);
    if (!camera->StandaloneRenderToCubemap(capture, kCubemapAllFaces))
        return nullptr;
    // Mip 1 goes first and alone, with the last argument false; the second call covers mip 2 to
    // the end with it true. Mip 0 stays as captured.
    ConvolveCubemap(capture, work, true, kCubemapAllFaces, 1, 1, false);
    ConvolveCubemap(capture, work, true, kCubemapAllFaces, 2, kCubemapNoEndMip, true);
    return capture;
}

Texture* ReflectionProbes::GetSkyboxReflection() const
{
    return static_cast<RenderTexture*>(m_SkyCapture);
}

ReflectionProbes& GetReflectionProbes()
{
    // Built on the first call and kept until the process ends.
    static ReflectionProbes manager;
    return manager;
}

const Texture* GetCubemapOrBlackCube(const Texture* cubemap)
{
    return cubemap != nullptr ? cubemap : static_cast<const Texture*>(GetBlackCubeTexture());
}
