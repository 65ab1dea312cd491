/*
 * Lights the deferred target by drawing one shape per light, a quad or a volume mesh, tested
 * against the stencil the geometry passes left. DrawDeferredLights prepares the device, has the
 * shadow maps drawn, binds the target and runs DrawLight for the on-screen lights and then the
 * main one. DrawLight fills in the light's values, picks the shape from where the volume meets the
 * near and far planes, may mark the volume in the stencil, then applies the pass and draws. The
 * pass context and the device's built-in values are shared by all lights, so values must be set
 * before the pass is applied.
 */
#include "Runtime/Camera/RenderLoops/DeferredLights.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/DeferredObjects.h"
#include "Runtime/Camera/RenderLoops/DeferredSection.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/ForwardLights.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Shadows/RenderLoopShadows.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>
#include <cmath>

namespace DeferredLightsDetail
{
// Blend factors as the numbers the material's properties take. Destination colour with zero gives
// source * destination + 0, so each light multiplies what the target already holds.
enum
{
    kBlendZero = 0,
    kBlendDstColor = 2,
};

// Two kinds of index that must not be mixed: the first four name properties of the pass context,
// the last two are positions among the device's built-in values and are looked up in the
// constructor.
struct LightPropertyNames
{
    int lightPos = Tintforge::FastPropertyName("_LightPos").index;
    int lightDir = Tintforge::FastPropertyName("_LightDir").index;
    int lightColor = Tintforge::FastPropertyName("_LightColor").index;
    int lightAsQuad = Tintforge::FastPropertyName("_LightAsQuad").index;
    int lightMatrix = -1;
    int lightmapFade = -1;

