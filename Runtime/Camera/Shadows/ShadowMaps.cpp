/*
 * Turns a light's culled casters into a drawn shadow map, in two stages with a job behind each.
 * PrepareShadowmap gathers the casters and the light's values into a ShadowMapJobHeader, and
 * PrepareJob then finds their shadow passes and the matrices of each view. RenderShadowmap waits
 * for that job, gets a texture, builds the draws per view and hands ShadowRenderJob to the device
 * behind the sorts. The header is the state both stages share; it is reference counted because the
 * drawing job may outlast the caller's use of it. Map size, format and cascade count have to be
 * settled before the matrices, which depend on the tile size.
 */
#include "Runtime/Camera/Shadows/ShadowMaps.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/Camera/Shadows/ShadowGPUSection.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/BoundingUtils.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
const ProfilerInformation gPrepareMarker("Shadows.PrepareShadowmap", kProfilerRender);
const ProfilerInformation gPrepareJobMarker("Shadows.PrepareJob", kProfilerRender);
const ProfilerInformation gGenerateQueueMarker("Shadows.GenerateRenderNodeQueue", kProfilerRender);
const ProfilerInformation gCullingCallbacksMarker("Shadows.CullingCallbacks", kProfilerRender);
const ProfilerInformation gExtractMarker("Shadows.ExtractCasters", kProfilerRender);
const ProfilerInformation gRenderMarker("Shadows.RenderShadowmap", kProfilerRender);
const ProfilerInformation gRenderJobMarker("Shadows.RenderJob", kProfilerRender);
const ProfilerInformation gRenderJobPointMarker("Shadows.RenderJobPoint", kProfilerRender);
const ProfilerInformation gRenderJobDirMarker("Shadows.RenderJobDir", kProfilerRender);
const ProfilerInformation gRenderJobSpotMarker("Shadows.RenderJobSpot", kProfilerRender);

struct ShadowParamIndices
{
    int lightPosition, lightPositionRange, shadowBias;

    ShadowParamIndices()
    {
        IsBuiltinVectorParam("_WorldSpaceLightPos0", &lightPosition);
        IsBuiltinVectorParam("_LightPositionRange", &lightPositionRange);
        IsBuiltinVectorParam("tolva_LightShadowBias", &shadowBias);
    }
};

// The names are looked up once, on the first call; a function static is initialised by one thread
// while others wait, so the drawing thread may be the first to come here.
const ShadowParamIndices& ShadowMapParamIndices()
{
    static const ShadowParamIndices indices;
    return indices;
}

// The smallest power of two not below value: 600 gives 1024, 1024 stays, and zero or less gives 1.
// The cap at 1 << 30 stops the shift before it overflows an int.
int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

// Relies on an empty box holding its minimum at plus infinity and its maximum at minus infinity,
// the state before anything is encapsulated.
bool IsEmpty(const MinMaxAABB& box)
{
    return box.m_Min == Vector3f::infinityVec || box.m_Max == -Vector3f::infinityVec;
}

// x, y and z from -1..1 to 0..1
Matrix4x4f ShadowBiasMatrix()
{
    Matrix4x4f bias;
    bias.SetIdentity();
    for (int axis = 0; axis < 3; ++axis)
    {
        // The offset sits in the w column, so it is applied as 0.5x + 0.5w and still holds after
        // the perspective divide: -w goes to 0 and w goes to 1.
        bias.Get(axis, axis) = 0.5f;
        bias.Get(axis, 3) = 0.5f;
    }
    return bias;
}

// Read from right to left: a world point goes through the view, the projection and then the bias.
// The result is not yet divided by w, which whoever applies the matrix has to do for perspective
// lights.
Matrix4x4f WorldToShadow(const Matrix4x4f& projection, const Matrix4x4f& view)
{
    Matrix4x4f result = ShadowBiasMatrix();
    result *= projection;
    result *= view;
    return result;
}

// scale (1, 1, -1) times m
Matrix4x4f FlipZ(const Matrix4x4f& m)
{
    // The light's axes have +z forward while the projections here look down -z. Negating the third
    // row converts one to the other and leaves x and y as they were.
    Matrix4x4f result = m;
    for (int column = 0; column < 4; ++column)
        result.Get(2, column) = -result.Get(2, column);
    return result;
}

// The video memory in kilobytes the map's render texture would take.
float MapMemoryKB(int width, int height, int format, bool cube)
{
    // A format not listed counts no colour, which leaves the four bytes per texel added for depth.
    // A 1024 cube in ARGB32 comes to 1024 * 1024 * 8 * 6 bytes, or 49152 KB. The product is formed
    // in float so that large cubes do not overflow an int.
    const int colorBytes = format == kRTFormatARGB32 ? 4 : format == 15 ? 2 : format == 12 ? 8 : format == 14 ? 4 : 0;
    const float bytes = float(width) * float(height) * float(colorBytes + 4) * (cube ? 6.0f : 1.0f);
    return bytes / 1024.0f;
}

// Needs the light type and the cascade count in the header already. False means the device cannot
// draw this kind of map, and PrepareShadowmap then gives the light none.
bool ChooseFormat(ShadowMapJobHeader& header, int size)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    header.width = header.height = size;
    if (header.lightType != kLightPoint)
    {
        // Two cascades lie side by side, so half the height keeps their tiles square: a size of
        // 2048 gives a map of 2048 by 1024 with two tiles of 1024 by 1024.
        if (header.shading.cascadeCount == 2)
            header.height = size / 2;
        header.format = caps.hasShadowSamplers ? kRTFormatShadowMap : kRTFormatDepth;
        header.cube = false;
        return true;
    }
    if (!caps.hasRenderToCubemap)
        return false;
    header.cube = true;
    if (caps.packsPointShadowsIntoColor)
    {
        if (!caps.supportsRenderTextureFormat[kRTFormatARGB32])
            return false;
        header.format = kRTFormatARGB32;
        return true;
    }
    // In order of preference: the first format the device can render to is taken.
    for (int format : {14, 12, 15})
        if (caps.supportsRenderTextureFormat[format])
        {
            header.format = format;
            return true;
        }
    return false;
}

