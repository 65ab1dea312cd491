/*
 * Places particles by hand, builds and draws their renderers on a recording device, and compares
 * the recorded ranges, indices and vertices with numbers worked out beforehand. The draw tests go
 * through BuildAndDraw or DrawOne, which use the fixture's shared view and device, so a change to
 * either carries over to later draws in the same test. The bounds tests skip drawing: they capture
 * the renderer fields, update the bounds and end the update, in that order, before reading the box
 * from the renderer.
 */
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleDrawTestSupport.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <limits>
#include <vector>

namespace
{
// Adds nothing to its base; it gives these tests a suite name of their own, which the
// instantiation at the end refers to.
class ParticleRendererTest : public ParticleDrawTest
{
};

// A run stops at 16384 quads because its 4 x 16384 = 65536 vertices are as many as a 16-bit index
// can reach, the last being 65535. Later runs therefore move the base vertex and start the same
// indices again from 0.
TEST_P(ParticleRendererTest, FortyThousandQuadsDrawInRunsOf16384SharingOneIndexPattern)
{
    std::vector<HandParticle> hand(40000, {Vector3f(0, 0, 5), 0.1f});
    for (size_t i = 0; i < hand.size(); ++i)
        hand[i].position.x = float(i) * 0.001f;
    ParticleSystemRenderer& renderer = MakeRenderer(hand);
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 3u);
    // 40000 particles are two full runs, 32768 quads, and a rest of 7232.
    const uint32_t quads[3] = {16384, 16384, 7232};
    for (int d = 0; d < 3; ++d)
    {
        SCOPED_TRACE(d);
        const DrawBuffersRange& range = draws[size_t(d)].ranges[0];
        EXPECT_EQ(range.vertexCount, 4 * quads[d]);
        EXPECT_EQ(range.indexCount, 6 * quads[d]);
        // the second run's vertices start 16384 x 208 bytes after the first's
        EXPECT_EQ(range.baseVertex * 52, uint32_t(d) * 16384u * 208u);
        // Each run reads the index pattern from its beginning; only the base vertex tells the runs
        // apart.
        EXPECT_EQ(range.firstByte, 0u);
        // the run's first quad is particle d x 16384, of half size 0.05 about x = 0.001 its index
        const std::vector<ParticleBillboardVertex> v = DrawnQuadVertices(draws[size_t(d)]);
        // Stops here when no vertices were recorded, since the next check reads the first one.
        ASSERT_FALSE(v.empty());
        // Run 1 starts at particle 16384, so its first corner is at x = 16.384 - 0.05 = 16.334;
        // run 2 starts at 32.768 - 0.05 = 32.718.
        EXPECT_NEAR(v[0].position.x, float(d) * 16.384f - 0.05f, 1e-4f);
    }
    // the index job wrote one pattern of 16384 quads: 4k, 4k+1, 4k+2, 4k, 4k+2, 4k+3
    const std::vector<uint16_t> indices = DrawnIndices(draws[2]);
    ASSERT_EQ(indices.size(), 6u * 7232u);
    const uint16_t first[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(indices[size_t(i)], first[i]);
    // The last index belongs to quad 7231 of the short run: 4 x 7231 + 3 = 28927.
    EXPECT_EQ(indices.back(), 4 * 7231 + 3);
    // The buffer must hold the pattern for a full run, 6 two-byte indices for each of 16384 quads,
    // or 196608 bytes; a larger one is accepted.
    EXPECT_GE(draws[0].indexBytes.size(), 6u * 16384u * 2u);
}

TEST_P(ParticleRendererTest, ADeviceWithNativeQuadsDrawsTheVerticesWithoutIndices)
{
    GetGraphicsCaps().hasNativeQuad = true;
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(0, 0, 5)}, {Vector3f(1, 0, 5)}});
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].indexBuffer, nullptr);
    EXPECT_EQ(draws[0].ranges[0].topology, kPrimitiveQuads);
    // Two particles give four vertices each, and with native quads no index range goes with them.
    EXPECT_EQ(draws[0].ranges[0].vertexCount, 8u);
    EXPECT_EQ(draws[0].ranges[0].indexCount, 0u);
}

