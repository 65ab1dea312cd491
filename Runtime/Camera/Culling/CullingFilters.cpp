/*
 * Narrows index lists to the entries that pass frustum, layer, LOD, distance and shadow-caster
 * tests. Range filters test items [first, end) and write their absolute indices to the caller's
 * list; list filters go through CompactList, so one can narrow what another left. An index
 * addresses nodes and boxes alike, so nodes[i] and boxes[i] must describe the same renderer. The
 * rules sit in the single-node predicates, and a change to one reaches the filters that call it.
 */
#include "Runtime/Camera/Culling/CullingFilters.h"

#include "Runtime/Camera/Culling/SceneNode.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PlaneIntersection.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Math/ProcessorFeatures.h"
#include "Runtime/Profiler/Profiler.h"

#include <cmath>

namespace
{
const ProfilerInformation gCullWithoutOcclusionMarker("CullObjectsWithoutUmbra", kProfilerRender);
const ProfilerInformation gPointCastersMarker("Shadows.CullShadowCastersDetailPoint", kProfilerRender);
const ProfilerInformation gSpotCastersMarker("Shadows.CullShadowCastersDetailSpot", kProfilerRender);

// Divides by the length of the normal alone, so that d becomes a distance in world units: (0.1, 0,
// 0, 1) turns into normal (1, 0, 0) and distance 10. A zero normal gives an all-zero plane instead
// of a division by zero.
Plane NormalizedPlane(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    return Plane(Vector3f(a * scale, b * scale, c * scale), d * scale);
}

// The box is not wholly on the negative side of the plane.
bool BoxPassesPlane(const AABB& box, const Vector3f& normal, float distance)
{
    // How far the box reaches from its centre along the normal; the absolute values pick the
    // corner furthest to the positive side.
    const float radius = std::fabs(normal.x) * box.m_Extent.x + std::fabs(normal.y) * box.m_Extent.y +
                         std::fabs(normal.z) * box.m_Extent.z;
    // A box that just touches the plane passes. With normal (0, 0, 1), distance 5 and extent 0.5,
    // a centre at z = -6 gives -6 + 5 + 0.5 = -0.5 and fails.
    return Dot(normal, box.m_Center) + distance + radius >= 0.0f;
}

// Squared distance test with the differences rounded to float and the squares summed in double.
bool IsWithinSphericalDistance(const Vector3f& center, const Vector3f& position, float distance)
{
    const float dx = center.x - position.x, dy = center.y - position.y, dz = center.z - position.z;
    const float squared = static_cast<float>(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz);
    // The limit is rounded to float like the left side, so a centre exactly at the distance
    // compares equal and passes.
    return squared <= static_cast<float>(static_cast<double>(distance) * distance);
}

// Works in place because kept cannot overtake i: a write lands on a slot that has already been
// read. Keeping 6 and 4 of {6, 5, 4} leaves {6, 4} and size 2; slots past the new size hold stale
// values.
template<class Predicate>
void CompactList(IndexList& list, Predicate keep)
{
    int kept = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.size = kept;
}
}

void ExtractCullingPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row i of the matrix is (Get(i, 0), Get(i, 1), Get(i, 2), Get(i, 3)); planes are row 3 ± row k.
    auto row = [&m](int r, int c) { return m.Get(r, c); };
    for (int k = 0; k < 3; ++k)
    {
        // A point is inside when -w <= x <= w, and likewise for y and z, so row 3 plus row k is
        // the lower bound and row 3 minus row k the upper one. The planes lie in whatever space
        // the matrix maps from, which IsBoxOutsideSpotLight relies on.
        planes[k * 2] = NormalizedPlane(row(3, 0) + row(k, 0), row(3, 1) + row(k, 1), row(3, 2) + row(k, 2), row(3, 3) + row(k, 3));
        planes[k * 2 + 1] = NormalizedPlane(row(3, 0) - row(k, 0), row(3, 1) - row(k, 1), row(3, 2) - row(k, 2), row(3, 3) - row(k, 3));
    }
}

// The list must have room for end - first entries, as every box may pass. Its former contents are
// overwritten, and an empty range sets the size to 0.
void FrustumCullBoxRange(const AABB* boxes, int first, int end, const CullingParameters& parameters, IndexList& out)
{
    int kept = 0;
    for (int i = first; i < end; ++i)
        if (IntersectAABBPlaneBoundsSimd(boxes[i], parameters.optimizedPlanes, parameters.optimizedPlaneCount))
            out.indices[kept++] = i;
    out.size = kept;
}