// Halves the map while it would take 30% or more of the video memory the textures and render
// textures leave; false when a side falls too small.
bool FitMemoryBudget(ShadowMapJobHeader& header)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // With no known amount of video memory there is nothing to measure against, so the size
    // stands.
    if (caps.videoMemoryMB <= 0.0f)
        return true;
    const float heldKB = float(GetUploadedTextureBytes() + GetCreatedRenderTextureBytes()) / 1024.0f;
    // Goes negative when the textures already exceed the video memory. The loop condition then
    // holds at any size, so the map shrinks until it is refused.
    const float freeKB = caps.videoMemoryMB * 1024.0f - heldKB;
    // For example, a map of 16384 KB with 40000 KB free is above the limit of 12000, so both sides
    // are halved and it takes 4096.
    while (MapMemoryKB(header.width, header.height, header.format, header.cube) >= 0.3f * freeKB)
    {
        const int width = header.width / 2, height = header.height / 2;
        if (width < 5 || height <= 4)
        {
            // The size that is too small is stored on purpose: the test at the end reads it and
            // reports the failure.
            header.width = width;
            header.height = height;
            break;
        }
        header.width = width;
        header.height = height;
    }
    return header.width > 4 && header.height > 4;
}

void SetupShadowMapParameters(ShadowMapJobHeader& header, const ActiveLight& light, const ShadowCameraCullData& data)
{
    const Camera& camera = *data.camera;
    // The number of halvings CalculateShadowMapSize applies: resolution 3 gives none and
    // resolution 0 gives three, an eighth of the side. A negative result is treated as none there.
    header.shift = 3 - light.sharedData->GetShadowResolution();
    const bool cascaded = light.type == kLightDirectional && !camera.GetOrthographic();
    const QualitySetting* quality = GetShadowQuality();
    int count = 1;
    // More than one cascade needs a directional light, a perspective camera, screen-space shadows
    // and quality settings. A setting other than 2 or 4 falls back to 1, as the tile layout and
    // the split code know just 1, 2 and 4.
    if (cascaded && UseScreenSpaceShadows() && quality != nullptr)
        count = quality->shadowCascades == 2 || quality->shadowCascades == 4 ? quality->shadowCascades : 1;
    header.shading.cascadeCount = count;
    CalculateCascadeSplits(header.splitFractions, count, camera.GetNear(), data.shadowDistance, header.shading.splitDistances);
    // The entries past the last cascade keep growing by one percent, so the five values stay in
    // ascending order. With one cascade the fractions end up as 0, 1, 1.01, 1.0201 and about
    // 1.0303.
    for (int i = count + 1; i <= 4; ++i)
    {
        header.splitFractions[i] = header.splitFractions[i - 1] * 1.01f;
        header.shading.splitDistances[i] = header.shading.splitDistances[i - 1] * 1.01f;
    }
    for (int c = 0; c < kMaxShadowCascades; ++c)
    {
        // The w component is a squared radius. No squared distance is below minus infinity, so a
        // sphere that is not filled in later contains no point.
        header.shading.splitSpheres[c] = Vector4f(0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::infinity());
        header.shading.worldToShadow[c] = Matrix4x4f::identity;
        // A cascade beyond the count gets an all-zero matrix, which sends any position to zero and
        // adds nothing where results are summed.
        if (c >= count)
            std::fill(header.shading.worldToShadow[c].GetPtr(), header.shading.worldToShadow[c].GetPtr() + 16, 0.0f);
    }
    // Copied here because CalculateCascadeMatrices needs them later, in the job.
    header.fieldOfView = camera.GetFov();
    header.aspect = camera.GetAspect();
}

// Flattens every culled caster into the header's node queue, with its LOD cross-fade as the
// camera sees it; false when there is none.
bool GenerateRenderNodeQueue(ShadowMapJobHeader& header)
{
    // The culling jobs must be done before this runs, since it reads their lists; PrepareShadowmap
    // waits for them first.
    ProfilerAutoSample sample(&gGenerateQueueMarker);
    ShadowCasterCulling& culling = *header.culling;
    if (culling.GetCasterCount() == 0)
        return false;
    const CullResults* results = header.cullData.cullResults;
    for (int a = 0; a < kRendererArrayCount; ++a)
    {
        const IndexList& list = culling.lists[a];
        for (int i = 0; i < list.size; ++i)
        {
            const SceneNode& node = culling.renderers[a].nodes[list.indices[i]];
            if (node.renderer == nullptr)
                continue;
            node.renderer->AddAsRenderNode(header.nodes, a, list.indices[i], header.cullData.replacementTag);
            const float fade = results != nullptr ? RendererLODFade(node, results->sceneCullParameters) : 0.0f;
            // Growing the array to the new node count fills just the entries this renderer added,
            // be it none or several. That keeps nodeFades parallel to the nodes, which
            // ExtractCasters relies on when it indexes both with one number.
            header.nodeFades.resize_initialized(header.nodes.GetNodeCount(), fade);
        }
    }
    // Casters in the lists are no guarantee of nodes: renderers may be null or add nothing, so the
    // queue itself is asked.
    return header.nodes.GetNodeCount() > 0;
}

// Renderers that build their geometry late (trails, lines, particles) learn which of their kind
// cast into this light's map, as they learn which the camera sees.
void InvokeShadowCasterCallbacks(const ShadowCasterCulling& culling, Camera& camera)
{
    // Looks for a listener first, so that the lists are not walked and sorted by type when nobody
    // is registered.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    bool any = false;
    for (int type = 0; type < GlobalCallbacks::kRendererTypeCount && !any; ++type)
        any = callbacks.rendererTypeCallbacks[type].AnyRegistered();
    if (!any)
        return;
    ProfilerAutoSample sample(&gCullingCallbacksMarker);
    std::vector<BaseRenderer*> casters[GlobalCallbacks::kRendererTypeCount];
    for (int a = 0; a < kRendererArrayCount; ++a)
    {
        const IndexList& list = culling.lists[a];
        for (int i = 0; i < list.size; ++i)
        {
            BaseRenderer* renderer = culling.renderers[a].nodes[list.indices[i]].renderer;
            if (renderer == nullptr)
                continue;
            const int type = renderer->GetRendererType();
            // The type indexes fixed arrays, so a value outside them is dropped before it is used.
            if (type >= 0 && type < GlobalCallbacks::kRendererTypeCount && callbacks.rendererTypeCallbacks[type].AnyRegistered())
                casters[type].push_back(renderer);
        }
    }
    // One call per type with its whole list, and no call for a type without casters.
    for (int type = 0; type < GlobalCallbacks::kRendererTypeCount; ++type)
        if (!casters[type].empty())
            callbacks.rendererTypeCallbacks[type].Invoke(casters[type].data(), static_cast<int>(casters[type].size()), camera);
}

