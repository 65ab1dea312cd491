/*
 * Draws reflections into a temporary buffer of the camera rectangle's size, then multiplies that
 * buffer into the emission target when the material has a second pass. The default reflection
 * replaces every pixel first, and the sorted probes then blend over it, each as a box volume or a
 * full quad. Inputs reach the shader through shared state: the device's built-in probe values, the
 * material's blend factors and the default pass context. Each draw therefore depends on what was
 * set just before it. The sample functions serve object drawing instead, and write the same
 * built-in values.
 */
#include "Runtime/Camera/RenderLoops/DeferredReflections.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredObjects.h"
#include "Runtime/Camera/RenderLoops/DeferredSection.h"
#include "Runtime/Camera/RenderLoops/DeferredUtilities.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Camera/Lighting/ReflectionProbe.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
const ProfilerInformation gReflectionsMarker("RenderDeferred.Reflections", kProfilerRender);
const ProfilerInformation gDefaultReflectionMarker("RenderDeferred.DefaultReflection", kProfilerRender);
const ProfilerInformation gProbeQuadMarker("RenderDeferred.ReflProbeQuad", kProfilerRender);
const ProfilerInformation gToEmissionMarker("RenderDeferred.ReflectionsToEmissive", kProfilerRender);
const char* const kReflectionsUnavailable = "the deferred cameras draw no reflections";
const int kMeshClassID = 43;
// Each probe is weighted by its alpha and what lies below by the rest: a probe of 0.4 with alpha
// 0.25 over 0.8 gives 0.1 + 0.6 = 0.7. They are floats because they reach the material through
// SetFloat.
const float kBlendSrcAlpha = 5.0f;
const float kBlendOneMinusSrcAlpha = 10.0f;

int PropertyID(const char* name)
{
    return Tintforge::FastPropertyName(name).index;
}

struct ReflectionPropertyNames
{
    int lightAsQuad = PropertyID("_LightAsQuad");
    int reflections = PropertyID("_CameraReflectionsTexture");
};

// The static is built on the first call, so the name lookups run once and not during static
// initialization.
const ReflectionPropertyNames& Names()
{
    static const ReflectionPropertyNames names;
    return names;
}

// The probe values the shaders read are the device's built-in values.
struct ReflectionProbeParams
{
    struct Probe
    {
        int cube = -1, hdr = -1, boxMin = -1, boxMax = -1, position = -1;
    };
    Probe probes[2];
    // Joins each prefix with the suffixes and lets the lookup write the index through the pointer:
    // for i = 1 the box minimum is "tolva_SpecCube1_BoxMin". Only indices are kept here; the
    // values behind them change with every probe drawn.
    ReflectionProbeParams()
    {
        const char* const prefixes[2] = {"tolva_SpecCube0", "tolva_SpecCube1"};
        for (int i = 0; i < 2; ++i)
        {
            const std::string prefix = prefixes[i];
            IsBuiltinTexEnvParam(prefix.c_str(), &probes[i].cube);
            IsBuiltinVectorParam((prefix + "_HDR").c_str(), &probes[i].hdr);
            IsBuiltinVectorParam((prefix + "_BoxMin").c_str(), &probes[i].boxMin);
            IsBuiltinVectorParam((prefix + "_BoxMax").c_str(), &probes[i].boxMax);
            IsBuiltinVectorParam((prefix + "_ProbePosition").c_str(), &probes[i].position);
        }
    }
};

const ReflectionProbeParams& ReflectionParams()
{
    static const ReflectionProbeParams params;
    return params;
}

// Reads the whole entry, changes texture and dimension, and writes it back, so the entry's other
// fields keep their values. The two change together: ID 0 also sets dimension 0, so no cube
// dimension is left beside an empty texture.
void SetCubeParam(int index, TextureID cube)
{
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    BuiltinTexEnv env = values.GetTexEnvParam(index);
    env.texture = cube;
    env.dimension = cube != 0 ? kTexDimCube : 0;
    values.SetTexEnvParam(index, env);
}

// Maps a null texture to ID 0, the value SetCubeParam treats as no cube.
TextureID CubeID(const Texture* cube)
{
    return cube != nullptr ? cube->GetTextureID() : 0;
}