TEST_P(ParticleRendererTest, TwoRenderersShareTheChunkAtTheirOwnOffsets)
{
    ParticleSystemRenderer& first = MakeRenderer({{Vector3f(0, 0, 5)}, {Vector3f(1, 0, 5)}});
    ParticleSystemRenderer& second = MakeRenderer({{Vector3f(0, 3, 5)}});
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&first, &second});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].ranges[0].baseVertex, 0u);
    // The first renderer's two quads take vertices 0 to 7, so the second's begin at 8 in the same
    // chunk.
    EXPECT_EQ(draws[1].ranges[0].baseVertex, 8u);
    EXPECT_EQ(first.GetGeometry().chunk.id, second.GetGeometry().chunk.id);
    // The first corner lies half the particle's size to the left and above: (0, 3) becomes (-0.5,
    // 3.5) at size 1.
    ExpectNear(DrawnQuadVertices(draws[1])[0].position, Vector3f(-0.5f, 3.5f, 5));
}

TEST_P(ParticleRendererTest, SortModesOrderTheDrawnParticles)
{
    struct Case { int mode; float expectedX[4]; };
    // particle x tells it apart: depths 1, 10, 5 and one behind the camera; ages 10, 90, 50, 30
    const Case cases[] = {
        {kSortModeNone, {0, 1, 2, 3}},
        {kSortModeDistance, {1, 2, 0, 3}},         // farthest first, the one behind last
        {kSortModeOldestInFront, {0, 3, 2, 1}},    // youngest first
        {kSortModeYoungestInFront, {1, 2, 3, 0}},  // oldest first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::vector<HandParticle> hand = {{Vector3f(0, 0, 1)}, {Vector3f(1, 0, 10)}, {Vector3f(2, 0, 5)}, {Vector3f(3, 0, -3)}};
        const float ages[4] = {10, 90, 50, 30};
        for (int i = 0; i < 4; ++i)
        {
            hand[size_t(i)].lifetimePercent = ages[i];
            // Size 0 collapses the four corners onto the particle's position, so the x of each
            // quad's first vertex names its particle exactly.
            hand[size_t(i)].size = 0.0f;
        }
        ParticleSystemRenderer& renderer = MakeRenderer(hand);
        renderer.SetSortMode(c.mode);
        const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
        ASSERT_EQ(v.size(), 16u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[size_t(4 * i)].position.x, c.expectedX[i]) << i;
        // the system's own arrays keep the order
        EXPECT_EQ(renderer.GetParticleSystem()->GetParticles().position[0].x, c.expectedX[0]);
    }
}

TEST_P(ParticleRendererTest, DistanceSortingOfALocalSpaceSystemTakesTheEmitterPositionIntoAccount)
{
    // the emitter 20 units in front: local depths -5, -10 and 0 lie at world z 15, 10 and 20
    std::vector<HandParticle> hand = {{Vector3f(0, 0, -5)}, {Vector3f(1, 0, -10)}, {Vector3f(2, 0, 0)}};
    for (HandParticle& p : hand)
        p.size = 0.0f;
    ParticleSystemRenderer& renderer = MakeRenderer(hand, Vector3f(0, 0, 20));
    // 0 selects local space here, so the hand positions count from the emitter: local z 0 is drawn
    // at 20, -5 at 15 and -10 at 10.
    renderer.GetParticleSystem()->SetSimulationSpace(0);
    renderer.SetSortMode(kSortModeDistance);
    const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
    ASSERT_EQ(v.size(), 12u);
    // Each pair is a particle's x, which names it, and its world z, in the expected drawing order
    // from farthest to nearest.
    const float expected[3][2] = {{2, 20}, {0, 15}, {1, 10}};
    for (int i = 0; i < 3; ++i)
        ExpectNear(v[size_t(4 * i)].position, Vector3f(expected[i][0], 0, expected[i][1]));
}