// Walks the nodes and keeps those with at least one material that can draw into a shadow map. The
// passes of a node are appended together, so a caster record needs only its first index and a
// count to name them.
void ExtractCasters(ShadowMapJobHeader& header)
{
    ProfilerAutoSample sample(&gExtractMarker);
    const Shader* replacement = header.cullData.replacementShader;
    const int tag = header.cullData.replacementTag;
    for (uint32_t n = 0; n < header.nodes.GetNodeCount(); ++n)
    {
        const RenderNode& node = header.nodes.GetNode(n);
        const RenderNodeMaterial* materials = header.nodes.GetMaterials(node);
        const int firstPass = int(header.passes.size());
        for (int m = 0; m < node.materialCount; ++m)
        {
            Tolva::Material* material = materials[m].material;
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (shader == nullptr)
                continue;
            // With a replacement shader the subshader is chosen by matching the tag against the
            // material's own shader. A negative index means no match, and the material then casts
            // nothing.
            const int subShader = replacement != nullptr ? GetReplacementSubShaderIndex(*shader, replacement, tag, materials[m].overrideTagValue)
                                                         : shader->GetActiveSubShaderIndex();
            if (subShader < 0)
                continue;
            Shader* drawing = replacement != nullptr ? const_cast<Shader*>(replacement) : shader;
            int passIndex = 0;
            // A shader without a shadow caster pass throws no shadow, so the material is left out
            // and the node may end up without a record.
            if (drawing->GetShadowCasterPass(subShader, passIndex) == nullptr)
                continue;
            header.passes.push_back(ShadowCasterPass{m, subShader, drawing, material});
        }
        const int passCount = int(header.passes.size()) - firstPass;
        if (passCount == 0)
            continue;
        const float fade = n < header.nodeFades.size() ? header.nodeFades[n] : 0.0f;
        // The mask starts at 1 for each light type. Cascade culling overwrites it for directional
        // lights, and the other types do not read it.
        header.casters.push_back(ShadowCasterRecord{node.worldAABB, fade, n, 1u, firstPass, passCount});
        // Casters outside the camera frustum are still drawn but do not stretch this box, which
        // later sets the depth range along the light. If none is inside, the box stays empty and
        // CalculateCascadeMatrices refuses each cascade.
        if (header.lightType == kLightDirectional && IntersectAABBFrustum(node.worldAABB, header.cullData.cameraFrustum))
            header.casterBoundsInRegion.Encapsulate(node.worldAABB);
    }
}

// The view rows of each cube face.
const Vector3f kShadowFaceAxes[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)}, {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},   {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},  {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)}};

// Fills in the view and projection of each view the map is drawn from, and the matrices that
// receivers sample with. Needs the light's values, the map size and, for a directional light, the
// casters from ExtractCasters.
void PrepareLightViews(ShadowMapJobHeader& header)
{
    // A perspective projection cannot have its near plane at zero, so the light's setting is held
    // to at least 0.1.
    const float near = header.shadowNearPlane < 0.1f ? 0.1f : header.shadowNearPlane;
    if (header.lightType == kLightPoint)
    {
        for (int f = 0; f < 6; ++f)
        {
            Matrix4x4f basis;
            basis.SetBasisTransposed(kShadowFaceAxes[f][0], kShadowFaceAxes[f][1], kShadowFaceAxes[f][2]);
            Matrix4x4f translate;
            translate.SetTranslate(-header.lightPosition);
            // The translation is applied first, moving the light to the origin, and the basis then
            // turns the world towards the face.
            header.faceView[f] = basis;
            header.faceView[f] *= translate;
            // A view looks down its own -z, so the face looks against its third row: for face 0
            // that row is (-1, 0, 0) and the direction is +x.
            header.faceDirection[f] = -kShadowFaceAxes[f][2];
            // Square views of 90 degrees meet edge to edge, so six of them cover each direction
            // once. The far plane lies one percent past the range, which keeps geometry right at
            // the range from being clipped.
            header.faceProjection[f].SetPerspective(90.0f, 1.0f, near, header.range * 1.01f);
        }
        return;
    }
    if (header.lightType == kLightSpot)
    {
        header.spotView = FlipZ(header.worldToLight);
        header.spotProjection.SetPerspectiveCotan(header.spotCotangent, near, header.range);
        header.shading.worldToShadow[0] = WorldToShadow(header.spotProjection, header.spotView);
        return;
    }
    const int count = header.shading.cascadeCount;
    // One cascade fills the map, two lie in one row and four form a 2 by 2 grid. A 4096 map with
    // four cascades therefore has tiles of 2048.
    header.columns = count == 1 ? 1 : 2;
    header.rows = count == 4 ? 2 : 1;
    header.tileWidth = header.width / header.columns;
    header.tileHeight = header.height / header.rows;
    ShadowCascadeBounds bounds[kMaxShadowCascades];
    for (int c = 0; c < count; ++c)
    {
        ShadowCascade& cascade = header.cascades[c];
        cascade.valid = CalculateCascadeMatrices(header, c, header.tileWidth, header.tileHeight, cascade);
        header.shading.worldToShadow[c] = cascade.worldToShadow;
        // Stored as a squared radius, so that a point can be tested by its squared distance
        // without a square root.
        header.shading.splitSpheres[c] = Vector4f(cascade.sphereCentre, cascade.sphereRadius * cascade.sphereRadius);
        bounds[c] = ShadowCascadeBounds{cascade.valid, cascade.sphereCentre, cascade.sphereRadius, cascade.nearDistance, cascade.farDistance};
    }
    dynamic_array<ShadowCasterCascades> masks(kMemTempAlloc);
    masks.resize_uninitialized(header.casters.size());
    for (size_t i = 0; i < header.casters.size(); ++i)
        masks[i] = ShadowCasterCascades{header.casters[i].bounds, 1u};
    // The masks are computed in a compact array of bounds and bits, then copied back to the caster
    // records in the same order.
    CullDirectionalCascades(masks.data(), int(masks.size()), bounds, count, header.lightToWorld, header.lightDirection, header.cullData);
    for (size_t i = 0; i < header.casters.size(); ++i)
        header.casters[i].cascadeMask = masks[i].cascadeMask;
    int firstValid = -1;
    for (int c = 0; c < count; ++c)
        if (header.cascades[c].valid && firstValid < 0)
            firstValid = c;
    for (int c = 0; c < count; ++c)
    {
        if (!header.cascades[c].valid)
            continue;
        // Squeezes the 0..1 square of a cascade into its tile. For cascade 3 of four, x and y are
        // scaled by 0.5 and moved by 0.5, so they land in 0.5..1. The tile is multiplied on the
        // left so that it acts last. The cascade's own worldToShadow stays without it, because
        // drawing selects the tile through the viewport.
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = 1.0f / float(header.columns);
        tile.Get(1, 1) = 1.0f / float(header.rows);
        tile.Get(0, 3) = float(c % header.columns) / float(header.columns);
        tile.Get(1, 3) = float(c / header.columns) / float(header.rows);
        tile *= header.shading.worldToShadow[c];
        header.shading.worldToShadow[c] = tile;
    }
    // Cascades that could not be set up borrow the first usable one. This has to follow the loop
    // above: the matrix copied must already carry its tile, as the loop skips invalid cascades and
    // would not add it.
    for (int c = 0; c < count; ++c)
        if (!header.cascades[c].valid && firstValid >= 0)
            header.shading.worldToShadow[c] = header.shading.worldToShadow[firstValid];
}

