/*
 * Finds the renderers that can cast a shadow into what a camera sees, for one light at a time, and
 * for a directional light the cascades each of them reaches. SetupShadowCullData gathers the
 * camera's side, StartShadowCasterCulling joins it with a light into culling planes and filters
 * the scene's renderer arrays in jobs, and the lists may be read after SyncShadowCasterCulling.
 * The renderer scene stays closed to additions and removals until the last reference is released.
 * CullDirectionalCascades is a later step that narrows the casters down per cascade.
 */
#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Camera/Culling/SceneSettings.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/Shadows/ShadowShaderSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>

namespace
{
const ProfilerInformation gCullLocalMarker("Shadows.CullLocalLightShadowCasters", kProfilerRender);
const ProfilerInformation gCullDirectionalMarker("Shadows.CullDirectionalShadowCasters", kProfilerRender);
const ProfilerInformation gLocalJobMarker("Shadows.CullShadowCastersLocal", kProfilerRender);
const ProfilerInformation gDirectionalJobMarker("Shadows.CullShadowCastersDirectional", kProfilerRender);
const ProfilerInformation gWithoutOcclusionMarker("Shadows.CullShadowCastersWithoutUmbra", kProfilerRender);
const ProfilerInformation gLocalDetailMarker("Shadows.CullShadowCastersLocalDetail", kProfilerRender);
const ProfilerInformation gDirectionalDetailMarker("Shadows.CullShadowCastersDirectionalDetail", kProfilerRender);
const ProfilerInformation gCombineLocalMarker("Shadows.CombineLocalShadowCasterCullignIndexListsAndDestroy", kProfilerRender);
const ProfilerInformation gCombineDirectionalMarker("Shadows.CombineDirectionalShadowCasterCullignIndexListsAndDestroy", kProfilerRender);
const ProfilerInformation gCascadesMarker("Shadows.CullDirectionalCascades", kProfilerRender);
const ProfilerInformation gCombinedListMarker("Shadows.GenerateCombinedDynamicVisibleList", kProfilerRender);
const ProfilerInformation gCreateCullerMarker("Shadows.CreateUmbraShadowCuller", kProfilerRender);
const ProfilerInformation gOcclusionJobMarker("Shadows.CullShadowCastersDirectionalUmbra", kProfilerRender);

const int kMinCastersPerJob = 4096;
// Sizes the local range array as well as the per-job arrays of CasterCullJobs, so the number of
// ranges made for one list must not exceed it.
const int kMaxRangesPerList = 16;

// These values index kPlaneAxes, the extracted frustum planes and the bits of skipMask, so their
// order has to agree with all three.
enum { kCullPlaneLeft = 0, kCullPlaneRight, kCullPlaneBottom, kCullPlaneTop, kCullPlaneNear, kCullPlaneFar };
// outward clip-space axis of each plane
const Vector3f kPlaneAxes[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, -1, 0),
                                Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
// the side planes in their cyclic order
const int kSideCycle[4] = {kCullPlaneLeft, kCullPlaneBottom, kCullPlaneRight, kCullPlaneTop};

// Takes a clip-space point to world space with the perspective divide. A w too close to zero
// yields the world origin instead of a division that blows up.
Vector3f Unproject(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const Vector4f p = clipToWorld.MultiplyVector4(Vector4f(clip.x, clip.y, clip.z, 1.0f));
    if (std::fabs(p.w) < 1e-7f)
        return Vector3f::zero;
    return Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
}

// A vector shorter than minimum becomes zero instead of being divided by a tiny length, so callers
// can get a zero vector back and not a unit one.
Vector3f SafeNormalize(const Vector3f& v, float minimum)
{
    const float length = Magnitude(v);
    return length < minimum ? Vector3f::zero : v / length;
}

// Collects the planes around the volume in which a caster can shadow the frustum. The normals
// point inwards, so a caster is rejected when it lies wholly behind one of the planes.
struct PlaneBuilder
{
    bool orthographic;
    const Plane* frustum;
    const Matrix4x4f& clipToWorld;
    Vector3f view;
    // Factors that slide the matrix's near and far corners along their view rays. With a far plane
    // of 1000 and a shadow distance of 50, farFraction is 0.05 and the far corners end up at depth
    // 50.
    float nearFraction, farFraction;
    int lightType;
    // The direction the light travels for a directional light, its world position for the other
    // types.
    Vector3f lightVector;
    Plane* out;
    int count = 0;