// The default reflection drawn over every pixel: over all space, no box projection.
void SetDefaultReflection()
{
    ReflectionProbeSample sample;
    GetReflectionProbes().GetDefaultSample(sample);
    const float infinity = std::numeric_limits<float>::infinity();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const ReflectionProbeParams::Probe& first = ReflectionParams().probes[0];
    SetCubeParam(first.cube, sample.probes[0].cube);
    values.SetVectorParam(first.hdr, sample.probes[0].decode);
    // Infinite bounds leave every world position inside the box, so the extent of a probe set
    // earlier cannot limit the default reflection.
    values.SetVectorParam(first.boxMin, Vector4f(-infinity, -infinity, -infinity, 1.0f));
    values.SetVectorParam(first.boxMax, Vector4f(infinity, infinity, infinity, 1.0f));
    // The w component is the box projection switch, 0 for off; SetProbeValues puts 1 or 0 in the
    // same place.
    values.SetVectorParam(first.position, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // The second probe's slot is borrowed: its position.w carries the blend distance of the one
    // probe being drawn, here a plain 1.
    values.SetVectorParam(ReflectionParams().probes[1].position, Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
}

// 10:10:10:2 where the device renders to it, else 8-bit (the deferred paths draw at low range).
RenderTextureFormat ReflectionsFormat()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10])
        return kRTFormatA2R10G10B10;
    return kRTFormatARGB32;
}

// Covers the viewport with one pass of the material, using the target and stencil state bound at
// the time. The quad lies just beyond the near plane so that it is not clipped: a near distance of
// 0.3 puts it at 0.3003. When SetPassSlow gives no channels, nothing is drawn.
void DrawQuadWithPass(Camera& camera, Tolva::Material& material, int pass)
{
    if (const ChannelAssigns* channels = material.SetPassSlow(pass, GetDefaultPassContext(), material.GetShader()->GetActiveSubShaderIndex(), false))
        DrawDeferredQuad(camera, *channels, 0.0f, 1.0f, 0.0f, 1.0f, camera.GetProjectionNear() * 1.001f);
}

// The built-in unit cube the probe volumes are drawn with, looked up again while the held one is gone.
Mesh* GetProbeVolumeMesh()
{
    // Holds an instance ID and not a pointer, so a destroyed mesh resolves to null and is looked
    // up again instead of leaving a dangling pointer. If the lookup finds no mesh either,
    // DrawProbe falls back to a quad.
    static int held = 0;
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(held);
    if (Mesh* found = mesh)
        return found;
    held = GetBuiltinResources().FindResource(kMeshClassID, "Cube.fbx");
    mesh.SetInstanceID(held);
    return mesh;
}

// Smaller probes last, so they blend over the larger ones: importance ascending, then the larger
// box first.
std::vector<ReflectionProbe*> ProbesInDrawOrder()
{
    // A copy, so sorting leaves the manager's own list in its order.
    std::vector<ReflectionProbe*> probes = GetReflectionProbes().GetProbes();
    // A null entry counts as importance 1 and size 0, which lets the comparison run without
    // dereferencing it; DrawProbes skips it later.
    const auto importance = [](const ReflectionProbe* p) { return p != nullptr ? p->GetImportance() : 1; };
    // Size is the squared diagonal, not the volume: a box of 10 x 1 x 1 gives 102 and counts as
    // larger than one of 5 x 5 x 5, which gives 75.
    const auto size = [](const ReflectionProbe* p) { return p != nullptr ? SqrMagnitude(p->GetBoxSize()) : 0.0f; };
    // Importance decides before size, so a large probe of importance 2 draws after a small one of
    // importance 1. The sort is stable: probes equal in both keep their list order, and their
    // overlap blends the same way each time.
    std::stable_sort(probes.begin(), probes.end(), [&](const ReflectionProbe* a, const ReflectionProbe* b) {
        if (importance(a) != importance(b))
            return importance(a) < importance(b);
        return size(a) > size(b);
    });
    return probes;
}