// Runs on a worker, or inline without a job queue, and works on the header alone. With no casters
// the views stay unset; RenderShadowmap makes the same test and returns before it would read them.
void PrepareJob(void* userData)
{
    ProfilerAutoSample sample(&gPrepareJobMarker);
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(userData);
    ExtractCasters(header);
    if (header.casters.empty())
        return;
    PrepareLightViews(header);
}

// The most views a map is drawn from: a point light's six cube faces.
const int kMaxShadowViews = 6;

// Everything the device's drawing job owns: for each view of the map (a cube face, a cascade,
// the spot's one view) its draws over the header's nodes, sorted, one range of draws per view.
struct ShadowRenderJobData
{
    struct Draw
    {
        // Sorted in ascending order: material state in the high half, depth in the low half.
        uint64_t key;
        uint32_t pass;
        uint32_t caster;
    };
    // Holds one reference, dropped at the end of ShadowRenderJob.
    ShadowMapJobHeader* header;
    ShaderPassContext context;
    const RenderingEvents* events;
    int lightInstanceID;
    dynamic_array<Draw> draws{kMemTempAlloc};
    size_t viewStart[kMaxShadowViews + 1] = {};      // view v draws draws[viewStart[v] .. viewStart[v + 1])
    bool doubledBias = false;
    float normalBiasFactor = 1.0f;
};

// Draws one view's range in sorted order and merges neighbours that need the same state. A null
// visible array draws the whole range; otherwise it is indexed by caster and hides those outside
// the view.
void DrawCasters(ShadowRenderJobData& data, int view, const bool* visible)
{
    ShadowMapJobHeader& header = *data.header;
    BatchRenderer batch(header.nodes);
    const ShadowCasterPass* previous = nullptr;
    float previousFade = 0.0f;
    const ChannelAssigns* channels = nullptr;
    // Puts the device at the fade that previousFade claims. The loop applies a fade only when it
    // changes, so a leftover value would otherwise stay in force for the first casters with a fade
    // of 0.
    ApplyLODFade(0.0f, data.context);
    for (size_t d = data.viewStart[view]; d < data.viewStart[view + 1]; ++d)
    {
        const ShadowRenderJobData::Draw& draw = data.draws[d];
        const ShadowCasterRecord& caster = header.casters[draw.caster];
        if (visible != nullptr && !visible[draw.caster])
            continue;
        const ShadowCasterPass& pass = header.passes[draw.pass];
        // Compares the materials themselves and not the sort key, so two materials with the same
        // hash cost an extra state change but never draw with each other's state.
        const bool reuse = previous != nullptr && previous->material == pass.material && previous->shader == pass.shader &&
                           previous->subShader == pass.subShader && LODFadeEquals(previousFade, caster.lodFade);
        if (!reuse)
        {
            // The nodes collected so far belong to the old state and have to be drawn before the
            // fade or the pass changes.
            batch.Flush();
            if (!LODFadeEquals(previousFade, caster.lodFade))
                ApplyLODFade(caster.lodFade, data.context);
            int passIndex = 0;
            Tintforge::Pass* casterPass = pass.shader->GetShadowCasterPass(pass.subShader, passIndex);
            channels = pass.material->SetPassFast(casterPass, data.context, pass.shader, passIndex, true);
            previous = &pass;
            previousFade = caster.lodFade;
        }
        // A pass that could not be set gives no channels. The null is kept across reused draws, so
        // the whole run with that state is skipped.
        if (channels != nullptr)
        {
            const RenderNode& node = header.nodes.GetNode(caster.nodeIndex);
            batch.Add(caster.nodeIndex, header.nodes.GetSubsetIndices(node)[pass.materialIndex], *channels);
        }
    }
    // The last run has no state change after it to flush it, and it must go out before the fade is
    // reset.
    batch.Flush();
    ApplyLODFade(0.0f, data.context);
    // the GPU time of the view's casters
    gpu_time_sample();
}

// Sets colour and depth to 1, the far end of the range, so a texel no caster covers shadows
// nothing.
void ClearMap(GfxDevice& device)
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kGfxClearAll, white, 1.0f, 0);
}

