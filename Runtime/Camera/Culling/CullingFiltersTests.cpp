/*
 * Tests the culling filters on small hand-made scenes whose results can be worked out on paper.
 * Most tests build boxes or nodes, run a filter over a list of their indices and compare what Kept
 * returns with the expected indices, order included. Simple predicates are also called directly.
 * The shared cube kCube serves as the frustum in several tests, and the node tests get their
 * renderers from the RendererSceneTest fixture.
 */
#include "Runtime/Camera/Culling/CullingFilters.h"

#include "Runtime/Camera/TestFixtures/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace RendererTests;

namespace
{
// The cube [-10, 10]³ as six inward planes.
const Plane kCube[6] = {Plane(Vector3f(1, 0, 0), 10), Plane(Vector3f(-1, 0, 0), 10), Plane(Vector3f(0, 1, 0), 10),
                        Plane(Vector3f(0, -1, 0), 10), Plane(Vector3f(0, 0, 1), 10), Plane(Vector3f(0, 0, -1), 10)};

// Copies just the first size entries, leaving out the stale tail of a compacted list.
std::vector<int32_t> Kept(const IndexList& list)
{
    return std::vector<int32_t>(list.indices, list.indices + list.size);
}

// Owns the memory that its list points into, for filters that compact in place. Such a filter uses
// the list up, so a test takes a new one for each run.
struct ListStorage
{
    std::vector<int32_t> indices;
    IndexList list;
    explicit ListStorage(std::vector<int32_t> values) : indices(std::move(values))
    {
        // The resize may move the buffer, so it has to come before the pointer is taken.
        indices.resize(indices.size() + 16);
        list.indices = indices.data();
        // The size covers the given values; the 16 spare entries count only towards reservedSize.
        list.size = static_cast<int32_t>(indices.size() - 16);
        list.reservedSize = static_cast<int32_t>(indices.size());
    }
};

TEST(CullingFilters, BoxesAgainstPlanesKeepAllButThoseWhollyBehindOne)
{
    struct Case { Vector3f center; float extent; bool kept; };
    // The sum of centre, plane distance and reach decides: on the right plane 10.5 gives -10.5 +
    // 10 + 1 = 0.5 and stays, while 11.5 gives -0.5 and goes. The touching box comes to exactly 0
    // and stays. The last box has its centre 20 outside but reaches back to z = 5.
    const Case cases[] = {
        {Vector3f(0, 0, 0), 1, true},        // inside
        {Vector3f(20, 0, 0), 1, false},      // far outside
        {Vector3f(10.5f, 0, 0), 1, true},    // straddles the right plane
        {Vector3f(11.5f, 0, 0), 1, false},   // 0.5 beyond it
        {Vector3f(0, -11, 0), 1, true},      // touches the bottom plane
        {Vector3f(0, 0, -12), 1, false},     // beyond the near plane
        {Vector3f(0, 0, 30), 25, true},      // large enough to reach in
    };
    std::vector<AABB> boxes;
    std::vector<int32_t> expected;
    for (const Case& c : cases)
    {
        // The index is the vector's size before the push below, so this must run first.
        if (c.kept)
            expected.push_back(static_cast<int32_t>(boxes.size()));
        boxes.push_back(AABB(c.center, Vector3f(c.extent, c.extent, c.extent)));
    }
    CullingParameters parameters;
    parameters.SetCullingPlanes(kCube, 6);

    std::vector<int32_t> storage(boxes.size());
    IndexList out{storage.data(), 0, static_cast<int32_t>(storage.size())};
    FrustumCullBoxRange(boxes.data(), 0, static_cast<int>(boxes.size()), parameters, out);
    EXPECT_EQ(expected, Kept(out));

    // The descending input shows that the filter keeps the list's order and does not sort: {0, 2,
    // 4, 6} is expected here as {6, 4, 2, 0}.
    ListStorage list({6, 5, 4, 3, 2, 1, 0});
    FrustumCullBoxList(boxes.data(), parameters, list.list);
    EXPECT_EQ((std::vector<int32_t>(expected.rbegin(), expected.rend())), Kept(list.list));
}

TEST(CullingFilters, CustomPlaneCountsBeyondOneGroupTestEveryPlane)
{
    // Seven planes: the cube and x + y <= 5. The seventh sits in a partly used second group.
    Plane planes[7];
    for (int i = 0; i < 6; ++i)
        planes[i] = kCube[i];
    // The factor gives the diagonal normal unit length, and the constant 5 has to be scaled with
    // it to keep the plane at x + y = 5.
    const float s = 1.0f / std::sqrt(2.0f);
    planes[6] = Plane(Vector3f(-s, -s, 0), 5 * s);
    CullingParameters parameters;
    parameters.SetCullingPlanes(planes, 7);
    EXPECT_EQ(7, parameters.cullingPlaneCount);
    // Seven planes are padded to two full groups of four.
    EXPECT_EQ(8, parameters.optimizedPlaneCount);
    // The second box spans 7 to 9 in x and y, inside the cube, so the seventh plane alone can
    // reject it: its lowest x + y is 14, above 5.
    const AABB boxes[] = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(8, 8, 0), Vector3f(1, 1, 1))};
    int32_t storage[2];
    IndexList out{storage, 0, 2};
    FrustumCullBoxRange(boxes, 0, 2, parameters, out);
    EXPECT_EQ(std::vector<int32_t>{0}, Kept(out));
}