// The probe's box, texture and blend distance as the pass reads them.
void SetProbeValues(const ReflectionProbe& probe, const AABB& box, float blendDistance)
{
    // The box is handed over without the blend distance, which travels separately; only the drawn
    // volume is grown by it.
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const ReflectionProbeParams::Probe& first = ReflectionParams().probes[0];
    const Vector3f low = box.GetMin(), high = box.GetMax(), position = probe.GetPosition();
    values.SetVectorParam(first.boxMin, Vector4f(low.x, low.y, low.z, 1.0f));
    values.SetVectorParam(first.boxMax, Vector4f(high.x, high.y, high.z, 1.0f));
    values.SetVectorParam(first.position, Vector4f(position.x, position.y, position.z, probe.GetBoxProjection() ? 1.0f : 0.0f));
    // The floor keeps the distance above zero for the pass: 0 and negative values are both sent as
    // 0.001.
    values.SetVectorParam(ReflectionParams().probes[1].position, Vector4f(0.0f, 0.0f, 0.0f, blendDistance <= 0.001f ? 0.001f : blendDistance));
    const Texture* texture = probe.GetTexture();
    SetCubeParam(first.cube, CubeID(texture));
    values.SetVectorParam(first.hdr, probe.GetTextureHDRDecodeValues());
}

// Chooses which pixels a probe may touch. The equality test looks only at the bits in readMask, so
// other bits in the stencil, such as layer bits, do not affect it.
void SetProbeStencil(bool marked)
{
    GfxDevice& device = GetGfxDevice();
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.stencilFuncFront = stencil.stencilFuncBack = kDeferredCompareEqual;
    if (marked)
    {
        // inside the marked volume; the mark is cleared as the probe draws
        stencil.readMask = kStencilGeometry | kStencilVolumeMark;
        // Only the mark bit is writable, so clearing it leaves the geometry bit for the probes and
        // lights that follow.
        stencil.writeMask = kStencilVolumeMark;
        stencil.stencilPassOpFront = stencil.stencilPassOpBack = kDeferredStencilZero;
        stencil.stencilFailOpFront = stencil.stencilFailOpBack = kDeferredStencilZero;
        stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kDeferredStencilZero;
        device.SetStencilState(device.CreateStencilState(stencil), kStencilGeometry | kStencilVolumeMark);
        return;
    }
    // With no volume marked, the geometry bit alone decides.
    stencil.readMask = kStencilGeometry;
    stencil.writeMask = 0xFF;
    device.SetStencilState(device.CreateStencilState(stencil), kStencilGeometry);
}

// Depth writes stay off because the volume is tested against the G-buffer's depth, which later
// probes and the lights still need. DrawProbe calls this after SetPassSlow, so these are the last
// raster and depth states set before the draw.
void SetVolumeStates(int cullMode, int depthFunc)
{
    GfxDevice& device = GetGfxDevice();
    GfxRasterState raster;
    raster.cullMode = cullMode;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = depthFunc;
    device.SetDepthState(device.CreateDepthState(depth));
}