// Draws the whole map on the device's side and owns its data: the last lines drop the header
// reference and free the data. The matrices and viewport found on entry are put back, since the
// device is shared with whatever is drawn next.
void ShadowRenderJob(void* userData)
{
    ShadowRenderJobData* data = static_cast<ShadowRenderJobData*>(userData);
    ShadowMapJobHeader& header = *data->header;
    ProfilerAutoSample sample(&gRenderJobMarker);
    // where the drawing runs (the render thread, or inline without one)
    const ShadowGPUSectionScope section;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const ShadowParamIndices& p = ShadowMapParamIndices();
    const Matrix4x4f savedView = device.GetViewMatrix(), savedProjection = device.GetProjectionMatrix();
    const RectInt savedViewport = device.GetViewport();
    // Applied to point and spot lights; the directional branch derives its bias from the
    // projection instead.
    const float biasScale = data->doubledBias ? 2.0f : 1.0f;
    if (header.lightType == kLightPoint)
    {
        ProfilerAutoSample kind(&gRenderJobPointMarker);
        // With the reciprocal of the range in w, a distance becomes a fraction by one
        // multiplication: for a range of 20, w is 0.05 and a distance of 10 gives 0.5.
        values.SetVectorParam(p.lightPositionRange, Vector4f(header.lightPosition, 1.0f / header.range));
        values.SetVectorParam(p.lightPosition, Vector4f(header.lightPosition, 1.0f));
        values.SetVectorParam(p.shadowBias, Vector4f(header.bias * biasScale, 0.0f, 0.0f, 0.0f));
        dynamic_array<bool> visible(kMemTempAlloc);
        visible.resize_initialized(header.casters.size(), false);
        for (int f = 0; f < 6; ++f)
        {
            RenderTexture::SetActive(header.texture, 0, CubemapFace(f));
            ClearMap(device);
            // The light's command buffers run once per map, not per face, with the first face
            // bound and cleared. The matrices are set afterwards, so whatever the buffers leave
            // behind does not reach the casters.
            if (f == 0 && data->events != nullptr)
                data->events->ExecuteCommandBuffers(kBeforeShadowMap, data->context, kLightEventMarkers, data->lightInstanceID);
            device.SetViewMatrix(header.faceView[f]);
            device.SetProjectionMatrix(header.faceProjection[f]);
            Matrix4x4f clip = header.faceProjection[f];
            clip *= header.faceView[f];
            Plane planes[6];
            ExtractCullingPlanes(clip, planes);
            // Tests just the first four planes of the face. A caster that straddles faces is
            // visible in several and is drawn into each.
            for (size_t i = 0; i < header.casters.size(); ++i)
                visible[i] = IntersectAABBPlaneBounds(header.casters[i].bounds, planes, 4);
            DrawCasters(*data, f, visible.data());
        }
    }
    else if (header.lightType == kLightDirectional)
    {
        ProfilerAutoSample kind(&gRenderJobDirMarker);
        // A w of 0 marks a direction, where point and spot lights pass a position with a w of 1.
        values.SetVectorParam(p.lightPosition, Vector4f(header.lightDirection, 0.0f));
        RenderTexture::SetActive(header.texture);
        ClearMap(device);
        if (data->events != nullptr)
            data->events->ExecuteCommandBuffers(kBeforeShadowMap, data->context, kLightEventMarkers, data->lightInstanceID);
        for (int c = 0; c < header.shading.cascadeCount; ++c)
        {
            const ShadowCascade& cascade = header.cascades[c];
            // The tile of an invalid cascade keeps its cleared value.
            if (!cascade.valid)
                continue;
            device.SetViewMatrix(cascade.view);
            device.SetProjectionMatrix(cascade.projection);
            // An orthographic projection has -2 / (far - near) here, so this turns a bias in world
            // units into clip depth: a bias of 0.05 over a depth of 20 becomes 0.005.
            const float depthBias = -cascade.projection.Get(2, 2) * header.bias;
            // The normal offset grows with the larger side of a texel, as coarser texels need a
            // larger shift to clear their own surface.
            values.SetVectorParam(p.shadowBias, Vector4f(depthBias, 1.0f, std::max(cascade.texelWidth, cascade.texelHeight) * data->normalBiasFactor, 0.0f));
            RectInt tile(header.tileWidth * (c % header.columns), header.tileHeight * (c / header.columns), header.tileWidth, header.tileHeight);
            // A single cascade has no neighbours, so a border of one texel is left undrawn. It
            // keeps the cleared value, and lookups clamped to the map's edge find no shadow there.
            if (header.shading.cascadeCount == 1)
                tile = RectInt(tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2);
            device.SetViewport(tile);
            DrawCasters(*data, c, nullptr);
        }
    }
    else
    {
        ProfilerAutoSample kind(&gRenderJobSpotMarker);
        values.SetVectorParam(p.lightPosition, Vector4f(header.lightPosition, 1.0f));
        RenderTexture::SetActive(header.texture);
        ClearMap(device);
        if (data->events != nullptr)
            data->events->ExecuteCommandBuffers(kBeforeShadowMap, data->context, kLightEventMarkers, data->lightInstanceID);
        device.SetViewMatrix(header.spotView);
        device.SetProjectionMatrix(header.spotProjection);
        values.SetVectorParam(p.shadowBias, Vector4f(header.bias * biasScale, 0.0f, 0.0f, 0.0f));
        DrawCasters(*data, 0, nullptr);
    }
    // Still before the restore, so these command buffers find the map bound and the light's last
    // matrices set.
    if (data->events != nullptr)
        data->events->ExecuteCommandBuffers(kAfterShadowMap, data->context, kLightEventMarkers, data->lightInstanceID);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewport(savedViewport);
    // May free the header right here, on the drawing thread, if the caller has already dropped its
    // reference.
    DestroyShadowMapJobHeader(data->header);
    delete data;
}

// Depth of the caster's centre in the map, 14 bits.
uint32_t QuantisedDepth(const Matrix4x4f& worldToShadow, const Vector3f& centre)
{
    // The clamp is needed because a caster's centre can lie outside the view's depth range even
    // when part of it is inside. A w of zero counts as depth 0, and a depth of 0.5 gives 8191.
    const Vector4f p = worldToShadow.MultiplyVector4(Vector4f(centre.x, centre.y, centre.z, 1.0f));
    float depth = p.w != 0.0f ? p.z / p.w : 0.0f;
    depth = std::min(1.0f, std::max(0.0f, depth));
    return uint32_t(depth * 16383.0f);
}
}

ShadowMapJobHeader::ShadowMapJobHeader() : casters(kMemTempJobAlloc), passes(kMemTempJobAlloc), nodeFades(kMemTempJobAlloc)
{
}

// The preparation job writes into this object, so it has to finish before any member goes away.
ShadowMapJobHeader::~ShadowMapJobHeader()
{
    if (!fence.IsNull())
        SyncJobFence(fence);
    nodes.Cleanup();
    ReleaseShadowCasterCulling(culling);
}

