#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/SHShaderVectors.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const char* const kDeferredShadingShaderName = "Hidden/Internal-DeferredShading";

namespace DeferredLoopDetail
{
const ProfilerInformation gSortMarker("RenderDeferred.Sort", kProfilerRender);
const ProfilerInformation gGBufferMarker("RenderDeferred.GBuffer", kProfilerRender);
const ProfilerInformation gLightingMarker("RenderDeferred.Lighting", kProfilerRender);
const ProfilerInformation gLightMarker("RenderDeferred.Light", kProfilerRender);
const ProfilerInformation gFinalPassMarker("RenderDeferred.FinalPass", kProfilerRender);

enum
{
    kGBufferCount = 4,
    kDepthFormat24Stencil = 2,
    kBlendDstColor = 2,
    kBlendZero = 0,
};

// The profiler marker and device event of one section.
class Section
{
public:
    Section(const ProfilerInformation& marker, const char* name, int instanceID = 0) : m_Sample(&marker, instanceID)
    {
        GetGfxDevice().BeginProfileEvent(name);
    }
    ~Section() { GetGfxDevice().EndProfileEvent(); }

private:
    ProfilerAutoSample m_Sample;
};

template <class T>
int Compare(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

uint32_t TopByteOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

int PropertyID(const char* name)
{
    return Tintforge::FastPropertyName(name).index;
}

struct DeferredPropertyNames
{
    int gbuffer[kGBufferCount] = {PropertyID("_CameraGBufferTexture0"), PropertyID("_CameraGBufferTexture1"),
                                  PropertyID("_CameraGBufferTexture2"), PropertyID("_CameraGBufferTexture3")};
    int depth = PropertyID("_CameraDepthTexture");
    int lastDepth = PropertyID("_LastCameraDepthTexture");
    int normals = PropertyID("_CameraNormalsTexture");
    int lastNormals = PropertyID("_LastCameraNormalsTexture");
    int lightBuffer = PropertyID("_LightBuffer");
    int lightPos = PropertyID("_LightPos");
    int lightDir = PropertyID("_LightDir");
    int lightColor = PropertyID("_LightColor");
    int lightAsQuad = PropertyID("_LightAsQuad");
    int stencilNonBackground = PropertyID("_StencilNonBackground");
    int srcBlend = PropertyID("_SrcBlend");
    int dstBlend = PropertyID("_DstBlend");
    int lightMatrix = -1;
    int lightmapFade = -1;

    DeferredPropertyNames()
    {
        IsBuiltinMatrixParam("_LightMatrix0", &lightMatrix);
        IsBuiltinVectorParam("tolva_LightmapFade", &lightmapFade);
    }
};

const DeferredPropertyNames& Names()
{
    static const DeferredPropertyNames names;
    return names;
}

// The targets of one RenderDeferred call, handed back to the pool at its end. G-buffer 0 carries
// the depth and stencil buffer all four are drawn with; the lights sample its depth.
struct DeferredTargets
{
    RenderTexture* gbuffer[kGBufferCount] = {};

    bool Create(int width, int height)
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        const GraphicsCaps& caps = GetGraphicsCaps();
        const RenderTextureFormat wide = caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10] ? kRTFormatA2R10G10B10 : kRTFormatARGB32;
        const RenderTextureFormat formats[kGBufferCount] = {kRTFormatARGB32, kRTFormatARGB32, wide, wide};
        for (int i = 0; i < kGBufferCount; ++i)
        {
            const DepthBufferFormat depth = i == 0 ? DepthBufferFormat(kDepthFormat24Stencil) : kDepthFormatNone;
            gbuffer[i] = pool.GetTempBuffer(width, height, depth, formats[i], 0, RenderBufferManager::kRWLinear, 1);
            if (gbuffer[i] == nullptr)
                return false;
            gbuffer[i]->SetName("Deferred GBuffer");
            gbuffer[i]->SetFilterMode(kTexFilterNearest);
        }
        return true;
    }
    void Release()
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        for (RenderTexture*& target : gbuffer)
        {
            if (target != nullptr)
                pool.ReleaseTempBuffer(target);
            target = nullptr;
        }
    }
    RenderSurfaceHandle Depth() const { return gbuffer[0]->GetDepthSurfaceHandle(); }
    void BindAll() const
    {
        RenderSurfaceHandle colors[kGBufferCount];
        RenderTexture* textures[kGBufferCount];
        for (int i = 0; i < kGBufferCount; ++i)
        {
            colors[i] = gbuffer[i]->GetColorSurfaceHandle();
            textures[i] = gbuffer[i];
        }
        RenderTexture::SetActive(kGBufferCount, colors, Depth(), textures);
    }
    void BindEmission() const
    {
        RenderSurfaceHandle color = gbuffer[3]->GetColorSurfaceHandle();
        RenderTexture* texture = gbuffer[3];
        RenderTexture::SetActive(1, &color, Depth(), &texture);
    }
    void SetDepthTexture(ShaderPassContext& context, int name) const
    {
        const RenderTexture& texture = *gbuffer[0];
        context.properties.SetTextureByID(name, texture.GetSecondaryTextureID(), texture.GetWidth(), texture.GetHeight(),
                                          texture.GetTexelSizeX(), texture.GetTexelSizeY());
    }
};

