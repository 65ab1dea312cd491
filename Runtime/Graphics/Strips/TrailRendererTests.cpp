/*
 * Drives trail renderers with explicit times and positions, so point expiry, spacing, ring growth,
 * bounds, strip vertices and batched draws can be checked against exact values. A test makes its
 * trail through the fixture, feeds it with MoveAndUpdate, and then either reads the points back or
 * goes on to Cull and a draw. Cull has to come before the draw, because it builds the geometry
 * that Render and RenderMultiple submit. Drawn results are read from the fixture's recording
 * device.
 */
#include "Runtime/Graphics/Strips/TrailRenderer.h"

#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/TestFixtures/RenderNodeRunSupport.h"
#include "Runtime/Graphics/TestFixtures/StripRendererTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class TrailRendererTest : public StripRendererTest
{
protected:
    // Moves the trail's object and updates the trail at the time.
    static void MoveAndUpdate(TrailRenderer& trail, const Vector3f& position, float now)
    {
        // The position is set first because the update records wherever the transform stands when
        // it runs.
        trail.GetGameObject().QueryComponentTransform()->SetPosition(position);
        trail.UpdateTrail(now);
    }
    static std::vector<Vector3f> PointsOldestFirst(const TrailRenderer& trail)
    {
        dynamic_array<TrailRenderer::Point> points(kMemTempAlloc);
        trail.GetPointsOldestFirst(points);
        std::vector<Vector3f> positions;
        for (const TrailRenderer::Point& p : points)
            positions.push_back(p.position);
        return positions;
    }
    static void Cull(std::vector<TrailRenderer*> trails)
    {
        std::vector<BaseRenderer*> renderers(trails.begin(), trails.end());
        // Identity in both directions makes camera space equal to world space, so the expected
        // vertices can be written in world coordinates.
        TrailRenderer::ScheduleGeometryJobsForMatrices(renderers.data(), static_cast<int>(renderers.size()), Matrix4x4f::identity,
                                                       Matrix4x4f::identity);
    }
};

TEST_P(TrailRendererTest, PointsOlderThanTheLifetimeExpire)
{
    TrailRenderer& trail = MakeRenderer<TrailRenderer>();
    MoveAndUpdate(trail, Vector3f(0, 0, 5), 0);
    MoveAndUpdate(trail, Vector3f(1, 0, 5), 1);
    MoveAndUpdate(trail, Vector3f(2, 0, 5), 2);
    // The points carry times 0, 1 and 2, and the lifetime is the default 5. A point exactly 5 old
    // stays, so 5.0 keeps all three and 6.0 loses only the first; at 6.5 the second is 5.5 old and
    // goes, at 7.5 the third.
    const struct
    {
        float now;
        int remaining;
    } steps[] = {{5.0f, 3}, {6.0f, 2}, {6.5f, 1}, {7.5f, 0}};
    for (const auto& step : steps)
    {
        trail.UpdateTrail(step.now);
        EXPECT_EQ(step.remaining, trail.GetPointCount()) << step.now;
    }
    // a trail without 2 points builds and draws nothing
    MoveAndUpdate(trail, Vector3f(3, 0, 5), 8);
    Cull({&trail});
    trail.Render(0, m_Channels);
    EXPECT_TRUE(m_Device.draws.empty());
}

TEST_P(TrailRendererTest, APointIsAddedOnlyBeyondTheMinimumDistance)
{
    TrailRenderer& trail = MakeRenderer<TrailRenderer>();
    trail.SetMinVertexDistance(0.5f);
    MoveAndUpdate(trail, Vector3f(0, 0, 0), 0);
    // Exactly the minimum distance is not enough; 0.5 has an exact float value, so the comparison
    // has no rounding in it.
    MoveAndUpdate(trail, Vector3f(0.5f, 0, 0), 0.1f);
    EXPECT_EQ(1, trail.GetPointCount());
    // The distance counts from the last recorded point at 0, not from the last position seen: this
    // step is only 0.0001 long and still records.
    MoveAndUpdate(trail, Vector3f(0.5001f, 0, 0), 0.2f);
    EXPECT_EQ(2, trail.GetPointCount());
    // not moved: nothing recorded
    trail.UpdateTrail(0.3f);
    EXPECT_EQ(2, trail.GetPointCount());
}