    LightPropertyNames()
    {
        IsBuiltinMatrixParam("_LightMatrix0", &lightMatrix);
        IsBuiltinVectorParam("tolva_LightmapFade", &lightmapFade);
    }
};

// The function-local static delays the lookups to the first light drawn and does them once.
const LightPropertyNames& Names()
{
    static const LightPropertyNames names;
    return names;
}

// The light's height on screen as a fraction of the viewport (1 when it reaches the camera plane).
float LightScreenHeight(const Camera& camera, float viewDepth, float range)
{
    // Past this test the depth is greater than the range, which keeps the division below away from
    // zero for any range that is not negative. An orthographic camera has no field of view to
    // measure by and gets the full height.
    if (viewDepth <= range || camera.GetOrthographic())
        return 1.0f;
    // Half the view's height at the light's depth. With a 90 degree field of view, depth 10 and
    // range 2 it is 10 * tan(45) = 10, so the light covers 2 / 10 = 0.2 of the height.
    const float halfHeight = viewDepth * std::tan(camera.GetFov() * 0.5f * 3.14159265358979f / 180.0f);
    return std::min(1.0f, range / halfHeight);
}

// Before one of the light's passes: its shadow's values and keywords when the pass draws shadows.
void SetupShadow(const RenderLoopShadows& shadows, const ActiveLight& active, ShaderPassContext& context)
{
    if (shadows.IsDrawingShadows())
        shadows.SetupReceiver(&active, true, context);
}

// Draws one light. The stencil state it sets stays on the device afterwards; DrawDeferredLights
// turns it off once, after the last light.
void DrawLight(const RenderLoop& loop, const ActiveLight& active, const DeferredLightPass& pass, const StencilLayerTable& layers,
               const RenderLoopShadows& shadows)
{
    const SharedLightData& light = *active.sharedData;
    Tolva::Material& material = *pass.material;
    DeferredSection section(*pass.marker, pass.markerName, light.m_LightInstanceID);
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    const LightPropertyNames& names = Names();
    const Camera& camera = *loop.camera;

    const Vector3f position = light.GetWorldPosition();
    const float range = light.m_Range;
    // The light shader tells the kinds apart by these w values: 0 for a directional light's
    // position, 1 for a spot light's direction.
    const bool local = active.type == kLightSpot || active.type == kLightPoint;
    // For a local light w is the inverse squared range: range 5 gives 1 / 25 = 0.04. A range of
    // zero gives 0 instead of a division by zero.
    context.properties.SetVector(names.lightPos, Vector4f(position, local && range > 0.0f ? 1.0f / (range * range) : 0.0f), false);
    context.properties.SetVector(names.lightDir, Vector4f(light.GetForward(), active.type == kLightSpot ? 1.0f : 0.0f), false);
    // The colour and the cookie and attenuation matrix forward passes receive: the colour in
    // linear space while the active colour space is.
    const ColorRGBAf color = light.m_VertexLight.color;
    context.properties.SetVector(names.lightColor, Vector4f(color.r, color.g, color.b, color.a), false);
    Matrix4x4f lightMatrix = Matrix4x4f::identity;
    CalculateLightMatrix(light, lightMatrix);
    device.GetBuiltinParamValues().SetMatrixParam(names.lightMatrix, lightMatrix);

    const bool isVolume = local;
    const Matrix4x4f& view = loop.worldToCamera;
    // The view matrix's third row applied to the position, negated because the camera looks down
    // negative z: a light 10 units ahead has view z -10 and so depth 10.
    const float viewDepth = -(view.Get(2, 0) * position.x + view.Get(2, 1) * position.y + view.Get(2, 2) * position.z + view.Get(2, 3));
    // Both planes are pulled slightly inwards, near 0.3 to 0.3003 and far 1000 to 999, so that a
    // volume barely touching a plane is treated as crossing it rather than being clipped.
    const VolumePlanes planes = GetVolumePlanes(viewDepth, range, camera.GetProjectionNear() * 1.001f, camera.GetProjectionFar() * 0.999f);
    const float screenHeight = LightScreenHeight(camera, viewDepth, range);
    const Mesh* volume = !isVolume ? nullptr
                         : GetDeferredLightMesh(active.type == kLightSpot ? kLightMeshSpotCone : ChoosePointLightMesh(screenHeight));
    // Without its built-in mesh a volume light is drawn as a quad too.
    const bool asQuad = volume == nullptr || (planes.crossesNear && planes.crossesFar);
    context.properties.SetFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
    // These go on the material itself, not the context, and have to be there before either
    // SetPassSlow call below.
    if (pass.multiplyBlend)
    {
        material.SetFloat(Tolva::Material::PropertyID("_SrcBlend"), float(kBlendDstColor));
        material.SetFloat(Tolva::Material::PropertyID("_DstBlend"), float(kBlendZero));
    }

    const int activeSubShader = material.GetShader()->GetActiveSubShaderIndex();
    const int excluded = GetLightExcludedStencilBits(active.cullingMask, layers);
    const bool baked = light.m_ActuallyLightmapped;
    // Marking needs the whole volume between the two planes, so that neither its front nor its
    // back faces are clipped. Quads and lightmapped lights go without it.
    const bool marking = !asQuad && !planes.crossesNear && !planes.crossesFar && !baked;
    if (marking)
    {
        SetupShadow(shadows, active, context);
        if (const ChannelAssigns* channels = material.SetPassSlow(pass.passIndex, context, activeSubShader, false))
        {
            BeginVolumeMarking(excluded, kStencilLightReference);
            DrawLightShape(camera, active, screenHeight, false, *channels);
            EndVolumeMarking();
        }
    }

    // Set ahead of SetPassSlow because built-in values reach a pass only when it is applied.
    device.GetBuiltinParamValues().SetVectorParam(names.lightmapFade, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    SetupShadow(shadows, active, context);
    const ChannelAssigns* channels = material.SetPassSlow(pass.passIndex, context, activeSubShader, false);
    // Cleared once the pass has been applied and before the early return, so a later light without
    // a shadow does not inherit the keywords.
    if (shadows.IsDrawingShadows())
        ClearShadowsKeywords(context);
    if (channels == nullptr)
        return;
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    // Excluded layer bits are in the read mask but not in the reference, so a pixel passes only
    // with them clear. Were the excluded bit 0x01 and nothing marked, mask 0x81 and reference 0x80
    // would let stencil 0xC0 pass and reject 0xC1.
    stencil.readMask = uint8_t(kStencilGeometry | excluded | (marking ? kStencilVolumeMark : 0));
    stencil.writeMask = marking ? kStencilVolumeMark : 0xFF;
    stencil.stencilFuncFront = stencil.stencilFuncBack = kDeferredCompareEqual;
    // With marking, pass, fail and depth fail all write zero, and the write mask limits that to
    // the mark bit: the draw erases the marks it covers while the geometry and layer bits survive
    // for the next light.
    const uint8_t op = marking ? kDeferredStencilZero : kDeferredStencilKeep;
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = op;
    stencil.stencilFailOpFront = stencil.stencilFailOpBack = op;
    stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = op;
    device.SetStencilState(device.CreateStencilState(stencil), kStencilGeometry | (marking ? kStencilVolumeMark : 0));
    // When the volume crosses the near plane its front faces may be clipped, so the back faces are
    // drawn where the scene lies in front of them. Otherwise the front faces are drawn where the
    // scene lies at or behind them.
    const bool backFaces = isVolume && !asQuad && planes.crossesNear && !planes.crossesFar;
    GfxRasterState raster;
    raster.cullMode = backFaces ? kDeferredCullFront : kDeferredCullBack;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    // The scene's depth must stay as it is, since every following light tests against it.
    depth.depthWrite = false;
    depth.depthFunc = backFaces ? kDeferredCompareGreater : kDeferredCompareLessEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    DrawLightShape(camera, active, screenHeight, asQuad, *channels);
}

}

void DrawDeferredLights(const RenderLoop& loop, const ActiveLights& lights, const DeferredLightPass& pass, const StencilLayerTable& layers)
{
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe the shapes would light only the pixels along their edges.
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(loop.worldToCamera);
    ShaderPassContext& context = GetDefaultPassContext();
    loop.camera->InvokeRenderEventCB(kBeforeLighting, context);
    // The shadowed lights' maps, drawn before the lights' target is bound.
    RenderLoopShadows shadows;
    // Drawing the maps changes the bound target, and only a target named in the pass can be bound
    // again afterwards. With a null target the lights go into whatever is bound and no maps are
    // prepared.
    if (pass.target != nullptr && loop.cullResults != nullptr)
    {
        if (pass.receivers != nullptr)
            shadows.Prepare(*loop.camera, *loop.cullResults, *pass.receivers);
        else
            shadows.Prepare(*loop.camera, *loop.cullResults, nullptr);
    }
    // Bound after the event: a command buffer there may have bound its own target.
    if (pass.target != nullptr)
        BindDeferredTarget(*pass.target, *pass.depthSource);
    // The main light, when there is one, is at index 0: with four lights the order is 1, 2, 3, 0.
    // It is drawn without the on-screen test the others go through.
    const size_t first = lights.hasMainLight ? 1 : 0;
    for (size_t i = first; i < lights.lights.size(); ++i)
    {
        if (lights.lights[i].onScreen)
            DeferredLightsDetail::DrawLight(loop, lights.lights[i], pass, layers, shadows);
    }
    if (lights.hasMainLight && !lights.lights.empty())
        DeferredLightsDetail::DrawLight(loop, lights.lights[0], pass, layers, shadows);
    // Turned off before the event, so that command buffers run there are not subject to the last
    // light's stencil test.
    device.SetStencilState(CreateDeferredStencilOffState(), 0);
    loop.camera->InvokeRenderEventCB(kAfterLighting, context);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    device.SetWireframe(wireframe);
}