TEST(CullingFilters, SpheresSetAndClearTheirStateBit)
{
    CullingParameters parameters;
    parameters.SetCullingPlanes(kCube, 6);
    const Sphere spheres[] = {Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(12, 0, 0), 1), Sphere(Vector3f(10.5f, 0, 0), 1)};
    // The 0x80 stands for a bit of some other pass and must survive. The second state starts with
    // 0x02 set, so that its sphere at x = 12, which is 1 beyond the plane after its radius, shows
    // the bit being cleared.
    uint8_t states[] = {0x80, 0x82, 0x00};
    CullSpheresAgainstPlanes(spheres, 0, 3, parameters, states, 0x02);
    EXPECT_EQ(0x82, states[0]);
    EXPECT_EQ(0x80, states[1]);
    EXPECT_EQ(0x02, states[2]);
}

TEST(CullingFilters, PlanesOfAWorldToClipMatrixAreItsClipVolumeInWorldSpace)
{
    // Scaling by 1/10 maps the cube [-10, 10]³ onto the clip volume.
    Matrix4x4f scale = Matrix4x4f::identity;
    scale.Get(0, 0) = scale.Get(1, 1) = scale.Get(2, 2) = 0.1f;
    Plane planes[6];
    ExtractCullingPlanes(scale, planes);
    // The comparison by index also fixes the order of the planes. Row 3 plus row 0 is (0.1, 0, 0,
    // 1), which normalises to (1, 0, 0) and 10, the first plane of the cube.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(kCube[i].m_Normal.x, planes[i].m_Normal.x, 1e-6f) << i;
        EXPECT_NEAR(kCube[i].m_Normal.y, planes[i].m_Normal.y, 1e-6f) << i;
        EXPECT_NEAR(kCube[i].m_Normal.z, planes[i].m_Normal.z, 1e-6f) << i;
        EXPECT_NEAR(kCube[i].m_Distance, planes[i].m_Distance, 1e-5f) << i;
    }
}

class NodeFilters : public RendererSceneTest
{
protected:
    // The defaults give an enabled node in no LOD group. The set index stays at SceneNode's own
    // default, which has to be 0 for the LOD cases, as they supply a single set.
    SceneNode Node(BaseRenderer* renderer, int layer, uint16_t lodGroup = 0, uint32_t lodMask = 0, bool disable = false)
    {
        SceneNode node;
        node.renderer = renderer;
        node.layer = layer;
        node.lodGroupIndex = lodGroup;
        node.lodIndexMask = lodMask;
        node.disable = disable;
        return node;
    }
};