    bool Full() const { return count >= kMaxShadowCullingPlanes; }
    // Planes beyond the capacity are dropped. That errs on the side of keeping casters, since a
    // missing plane can only let more through.
    void Add(const Plane& plane)
    {
        if (!Full())
            out[count++] = plane;
    }

    // World position of a frustum corner given in clip space. In perspective the scaling is right
    // only if the corner lies on a ray from the view position, which is what IsUsableProjection
    // checks beforehand.
    Vector3f EdgePoint(const Vector3f& clip) const
    {
        Vector3f p = Unproject(clipToWorld, clip);
        if (!orthographic)
            p = view + (p - view) * (clip.z < 0.0f ? nearFraction : farFraction);
        return p;
    }

    // the plane along the edge of planes a and b that keeps the lit side
    void AddEdge(int a, int b)
    {
        const Vector3f axisA = kPlaneAxes[a], axisB = kPlaneAxes[b];
        // For left (-1,0,0) and bottom (0,-1,0) the middle is (-1,-1,0) and the free axis is z, so
        // the edge runs from (-1,-1,-1) to (-1,-1,1) in clip space.
        const Vector3f middle = axisA + axisB;
        // the one axis both planes leave free
        const Vector3f third(std::fabs(middle.x) < 0.5f ? 1.0f : 0.0f, std::fabs(middle.y) < 0.5f ? 1.0f : 0.0f,
                             std::fabs(middle.z) < 0.5f ? 1.0f : 0.0f);
        const Vector3f p1 = EdgePoint(middle - third);
        const Vector3f p2 = EdgePoint(middle + third);
        Vector3f n;
        // The new plane contains the edge and the light's direction, or the edge and the light's
        // position. A directional light that runs along the edge spans no plane with it, so
        // nothing is added then.
        if (lightType == kLightDirectional)
        {
            const Vector3f e = SafeNormalize(p2 - p1, 1e-5f);
            n = Cross(e, lightVector);
            if (Magnitude(n) < 0.001f)
                return;
            n = Normalize(n);
        }
        else
            n = SafeNormalize(Cross(p2 - p1, lightVector - p1), 1e-9f);
        Plane plane(n, -Dot(n, p1));
        // The cross product's sign depends on the edge's direction. The sum of the two inward
        // normals points into the frustum, so a normal against it is turned round, together with
        // its distance.
        if (Dot(n, frustum[a].m_Normal + frustum[b].m_Normal) < 0.0f)
            plane = Plane(-n, -plane.m_Distance);
        Add(plane);
    }
};

// Whether the frustum corners of clipToWorld lie on rays from the view position (a projection
// that is not oblique and not sheared).
bool IsUsableProjection(const Matrix4x4f& clipToWorld, const Vector3f& view, float near, float far)
{
    // The test below divides by near, and a near plane at or behind the eye has no corner that
    // could be scaled out to the far one.
    if (near <= 0.0f)
        return false;
    const Vector3f corners[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    for (const Vector3f& c : corners)
    {
        const Vector3f nearCorner = Unproject(clipToWorld, Vector3f(c.x, c.y, -1.0f));
        const Vector3f farCorner = Unproject(clipToWorld, Vector3f(c.x, c.y, 1.0f));
        const Vector3f scaled = view + (nearCorner - view) * (far / near);
        // Both sides are squared, so 0.01 allows a miss of up to a tenth of the length between the
        // near and far corner.
        if (SqrMagnitude(scaled - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner))
            return false;
    }
    return true;
}

// The frustum of worldToClip with its near plane at near and far plane at far along the view.
void BuildFrustum(const Matrix4x4f& worldToClip, const Vector3f& view, const Vector3f& direction, float near, float far, Plane planes[6])
{
    ExtractCullingPlanes(worldToClip, planes);
    const Vector3f nearNormal = planes[kCullPlaneNear].m_Normal, farNormal = planes[kCullPlaneFar].m_Normal;
    // Only the distances of the two end planes change, so one matrix serves for both the shadow
    // range and the camera's full range. Minus the normal times a point puts the plane through
    // that point, and direction has to be of unit length for near and far to be true distances.
    planes[kCullPlaneNear].m_Distance = -Dot(nearNormal, view + direction * near);
    planes[kCullPlaneFar].m_Distance = -Dot(farNormal, view + direction * far);
}

// One light's caster jobs: every (array, range) pair is one job writing its own slice of the
// array's list; the completion compacts the slices.
struct CasterCullJobs
{
    ShadowCasterCulling* output;
    SceneCullingParameters parameters;
    // A copy, because context keeps a pointer to it while the jobs run. For the same reason this
    // struct must not be copied or moved once the context is filled.
    ShadowCullData cullData;
    ShadowCasterCullContext context;
    int lightType;
    // a directional light of a camera culled through occlusion data: the module's shadow culler
    IUmbra* umbra = nullptr;
    // Made before the range jobs start and destroyed when they are combined. While it is null the
    // range jobs test against the culling planes instead.
    Umbra::ShadowCuller* culler = nullptr;
    // Borrowed from the caller, who has to keep the camera's results alive until the culling is
    // synced.
    const CullResults* results = nullptr;
    Vector3f towardsLight = Vector3f::zero;
    int jobCount = 0;
    int jobArray[kRendererArrayCount * kMaxRangesPerList];
    BlockRange jobRange[kRendererArrayCount * kMaxRangesPerList];
    int32_t jobKept[kRendererArrayCount * kMaxRangesPerList];
};

// Filters one range of one renderer array. The first filter fills the slice with node indices and
// the later ones shrink it in place, so the order matters: the cheap general tests come before
// those specific to the light.
void CullCasterRange(void* userData, unsigned index)
{
    CasterCullJobs& jobs = *static_cast<CasterCullJobs*>(userData);
    const bool directional = jobs.lightType == kLightDirectional;
    ProfilerAutoSample sample(directional ? &gDirectionalJobMarker : &gLocalJobMarker);
    const int array = jobs.jobArray[index];
    const BlockRange& range = jobs.jobRange[index];
    ShadowCasterCulling& out = *jobs.output;
    IndexList slice;
    // The slice begins at the same offset in the list as its nodes do in the array. The ranges do
    // not overlap, so the jobs can write to the shared list without locking.
    slice.indices = out.lists[array].indices + range.startIndex;
    slice.reservedSize = int32_t(range.rangeSize);
    const SceneNode* nodes = out.renderers[array].nodes;
    const AABB* bounds = out.renderers[array].bounds;
    const int first = int(range.startIndex), end = int(range.startIndex + range.rangeSize);
    if (jobs.culler != nullptr)
    {
        ProfilerAutoSample occlusion(&gOcclusionJobMarker);
        // No plane test here, as the culler was given the light's planes when it was created.
        FilterNodesByLayerAndLOD(nodes, first, end, jobs.parameters, slice);
        jobs.umbra->CullShadowCasters(*jobs.culler, bounds, slice.indices, slice.size);
    }
    else
    {
        ProfilerAutoSample plain(&gWithoutOcclusionMarker);
        FilterNodesByLayerLODAndFrustum(nodes, bounds, first, end, jobs.parameters, slice);
    }
    FilterNodesByLayerCullDistance(nodes, bounds, jobs.parameters, slice);
    {
        ProfilerAutoSample detail(directional ? &gDirectionalDetailMarker : &gLocalDetailMarker);
        if (jobs.lightType == kLightPoint)
            FilterShadowCastersForPointLight(nodes, bounds, jobs.context, slice);
        else if (jobs.lightType == kLightSpot)
            FilterShadowCastersForSpotLight(nodes, bounds, jobs.context, slice);
        else
            FilterShadowCasters(nodes, bounds, jobs.context, slice);
    }
    jobs.jobKept[index] = slice.size;
}

// Runs once after the last range job. If the ranges 0 to 4095 and 4096 to 8191 kept 10 and 5
// casters, the second slice moves from 4096 to 10 and the list's size becomes 15. This relies on
// an array's ranges being listed in ascending order.
void CombineCasterRanges(void* userData)
{
    CasterCullJobs* jobs = static_cast<CasterCullJobs*>(userData);
    ProfilerAutoSample sample(jobs->lightType == kLightDirectional ? &gCombineDirectionalMarker : &gCombineLocalMarker);
    ShadowCasterCulling& out = *jobs->output;
    for (int j = 0; j < jobs->jobCount; ++j)
    {
        IndexList& list = out.lists[jobs->jobArray[j]];
        const int32_t* source = list.indices + jobs->jobRange[j].startIndex;
        // A slice that is already in place is skipped, as std::copy must not be given a
        // destination inside its source. Otherwise the destination lies before the source, where a
        // forward copy may overlap.
        if (source != list.indices + list.size)
            std::copy(source, source + jobs->jobKept[j], list.indices + list.size);
        list.size += jobs->jobKept[j];
    }
    if (jobs->culler != nullptr)
        jobs->umbra->DestroyShadowCuller(jobs->culler);
    // The jobs' shared data ends here, so whoever scheduled them must not touch it afterwards.
    delete jobs;
}

// The receivers the camera sees (minimum and maximum of every visible renderer: the static ones
// the occlusion query let through and the others) handed to the module's shadow culler.
void CreateOcclusionShadowCuller(void* userData)
{
    CasterCullJobs& jobs = *static_cast<CasterCullJobs*>(userData);
    dynamic_array<Vector3f> receivers(kMemTempJobAlloc);
    {
        ProfilerAutoSample sample(&gCombinedListMarker);
        receivers.reserve(jobs.results->visibleNodes.size() * 2);
        for (const VisibleNode& node : jobs.results->visibleNodes)
        {
            // Two points per receiver, minimum first, which is why the count handed over below is
            // half the array's size.
            receivers.push_back(node.transformInfo.worldAABB.GetMin());
            receivers.push_back(node.transformInfo.worldAABB.GetMax());
        }
    }
    ProfilerAutoSample sample(&gCreateCullerMarker);
    jobs.culler = jobs.umbra->CreateShadowCuller(receivers.data(), int(receivers.size() / 2), jobs.parameters.cullingPlanes,
                                                 jobs.parameters.cullingPlaneCount, jobs.towardsLight);
}
}

// Shadows never reach past the far plane: a setting of 150 with a far plane at 100 gives 100.
// Without quality settings the distance is 0.
float CalculateCameraShadowDistance(const Camera& camera)
{
    const QualitySetting* quality = GetShadowQuality();
    return std::min(quality != nullptr ? quality->shadowDistance : 0.0f, camera.GetFar());
}

// Returns false for close fit and leaves centre and radius as they were, so the caller has to give
// them usable values first.
bool CalculateShadowSphere(const Camera& camera, float shadowDistance, Vector3f& centre, float& radius)
{
    if (GetShadowProjection() == kShadowProjCloseFit)
        return false;
    CalculateShadowSphere(camera.GetOrthographic(), camera.GetFov(), camera.GetPosition(), -camera.GetCameraToWorldMatrix().GetAxisZ(),
                          shadowDistance, centre, radius);
    return true;
}

void CalculateShadowSphere(bool orthographic, float fieldOfView, const Vector3f& position, const Vector3f& forward, float shadowDistance,
                           Vector3f& centre, float& radius)
{
    // With a field of view of 60 and a distance of 150, a is 0.267: the centre lies 40 ahead and
    // the radius is 110, so the sphere ends exactly at 150 along the view. A wider view pulls the
    // centre back, until at 180 degrees it sits at the camera with the full distance as radius.
    const float a = orthographic ? 0.4f : std::min(1.0f, std::max(0.0f, 1.0f - fieldOfView / 180.0f)) * 0.4f;
    centre = position + SafeNormalize(forward, 1e-5f) * (a * shadowDistance);
    radius = (1.0f - a) * shadowDistance;
}

// Gathers what the lights of one camera share. The data keeps pointers to the camera and to
// results, so both must outlive it.
void SetupShadowCullData(const Camera& camera, const Vector3f& viewPosition, const CullResults& results, ShadowCameraCullData& data)
{
    data = ShadowCameraCullData();
    data.camera = &camera;
    const RectInt pixels = camera.GetScreenViewportRectInt();
    data.pixelWidth = float(pixels.width);
    data.pixelHeight = float(pixels.height);
    data.shadowDistance = CalculateCameraShadowDistance(camera);
    data.viewPosition = viewPosition;
    data.viewDirection = SafeNormalize(-camera.GetCameraToWorldMatrix().GetAxisZ(), 1e-5f);
    data.projectionNear = camera.GetNear();
    data.projectionFar = camera.GetFar();
    data.shadowDistanceOverFar = data.projectionFar > 0.0f ? data.shadowDistance / data.projectionFar : 0.0f;
    data.orthographic = camera.GetOrthographic();
    data.cameraWorldToClip = camera.GetWorldToClipMatrix();
    data.worldToClip = data.cameraWorldToClip;
    data.clipToWorld = data.cameraWorldToClip;
    data.clipToWorld.Invert_Full();
    // An oblique or sheared projection has corners that cannot be slid along rays from the eye, so
    // the planes are built from a plain projection with the camera's field of view and aspect. The
    // camera's real matrix stays in cameraWorldToClip for the caster filters.
    if (!data.orthographic && !IsUsableProjection(data.clipToWorld, viewPosition, data.projectionNear, data.projectionFar))
    {
        Matrix4x4f projection, worldToCamera;
        camera.GetImplicitProjectionMatrix(camera.GetNear(), camera.GetFar(), camera.GetFov(), camera.GetAspect(), projection);
        camera.GetImplicitWorldToCameraMatrix(worldToCamera);
        data.worldToClip = projection;
        data.worldToClip *= worldToCamera;
        data.clipToWorld = data.worldToClip;
        data.clipToWorld.Invert_Full();
    }
    // The two frusta differ in their far plane alone: one ends at the shadow distance, the other
    // at the camera's far plane.
    BuildFrustum(data.worldToClip, viewPosition, data.viewDirection, data.projectionNear, data.shadowDistance, data.shadowFrustum);
    BuildFrustum(data.worldToClip, viewPosition, data.viewDirection, data.projectionNear, data.projectionFar, data.cameraFrustum);

    ShadowCullData& filter = data.filterData;
    filter.eyePosition = viewPosition;
    filter.farPlane = data.shadowFrustum[kCullPlaneFar];
    filter.baseFarDistance = Dot(data.viewDirection, viewPosition);
    const float* distances = camera.GetLayerCullDistances();
    std::copy(distances, distances + 32, filter.layerCullDistances);
    filter.layerCullSpherical = camera.GetLayerCullSpherical();
    // Stands when close fit leaves the radius alone. Its square, 1e30, still fits into a float.
    filter.shadowCullRadius = 1e15f;
    filter.useShadowCullSphere = CalculateShadowSphere(camera, data.shadowDistance, filter.shadowCullCenter, filter.shadowCullRadius);
    filter.shadowCullSquareRadius = filter.shadowCullRadius * filter.shadowCullRadius;

    const int kDepthTexture = 3;
    data.collectsOnScreen =
        UseScreenSpaceShadows() && GetGraphicsCaps().hasShadowSamplers && camera.GetBuiltinRenderTexture(kDepthTexture) != nullptr;
    data.cullResults = &results;
    data.replacementShader = results.replacementShader;
    data.replacementTag = results.replacementTag;
}

// Bounds the frustum extended towards the light and returns the number of planes written. Planes
// the light is on the inner side of are kept, the others are opened up, and each edge between a
// kept and an opened plane gets a plane along the light. For a level camera under a vertical sun
// that gives the bottom plane and four upright planes through its edges, so casters at any height
// above the view remain.
int CalculateShadowCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& viewPosition,
                                 float nearFraction, float farFraction, int lightType, const Vector3f& lightVector, Plane out[kMaxShadowCullingPlanes],
                                 uint32_t skipMask)
{
    Plane planes[6];
    bool facing[6], usable[6];
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = frustum[i];
        usable[i] = true;
        // The normals point inwards, so a negative product means the light leaves the frustum
        // through this plane. Whatever lies beyond it is downstream and cannot cast a shadow back
        // in.
        if (lightType == kLightDirectional)
            facing[i] = Dot(lightVector, planes[i].m_Normal) < 0.0f;
        else
        {
            // The light's signed distance from the plane. Within 0.01 of it, the light and an edge
            // of that plane no longer define a separate plane reliably, so such a plane counts as
            // facing but takes no part in edges.
            const float m = Dot(lightVector, planes[i].m_Normal) + planes[i].m_Distance;
            facing[i] = m > -0.01f;
            usable[i] = !(m > -0.01f && m < 0.01f);
            // Moves the plane outwards until the light lies on it: with m at -0.004 the distance
            // grows by 0.004 and the light's own distance becomes 0.
            if (m > -0.01f && m < 0.0f)
                planes[i].m_Distance -= m;
        }
    }
    PlaneBuilder builder{orthographic, planes, clipToWorld, viewPosition, nearFraction, farFraction, lightType, lightVector, out};
    // The mask leaves out the plane itself, but its facing still counts when the edges are chosen
    // below.
    for (int i = 0; i < 6 && !builder.Full(); ++i)
        if (facing[i] && (skipMask & (1u << i)) == 0)
            builder.Add(planes[i]);
    for (int s = 0; s < 4 && !builder.Full(); ++s)
    {
        const int a = kSideCycle[s], b = kSideCycle[(s + 1) % 4];
        if ((skipMask & (1u << a)) == 0 && facing[a] != facing[b] && usable[a] && usable[b])
            builder.AddEdge(a, b);
    }
    // The near and far planes meet all four sides. A skipped side still forms an edge here, which
    // is how a cascade gets its depth limits without repeating the side planes.
    for (int end : {int(kCullPlaneNear), int(kCullPlaneFar)})
    {
        if ((skipMask & (1u << end)) != 0)
            continue;
        for (int s = 0; s < 4 && !builder.Full(); ++s)
        {
            const int side = kSideCycle[s];
            if (facing[end] != facing[side] && usable[end] && usable[side])
                builder.AddEdge(end, side);
        }
    }
    return builder.count;
}