// One probe blended over the reflections so far: inside its box grown by the blend distance, as a
// volume marked in the stencil, or as a quad over the viewport when the box spans both clip planes.
void DrawProbe(RenderLoop& loop, Tolva::Material& material, const ReflectionProbe& probe, Mesh* cube)
{
    Camera& camera = *loop.camera;
    ShaderPassContext& context = GetDefaultPassContext();
    const AABB box = probe.GetGlobalAABB();
    const float blend = probe.GetBlendDistance();
    // Half sizes of the drawn volume, with the blend distance added on each side: an extent of 5
    // and a blend of 1 give 6.
    const Vector3f reach = box.GetExtent() + Vector3f(blend, blend, blend);
    Matrix4x4f volume;
    volume.SetTranslate(box.GetCenter());
    Matrix4x4f scale;
    // The mesh is one unit wide, so the half sizes are doubled: a reach of 6 scales it to 12, from
    // -6 to 6 around the centre. Translation times scale sizes the cube first and moves it after;
    // the other order would scale the centre as well.
    scale.SetScale(reach * 2.0f);
    volume *= scale;
    SetProbeValues(probe, box, blend);

    const Matrix4x4f& view = loop.worldToCamera;
    const Vector3f c = box.GetCenter();
    // The third row of the view matrix gives the centre's view-space z, which is negative in front
    // of the camera. The sign is turned so that a centre at z = -10 has depth 10.
    const float viewDepth = -(view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3));
    // The plane test takes the grown box as a sphere reaching its corners: a reach of (6, 6, 6)
    // gives a radius of about 10.39. This holds for any direction the camera faces, but the sphere
    // can meet a plane that the box itself misses. Both planes are moved slightly inward, for
    // example from 0.3 to 0.3003 and from 1000 to 999.
    const VolumePlanes planes = GetVolumePlanes(viewDepth, Magnitude(reach), camera.GetProjectionNear() * 1.001f,
                                                camera.GetProjectionFar() * 0.999f);
    const int subShader = material.GetShader()->GetActiveSubShaderIndex();
    const bool asQuad = cube == nullptr || (planes.crossesNear && planes.crossesFar);
    // Set before SetPassSlow so that the pass sees it. The value stays in the shared context,
    // which is why every quad drawn through this context sets it again first.
    context.properties.SetFloat(Names().lightAsQuad, asQuad ? 1.0f : 0.0f);
    if (asQuad)
    {
        DeferredSection section(gProbeQuadMarker, "RenderDeferred.ReflProbeQuad");
        const ChannelAssigns* channels = material.SetPassSlow(0, context, subShader, false);
        if (channels == nullptr)
            return;
        // Follows SetPassSlow, so that this stencil state is the one in force when the quad is
        // drawn.
        SetProbeStencil(false);
        DrawDeferredQuad(camera, *channels, 0.0f, 1.0f, 0.0f, 1.0f, camera.GetProjectionNear() * 1.001f);
        return;
    }
    // Marking needs the closed box. A clip plane would cut faces away and leave the mark
    // incomplete, so a box meeting either plane is drawn without one.
    const bool marking = !planes.crossesNear && !planes.crossesFar;
    if (marking)
    {
        // The marking draw needs the pass set as well, because DrawMesh takes its vertex channels
        // from it.
        if (const ChannelAssigns* channels = material.SetPassSlow(0, context, subShader, false))
        {
            BeginVolumeMarking(0, kStencilProbeReference);
            DrawUtil::DrawMesh(*channels, *cube, volume, -1);
            EndVolumeMarking();
        }
    }
    // Set again because the marking draw lies in between; the stencil and volume states below then
    // go on top of the pass.
    const ChannelAssigns* channels = material.SetPassSlow(0, context, subShader, false);
    if (channels == nullptr)
        return;
    SetProbeStencil(marking);
    // A box cut by the near plane may have lost its front faces, so its back faces are drawn where
    // they lie behind the visible surface. A box cut only by the far plane is drawn by its front
    // faces, where they lie at or before the surface.
    if (marking)
        SetVolumeStates(kDeferredCullOff, kDeferredCompareLessEqual);
    else if (planes.crossesNear)
        SetVolumeStates(kDeferredCullFront, kDeferredCompareGreater);
    else
        SetVolumeStates(kDeferredCullBack, kDeferredCompareLessEqual);
    DrawUtil::DrawMesh(*channels, *cube, volume, -1);
}

// Every listed probe over the default reflection, each blended by the alpha the pass gives it.
void DrawProbes(RenderLoop& loop, Tolva::Material& material)
{
    // Returns on an empty list before any device or material state is touched.
    const std::vector<ReflectionProbe*> probes = ProbesInDrawOrder();
    if (probes.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    // The view is replaced for the volumes and each mesh draw brings its own world transform, so
    // both matrices are put back after the loop.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    device.SetViewMatrix(loop.worldToCamera);
    // One setting serves all probes. It replaces the factors of the default reflection, which must
    // therefore be drawn first.
    material.SetFloat(Tolva::Material::PropertyID("_SrcBlend"), kBlendSrcAlpha);
    material.SetFloat(Tolva::Material::PropertyID("_DstBlend"), kBlendOneMinusSrcAlpha);
    Mesh* cube = GetProbeVolumeMesh();
    for (const ReflectionProbe* probe : probes)
    {
        if (probe != nullptr)
            DrawProbe(loop, material, *probe, cube);
    }
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
}
}