TEST_F(NodeFilters, TheNodeTestChecksLayerRendererRemovalAndLOD)
{
    BoxRenderer& renderer = MakeRenderer(Vector3f::zero);
    // LOD groups: 0 the disabled group (mask 0), 1 shows level 1, 2 shows level 0.
    const uint8_t masks[] = {0x00, 0x02, 0x01};
    // The node test does not read the fades; they just complete the set.
    const float fades[] = {0, 0, 0};
    LODDataArray set{masks, fades, 3};
    SceneCullingParameters parameters;
    // Every layer but 5 is visible.
    parameters.cullingMask = ~(1u << 5);
    parameters.lodDataArray = &set;
    parameters.lodDataArrayCount = 1;

    struct Case { SceneNode node; bool kept; const char* what; };
    // Group 1 has mask 0x02, so a node mask of 0x02 meets it and 0x05 does not. For group 2, 0x101
    // & 0x01 leaves 1. Group 7 lies past the three entries and hides its node.
    const Case cases[] = {
        {Node(&renderer, 0), true, "plain"},
        {Node(&renderer, 5), false, "layer outside the mask"},
        {Node(nullptr, 0), false, "placeholder"},
        {Node(&renderer, 0, 0, 0, true), false, "removal pending"},
        {Node(&renderer, 0, 0, 0), true, "in no LOD group whatever the data"},
        {Node(&renderer, 0, 1, 0x02), true, "active level"},
        {Node(&renderer, 0, 1, 0x05), false, "inactive levels"},
        {Node(&renderer, 0, 2, 0x101), true, "only the low 8 bits count"},
        {Node(&renderer, 0, 0, 0x01), false, "disabled group"},
        {Node(&renderer, 0, 7, 0x01), false, "group beyond the data"},
    };
    std::vector<SceneNode> nodes;
    std::vector<int32_t> expected;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.kept, IsNodeVisibleByLayerAndLOD(c.node, parameters)) << c.what;
        if (c.kept)
            expected.push_back(static_cast<int32_t>(nodes.size()));
        nodes.push_back(c.node);
    }
    std::vector<int32_t> storage(nodes.size());
    IndexList out{storage.data(), 0, static_cast<int32_t>(storage.size())};
    // The range filter has to agree with the single-node test on the same nodes.
    FilterNodesByLayerAndLOD(nodes.data(), 0, static_cast<int>(nodes.size()), parameters, out);
    EXPECT_EQ(expected, Kept(out));
}

TEST_F(NodeFilters, LayerDistancesArePlanarOrSpherical)
{
    BoxRenderer& renderer = MakeRenderer(Vector3f::zero);
    const SceneNode nodes[] = {Node(&renderer, 0), Node(&renderer, 1), Node(&renderer, 2)};
    // Unit boxes at z = -4, -6 and -100 in front of a camera at the origin looking down -z.
    const AABB boxes[] = {AABB(Vector3f(0, 0, -4), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(0, 0, -6), Vector3f(0.5f, 0.5f, 0.5f)),
                          AABB(Vector3f(0, 0, -100), Vector3f(0.5f, 0.5f, 0.5f))};
    CullingParameters parameters;
    // The sixth plane has constant 0 on purpose: the planar test takes its normal and puts the
    // layer's distance in place of the constant.
    Plane planes[6] = {kCube[0], kCube[1], kCube[2], kCube[3], kCube[4], Plane(Vector3f(0, 0, 1), 0)};
    parameters.SetCullingPlanes(planes, 6);

    struct Case { int mode; float distances[3]; std::vector<int32_t> kept; };
    // In the first planar case the boxes give -4 + 5 + 0.5 = 1.5, -6 + 5 + 0.5 = -0.5 and -100 +
    // 99.6 + 0.5 = 0.1, so the middle one goes; the second case turns all three signs round. The
    // spherical cases ignore the extent: a centre at 4 passes limit 4 and fails 3.9.
    const Case cases[] = {
        {kLayerCullNone, {1, 1, 1}, {0, 1, 2}},
        // planar: the far normal (0, 0, 1) with constant L keeps boxes reaching z >= -L
        {kLayerCullPlanar, {5, 5, 99.6f}, {0, 2}},
        {kLayerCullPlanar, {3, 6, 99.4f}, {1}},
        // spherical: centre within L of the camera; 0 is no limit
        {kLayerCullSpherical, {4, 5.9f, 0}, {0, 2}},
        {kLayerCullSpherical, {3.9f, 6, 99}, {1}},
    };
    for (const Case& c : cases)
    {
        parameters.layerCull = c.mode;
        // Each box has a layer of its own, so one run tries three distances.
        for (int layer = 0; layer < 3; ++layer)
            parameters.layerFarCullDistances[layer] = c.distances[layer];
        ListStorage list({0, 1, 2});
        FilterNodesByLayerCullDistance(nodes, boxes, parameters, list.list);
        EXPECT_EQ(c.kept, Kept(list.list)) << "mode " << c.mode << " distances " << c.distances[0] << " " << c.distances[1];
    }
}