TEST_P(ParticleRendererTest, TheSameViewReusesTheFrameGeometryAnotherViewAndTheNextFrameRebuild)
{
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(0, 0, 5)}});
    BuildAndDraw({&renderer});
    const DynamicVBOChunkHandle built = renderer.GetGeometry().chunk;
    // An id of -1 would mean that nothing was built, and the later comparisons of ids would prove
    // nothing.
    ASSERT_NE(built.id, -1);
    // moved particles are not seen again for the same view in the frame
    renderer.GetParticleSystem()->GetParticles().position[0] = Vector3f(2, 0, 5);
    std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(renderer.GetGeometry().chunk.id, built.id);
    // The corner still comes from the old position x = 0, although the particle has been moved to
    // x = 2.
    ExpectNear(DrawnQuadVertices(draws[0])[0].position, Vector3f(-0.5f, 0.5f, 5));

    // Changing the camera matrix makes it another view, so the rebuild picks up the moved
    // particle: 2 - 0.5 = 1.5.
    m_View.worldToCamera.Translate(Vector3f(0, 0, 1));
    draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(renderer.GetGeometry().chunk.id, built.id);
    ExpectNear(DrawnQuadVertices(draws[0])[0].position, Vector3f(1.5f, 0.5f, 5));

    // a new frame makes the handle stale: nothing is drawn until it is built again
    m_Device.ResetDynamicVBs(AdvanceDynamicVBOFrame());
    // Clears the earlier draws, so that the list shows only what the direct DrawQuads call below
    // adds. BuildAndDraw would not do here, as it builds the geometry first.
    m_Device.draws.clear();
    EXPECT_FALSE(renderer.DrawQuads(m_Channels));
    EXPECT_TRUE(m_Device.draws.empty());
}

TEST_P(ParticleRendererTest, NoParticlesMeshModeAndUnknownModesDrawNothing)
{
    ParticleSystemRenderer& empty = MakeRenderer({});
    ParticleSystemRenderer& mesh = MakeRenderer({{Vector3f(0, 0, 5)}});
    mesh.SetRenderMode(kRenderModeMesh);
    ParticleSystemRenderer& unknown = MakeRenderer({{Vector3f(0, 0, 5)}});
    // 9 stands for a mode the renderer does not know; the setter stores it unchecked.
    unknown.SetRenderMode(9);
    EXPECT_TRUE(BuildAndDraw({&empty, &mesh, &unknown}).empty());
}

TEST_P(ParticleRendererTest, ConsistencyClampsTheSizesAndTheNormalDirection)
{
    struct Case { float minSize, maxSize, normal; float minAfter, maxAfter, normalAfter; };
    // In the first case the maximum 0.2 is raised to the minimum 0.4 and the normal direction cut
    // to 1; in the second the minimum and the normal direction rise to 0 while the maximum 0.3
    // stays.
    const Case cases[] = {{0.4f, 0.2f, 1.5f, 0.4f, 0.4f, 1.0f}, {-1.0f, 0.3f, -2.0f, 0.0f, 0.3f, 0.0f}};
    for (const Case& c : cases)
    {
        ParticleSystemRenderer& renderer = MakeRenderer({});
        renderer.SetMinParticleSize(c.minSize);
        renderer.SetMaxParticleSize(c.maxSize);
        renderer.SetNormalDirection(c.normal);
        const dynamic_array<uint8_t> bytes = WriteStreamed<0>(renderer);
        ParticleSystemRenderer& read = renderer;
        // The same object is written, reset and read back, so the out-of-range values reach
        // CheckConsistency from the bytes and not from the setters.
        read.Reset();
        ReadStreamed<0>(bytes, read);
        read.CheckConsistency();
        EXPECT_EQ(read.GetParams().minParticleSize, c.minAfter);
        EXPECT_EQ(read.GetParams().maxParticleSize, c.maxAfter);
        EXPECT_EQ(read.GetParams().normalDirection, c.normalAfter);
    }
}