// Null is accepted. The acquire-release order makes the thread that drops the last reference see
// what the other one wrote before it deletes the header.
void DestroyShadowMapJobHeader(ShadowMapJobHeader* header)
{
    if (header != nullptr && header->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete header;
}

// Needs a count of 1, 2 or 4 and room for count + 1 values in both arrays. Fractions run from 0 at
// the near plane to 1 at far. Without quality settings, four cascades between 1 and 16 split at 1,
// 2, 4, 8 and 16, each twice as far out as the one before.
void CalculateCascadeSplits(float* fractions, int cascadeCount, float near, float far, float* distances)
{
    const QualitySetting* quality = GetShadowQuality();
    fractions[0] = 0.0f;
    fractions[cascadeCount] = 1.0f;
    if (cascadeCount == 2)
        fractions[1] = quality != nullptr ? quality->shadowCascade2Split : 1.0f / 3.0f;
    else if (cascadeCount == 4)
    {
        const Vector3f split = quality != nullptr ? quality->shadowCascade4Split : Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
        fractions[1] = split.x;
        fractions[2] = split.y;
        fractions[3] = split.z;
    }
    // The two ends are assigned and not computed, so rounding cannot leave a gap at the near or
    // far end.
    distances[0] = near;
    for (int i = 1; i < cascadeCount; ++i)
        distances[i] = near + fractions[i] * (far - near);
    distances[cascadeCount] = far;
}

// Picks the map's side from the pixels the light covers on screen, rounded up to a power of two
// and halved by shift. The limits depend on the light type, on whether the device has at least 480
// MB of video memory, and on its largest texture.
int CalculateShadowMapSize(const ActiveLight& light, const ShadowCameraCullData& data, int shift)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool large = caps.videoMemoryMB >= 480.0f;
    int upper, base, lower;
    // where the light lights the view (the whole of it for a directional light)
    const Rectf& rect = light.screenRect;
    switch (light.type)
    {
    case kLightSpot:
        // A spot light covering 960 pixels asks for 1920, which rounds up to 2048.
        upper = std::min(large ? 2048 : 1024, caps.maxRenderTextureSize);
        base = int(2.0f * std::max(rect.width * data.pixelWidth, rect.height * data.pixelHeight));
        lower = 16;
        break;
    case kLightDirectional:
        upper = std::min(large ? 4096 : 2048, caps.maxRenderTextureSize);
        // A screen 1920 wide asks for 7296, which rounds up to 8192. The shift comes before the
        // limit, so a shift of 1 still fills a limit of 4096 and a shift of 3 gives 1024.
        base = int(float(int(std::max(data.pixelWidth, data.pixelHeight))) * 3.8f);
        lower = 32;
        break;
    case kLightPoint:
        upper = std::min(large ? 1024 : 512, caps.maxCubeMapSize);
        base = int(std::max(rect.width * data.pixelWidth, rect.height * data.pixelHeight));
        lower = 16;
        break;
    default:
        return 128;
    }
    int size = NextPowerOfTwo(std::max(base, 1)) >> std::max(0, shift);
    return std::min(upper, std::max(lower, size));
}

// Fits an orthographic view along the light around one slice of the camera frustum. Stable fit
// wraps the slice in a sphere, while close fit takes its extent across the light. False means the
// cascade has nothing to draw, and the caller records that in valid.
bool CalculateCascadeMatrices(const ShadowMapJobHeader& header, int cascadeIndex, int tileWidth, int tileHeight, ShadowCascade& out)
{
    out = ShadowCascade();
    if (IsEmpty(header.casterBoundsInRegion) || tileWidth <= 0 || tileHeight <= 0)
        return false;
    const ShadowCameraCullData& data = header.cullData;
    const bool stable = GetShadowProjection() == kShadowProjStableFit;
    const float near = data.projectionNear, far = data.projectionFar;
    float a = 1.0f;
    if (stable)
    {
        // For a perspective camera this solves where the corner ray of the frustum leaves a sphere
        // that is centred v times the shadow distance ahead and reaches exactly to that distance.
        // L is the length of the corner ray per unit of depth. At 90 degrees and aspect 1, v is
        // 0.2, L is 1.73 and a is about 0.52, so with a shadow distance of 100 the cascades end at
        // a depth of about 52.
        Matrix4x4f projection;
        data.camera->GetImplicitProjectionMatrix(near, far, header.fieldOfView, header.aspect, projection);
        projection.Invert_Full();
        Vector3f farCorner;
        projection.PerspectiveMultiplyPoint3(Vector3f(1.0f, 1.0f, 1.0f), farCorner);
        const float L = Magnitude(farCorner) / far;
        const float v = data.orthographic ? 0.4f : 0.4f * std::min(1.0f, std::max(0.0f, 1.0f - header.fieldOfView / 180.0f));
        a = (std::sqrt((1.0f - v) * (1.0f - v) * L * L - v * v * L * L + v * v) + v) / (L * L);
    }
    // The part of the camera's depth range that receives shadows: near 1, far 101 and a distance
    // of 51 with a = 1 give 0.5. Nothing is left when the shadows end at or before the near plane.
    const float m = (a * data.shadowDistance - near) / (far - near);
    if (m <= 1e-5f)
        return false;
    // Split fractions are relative to the shadowed part, so they are scaled to the full depth
    // range. With the same numbers a split of 0.2 becomes 0.1, which is a distance of 11.
    const float f0 = header.splitFractions[cascadeIndex] * m, f1 = header.splitFractions[cascadeIndex + 1] * m;
    out.nearDistance = f0 * (far - near) + near;
    out.farDistance = f1 * (far - near) + near;
    // the slice's corners between the camera frustum's near and far corners
    Vector3f corners[8];
    const float cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i)
    {
        Vector3f nearCorner, farCorner;
        data.clipToWorld.PerspectiveMultiplyPoint3(Vector3f(cx[i], cy[i], -1.0f), nearCorner);
        data.clipToWorld.PerspectiveMultiplyPoint3(Vector3f(cx[i], cy[i], 1.0f), farCorner);
        // Depth changes linearly along the straight edge from a near to a far corner, so the same
        // fraction on four edges gives four points of equal depth. Entries 0 to 3 are the slice's
        // near face and 4 to 7 its far face, in matching order.
        corners[i] = nearCorner + (farCorner - nearCorner) * f0;
        corners[i + 4] = nearCorner + (farCorner - nearCorner) * f1;
    }
    const Vector3f right = header.lightToWorld.GetAxisX(), up = header.lightToWorld.GetAxisY(), forward = header.lightToWorld.GetAxisZ();
    // Close fit: only the part of the slice above the receivers (seen along the light) needs the map.
    dynamic_array<Vector3f> clipped(kMemTempAlloc);
    const Vector3f* extentPoints = corners;
    size_t extentCount = 8;
    // When the clip succeeds but leaves no points, no receiver lies in this slice and the cascade
    // is dropped. When it returns false, the eight corners are used unclipped.
    if (!stable && !IsEmpty(header.receiverBounds) && ClipFrustumSliceAgainstExtrudedBox(corners, header.receiverBounds, forward, clipped))
    {
        if (clipped.empty())
            return false;
        extentPoints = clipped.data();
        extentCount = clipped.size();
    }

    // depth range of the casters and receivers along the light
    MinMaxAABB depthBox = header.casterBoundsInRegion;
    // Receivers count too, so that their depth also falls inside the map's range and can be
    // compared.
    if (!IsEmpty(header.receiverBounds))
    {
        depthBox.Encapsulate(header.receiverBounds.m_Min);
        depthBox.Encapsulate(header.receiverBounds.m_Max);
    }
    Vector3f boxCorners[8];
    depthBox.GetCorners(boxCorners);
    float zMin = std::numeric_limits<float>::infinity(), zMax = -zMin;
    for (const Vector3f& c : boxCorners)
    {
        zMin = std::min(zMin, Dot(c, forward));
        zMax = std::max(zMax, Dot(c, forward));
    }
    const float zc = (zMin + zMax) * 0.5f, hz = (zMax - zMin) * 0.5f;

    float cxLight, cyLight, width, height;
    if (stable)
    {
        // The sphere depends on the slice's shape and not on where the camera looks, so the map
        // keeps its scale while the camera turns.
        Vector3f centre = Vector3f::zero;
        for (const Vector3f& c : corners)
            centre += c;
        centre = centre / 8.0f;
        float radius = 0.0f;
        for (const Vector3f& c : corners)
            radius = std::max(radius, Magnitude(c - centre));
        // How far along the view the sphere reaches, but not past the shadow distance.
        out.farDistance = std::min(std::fabs(Dot(centre - data.viewPosition, data.viewDirection)) + radius, data.shadowDistance);
        out.sphereCentre = centre;
        out.sphereRadius = radius;
        cxLight = Dot(centre, right);
        cyLight = Dot(centre, up);
        width = height = 2.0f * radius;
    }
    else
    {
        float xMin = std::numeric_limits<float>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
        for (size_t i = 0; i < extentCount; ++i)
        {
            const Vector3f& c = extentPoints[i];
            xMin = std::min(xMin, Dot(c, right));
            xMax = std::max(xMax, Dot(c, right));
            yMin = std::min(yMin, Dot(c, up));
            yMax = std::max(yMax, Dot(c, up));
        }
        cxLight = (xMin + xMax) * 0.5f;
        cyLight = (yMin + yMax) * 0.5f;
        width = xMax - xMin;
        height = yMax - yMin;
    }
    // Tiles share one texture, so each is widened by ten texels, about five on each side, to keep
    // filtering near its edge from reading the neighbour. A width of 20 on a tile of 1024 grows by
    // about 0.2.
    if (header.shading.cascadeCount >= 2)
    {
        width += width / float(tileWidth) * 10.0f;
        height += height / float(tileHeight) * 10.0f;
    }
    out.texelWidth = width / float(tileWidth);
    out.texelHeight = height / float(tileHeight);
    // Moves the centre to a whole number of texels, so shadow edges do not crawl as the camera
    // moves: with texels of 0.25, a centre of 10.37 becomes 10.25. This holds from frame to frame
    // only while the texel size stays the same, as the stable sphere provides.
    if (out.texelWidth > 0.0f)
        cxLight -= std::fmod(cxLight, out.texelWidth);
    if (out.texelHeight > 0.0f)
        cyLight -= std::fmod(cyLight, out.texelHeight);
    // Placed slightly in front of the depth range. For depths 10 to 30, zc is 20 and hz is 10, so
    // the view sits at 9; the near plane at 1 then falls on 10, and the far plane at 22 falls on
    // 31, just behind the last caster.
    const Vector3f position = right * cxLight + up * cyLight + forward * (zc - hz * 1.1f);

    Matrix4x4f lightMatrix;
    lightMatrix.SetPositionAndOrthoNormalBasis(position, right, up, forward);
    Matrix4x4f view;
    Matrix4x4f::Invert_General3D(lightMatrix, view);
    out.view = FlipZ(view);
    const QualitySetting* quality = GetShadowQuality();
    // Moves the near plane back towards the light, and negative settings are ignored. The near
    // value may drop below zero, which an orthographic projection allows.
    const float offset = quality != nullptr && quality->shadowNearPlaneOffset > 0.0f ? quality->shadowNearPlaneOffset : 0.0f;
    out.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, hz * 0.1f - offset, hz * 2.2f);
    out.worldToShadow = WorldToShadow(out.projection, out.view);
    return true;
}