void SetGlobalTexture(ShaderPassContext& context, int name, const RenderTexture& texture)
{
    context.properties.SetTextureByID(name, texture.GetTextureID(), texture.GetWidth(), texture.GetHeight(), texture.GetTexelSizeX(),
                                      texture.GetTexelSizeY());
}

const DeviceStencilState* GBufferStencilState()
{
    GfxStencilState state;
    state.stencilEnable = true;
    state.readMask = 0xFF;
    state.writeMask = kStencilGBufferWriteMask;
    state.stencilFuncFront = state.stencilFuncBack = kDeferredCompareAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kDeferredStencilReplace;
    return GetGfxDevice().CreateStencilState(state);
}

const DeviceStencilState* StencilOffState()
{
    GfxStencilState state;
    return GetGfxDevice().CreateStencilState(state);
}

bool IsLightmappedEntry(const RenderObjectEntry& entry)
{
    return (entry.lightmapIndices & 0xFFFF) < kFirstReservedLightmapIndex;
}

float QualityShadowDistance()
{
    const QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().shadowDistance : 15.0f;
}

// Beyond the shadow distance: its centre's view depth and its nearest point along the view both lie past it.
bool IsBeyondShadowDistance(const RenderObjectEntry& entry, const AABB& bounds, const Matrix4x4f& worldToCamera, float shadowDistance)
{
    if (entry.viewDepth <= shadowDistance)
        return false;
    const Vector3f extents = bounds.GetExtent();
    const float extentAlongView = std::fabs(worldToCamera.Get(2, 0)) * extents.x + std::fabs(worldToCamera.Get(2, 1)) * extents.y +
                                  std::fabs(worldToCamera.Get(2, 2)) * extents.z;
    return entry.viewDepth - extentAlongView > shadowDistance;
}

struct GBufferObjectState
{
    bool valid = false;
    Tolva::Material* material = nullptr;
    Shader* shader = nullptr;
    int subShader = -1;
    uint32_t customPropertiesHash = 0;
    uint32_t lightmapIndices = 0;
};