TEST_P(ParticleRendererTest, TheWorldBoundsHoldTheParticlesAndTheirQuads)
{
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(1, 0, 5), 2.0f}, {Vector3f(3, 2, 5), 1.0f}});
    ParticleSystem& system = *renderer.GetParticleSystem();
    system.SetStartSize(2.0f);
    CaptureBoundsRendererFields(system);
    UpdateBounds(system);
    EndUpdate(system);
    const AABB& bounds = renderer.GetWorldBounds();
    // x runs from 1 to 3 and y from 0 to 2, with z at 5 for both, which puts the centre at (2, 1,
    // 5).
    ExpectNear(bounds.GetCenter(), Vector3f(2, 1, 5));
    // the positions' half extent (1, 1, 0) grown by the largest start size's margin, 2 x 0.71
    ExpectNear(bounds.GetExtent(), Vector3f(1, 1, 0) + Vector3f(1.42f, 1.42f, 1.42f), 1e-5f);
}

TEST_P(ParticleRendererTest, TheWorldBoundsTakeEachAxisFromWhicheverParticleReachesFurthest)
{
    // Boxes worked by hand from the positions, grown by the start size's margin of 2 x 0.71; a NaN
    // coordinate leaves its axis to the other particles.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { std::vector<Vector3f> positions; Vector3f min, max; };
    // In the first case no particle supplies a whole corner: the minimum takes x from the first, y
    // from the second and z from the third. In the second case the particles with a NaN still
    // count on their other axes, giving y its 5 and its -1. A single particle leaves an empty box,
    // so only the margin remains.
    const Case cases[] = {
        {{Vector3f(-1, 4, 2), Vector3f(3, -2, 7), Vector3f(0.5f, 1, -6), Vector3f(2, 9, 0)}, Vector3f(-1, -2, -6), Vector3f(3, 9, 7)},
        {{Vector3f(1, 1, 1), Vector3f(nan, 5, 1), Vector3f(3, -1, nan)}, Vector3f(1, -1, 1), Vector3f(3, 5, 1)},
        {{Vector3f(-4, -4, -4)}, Vector3f(-4, -4, -4), Vector3f(-4, -4, -4)},
    };
    for (const Case& c : cases)
    {
        std::vector<HandParticle> hand;
        for (const Vector3f& position : c.positions)
            hand.push_back({position, 2.0f});
        ParticleSystemRenderer& renderer = MakeRenderer(hand);
        ParticleSystem& system = *renderer.GetParticleSystem();
        system.SetStartSize(2.0f);
        CaptureBoundsRendererFields(system);
        UpdateBounds(system);
        EndUpdate(system);
        const AABB& bounds = renderer.GetWorldBounds();
        ExpectNear(bounds.GetCenter(), (c.min + c.max) * 0.5f);
        // For the first case the half extent (2, 5.5, 6.5) grows to (3.42, 6.92, 7.92).
        ExpectNear(bounds.GetExtent(), (c.max - c.min) * 0.5f + Vector3f(1.42f, 1.42f, 1.42f), 1e-5f);
    }
}

TEST_P(ParticleRendererTest, TheWorldBoundsHoldQuadsTheSizeModulesGrow)
{
    // Size over lifetime up to 3 and by speed up to 0.5: start size 2 may draw at 3, a margin of
    // 2 x 0.71 x 3 x 0.5 = 2.13.
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(1, 0, 5), 2.0f}, {Vector3f(3, 2, 5), 1.0f}});
    ParticleSystem& system = *renderer.GetParticleSystem();
    system.SetStartSize(2.0f);
    ParticleSystemModules& modules = system.GetModules();
    modules.size.SetEnabled(true);
    modules.size.GetCurve().SetConstant(3.0f);
    modules.sizeBySpeed.SetEnabled(true);
    // The two factors multiply: leaving this one out would double the margin to 4.26, and leaving
    // out the other would shrink it to 0.71.
    modules.sizeBySpeed.GetCurve().SetConstant(0.5f);
    CaptureBoundsRendererFields(system);
    UpdateBounds(system);
    EndUpdate(system);
    ExpectNear(renderer.GetWorldBounds().GetExtent(), Vector3f(1, 1, 0) + Vector3f(2.13f, 2.13f, 2.13f), 1e-5f);
}

// Runs every test above with parameter 0 and again with 2; the expected values are the same for
// both.
INSTANTIATE_TEST_SUITE_P(Workers, ParticleRendererTest, testing::Values(0u, 2u));
}