TEST_F(NodeFilters, ShadowCastersSkipPlaceholdersRemovalsAndRenderersThatCastNone)
{
    BoxRenderer& caster = MakeRenderer(Vector3f::zero);
    BoxRenderer& silent = MakeRenderer(Vector3f::zero);
    silent.SetShadowCastingMode(kShadowCastingOff);
    BoxRenderer& lightmapped = MakeRenderer(Vector3f::zero);
    // Any index other than kNoLightmap makes the renderer count as lightmapped.
    lightmapped.SetLightmapIndexInt(3, kStaticLightmap);
    BoxRenderer& twoSided = MakeRenderer(Vector3f::zero);
    twoSided.SetShadowCastingMode(kShadowCastingTwoSided);

    const SceneNode nodes[] = {Node(&caster, 0), Node(&silent, 0), Node(&lightmapped, 0), Node(nullptr, 0), Node(&caster, 0, 0, 0, true),
                               Node(&caster, 4), Node(&twoSided, 0)};
    const AABB boxes[7] = {AABB(Vector3f::zero, Vector3f(1, 1, 1)), AABB(Vector3f::zero, Vector3f(1, 1, 1)),
                           AABB(Vector3f::zero, Vector3f(1, 1, 1)), AABB(Vector3f::zero, Vector3f(1, 1, 1)),
                           AABB(Vector3f::zero, Vector3f(1, 1, 1)), AABB(Vector3f::zero, Vector3f(1, 1, 1)),
                           AABB(Vector3f::zero, Vector3f(1, 1, 1))};
    // The default layer distances are 0, which means no limit, so the first two runs depend on the
    // nodes and renderers alone.
    ShadowCullData data;
    ShadowCasterCullContext context;
    context.shadowCullData = &data;
    context.layerMask = ~(1u << 4);
    {
        ListStorage list({0, 1, 2, 3, 4, 5, 6});
        FilterShadowCasters(nodes, boxes, context, list.list);
        EXPECT_EQ((std::vector<int32_t>{0, 2, 6}), Kept(list.list));
    }
    // Only the lightmapped node 2 should drop out compared with the run above.
    context.excludeLightmapped = true;
    {
        ListStorage list({0, 1, 2, 3, 4, 5, 6});
        FilterShadowCasters(nodes, boxes, context, list.list);
        EXPECT_EQ((std::vector<int32_t>{0, 6}), Kept(list.list));
    }
    // A far box fails only where its layer has a shadow distance.
    const AABB far = AABB(Vector3f(0, 0, -50), Vector3f(1, 1, 1));
    // The checks below build on one another, as each changes one field of the same data. Planar,
    // the box gives -50 + 40 + 1 = -9 and fails; a base distance of 10 lifts that to 1.
    data.farPlane = Plane(Vector3f(0, 0, 1), 0);
    EXPECT_TRUE(IsValidShadowCaster(nodes[0], far, context));
    data.layerCullDistances[0] = 40;
    EXPECT_FALSE(IsValidShadowCaster(nodes[0], far, context));
    data.baseFarDistance = 10;
    EXPECT_TRUE(IsValidShadowCaster(nodes[0], far, context));
    // The spherical test leaves out the base distance, so 50 against a limit of 40 fails again
    // until the limit itself becomes 50, where equality passes.
    data.layerCullSpherical = true;
    EXPECT_FALSE(IsValidShadowCaster(nodes[0], far, context));
    data.layerCullDistances[0] = 50;
    EXPECT_TRUE(IsValidShadowCaster(nodes[0], far, context));
}