// Returns a header holding one reference for the caller, to be dropped with
// DestroyShadowMapJobHeader, or null when there is nothing to draw or no map that fits. The
// caller's own reference to the culling is not consumed.
ShadowMapJobHeader* PrepareShadowmap(const ActiveLight& light, ShadowCasterCulling* culling, const ShadowCameraCullData& data,
                                     const MinMaxAABB& receiverBounds)
{
    if (IsEmpty(receiverBounds) || culling == nullptr || light.sharedData == nullptr || data.camera == nullptr)
        return nullptr;
    ProfilerAutoSample sample(&gPrepareMarker, light.sharedData->m_LightInstanceID);
    ShadowMapJobHeader* header = new ShadowMapJobHeader();
    // Kept as a pointer and read again in RenderShadowmap, so the ActiveLight has to live until
    // then.
    header->activeLight = &light;
    header->culling = culling;
    // The header's own reference. The early exits below just delete the header, and its destructor
    // waits for work still running.
    RetainShadowCasterCulling(*culling);
    header->cullData = data;
    header->receiverBounds = receiverBounds;
    header->lightType = light.type;
    // Needs no caster lists, so it runs while the culling jobs may still be busy; the lines after
    // the wait read those lists.
    SetupShadowMapParameters(*header, light, data);
    SyncShadowCasterCulling(*culling);
    // Those told after a culling pass learn the light's casters as they learn what the camera
    // sees: the renderer scene counts a renderer whose shadow falls in view as visible.
    GlobalCallbacks::Get().cullingFinished.Invoke(culling->lists[0], culling->renderers);
    const bool haveCasters = GenerateRenderNodeQueue(*header);
    if (haveCasters)
        InvokeShadowCasterCallbacks(*culling, const_cast<Camera&>(*data.camera));   // read, not changed
    // The casters are render nodes now: the culling's lists are done with.
    ReleaseShadowCasterCulling(header->culling);
    // Cleared so that the destructor does not release the same reference a second time.
    header->culling = nullptr;
    if (!haveCasters)
    {
        delete header;
        return nullptr;
    }
    const int size = CalculateShadowMapSize(light, data, header->shift);
    // The size comes first, then the format, because the memory estimate needs both.
    if (!ChooseFormat(*header, size) || !FitMemoryBudget(*header))
    {
        delete header;
        return nullptr;
    }
    // the light's values, read by the job
    const SharedLightData& source = *light.sharedData;
    const ShadowSettings& shadows = source.m_Shadows;
    header->lightPosition = source.GetWorldPosition();
    header->lightDirection = source.GetForward();
    header->range = source.m_Range;
    header->shadowType = shadows.m_Type;
    header->bias = shadows.m_Bias;
    header->normalBias = shadows.m_NormalBias;
    header->shadowNearPlane = shadows.m_NearPlane;
    header->spotCotangent = source.m_SpotCotangent;
    header->lightToWorld = source.m_LocalToWorld;
    header->worldToLight = source.m_WorldToLocal;
    // Run inline, the job leaves the fence null, which is why the later waits test for that first.
    if (HasJobQueue())
        ScheduleJobWithFence(header->fence, PrepareJob, header);
    else
        PrepareJob(header);
    return header;
}