// Null comes back without settings, with mode 0 or with no shader assigned. Render then skips the
// reflections buffer and lets the objects keep their own reflections.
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

// Stops at the first differing field. Applying a sample flushes the batch, so testing first lets
// nodes with equal samples stay in one batch. A NaN blend differs even from itself.
bool ReflectionProbeSampleDiffers(const ReflectionProbeSample& a, const ReflectionProbeSample& b)
{
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeSample::Probe& p = a.probes[i];
        const ReflectionProbeSample::Probe& q = b.probes[i];
        if (p.center != q.center || p.extents != q.extents || p.cube != q.cube || p.decode != q.decode || p.position != q.position)
            return true;
    }
    return a.blend != b.blend;
}

void ApplyReflectionProbeSample(BatchRenderer& batch, const ReflectionProbeSample& sample)
{
    // The built-in values are shared device state: nodes already in the batch must be drawn before
    // they change, or they would pick up the new probes.
    batch.Flush();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeSample::Probe& probe = sample.probes[i];
        const ReflectionProbeParams::Probe& params = ReflectionParams().probes[i];
        // Turns centre and extents into corners: a centre of 2 with extents of 3 runs from -1 to
        // 5.
        const Vector3f low = probe.center - probe.extents;
        const Vector3f high = probe.center + probe.extents;
        SetCubeParam(params.cube, probe.cube);
        values.SetVectorParam(params.hdr, probe.decode);
        // The weight between the two probes has no parameter of its own and rides in the w of the
        // first probe's box minimum; the second probe's w is a constant 1.
        values.SetVectorParam(params.boxMin, Vector4f(low.x, low.y, low.z, i == 0 ? sample.blend : 1.0f));
        values.SetVectorParam(params.boxMax, Vector4f(high.x, high.y, high.z, 1.0f));
        values.SetVectorParam(params.position, probe.position);
    }
}

ReflectionProbeSample GetDefaultReflectionProbeSample()
{
    ReflectionProbeSample sample;
    GetReflectionProbes().GetDefaultSample(sample);
    // Gives the second probe fixed black values, whatever GetDefaultSample left there.
    sample.probes[1] = GetBlackReflectionProbeSample().probes[1];
    sample.blend = 1.0f;
    return sample;
}

bool AreReflectionProbesListed()
{
    return !GetReflectionProbes().GetSampleData().cubes.empty();
}

// Writes to sample only when it returns true; after false the caller must not read it. The
// renderer is checked for null before its anchor is asked for.
bool SampleRenderNodeReflectionProbes(const RenderNode& node, ReflectionProbeSample& sample)
{
    if (node.reflectionProbeUsage <= 0 || node.renderer == nullptr || !AreReflectionProbesListed())
        return false;
    Transform* anchor = node.renderer->GetProbeAnchor();
    GetReflectionProbes().GetSample(node.worldAABB, anchor, node.reflectionProbeUsage, sample);
    return true;
}

// The local sample is not filled when sampling is refused, so the default is returned in its
// place.
ReflectionProbeSample GetRenderNodeReflectionProbeSample(const RenderNode& node, const ReflectionProbeSample& defaultSample)
{
    ReflectionProbeSample sample;
    return SampleRenderNodeReflectionProbes(node, sample) ? sample : defaultSample;
}

// RenderDeferredGBuffer gives this to the objects when the reflections are drawn separately, since
// reflections of their own would otherwise be counted twice.
ReflectionProbeSample GetBlackReflectionProbeSample()
{
    ReflectionProbeSample sample;
    for (ReflectionProbeSample::Probe& probe : sample.probes)
        probe = ReflectionProbeSample::Probe{Vector3f::zero, Vector3f::zero, CubeID(GetBlackCubeTexture()), Vector4f(0.0f, 0.0f, 0.0f, 0.0f),
                                             Vector4f(0.0f, 0.0f, 0.0f, 0.0f)};
    sample.blend = 1.0f;
    return sample;
}