TEST_P(TrailRendererTest, AFullRingGrowsByOneKeepingTheOrder)
{
    TrailRenderer& trail = MakeRenderer<TrailRenderer>();
    // A lifetime of 10 keeps the first five points alive, so the ring has to grow instead of
    // reusing a slot.
    trail.SetTime(10);
    for (int i = 0; i < 4; ++i)
        MoveAndUpdate(trail, Vector3f(float(i), 0, 0), float(i));
    EXPECT_EQ(4, trail.GetPointCapacity());
    MoveAndUpdate(trail, Vector3f(4, 0, 0), 4);
    EXPECT_EQ(5, trail.GetPointCapacity());
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0)}),
              PointsOldestFirst(trail));
    // after an expiry the ring wraps without growing
    trail.UpdateTrail(10.5f);
    // At 10.5 only the point of time 0 was older than 10, which freed one slot; the new point
    // takes it and the capacity stays at 5.
    MoveAndUpdate(trail, Vector3f(5, 0, 0), 10.6f);
    EXPECT_EQ(5, trail.GetPointCapacity());
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(1, 0, 0), Vector3f(2, 0, 0), Vector3f(3, 0, 0), Vector3f(4, 0, 0), Vector3f(5, 0, 0)}),
              PointsOldestFirst(trail));
}

TEST_P(TrailRendererTest, TheAccumulatedBoundsHoldTheOriginAndNeverShrink)
{
    TrailRenderer& trail = MakeRenderer<TrailRenderer>(Vector3f(100, 0, 0));
    trail.SetStartWidth(2);
    trail.SetEndWidth(1);
    MoveAndUpdate(trail, Vector3f(100, 0, 0), 0);
    MoveAndUpdate(trail, Vector3f(101, 0, 0), 1);
    // The minimum x is 0 and not 99 because the box holds the origin. The other sides lie 1 beyond
    // the points, half the start width of 2, so x ends at 101 + 1 = 102.
    EXPECT_EQ(Vector3f(0, -1, -1), trail.GetAccumulatedBounds().GetMin());
    EXPECT_EQ(Vector3f(102, 1, 1), trail.GetAccumulatedBounds().GetMax());
    trail.UpdateTrail(100);
    EXPECT_EQ(0, trail.GetPointCount());
    EXPECT_EQ(Vector3f(102, 1, 1), trail.GetAccumulatedBounds().GetMax());
    AABB world;
    trail.GetWorldAABB(world);
    // The world box is the accumulated one, so its centre is (0 + 102) / 2 = 51 even with no
    // points left.
    EXPECT_EQ(Vector3f(51, 0, 0), world.GetCenter());
}