void FrustumCullBoxList(const AABB* boxes, const CullingParameters& parameters, IndexList& list)
{
    ProfilerAutoSample sample(&gCullWithoutOcclusionMarker);
    CompactList(list, [&](int32_t i) { return IntersectAABBPlaneBoundsSimd(boxes[i], parameters.optimizedPlanes, parameters.optimizedPlaneCount); });
}

// Updates the whole byte by read and write, so passes for different bits must not run at the same
// time on the same states. The other bits are kept: with bit 0x02, a passing 0x80 becomes 0x82 and
// a failing 0x82 becomes 0x80.
void CullSpheresAgainstPlanes(const Sphere* spheres, int first, int end, const CullingParameters& parameters, uint8_t* states, uint8_t bit)
{
    for (int i = first; i < end; ++i)
    {
        if (IntersectSpherePlaneBoundsSimd(spheres[i], parameters.optimizedPlanes, parameters.optimizedPlaneCount))
            states[i] = static_cast<uint8_t>(states[i] | bit);
        else
            states[i] = static_cast<uint8_t>(states[i] & ~bit);
    }
}

bool IsNodeVisibleByLayerAndLOD(const SceneNode& node, const SceneCullingParameters& parameters)
{
    // Masking with 31 keeps the shift within the 32-bit mask.
    if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr || node.disable)
        return false;
    // A zero mask means the node is in no LOD group, so it must pass before the LOD data is looked
    // at.
    if (node.lodIndexMask == 0)
        return true;
    // From here on the node depends on a LOD group; when its data is absent or its index out of
    // range it is hidden, not shown.
    if (parameters.lodDataArray == nullptr || node.lodGroupSetIndex >= parameters.lodDataArrayCount)
        return false;
    const LODDataArray& set = parameters.lodDataArray[node.lodGroupSetIndex];
    if (node.lodGroupIndex >= set.count || set.masks == nullptr)
        return false;
    return (set.masks[node.lodGroupIndex] & node.lodIndexMask & 0xFFu) != 0;
}

void FilterNodesByLayerAndLOD(const SceneNode* nodes, int first, int end, const SceneCullingParameters& parameters, IndexList& out)
{
    int kept = 0;
    for (int i = first; i < end; ++i)
        if (IsNodeVisibleByLayerAndLOD(nodes[i], parameters))
            out.indices[kept++] = i;
    out.size = kept;
}

void FilterNodesByLayerLODAndFrustum(const SceneNode* nodes, const AABB* boxes, int first, int end, const SceneCullingParameters& parameters,
                                     IndexList& out)
{
    int kept = 0;
    for (int i = first; i < end; ++i)
        if (IsNodeVisibleByLayerAndLOD(nodes[i], parameters) &&
            IntersectAABBPlaneBoundsSimd(boxes[i], parameters.optimizedPlanes, parameters.optimizedPlaneCount))
            out.indices[kept++] = i;
    out.size = kept;
}

bool IsBoxInsideLayerCullDistance(const SceneNode& node, const AABB& box, const CullingParameters& parameters)
{
    const float distance = parameters.layerFarCullDistances[node.layer & 31];
    switch (parameters.layerCull)
    {
        case kLayerCullPlanar:
            // Only the direction of the sixth culling plane is used; the layer's distance takes
            // the place of its constant. Zero is therefore an ordinary constant here, whereas the
            // spherical mode reads it as no limit.
            return BoxPassesPlane(box, parameters.cullingPlanes[5].m_Normal, distance);
        case kLayerCullSpherical:
            return distance == 0.0f || IsWithinSphericalDistance(box.m_Center, parameters.position, distance);
        default:
            return true;
    }
}

void FilterNodesByLayerCullDistance(const SceneNode* nodes, const AABB* boxes, const CullingParameters& parameters, IndexList& list)
{
    // In the other modes every box would pass, so the list can stay as it is without a walk over
    // it.
    if (parameters.layerCull != kLayerCullPlanar && parameters.layerCull != kLayerCullSpherical)
        return;
    CompactList(list, [&](int32_t i) { return IsBoxInsideLayerCullDistance(nodes[i], boxes[i], parameters); });
}

void FilterNodesByLayerLODAndDistance(const SceneNode* nodes, const AABB* boxes, const SceneCullingParameters& parameters, IndexList& list)
{
    CompactList(list, [&](int32_t i) {
        return IsNodeVisibleByLayerAndLOD(nodes[i], parameters) && IsBoxInsideLayerCullDistance(nodes[i], boxes[i], parameters);
    });
}