// Waits for the preparation, then queues the drawing and returns the texture before it has been
// drawn. Returns null without casters or without a texture; the caller keeps its reference to the
// header in either case.
RenderTexture* RenderShadowmap(ShadowMapJobHeader& header, const ShaderPassContext& context)
{
    ProfilerAutoSample sample(&gRenderMarker);
    if (!header.fence.IsNull())
        SyncJobFence(header.fence);
    if (header.casters.empty())
        return nullptr;
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(header.width, header.height, kDepthFormat24,
                                                                    RenderTextureFormat(header.format),
                                                                    header.cube ? uint32_t(RenderBufferManager::kRBCubemap) : 0u,
                                                                    RenderBufferManager::kRWLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Bilinear lookups are used only on the shadow map format, where the device compares before it
    // blends. Blending plain or packed depths would mix distances of different surfaces.
    const bool filtered = header.format == kRTFormatShadowMap &&
                          (caps.forcesShadowMapFiltering ||
                           ((header.cullData.collectsOnScreen || header.shadowType == kShadowsSoft) && !caps.lacksFilteredShadowMaps));
    texture->SetFilterMode(filtered ? kTexFilterBilinear : kTexFilterNearest);
    if (!texture->IsCreated() && !texture->Create())
    {
        // The buffer goes back to its manager, as the caller gets null and could not return it.
        GetRenderBufferManager().ReleaseTempBuffer(texture);
        return nullptr;
    }
    header.texture = texture;

    ShadowRenderJobData* data = new ShadowRenderJobData();
    // Taken before the job is queued, so the job cannot find its header freed. Relaxed order is
    // enough because the caller already holds a reference.
    header.references.fetch_add(1, std::memory_order_relaxed);
    data->header = &header;
    // The job runs later, when the caller's context may have changed, so it gets its own copy.
    data->context.keywords = context.keywords;
    data->context.properties.CopyFrom(context.properties);
    data->context.m_ApplyPassStencil = context.m_ApplyPassStencil;
    // casters draw with the keywords of the map they fill: a cube of distances or depth
    SetShadowsKeywords(data->context, header.lightType, header.shadowType, false, false);
    data->lightInstanceID = header.activeLight->sharedData->m_LightInstanceID;
    data->events = GetLightRenderingEvents(data->lightInstanceID);
    const bool softScreen = header.shadowType == kShadowsSoft && GetGraphicsCaps().shaderCaps >= 30 && header.cullData.collectsOnScreen &&
                            SoftShadowsEnabled();
    // Soft filtering on screen samples over a wider area, so the offset along the normal is
    // enlarged: a setting of 0.4 becomes 1.0.
    data->normalBiasFactor = header.normalBias * (softScreen ? 2.5f : 1.0f);
    data->doubledBias = GetGraphicsCaps().doublesShadowBias;
    // Each view's sort keys on this thread, the depth through the view's own matrix:
    // (two-sided << 31 | material state) high, (node value << 16 | depth) low.
    const int views = header.lightType == kLightPoint ? 6 : header.lightType == kLightDirectional ? header.shading.cascadeCount : 1;
    for (int view = 0; view < views; ++view)
    {
        // Recorded before the validity test, so a skipped cascade still has a start and ends up
        // with an empty range.
        data->viewStart[view] = data->draws.size();
        const bool cascade = header.lightType == kLightDirectional;
        if (cascade && !header.cascades[view].valid)
            continue;
        const Matrix4x4f worldToView = header.lightType == kLightPoint ? WorldToShadow(header.faceProjection[view], header.faceView[view])
                                       : cascade                       ? header.cascades[view].worldToShadow
                                                                       : header.shading.worldToShadow[0];
        for (size_t c = 0; c < header.casters.size(); ++c)
        {
            const ShadowCasterRecord& caster = header.casters[c];
            // A caster gets one set of draws for each cascade its mask names, so one that spans
            // two cascades is listed twice.
            if (cascade && (caster.cascadeMask & (1u << view)) == 0)
                continue;
            const RenderNode& node = header.nodes.GetNode(caster.nodeIndex);
            const uint32_t depth = QuantisedDepth(worldToView, caster.bounds.GetCenter());
            const bool twoSided = node.renderer != nullptr && node.renderer->GetShadowCastingMode() == kShadowCastingTwoSided;
            for (int p = 0; p < caster.passCount; ++p)
            {
                const ShadowCasterPass& pass = header.passes[size_t(caster.firstPass + p)];
                // The top bit puts two-sided casters after the others, and the hash brings equal
                // materials together so that DrawCasters can merge them. Depth decides only
                // between equal high halves, nearest to the light first.
                const uint32_t high = (twoSided ? 0x80000000u : 0u) | (pass.material->GetShadowCasterHash() & 0x7fffffffu);
                data->draws.push_back(ShadowRenderJobData::Draw{(uint64_t(high) << 32) | depth, uint32_t(caster.firstPass + p), uint32_t(c)});
            }
        }
    }
    // Runs to the entry past the last view, because each view ends where the next one starts.
    // Unused views become empty ranges at the end.
    for (int view = views; view <= kMaxShadowViews; ++view)
        data->viewStart[view] = data->draws.size();
    // Sorted on the workers, view by view (each sort waits for the one before); the device's job
    // waits for the last.
    JobFence sorted = kNullJobGroupID;
    // The sorts work in place on pointers into draws, so nothing may be added to the array from
    // here on. The fence is passed along and updated, which leaves it standing for the last sort.
    for (int view = 0; view < views; ++view)
        ParallelSort::Start(sorted, data->draws.begin() + data->viewStart[view], data->draws.begin() + data->viewStart[view + 1],
                            [](const ShadowRenderJobData::Draw& a, const ShadowRenderJobData::Draw& b) { return a.key < b.key; });
    // Hands data over to the job, which deletes it, so it must not be touched after this call.
    GetGfxDevice().ExecuteAsync(ShadowRenderJob, data, sorted);
    return texture;
}