void RenderDeferredGBuffer(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const DeferredTargets& targets,
                           const StencilLayerTable& layers)
{
    Section section(gGBufferMarker, "RenderDeferred.GBuffer");
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    device.SetUserBackfaceMode(false);
    const DeviceStencilState* stencil = GBufferStencilState();
    targets.BindAll();
    const float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const bool keepContents = loop.camera->GetClearFlags() == Camera::kDontClear;
    device.Clear(keepContents ? kGfxClearColor : kGfxClearAll, clearColor, 1.0f, 0);
    device.SetViewMatrix(loop.worldToCamera);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();

    const CullResults& results = *loop.cullResults;
    const float shadowDistance = QualityShadowDistance();
    BatchRenderer batch(loop.nodes);
    SetSHShaderVectorsFlushing(batch, GetForwardAmbientProbe());
    GBufferObjectState state;
    int lastPass = -1, lastReference = -1;
    const ChannelAssigns* channels = nullptr;
    for (const RenderObjectEntry& entry : opaque)
    {
        const Tintforge::ShaderImpl* parsed = entry.shader->GetShaderImpl();
        int subShader = entry.subShaderIndex & kSubShaderIndexMask;
        if (subShader == kNoReplacementSubShader)
            subShader = parsed != nullptr ? parsed->GetRenderPathSubShader(kRenderPathDeferred) : -1;
        if (parsed == nullptr || subShader < 0 || subShader >= parsed->GetSubShaderCount())
        {
            forward.push_back(entry);
            continue;
        }
        const VisibleNode& visible = results.visibleNodes[entry.nodeIndex];
        const RenderNode& node = loop.nodes.GetNode(entry.nodeIndex);
        const bool beyond = IsBeyondShadowDistance(entry, visible.transformInfo.worldAABB, loop.worldToCamera, shadowDistance);
        const bool changed = !state.valid || state.material != entry.material || state.shader != entry.shader ||
                             state.subShader != int(entry.subShaderIndex & kMirrorTransformBit) + subShader ||
                             state.customPropertiesHash != node.customPropertiesHash || state.lightmapIndices != entry.lightmapIndices;
        if (changed)
        {
            batch.Flush();
            state = GBufferObjectState{true, entry.material, entry.shader, int(entry.subShaderIndex & kMirrorTransformBit) + subShader,
                                       node.customPropertiesHash, entry.lightmapIndices};
        }
        // No light probes exist yet, so only a static lightmap takes an object out of the fully dynamic set.
        const int reference = kStencilGeometry | (IsLightmappedEntry(entry) ? 0 : kStencilFullyDynamic) |
                              (beyond ? kStencilBeyondShadowDistance : 0) | GetLayerStencilBit(visible.renderer->GetLayer(), layers);
        const Tintforge::SubShader& chosen = parsed->GetSubShader(subShader);
        for (int p = 0; p < chosen.GetPassCount(); ++p)
        {
            Tintforge::Pass* pass = chosen.GetPass(p);
            if (pass->GetLightMode() != kLightModeDeferred)
                continue;
            if (changed || p != lastPass || reference != lastReference)
            {
                if (p != lastPass || reference != lastReference)
                    batch.Flush();
                lastPass = p;
                lastReference = reference;
                channels = entry.material->SetPassFast(pass, context, entry.shader, p, true);
                device.SetStencilState(stencil, reference | device.GetUserStencilBits());
            }
            if (channels != nullptr)
                batch.Add(entry.nodeIndex, entry.subsetIndex, *channels);
        }
    }
    batch.Flush();
}

// The light's height on screen as a fraction of the viewport (1 when it reaches the camera plane).
float LightScreenHeight(const Camera& camera, float viewDepth, float range)
{
    if (viewDepth <= range || camera.GetOrthographic())
        return 1.0f;
    const float halfHeight = viewDepth * std::tan(camera.GetFov() * 0.5f * 3.14159265358979f / 180.0f);
    return std::min(1.0f, range / halfHeight);
}

Matrix4x4f SpotLightMatrix(const Light& light)
{
    const float cotangent = 1.0f / std::tan(light.GetSpotAngle() * 0.5f * 3.14159265358979f / 180.0f);
    Matrix4x4f translate, perspective, scale, flip;
    translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
    perspective.SetPerspectiveCotan(cotangent, 0.0001f, light.GetRange());
    scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f matrix = translate;
    matrix *= perspective;
    matrix *= scale;
    matrix *= flip;
    matrix *= light.GetWorldToLocalMatrix();
    return matrix;
}