TEST_F(NodeFilters, PointLightCastersMustMeetTheLightSphere)
{
    BoxRenderer& caster = MakeRenderer(Vector3f::zero);
    const SceneNode nodes[] = {Node(&caster, 0), Node(&caster, 0), Node(&caster, 0)};
    // The nearest faces lie at x = 2, 5.5 and 4.5 against a radius of 5. The third box stays
    // although its centre is outside the sphere, so the test must measure to the box and not to
    // its centre.
    const AABB boxes[] = {AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(6.5f, 0, 0), Vector3f(1, 1, 1)),
                          AABB(Vector3f(5.5f, 0, 0), Vector3f(1, 1, 1))};
    ShadowCasterCullContext context;
    context.lightSphere = Sphere(Vector3f::zero, 5);
    ListStorage list({0, 1, 2});
    FilterShadowCastersForPointLight(nodes, boxes, context, list.list);
    EXPECT_EQ((std::vector<int32_t>{0, 2}), Kept(list.list));
}

TEST_F(NodeFilters, SpotLightCastersMustMeetTheLightFrustumInTheirOwnSpace)
{
    // Unit boxes at x = 0, 8 and 30; the light's frustum is the cube [-10, 10]³ (a scale of 1/10),
    // its six world planes wide enough for all three.
    BoxRenderer& inside = MakeRenderer(Vector3f(0, 0, 0));
    // The centre is outside the frustum at x = 10, but the near side of the box reaches in.
    BoxRenderer& edge = MakeRenderer(Vector3f(10.4f, 0, 0));
    BoxRenderer& outside = MakeRenderer(Vector3f(30, 0, 0));
    BoxRenderer* renderers[] = {&inside, &edge, &outside};
    SceneNode nodes[3];
    AABB boxes[3];
    for (int i = 0; i < 3; ++i)
    {
        nodes[i] = Node(renderers[i], 0);
        renderers[i]->GetWorldAABB(boxes[i]);
    }
    ShadowCasterCullContext context;
    // At distance 100 the world planes pass all three boxes, so the third can be dropped only by
    // the test in the renderer's own space.
    for (int i = 0; i < 6; ++i)
        context.spotPlanes[i] = Plane(kCube[i].m_Normal, 100);
    context.lightProjection.Get(0, 0) = context.lightProjection.Get(1, 1) = context.lightProjection.Get(2, 2) = 0.1f;
    ListStorage list({0, 1, 2});
    FilterShadowCastersForSpotLight(nodes, boxes, context, list.list);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), Kept(list.list));
    // The world planes still count: with the cube as those too, the edge box stays and the far one goes.
    for (int i = 0; i < 6; ++i)
        context.spotPlanes[i] = kCube[i];
    // A scale of 0.01 widens the light frustum to 100 each way, so now the world planes must do
    // the rejecting.
    context.lightProjection.Get(0, 0) = context.lightProjection.Get(1, 1) = context.lightProjection.Get(2, 2) = 0.01f;
    ListStorage again({0, 1, 2});
    FilterShadowCastersForSpotLight(nodes, boxes, context, again.list);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), Kept(again.list));
}

TEST(CullingFilters, ShadowRangeIsTheCullSphereWhenUsedElseTheFarPlane)
{
    ShadowCullData data;
    data.farPlane = Plane(Vector3f(0, 0, 1), 20);   // keeps z >= -20
    // The box gives -20.5 + 20 + 1 = 0.5 and stays; the next one gives -22 + 20 + 1 = -1 and goes.
    EXPECT_TRUE(IsBoxInsideShadowRange(data, AABB(Vector3f(0, 0, -20.5f), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IsBoxInsideShadowRange(data, AABB(Vector3f(0, 0, -22), Vector3f(1, 1, 1))));
    data.useShadowCullSphere = true;
    data.shadowCullCenter = Vector3f(100, 0, 0);
    data.shadowCullRadius = 10;
    // The square is set by hand because the range test reads it as a separate field.
    data.shadowCullSquareRadius = 100;
    EXPECT_TRUE(IsBoxInsideShadowRange(data, AABB(Vector3f(95, 0, 0), Vector3f(0, 0, 0))));     // centre inside
    // The centre is 12 away, so the quick centre test fails and the box test decides: the nearest
    // face at x = 109 is 9 away, within 10.
    EXPECT_TRUE(IsBoxInsideShadowRange(data, AABB(Vector3f(112, 0, 0), Vector3f(3, 3, 3))));    // reaches in
    // This box would pass the far plane, but its nearest face is 99 from the sphere's centre.
    EXPECT_FALSE(IsBoxInsideShadowRange(data, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1))));     // the far plane no longer counts
}
}