TEST_P(TrailRendererTest, TheStripRunsNewestFirstFromStartToEndWidthThroughTheColours)
{
    TrailRenderer& trail = MakeRenderer<TrailRenderer>();
    trail.SetStartWidth(2);
    trail.SetEndWidth(0);
    const ColorRGBA32 colors[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255),
                                   ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255)};
    for (int i = 0; i < 5; ++i)
        trail.SetColor(i, colors[i]);
    MoveAndUpdate(trail, Vector3f(0, 0, 5), 0);
    MoveAndUpdate(trail, Vector3f(1, 0, 5), 0.1f);
    MoveAndUpdate(trail, Vector3f(2, 0, 5), 0.2f);
    Cull({&trail});
    trail.Render(0, m_Channels);
    ASSERT_EQ(1u, m_Device.draws.size());
    const std::vector<StripVertex> v = DrawnVertices(m_Device.draws[0]);
    ASSERT_EQ(6u, v.size());
    const Vector3f centres[3] = {Vector3f(2, 0, 5), Vector3f(1, 0, 5), Vector3f(0, 0, 5)};
    const float halfWidths[3] = {1.0f, 0.5f, 0.0f};
    // Three points sit at 0, 0.5 and 1 of the strip. The middle one falls exactly on colour 2; the
    // oldest blends from colour 3, all 0, towards colour 4, all 255, and comes out as 254.
    const ColorRGBA32 expected[3] = {colors[0], colors[2], ColorRGBA32(254, 254, 254, 254)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(centres[i].x, v[2 * i].position.x) << i;
        // Each point gives two vertices, one per edge. Only the size of the offset is checked, so
        // either edge may come first.
        EXPECT_FLOAT_EQ(halfWidths[i], std::fabs(v[2 * i].position.y)) << i;
        EXPECT_EQ(expected[i], v[2 * i + 1].color) << i;
        EXPECT_FLOAT_EQ(0.5f * i, v[2 * i].uv.x) << i;
    }
}

TEST_P(TrailRendererTest, ARunOfTrailsSkipsTheOneWithASinglePoint)
{
    std::vector<TrailRenderer*> trails;
    for (int t = 0; t < 3; ++t)
    {
        TrailRenderer& trail = MakeRenderer<TrailRenderer>();
        // The trails get 1, 3 and 4 points, so the first one has too few for a strip.
        for (int p = 0; p < (t == 0 ? 1 : 2 + t); ++p)
            MoveAndUpdate(trail, Vector3f(float(p), float(t), 5), 0.1f * p);
        trails.push_back(&trail);
    }
    Cull(trails);
    RenderNodeQueue queue;
    std::vector<uint32_t> nodes;
    for (TrailRenderer* trail : trails)
        nodes.push_back(trail->AddAsRenderNode(queue, -1, -1, 0));
    ASSERT_EQ(&TrailRenderer::RenderMultiple, queue.GetNode(nodes[0]).renderMultipleCallback);
    TrailRenderer::RenderMultiple(queue, TestNodeRun(nodes).run, m_Channels);
    ASSERT_EQ(2u, m_Device.draws.size());
    EXPECT_EQ(6u, m_Device.draws[0].ranges[0].vertexCount);
    EXPECT_EQ(8u, m_Device.draws[1].ranges[0].vertexCount);
    // Both strips share one vertex chunk: the second starts behind the 6 vertices of the first.
    EXPECT_EQ(6u, m_Device.draws[1].ranges[0].firstVertex);
    const std::vector<StripVertex> last = DrawnVertices(m_Device.draws[1]);
    // The mean of the two edge vertices is the centre line, here y = 2 of the last trail.
    EXPECT_FLOAT_EQ(2.0f, (last[0].position.y + last[1].position.y) * 0.5f);
    queue.Cleanup();
}

TEST_P(TrailRendererTest, ClearAndResetForgetThePoints)
{
    TrailRenderer& trail = MakeRenderer<TrailRenderer>();
    EXPECT_EQ(5.0f, trail.GetTime());
    EXPECT_EQ(0.1f, trail.GetMinVertexDistance());
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), trail.GetColor(3));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0), trail.GetColor(4));
    MoveAndUpdate(trail, Vector3f(0, 0, 0), 0);
    MoveAndUpdate(trail, Vector3f(1, 0, 0), 0);
    trail.Clear();
    EXPECT_EQ(0, trail.GetPointCount());
    // Clearing gives up the ring's storage as well, not only the count.
    EXPECT_EQ(0, trail.GetPointCapacity());
    trail.SetColor(5, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(1u, Errors().size());
}

INSTANTIATE_TEST_SUITE_P(Workers, TrailRendererTest, testing::Values(0u, 4u));
}