void RenderDeferredLight(RenderLoop& loop, const ActiveLight& active, Tolva::Material& material, const StencilLayerTable& layers)
{
    const Light& light = *active.light;
    Section section(gLightMarker, "RenderDeferred.Light", light.GetInstanceID());
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    const DeferredPropertyNames& names = Names();
    const Camera& camera = *loop.camera;

    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    // The light shader tells the kinds apart by these w values: 0 for a directional light's
    // position, 1 for a spot light's direction.
    const bool local = active.type == kLightSpot || active.type == kLightPoint;
    context.properties.SetVector(names.lightPos, Vector4f(position, local && range > 0.0f ? 1.0f / (range * range) : 0.0f), false);
    context.properties.SetVector(names.lightDir, Vector4f(light.GetForward(), active.type == kLightSpot ? 1.0f : 0.0f), false);
    const ColorRGBAf color = light.GetFinalColor();
    context.properties.SetVector(names.lightColor, Vector4f(color.r, color.g, color.b, color.a), false);
    Matrix4x4f lightMatrix = Matrix4x4f::identity;
    if (active.type == kLightSpot)
        lightMatrix = SpotLightMatrix(light);
    else if (active.type == kLightPoint)
        lightMatrix = light.GetWorldToLocalMatrix();
    device.GetBuiltinParamValues().SetMatrixParam(names.lightMatrix, lightMatrix);

    const bool isVolume = local;
    const Matrix4x4f& view = loop.worldToCamera;
    const float viewDepth = -(view.Get(2, 0) * position.x + view.Get(2, 1) * position.y + view.Get(2, 2) * position.z + view.Get(2, 3));
    const VolumePlanes planes = GetVolumePlanes(viewDepth, range, camera.GetProjectionNear() * 1.001f, camera.GetProjectionFar() * 0.999f);
    const float screenHeight = LightScreenHeight(camera, viewDepth, range);
    const Mesh* volume = !isVolume ? nullptr
                         : GetDeferredLightMesh(active.type == kLightSpot ? kLightMeshSpotCone : ChoosePointLightMesh(screenHeight));
    // Without its built-in mesh a volume light is drawn as a quad too.
    const bool asQuad = volume == nullptr || (planes.crossesNear && planes.crossesFar);
    context.properties.SetFloat(names.lightAsQuad, asQuad ? 1.0f : 0.0f);
    // Low dynamic range: lights multiply into the logarithmically encoded emission target.
    material.SetFloat(Tolva::Material::PropertyID("_SrcBlend"), float(kBlendDstColor));
    material.SetFloat(Tolva::Material::PropertyID("_DstBlend"), float(kBlendZero));

    const int activeSubShader = material.GetShader()->GetActiveSubShaderIndex();
    const int excluded = GetLightExcludedStencilBits(active.cullingMask, layers);
    const bool baked = light.GetActuallyLightmapped();
    const bool marking = !asQuad && !planes.crossesNear && !planes.crossesFar && !baked;
    if (marking)
    {
        if (const ChannelAssigns* channels = material.SetPassSlow(0, context, activeSubShader, false))
        {
            BeginVolumeMarking(excluded, kStencilLightReference);
            DrawLightShape(camera, active, screenHeight, false, *channels);
            EndVolumeMarking();
        }
    }

    device.GetBuiltinParamValues().SetVectorParam(names.lightmapFade, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    const ChannelAssigns* channels = material.SetPassSlow(0, context, activeSubShader, false);
    if (channels == nullptr)
        return;
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.readMask = uint8_t(kStencilGeometry | excluded | (marking ? kStencilVolumeMark : 0));
    stencil.writeMask = marking ? kStencilVolumeMark : 0xFF;
    stencil.stencilFuncFront = stencil.stencilFuncBack = kDeferredCompareEqual;
    const uint8_t op = marking ? kDeferredStencilZero : kDeferredStencilKeep;
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = op;
    stencil.stencilFailOpFront = stencil.stencilFailOpBack = op;
    stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = op;
    device.SetStencilState(device.CreateStencilState(stencil), kStencilGeometry | (marking ? kStencilVolumeMark : 0));
    const bool backFaces = isVolume && !asQuad && planes.crossesNear && !planes.crossesFar;
    GfxRasterState raster;
    raster.cullMode = backFaces ? kDeferredCullFront : kDeferredCullBack;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = backFaces ? kDeferredCompareGreater : kDeferredCompareLessEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    DrawLightShape(camera, active, screenHeight, asQuad, *channels);
}

void RenderDeferredLighting(RenderLoop& loop, const ActiveLights& lights, Tolva::Material& material, const DeferredTargets& targets,
                            const StencilLayerTable& layers)
{
    Section section(gLightingMarker, "RenderDeferred.Lighting");
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    const DeferredPropertyNames& names = Names();
    SetGlobalTexture(context, names.normals, *targets.gbuffer[2]);
    SetGlobalTexture(context, names.lastNormals, *targets.gbuffer[2]);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    targets.BindEmission();
    device.SetViewMatrix(loop.worldToCamera);
    // Every other light in order, the main light last.
    const int first = lights.hasMainLight ? 1 : 0;
    for (size_t i = first; i < lights.lights.size(); ++i)
    {
        if (lights.lights[i].onScreen)
            RenderDeferredLight(loop, lights.lights[i], material, layers);
    }
    if (lights.hasMainLight && !lights.lights.empty())
        RenderDeferredLight(loop, lights.lights[0], material, layers);
    device.SetStencilState(StencilOffState(), 0);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    device.SetWireframe(wireframe);
}

void RenderDeferredFinalPass(RenderLoop& loop, Tolva::Material& material, const DeferredTargets& targets)
{
    Section section(gFinalPassMarker, "RenderDeferred.FinalPass");
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetDefaultPassContext();
    const DeferredPropertyNames& names = Names();
    Camera& camera = *loop.camera;
    device.SetUserBackfaceMode(false);
    camera.SetupRender(Camera::kRenderFlagSetTarget);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    context.properties.SetFloat(names.stencilNonBackground, float(kStencilGeometry));
    SetGlobalTexture(context, names.lightBuffer, *targets.gbuffer[3]);
    camera.ClearNoSkybox(false);
    if (const ChannelAssigns* channels = material.SetPassSlow(1, context, material.GetShader()->GetActiveSubShaderIndex(), false))
        DrawDeferredQuad(camera, *channels, 0.0f, 1.0f, 0.0f, 1.0f, camera.GetProjectionNear() * 1.001f);
    device.SetWireframe(wireframe);
}

bool Less(const RenderObjectEntry& a, const RenderObjectEntry& b, bool distanceSort)
{
    int c;
    if ((c = Compare(a.globalLayeringData, b.globalLayeringData)) != 0) return c < 0;
    if ((c = Compare(a.queueIndex, b.queueIndex)) != 0) return c < 0;
    if (distanceSort && (c = Compare(TopByteOf(a.sortDistance), TopByteOf(b.sortDistance))) != 0) return c < 0;
    if ((c = Compare(a.lightmapIndices, b.lightmapIndices)) != 0) return c < 0;
    const int ma = a.material != nullptr ? a.material->GetInstanceID() : 0;
    const int mb = b.material != nullptr ? b.material->GetInstanceID() : 0;
    if ((c = Compare(ma, mb)) != 0) return c < 0;
    return b.sortDistance < a.sortDistance;
}

DeferredResult Render(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights)
{
    forward.resize_uninitialized(0);
    Tolva::Material* material = GetDeferredBuiltinMaterial(kDeferredShadingShaderName, 2);
    if (material == nullptr)
    {
        forward.assign(opaque.begin(), opaque.end());
        return kDeferredUnavailable;
    }
    Camera& camera = *loop.camera;
    JobFence sortFence = kNullJobGroupID;
    {
        ProfilerAutoSample sample(&gSortMarker);
        // No device here removes hidden surfaces itself, so the default mode sorts by distance.
        const bool distanceSort = camera.GetOpaqueSortMode() == 0 || camera.GetOpaqueSortMode() == 1;
        ParallelSort::Start(sortFence, opaque.begin(), opaque.end(), DeferredObjectLess{distanceSort});
    }
    StencilLayerTable layers;
    BuildStencilLayerTable(GetLayersExcludedByLights(), layers);
    const int width = std::max(1, int(loop.cameraRect.width));
    const int height = std::max(1, int(loop.cameraRect.height));
    DeferredTargets targets;
    const bool created = targets.Create(width, height);
    SyncJobFence(sortFence);
    if (!created)
    {
        targets.Release();
        ErrorString("The deferred G-buffer could not be made; the camera draws forward.");
        forward.assign(opaque.begin(), opaque.end());
        return kDeferredUnavailable;
    }

    ShaderPassContext& context = GetDefaultPassContext();
    GfxDevice& device = GetGfxDevice();
    const DeferredPropertyNames& names = Names();
    context.m_ApplyPassStencil = false;
    RenderDeferredGBuffer(loop, opaque, forward, targets, layers);
    targets.SetDepthTexture(context, names.depth);
    targets.SetDepthTexture(context, names.lastDepth);
    for (int i = 0; i < kGBufferCount; ++i)
        SetGlobalTexture(context, names.gbuffer[i], *targets.gbuffer[i]);
    RenderDeferredLighting(loop, lights, *material, targets, layers);
    context.m_ApplyPassStencil = true;
    RenderDeferredFinalPass(loop, *material, targets);
    device.SetViewMatrix(loop.worldToCamera);
    device.SetUserBackfaceMode(false);
    targets.Release();
    return kDeferredDrawn;
}
}

bool DeferredObjectLess::operator()(const RenderObjectEntry& a, const RenderObjectEntry& b) const
{
    return DeferredLoopDetail::Less(a, b, distanceSort);
}

DeferredResult RenderDeferred(RenderLoop& loop, RenderObjectList& opaque, RenderObjectList& forward, const ActiveLights& lights)
{
    return DeferredLoopDetail::Render(loop, opaque, forward, lights);
}
