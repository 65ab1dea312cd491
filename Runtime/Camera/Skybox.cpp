/*
 * Draws a skybox material around the camera and implements the component that stores such a
 * material. RenderSkybox saves the device matrices, places a scaled mesh at the camera position,
 * picks the projection, writes the lighting values and then runs the material's passes. The passes
 * go through DrawPass, which applies one pass and hands its channels to the box or sphere
 * geometry. RenderSkyboxAllPasses and RenderSkyboxFace enter below that setup, so their callers
 * must have set matrices and lighting already. The lighting goes into the device's built-in values
 * and is not put back afterwards.
 */
#include "Runtime/Camera/Skybox.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/SkyboxGeometry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/Math/SHShaderVectors.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>

namespace
{
const ProfilerInformation gRenderSkyboxMarker("Camera.RenderSkybox", kProfilerRender);

// The light modes a sphere pass may have: "ALWAYS", "VERTEX", "FORWARDBASE".
bool IsSphereLightMode(int lightMode)
{
    return lightMode == 0 || lightMode == 1 || lightMode == 4;
}

void AddSkyboxRegistration(void*)
{
    AddCoreClassRegistration(&Skybox::RegisterClassCallbacks);
}

InitCleanupRegistration gSkyboxRegistration(AddSkyboxRegistration, nullptr);

// The lighting values the skybox shader sees, looked up by name once.
struct SkyboxParams
{
    int lightPos, lightColor, vertexLightParams;
    int vertexLightColors[8];

    SkyboxParams()
    {
        IsBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos);
        IsBuiltinVectorParam("_LightColor0", &lightColor);
        IsBuiltinVectorParam("tolva_VertexLightParams", &vertexLightParams);
        const char* const names[8] = {"tolva_LightColor0", "tolva_LightColor1", "tolva_LightColor2", "tolva_LightColor3",
                                      "tolva_LightColor4", "tolva_LightColor5", "tolva_LightColor6", "tolva_LightColor7"};
        for (int i = 0; i < 8; ++i)
            IsBuiltinVectorParam(names[i], &vertexLightColors[i]);
    }
};

const SkyboxParams& SkyboxParamIndices()
{
    // Built at the first call rather than at program start; later calls reuse the indices without
    // looking up names.
    static const SkyboxParams params;
    return params;
}

// The sun's direction and colour (black while a reflection probe renders, so probes do not
// capture the sky's sun), no vertex lights and no ambient: the sky lights nothing of itself.
void SetupSkyboxLighting(GfxDevice& device)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const SkyboxParams& index = SkyboxParamIndices();
    // Used as it stands when there is no sun, game object or transform. w is 0, the usual mark of
    // a direction instead of a position.
    Vector4f direction(0.0f, 0.0f, -1.0f, 0.0f);
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
    const RenderSettings* settings = GetRenderSettingsPtr();
    Object* sun = settings != nullptr ? settings->GetSun() : nullptr;
    if (sun != nullptr)
    {
        const Tolva::GameObject* gameObject = static_cast<Tolva::Component*>(sun)->GetGameObjectPtr();
        const Transform* transform = gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
        // Local -Z points back towards the light: a sun shining straight down, with forward (0,
        // -1, 0), gives (0, 1, 0, 0).
        if (transform != nullptr)
            direction = Vector4f(transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f)), 0.0f);
        // The direction set above is kept during probe rendering; just the colour stays black. The
        // class check guards the cast to Light, so a sun of another class stays black as well.
        if (gReflectionProbeRenderDepth == 0 && sun->IsDerivedFrom(Light::GetClassIDStatic()))
        {
            const ColorRGBAf final = static_cast<Light*>(sun)->GetFinalColor();
            color = Vector4f(final.r, final.g, final.b, final.a);
        }
    }
    values.SetVectorParam(index.lightPos, direction);
    values.SetVectorParam(index.lightColor, color);
    values.SetVectorParam(index.vertexLightParams, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // The built-in block can still hold values from earlier draws, so the unused lights have to be
    // zeroed explicitly.
    for (int light : index.vertexLightColors)
        values.SetVectorParam(light, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    SphericalHarmonicsL2 none;
    none.SetZero();
    Vector4f vectors[kSHShaderVectorCount];
    SHToShaderVectors(none, vectors);
    for (int i = 0; i < kSHShaderVectorCount; ++i)
        values.SetVectorParam(kFirstSHBuiltinVector + i, vectors[i]);
}

// The skybox's projection: the camera's skybox projection with a near plane a hundredth of its
// own (the identity for an orthographic camera), its far plane moved to infinity.
Matrix4x4f SkyboxProjection(const Camera& camera)
{
    const float nearPlane = camera.GetNear() * 0.01f;
    Matrix4x4f projection;
    projection.SetIdentity();
    if (!camera.GetOrthographic())
        camera.GetSkyboxProjectionMatrix(nearPlane, projection);
    // For a point at distance d in front of the camera and near plane n, these entries give a
    // depth of 0.999999 - 1.999999 * n / d when w is d. That is -1 at d = n and approaches
    // 0.999999 as d grows, so it stays just short of 1 and a far plane cannot clip the sky. The
    // identity of an orthographic camera keeps its 1 in the last entry, so w becomes d + 1 there
    // and the sky still gets a perspective divide.
    projection.Get(2, 2) = -0.999999f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = -1.999999f * nearPlane;
    return projection;
}

// Null without a shader, without a parsed one or with no subshaders, so a caller with a result can
// go on to index the active subshader.
const Tintforge::ShaderImpl* ParsedShader(Tolva::Material& material)
{
    Shader* shader = material.GetShader();
    Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    return parsed != nullptr && parsed->GetSubShaderCount() > 0 ? parsed : nullptr;
}

const Tintforge::SubShader* ActiveSubShader(Tolva::Material& material)
{
    const Tintforge::ShaderImpl* parsed = ParsedShader(material);
    return parsed != nullptr ? &parsed->GetSubShader(parsed->GetActiveSubShaderIndex()) : nullptr;
}

// Draws pass i when it is a normal pass that a box face (box) or the sphere may draw with.
void DrawPass(Tolva::Material& material, const Tintforge::SubShader& subShader, int i, bool box, GfxDevice& device)
{
    Tintforge::Pass* pass = subShader.GetPass(i);
    // Box faces skip the light mode test, so a six-sided material draws its normal passes whatever
    // their modes.
    if (pass->GetKind() != Tintforge::Pass::kNormalPass || (!box && !IsSphereLightMode(pass->GetLightMode())))
        return;
    // The pass has to be applied before the draw, which needs the channels it returns; without
    // channels the pass is left out.
    const ChannelAssigns* channels = material.SetPassFast(pass, GetDefaultPassContext(), material.GetShader(), i, true);
    if (channels == nullptr)
        return;
    if (box)
        DrawSkyboxBoxFace(device, i, *channels);
    else
        DrawSkyboxSphere(device, *channels);
}
}