void RenderDeferredReflections(RenderLoop& loop, Tolva::Material& material, RenderTexture& emission, const RenderTexture& depthSource)
{

    Camera& camera = *loop.camera;
    ShaderPassContext& context = GetDefaultPassContext();
    const ReflectionPropertyNames& names = Names();
    GfxDevice& device = GetGfxDevice();
    // Declared outside the block because the emission step reads it after the first profiler
    // section has closed.
    RenderTexture* buffer = nullptr;
    {
        DeferredSection section(gReflectionsMarker, "RenderDeferred.Reflections");
        const RenderTextureFormat format = ReflectionsFormat();
        // The rectangle is truncated and kept at 1 or more: a width of 0.4 becomes 0 and then 1.
        // Render sizes the G-buffer the same way, so this buffer matches the depth it is bound
        // with.
        const int width = std::max(1, int(loop.cameraRect.width));
        const int height = std::max(1, int(loop.cameraRect.height));
        // Asks for no depth, since depthSource's depth and stencil are bound beside it. On failure
        // the function returns before changing the emission target or the material's blend
        // factors.
        buffer = GetRenderBufferManager().GetTempBuffer(width, height, kDepthFormatNone, format, 0, RenderBufferManager::kRWDefault, 1);
        if (buffer == nullptr)
        {
            WarningString(Format("Failed to create RenderTexture with format %d", int(format)).c_str());
            return;
        }
        loop.SetTemporaryTexture(kBuiltinDeferredReflections, buffer);
        buffer->SetName("Deferred Reflections");
        buffer->SetFilterMode(kTexFilterNearest);
        BindDeferredTarget(*buffer, depthSource);
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Clears colour only. The depth and stencil bound here belong to the G-buffer, and the
        // probes and lights still test against them.
        device.Clear(kGfxClearColor, clear, 1.0f, 0);
        camera.InvokeRenderEventCB(kBeforeReflections, context);
        // Set after the event, whose commands may leave another stencil state, because the default
        // reflection must reach every pixel.
        device.SetStencilState(CreateDeferredStencilOffState(), 0);
        {
            DeferredSection defaultSection(gDefaultReflectionMarker, "RenderDeferred.DefaultReflection");
            SetDefaultReflection();
            context.properties.SetFloat(names.lightAsQuad, 1.0f);
            // Factors 1 and 0 replace what the buffer holds, so the first draw does not mix with
            // the clear colour.
            material.SetFloat(Tolva::Material::PropertyID("_SrcBlend"), 1.0f);
            material.SetFloat(Tolva::Material::PropertyID("_DstBlend"), 0.0f);
            DrawQuadWithPass(camera, material, 0);
        }
        DrawProbes(loop, material);
        // Drops the stencil state left by the last probe, so that neither the event's commands nor
        // the emission quad inherit it.
        device.SetStencilState(CreateDeferredStencilOffState(), 0);
        camera.InvokeRenderEventCB(kAfterReflections, context);
    }
    const Shader* shader = material.GetShader();
    // The second pass is optional. Without it the buffer is filled and stays in the loop's slot,
    // but the emission target is not changed.
    if (shader != nullptr && material.GetPassCount() > 1)
    {
        DeferredSection section(gToEmissionMarker, "RenderDeferred.ReflectionsToEmissive");
        // The emission target holds 2^-light: the pass writes 2^-reflection, which multiplies in.
        material.SetFloat(Tolva::Material::PropertyID("_SrcBlend"), 2.0f);
        // With these factors the result is source times destination: light 1 is stored as 0.5,
        // reflection 2 is written as 0.25, and the product 0.125 is 2^-3, the encoded sum.
        material.SetFloat(Tolva::Material::PropertyID("_DstBlend"), 0.0f);
        SetDeferredGlobalTexture(context, names.reflections, *buffer, buffer->GetTextureID());
        context.properties.SetFloat(names.lightAsQuad, 1.0f);
        // Moves output to the emission target, so the reflections buffer is no longer being
        // written when the quad samples it.
        BindDeferredTarget(emission, depthSource);
        DrawQuadWithPass(camera, material, 1);
    }
}