// Meaningful only after a sync, since the sizes are written when the ranges are combined.
int ShadowCasterCulling::GetCasterCount() const
{
    int total = 0;
    for (const IndexList& list : lists)
        total += list.size;
    return total;
}

// Starts the culling and returns it with one reference for the caller to release. Null means there
// is nothing to cull: no light data, no shadows, no camera results or no renderers.
ShadowCasterCulling* StartShadowCasterCulling(const ActiveLight& active, const ShadowCameraCullData& data)
{
    if (active.sharedData == nullptr || active.shadowType == kShadowsNone || data.cullResults == nullptr)
        return nullptr;
    const bool directional = active.type == kLightDirectional;
    ProfilerAutoSample sample(directional ? &gCullDirectionalMarker : &gCullLocalMarker);
    const SceneCullingParameters& camera = data.cullResults->sceneCullParameters;
    // The scene's own arrays as they are now (scripts may have changed them since the camera
    // culled), held still until the casters' render nodes are made.
    RendererCullData arrays[kRendererArrayCount];
    std::copy(camera.renderers, camera.renderers + kRendererArrayCount, arrays);
    RendererScene* scene = GetRendererScenePtr();
    if (scene != nullptr)
    {
        arrays[kStaticRenderers] = scene->GetStaticRendererArray();
        arrays[kDynamicRenderers] = scene->GetDynamicRendererArray();
    }
    int total = 0;
    for (const RendererCullData& array : arrays)
        total += array.rendererCount;
    // Leaves before anything is allocated or the scene is blocked, so there is nothing to undo.
    if (total == 0)
        return nullptr;

    CasterCullJobs* jobs = new CasterCullJobs();
    jobs->parameters = camera;
    jobs->lightType = active.type;
    jobs->cullData = data.filterData;
    Plane planes[kMaxShadowCullingPlanes];
    const Vector3f lightVector = directional ? active.sharedData->GetForward() : active.sharedData->GetWorldPosition();
    // The shadow frustum starts at the camera's own near plane, hence the factor 1, while its far
    // corners are pulled in from the far plane to the shadow distance.
    const int planeCount = CalculateShadowCullingPlanes(data.orthographic, data.shadowFrustum, data.clipToWorld, data.viewPosition, 1.0f,
                                                        data.shadowDistanceOverFar, active.type, lightVector, planes, 0);
    // Replaces the camera's planes in the copied parameters. With the camera's planes, a caster
    // outside the view whose shadow falls into it would be lost.
    jobs->parameters.SetCullingPlanes(planes, planeCount);
    jobs->parameters.worldToClipMatrix = data.cameraWorldToClip;
    jobs->parameters.position = data.viewPosition;
    ShadowCasterCullContext& context = jobs->context;
    context.shadowCullData = &jobs->cullData;
    context.excludeLightmapped = active.bakeKind == 1;
    // A caster's layer has to be in both masks: 0b0110 for the camera and 0b0011 for the light
    // leave 0b0010.
    context.layerMask = camera.cullingMask & active.cullingMask;
    context.lightSphere = Sphere(active.position, active.range);
    context.worldToLight = active.worldToLight;
    context.lightProjection = active.spotProjection;
    Matrix4x4f spotClip = active.spotProjection;
    spotClip *= active.worldToLight;
    ExtractCullingPlanes(spotClip, context.spotPlanes);

    ShadowCasterCulling* output = new ShadowCasterCulling();
    jobs->output = output;
    if (scene != nullptr)
    {
        scene->SetPreventAddRemoveRenderer(true);
        // Remembered so that the last release lifts the block only if it was set here.
        output->preventsSceneChanges = true;
    }
    for (int a = 0; a < kRendererArrayCount; ++a)
    {
        const RendererCullData& array = arrays[a];
        output->renderers[a] = array;
        // Room for the whole array even though few may survive, because each job writes at the
        // offset of its nodes before the lists are compacted.
        AllocateIndexList(output->lists[a], array.rendererCount);
        if (array.rendererCount == 0)
            continue;
        BlockRange ranges[kMaxRangesPerList];
        const int count = ConfigureBlockRanges(ranges, array.rendererCount, kMinCastersPerJob);
        for (int r = 0; r < count; ++r)
        {
            jobs->jobArray[jobs->jobCount] = a;
            jobs->jobRange[jobs->jobCount] = ranges[r];
            ++jobs->jobCount;
        }
    }
    IUmbra* umbra = SceneSettings::GetUmbra();
    // Needs the module and a camera that was itself culled through occlusion, since the visible
    // nodes serve as the receivers. Spot and point lights always go by the planes.
    const bool occlusion = directional && umbra != nullptr && data.cullResults->cullingOutput.useUmbraOcclusionCulling;
    if (occlusion)
    {
        jobs->umbra = umbra;
        jobs->results = data.cullResults;
        jobs->towardsLight = -lightVector;
    }
    if (HasJobQueue())
    {
        // Stays null without occlusion, so the range jobs then wait for nothing.
        JobFence culler = kNullJobGroupID;
        if (occlusion)
            ScheduleJobWithFence(culler, CreateOcclusionShadowCuller, jobs);
        // From here on jobs belongs to the combining step, which may already have deleted it by
        // the time this call returns.
        ScheduleForEachJobWithFenceDepends(output->fence, CullCasterRange, jobs, jobs->jobCount, culler, CombineCasterRanges);
        ClearJobFence(culler);
    }
    else
    {
        // Without a job queue the same steps run in the same order on this thread, and the
        // output's fence stays null.
        if (occlusion)
            CreateOcclusionShadowCuller(jobs);
        for (int j = 0; j < jobs->jobCount; ++j)
            CullCasterRange(jobs, unsigned(j));
        CombineCasterRanges(jobs);
    }
    return output;
}