void RenderSkyboxAllPasses(Tolva::Material& material)
{
    const Tintforge::SubShader* subShader = ActiveSubShader(material);
    if (subShader == nullptr)
        return;
    // Six passes are the box's faces unless the shader sends them to the sphere.
    const int passCount = subShader->GetPassCount();
    // ParsedShader cannot be null here, because ActiveSubShader found its subshader through it. A
    // shader of two passes, or one of six that is marked for the sphere, takes the sphere path,
    // where each suitable pass draws the whole sphere.
    const bool box = passCount == kSkyboxFaceCount && !ParsedShader(material)->GetSkyboxOnSphere();
    for (int i = 0; i < passCount; ++i)
        DrawPass(material, *subShader, i, box, GetGfxDevice());
}

// Unlike RenderSkyboxAllPasses, this does not ask GetSkyboxOnSphere: six passes are enough to be
// drawn as a face. A pass outside 0 to 5 draws nothing.
void RenderSkyboxFace(Tolva::Material& material, int pass)
{
    const Tintforge::SubShader* subShader = ActiveSubShader(material);
    if (subShader != nullptr && subShader->GetPassCount() == kSkyboxFaceCount && pass >= 0 && pass < kSkyboxFaceCount)
        DrawPass(material, *subShader, pass, true, GetGfxDevice());
}

int GetSkyboxPassCount(Tolva::Material& material)
{
    // Includes the passes that DrawPass would skip, so this is not the number of draws.
    const Tintforge::SubShader* subShader = ActiveSubShader(material);
    return subShader != nullptr ? subShader->GetPassCount() : 0;
}

Skybox::Skybox(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
}

Skybox::~Skybox()
{
}

Tolva::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::SetMaterial(Tolva::Material* material)
{
    m_CustomSkybox = material;
}

void RenderSkybox(Tolva::Material* material, const Camera& camera)
{
    if (material == nullptr)
        return;
    ProfilerAutoSample sample(&gRenderSkyboxMarker, camera.GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    device.BeginProfileEvent("Camera.RenderSkybox");
    // Has to be taken before the matrices are set below; it lives until the function returns.
    const DeviceMatricesState savedMatrices(device);

    // A headset whose eyes' projections are not the sky's own gets a sky inside the far plane,
    // drawn with the eye's projection; otherwise the sky is far out, at infinity.
    IVRDevice* headset = GetIVRDevice();
    const bool insideFarPlane = camera.GetStereoEnabled() && headset != nullptr && headset->IsActive() &&
                                !headset->UsesEyeProjectionForSkybox();
    // A box corner lies at scale * sqrt(3). With a far plane of 1000 the inside scale is about
    // 571.6, which puts the corners at 990, just short of clipping. The other scale is 10000, well
    // past the far plane, and works only together with the infinite projection chosen below.
    const float scale = insideFarPlane ? camera.GetFar() * 0.99f / std::sqrt(3.0f) : camera.GetFar() * 10.0f;
    Matrix4x4f world;
    world.SetScale(Vector3f(scale, scale, scale));
    world.SetPosition(camera.GetPosition());
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(insideFarPlane ? camera.GetProjectionMatrix() : SkyboxProjection(camera));
    // Must come before the passes, which set no lighting themselves.
    SetupSkyboxLighting(device);
    RenderSkyboxAllPasses(*material);

    device.EndProfileEvent();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Skybox)
