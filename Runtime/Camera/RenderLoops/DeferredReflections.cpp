#include "Runtime/Camera/RenderLoops/DeferredReflections.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredObjects.h"
#include "Runtime/Camera/RenderLoops/DeferredSection.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <limits>

namespace
{
const ProfilerInformation gReflectionsMarker("RenderDeferred.Reflections", kProfilerRender);
const ProfilerInformation gDefaultReflectionMarker("RenderDeferred.DefaultReflection", kProfilerRender);
const ProfilerInformation gToEmissionMarker("RenderDeferred.ReflectionsToEmissive", kProfilerRender);
const char* const kReflectionsUnavailable = "the deferred cameras draw no reflections";

int PropertyID(const char* name)
{
    return Tintforge::FastPropertyName(name).index;
}

struct ReflectionPropertyNames
{
    int lightAsQuad = PropertyID("_LightAsQuad");
    int reflections = PropertyID("_CameraReflectionsTexture");
};

const ReflectionPropertyNames& Names()
{
    static const ReflectionPropertyNames names;
    return names;
}

// The probe values the shaders read are the device's built-in values.
struct ReflectionProbeParams
{
    int cube = -1, hdr = -1, boxMin = -1, boxMax = -1, position = -1, secondPosition = -1;
    ReflectionProbeParams()
    {
        IsBuiltinTexEnvParam("tolva_SpecCube0", &cube);
        IsBuiltinVectorParam("tolva_SpecCube0_HDR", &hdr);
        IsBuiltinVectorParam("tolva_SpecCube0_BoxMin", &boxMin);
        IsBuiltinVectorParam("tolva_SpecCube0_BoxMax", &boxMax);
        IsBuiltinVectorParam("tolva_SpecCube0_ProbePosition", &position);
        IsBuiltinVectorParam("tolva_SpecCube1_ProbePosition", &secondPosition);
    }
};

const ReflectionProbeParams& Params()
{
    static const ReflectionProbeParams params;
    return params;
}

// The first probe's cube and decode values.
void SetProbeCube(const Texture* cube, const Vector4f& decode)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const ReflectionProbeParams& params = Params();
    BuiltinTexEnv env = values.GetTexEnvParam(params.cube);
    env.texture = cube != nullptr ? cube->GetTextureID() : 0;
    env.dimension = cube != nullptr ? cube->GetDimension() : 0;
    values.SetTexEnvParam(params.cube, env);
    values.SetVectorParam(params.hdr, decode);
}

// The default reflection: the render settings' custom cube map in the custom mode, else (no
// reflection probes generate the sky's) the black cube; its decode values scale by the intensity.
void SetDefaultReflection()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    const Cubemap* custom = settings != nullptr && settings->GetDefaultReflectionMode() == RenderSettings::kReflectionCustom
                                ? settings->GetCustomReflection()
                                : nullptr;
    const Texture* cube = custom != nullptr ? static_cast<const Texture*>(custom) : GetBlackCubeTexture();
    const float intensity = settings != nullptr ? settings->GetReflectionIntensity() : 1.0f;
    SetProbeCube(cube, Vector4f(intensity, 1.0f, 0.0f, 0.0f));
    const float infinity = std::numeric_limits<float>::infinity();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const ReflectionProbeParams& params = Params();
    values.SetVectorParam(params.boxMin, Vector4f(-infinity, -infinity, -infinity, 1.0f));
    values.SetVectorParam(params.boxMax, Vector4f(infinity, infinity, infinity, 1.0f));
    values.SetVectorParam(params.position, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    values.SetVectorParam(params.secondPosition, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
}

// 10:10:10:2 where the device renders to it, else 8-bit (the deferred paths draw at low range).
RenderTextureFormat ReflectionsFormat()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10])
        return kRTFormatA2R10G10B10;
    return kRTFormatARGB32;
}

void DrawQuadWithPass(Camera& camera, Tolva::Material& material, int pass)
{
    if (const ChannelAssigns* channels = material.SetPassSlow(pass, GetDefaultPassContext(), material.GetShader()->GetActiveSubShaderIndex(), false))
        DrawDeferredQuad(camera, *channels, 0.0f, 1.0f, 0.0f, 1.0f, camera.GetProjectionNear() * 1.001f);
}
}

Tolva::Material* GetDeferredReflectionsMaterial()
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& reflections = settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections);
    if (reflections.m_Mode == 0 || reflections.m_Shader.GetInstanceID() == 0)
        return nullptr;
    return GetDeferredBuiltinMaterial(GraphicsSettings::kDeferredReflections, 1, kReflectionsUnavailable);
}

void SetDeferredGBufferReflectionProbe()
{
    SetProbeCube(GetBlackCubeTexture(), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
}

void RenderDeferredReflections(RenderLoop& loop, Tolva::Material& material, RenderTexture& emission, const RenderTexture& depthSource)
{

    Camera& camera = *loop.camera;
    ShaderPassContext& context = GetDefaultPassContext();
    const ReflectionPropertyNames& names = Names();
    GfxDevice& device = GetGfxDevice();
    RenderTexture* buffer = nullptr;
    {
        DeferredSection section(gReflectionsMarker, "RenderDeferred.Reflections");
        const RenderTextureFormat format = ReflectionsFormat();
        const int width = std::max(1, int(loop.cameraRect.width));
        const int height = std::max(1, int(loop.cameraRect.height));
        buffer = GetRenderBufferManager().GetTempBuffer(width, height, kDepthFormatNone, format, 0, RenderBufferManager::kRWDefault, 1);
        if (buffer == nullptr)
        {
            WarningString(Format("Failed to create RenderTexture with format %d", int(format)).c_str());
            return;
        }
        buffer->SetName("Deferred Reflections");
        buffer->SetFilterMode(kTexFilterNearest);
        BindDeferredTarget(*buffer, depthSource);
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(kGfxClearColor, clear, 1.0f, 0);
        camera.InvokeRenderEventCB(kBeforeReflections, context);
        device.SetStencilState(CreateDeferredStencilOffState(), 0);
        {
            DeferredSection defaultSection(gDefaultReflectionMarker, "RenderDeferred.DefaultReflection");
            SetDefaultReflection();
            context.properties.SetFloat(names.lightAsQuad, 1.0f);
            material.SetFloat(Tolva::Material::PropertyID("_SrcBlend"), 1.0f);
            material.SetFloat(Tolva::Material::PropertyID("_DstBlend"), 0.0f);
            DrawQuadWithPass(camera, material, 0);
        }
        device.SetStencilState(CreateDeferredStencilOffState(), 0);
        camera.InvokeRenderEventCB(kAfterReflections, context);
    }
    const Shader* shader = material.GetShader();
    if (shader != nullptr && material.GetPassCount() > 1)
    {
        DeferredSection section(gToEmissionMarker, "RenderDeferred.ReflectionsToEmissive");
        // The emission target holds 2^-light: the pass writes 2^-reflection, which multiplies in.
        material.SetFloat(Tolva::Material::PropertyID("_SrcBlend"), 2.0f);
        material.SetFloat(Tolva::Material::PropertyID("_DstBlend"), 0.0f);
        SetDeferredGlobalTexture(context, names.reflections, *buffer, buffer->GetTextureID());
        context.properties.SetFloat(names.lightAsQuad, 1.0f);
        BindDeferredTarget(emission, depthSource);
        DrawQuadWithPass(camera, material, 1);
    }
    GetRenderBufferManager().ReleaseTempBuffer(buffer);
}