void SyncShadowCasterCulling(ShadowCasterCulling& culling)
{
    if (!culling.fence.IsNull())
        SyncJobFence(culling.fence);
}

// The caller must already hold a reference, so the count cannot reach zero meanwhile and relaxed
// ordering is enough.
void RetainShadowCasterCulling(ShadowCasterCulling& culling)
{
    culling.references.fetch_add(1, std::memory_order_relaxed);
}

// Accepts null. The subtraction returns the count before it, so 1 marks the last holder, who frees
// everything; the ordering lets that thread see what the other holders did before they let go.
void ReleaseShadowCasterCulling(ShadowCasterCulling* culling)
{
    if (culling == nullptr || culling->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The jobs may still be writing to the lists, so they have to finish before the memory goes
    // and before the scene may change its arrays.
    SyncShadowCasterCulling(*culling);
    for (IndexList& list : culling->lists)
        DeallocateIndexList(list);
    if (culling->preventsSceneChanges)
        if (RendererScene* scene = GetRendererScenePtr())
            scene->SetPreventAddRemoveRenderer(false);
    delete culling;
}

// Sets each caster's cascadeMask, bit c standing for cascade c. With close fit and a single
// cascade it returns early and leaves the masks untouched.
void CullDirectionalCascades(ShadowCasterCascades* casters, int casterCount, const ShadowCascadeBounds* cascades, int cascadeCount,
                             const Matrix4x4f& lightMatrix, const Vector3f& lightDirection, const ShadowCameraCullData& data)
{
    ProfilerAutoSample sample(&gCascadesMarker);
    const bool stable = GetShadowProjection() == kShadowProjStableFit;
    if (!stable && cascadeCount == 1)
        return;
    const Vector3f axisX = lightMatrix.GetAxisX(), axisY = lightMatrix.GetAxisY();
    Plane planes[kMaxShadowCascades][kMaxShadowCullingPlanes];
    int planeCounts[kMaxShadowCascades] = {};
    float centreX[kMaxShadowCascades], centreY[kMaxShadowCascades];
    for (int c = 0; c < cascadeCount; ++c)
    {
        if (!cascades[c].valid)
            continue;
        // Centres are compared in the plane across the light only, because a caster can be any
        // distance up the light and still shadow the sphere.
        centreX[c] = Dot(cascades[c].sphereCentre, axisX);
        centreY[c] = Dot(cascades[c].sphereCentre, axisY);
        if (cascadeCount < 2)
            continue;
        Plane frustum[6];
        std::copy(data.shadowFrustum, data.shadowFrustum + 6, frustum);
        frustum[kCullPlaneNear].m_Distance += cascades[c].nearDistance - data.projectionNear;
        frustum[kCullPlaneFar].m_Distance += cascades[c].farDistance - data.shadowDistance;
        // The side planes were already applied when the casters were culled for the whole shadow
        // range, so a cascade adds just its limits in depth. The first cascade's near end and the
        // last one's far end need no plane of their own either.
        uint32_t skip = (1u << kCullPlaneLeft) | (1u << kCullPlaneRight) | (1u << kCullPlaneBottom) | (1u << kCullPlaneTop);
        if (c == 0)
            skip |= 1u << kCullPlaneNear;
        if (c == cascadeCount - 1)
            skip |= 1u << kCullPlaneFar;
        // The factors slide the camera's corners to the cascade's depths: for a cascade from 10 to
        // 30 with near 0.3 and far 1000 they are 33.3 and 0.03.
        planeCounts[c] = CalculateShadowCullingPlanes(data.orthographic, frustum, data.clipToWorld, data.viewPosition,
                                                      cascades[c].nearDistance / data.projectionNear, cascades[c].farDistance / data.projectionFar,
                                                      kLightDirectional, lightDirection, planes[c], skip);
    }
    for (int i = 0; i < casterCount; ++i)
    {
        ShadowCasterCascades& caster = casters[i];
        // Starts with every cascade set, 15 for four of them, and the tests below clear bits. An
        // invalid cascade is skipped by both tests, so its bit stays set.
        caster.cascadeMask = (1u << cascadeCount) - 1u;
        if (stable)
        {
            const float x = Dot(caster.bounds.m_Center, axisX), y = Dot(caster.bounds.m_Center, axisY);
            // The half diagonal of the box, the radius of a sphere that encloses it however the
            // light is turned.
            const float r = Magnitude(caster.bounds.m_Extent);
            for (int c = 0; c < cascadeCount; ++c)
            {
                if (!cascades[c].valid)
                    continue;
                // With a cascade radius of 20 and a caster radius of 3, offsets of 20 and 12 give
                // 544 against 529, so the caster misses that cascade.
                const float dx = x - centreX[c], dy = y - centreY[c], reach = cascades[c].sphereRadius + r;
                if (dx * dx + dy * dy > reach * reach)
                    caster.cascadeMask &= ~(1u << c);
            }
        }
        if (cascadeCount < 2)
            continue;
        // Tests only cascades that the sphere test left set, against planes that were filled in
        // above for valid cascades.
        for (int c = 0; c < cascadeCount; ++c)
            if (cascades[c].valid && (caster.cascadeMask & (1u << c)) != 0 && !IntersectAABBPlaneBounds(caster.bounds, planes[c], planeCounts[c]))
                caster.cascadeMask &= ~(1u << c);
    }
}