bool IsValidShadowCaster(const SceneNode& node, const AABB& box, const ShadowCasterCullContext& context)
{
    // Placeholders and entries waiting for removal are no casters.
    if (node.renderer == nullptr || node.disable)
        return false;
    const BaseRenderer& renderer = *node.renderer;
    if (renderer.GetShadowCastingMode() == kShadowCastingOff)
        return false;
    if (context.excludeLightmapped && renderer.GetLightmapIndex(kStaticLightmap) != kNoLightmap)
        return false;
    if ((context.layerMask & (1u << (node.layer & 31))) == 0)
        return false;
    // Without shadow data there are no layer distances, and the tests above decide alone.
    if (context.shadowCullData == nullptr)
        return true;
    const ShadowCullData& data = *context.shadowCullData;
    const float distance = data.layerCullDistances[node.layer & 31];
    if (distance == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return IsWithinSphericalDistance(box.m_Center, data.eyePosition, distance);
    // The far plane lends its normal, and its own constant is not read. With normal (0, 0, 1),
    // base 10 and layer distance 40, a box at z = -50 with extent 1 gives -50 + 50 + 1 = 1 and
    // passes.
    return BoxPassesPlane(box, data.farPlane.m_Normal, data.baseFarDistance + distance);
}

void FilterShadowCasters(const SceneNode* nodes, const AABB* boxes, const ShadowCasterCullContext& context, IndexList& list)
{
    CompactList(list, [&](int32_t i) { return IsValidShadowCaster(nodes[i], boxes[i], context); });
}

void FilterShadowCastersForPointLight(const SceneNode* nodes, const AABB* boxes, const ShadowCasterCullContext& context, IndexList& list)
{
    ProfilerAutoSample sample(&gPointCastersMarker);
    const float squareRadius = context.lightSphere.m_Radius * context.lightSphere.m_Radius;
    CompactList(list, [&](int32_t i) {
        // The comparison is strict, so a box whose distance equals the radius is dropped, and so
        // is every box when the radius is 0.
        return IsValidShadowCaster(nodes[i], boxes[i], context) && CalculateSqrDistance(context.lightSphere.m_Center, boxes[i]) < squareRadius;
    });
}

void FilterShadowCastersForSpotLight(const SceneNode* nodes, const AABB* boxes, const ShadowCasterCullContext& context, IndexList& list)
{
    ProfilerAutoSample sample(&gSpotCastersMarker);
    CompactList(list, [&](int32_t i) {
        // The caster test must come first: it rules out a null renderer, which the return below
        // dereferences. The world planes then spare most distant boxes the two matrix products.
        if (!IsValidShadowCaster(nodes[i], boxes[i], context) || !IntersectAABBFrustum(boxes[i], context.spotPlanes))
            return false;
        return !IsBoxOutsideSpotLight(context.worldToLight, context.lightProjection, nodes[i].renderer->GetTransformInfoDoNotUpdate());
    });
}

bool IsBoxOutsideSpotLight(const Matrix4x4f& worldToLight, const Matrix4x4f& lightProjection, const TransformInfo& info)
{
    // The first product takes local points to light space, the second takes them on to clip space,
    // so the extracted planes are in the renderer's own space. Its local box can be tested there
    // without growing to fit the world axes, as it would under rotation.
    Matrix4x4f lightToObject, objectToClip;
    if (CPUSupportsSSE())
    {
        MultiplyMatrices4x4Simd(&worldToLight, &info.worldMatrix, &lightToObject);
        MultiplyMatrices4x4Simd(&lightProjection, &lightToObject, &objectToClip);
    }
    else
    {
        MultiplyMatrices4x4(&worldToLight, &info.worldMatrix, &lightToObject);
        MultiplyMatrices4x4(&lightProjection, &lightToObject, &objectToClip);
    }
    Plane planes[6];
    ExtractCullingPlanes(objectToClip, planes);
    return !IntersectAABBFrustum(info.localAABB, planes);
}

bool IsBoxInsideShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (!data.useShadowCullSphere)
        return BoxPassesPlane(box, data.farPlane.m_Normal, data.farPlane.m_Distance);
    const Vector3f offset = box.m_Center - data.shadowCullCenter;
    // A centre inside the sphere settles the matter without the box test. The squared radius is a
    // field of its own and must agree with the radius used below.
    if (Dot(offset, offset) < data.shadowCullSquareRadius)
        return true;
    return IntersectAABBSphere(box, Sphere(data.shadowCullCenter, data.shadowCullRadius));
}
