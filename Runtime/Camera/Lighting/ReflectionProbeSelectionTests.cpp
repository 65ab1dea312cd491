// How much of a renderer's box lies in a probe's box, the order of candidate probes and the
// weight of the best of two, with values worked by hand from the boxes' edges.

#include "Runtime/Camera/Lighting/ReflectionProbeSelection.h"

#include <gtest/gtest.h>

namespace
{
// Runs the probe selection functions on boxes given as centre and half edges, mostly in tables
// whose rows carry the expected result and a label printed on failure. Overlap and containment
// come first, then the blend weights that depend on them. The tests share only a constant renderer
// box of volume 1, so a volume shared with it is directly its share.
AABB Box(float cx, float cy, float cz, float ex, float ey, float ez)
{
    return AABB(Vector3f(cx, cy, cz), Vector3f(ex, ey, ez));
}

const AABB kUnitRenderer = Box(0, 0, 0, 0.5f, 0.5f, 0.5f);     // volume 1
}

TEST(ReflectionProbeSelection, TheSharedVolumeIsTheOverlapsEdgesMultiplied)
{
    struct Case { const char* what; AABB a, b; float volume; };
    // Touching boxes share an edge of 0, and the product is raised to 1e-5 to keep contact
    // distinct from the -1 of separation. Half along x: -1..1 meets 0.5..2.5 over 0.5, times 2 and
    // 2 gives 2. One separated axis is enough for -1.
    const Case cases[] = {
        {"apart", Box(0, 0, 0, 1, 1, 1), Box(3, 0, 0, 1, 1, 1), -1.0f},
        {"touching faces", Box(0, 0, 0, 1, 1, 1), Box(2, 0, 0, 1, 1, 1), 1e-5f},
        {"half along x", Box(0, 0, 0, 1, 1, 1), Box(1.5f, 0, 0, 1, 1, 1), 0.5f * 2 * 2},
        {"one inside the other", Box(0, 0, 0, 4, 4, 4), Box(1, 1, 1, 0.5f, 0.25f, 1), 1 * 0.5f * 2},
        {"apart on z only", Box(0, 0, 0, 1, 1, 1), Box(0, 0, -2.5f, 1, 1, 0.4f), -1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.volume, CalculateIntersectionVolume(c.a, c.b)) << c.what;
        // Swapping the boxes must not change the volume.
        EXPECT_FLOAT_EQ(c.volume, CalculateIntersectionVolume(c.b, c.a)) << c.what;
    }
}

TEST(ReflectionProbeSelection, ContainmentCountsTheFaces)
{
    const AABB outer = Box(0, 0, 0, 1, 1, 1);
    EXPECT_TRUE(ProbeBoxContains(outer, outer));
    // Spans 0..1 on x, so its face lies on the outer one; the next box spans 0.1..1.1 and sticks
    // out.
    EXPECT_TRUE(ProbeBoxContains(outer, Box(0.5f, 0, 0, 0.5f, 1, 1)));
    EXPECT_FALSE(ProbeBoxContains(outer, Box(0.6f, 0, 0, 0.5f, 1, 1)));
    EXPECT_FALSE(ProbeBoxContains(Box(0.5f, 0, 0, 0.5f, 1, 1), outer));
}

TEST(ReflectionProbeSelection, TheBestProbesWeightFollowsImportanceAndContainment)
{
    // First box from x = -0.1 on: 0.6 of the renderer; second up to x = 0.2: 0.7 of it.
    const AABB first = Box(1.0f, 0, 0, 1.1f, 1, 1);
    const AABB second = Box(-0.8f, 0, 0, 1.0f, 1, 1);
    // A small box inside the renderer's right half (0.125 of it) and a large one around everything.
    const AABB small = Box(0.25f, 0, 0, 0.25f, 0.25f, 0.25f);
    const AABB large = Box(0, 0, 0, 5, 5, 5);
    struct Case { const char* what; AABB a; int ia; const AABB* b; int ib; int usage; float weight; };
    // Equal importance without containment divides by the sum of the shares: 0.6 / 1.3, about
    // 0.46. With containment the inner probe keeps its share and the outer one gets the rest, so
    // large weighs 0.875 against small.
    const Case cases[] = {
        {"second less important: the first's share", first, 2, &second, 1, 1, 0.6f},
        {"second more important: what the second leaves", first, 1, &second, 2, 1, 1.0f - 0.7f},
        {"equal, apart: shares of the two", first, 1, &second, 1, 1, 0.6f / (0.6f + 0.7f)},
        {"equal, first inside the second: the first's share", small, 1, &large, 1, 1, 0.125f},
        {"equal, second inside the first: what the second leaves", large, 1, &small, 1, 1, 1.0f - 0.125f},
        {"alone, blending with the sky: its share", first, 1, nullptr, -1, 2, 0.6f},
        {"alone, covering more than the renderer: clamped", large, 1, nullptr, -1, 2, 1.0f},
        {"alone, blending probes: all of it", first, 1, nullptr, -1, 1, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.weight, CalculateProbeBlendWeight(kUnitRenderer, c.a, c.ia, c.b, c.ib, c.usage), 1e-6f) << c.what;
}

TEST(ReflectionProbeSelection, ASecondProbeOutOfReachLeavesTheFirstAsIfAlone)
{
    const AABB first = Box(1.0f, 0, 0, 1.1f, 1, 1);
    const AABB far = Box(9, 9, 9, 1, 1, 1);
    // The far box spans 8..10 and misses the renderer, so neither its equal importance here nor
    // the higher one below takes weight from the first.
    EXPECT_NEAR(0.6f, CalculateProbeBlendWeight(kUnitRenderer, first, 1, &far, 1, 2), 1e-6f);
    EXPECT_EQ(1.0f, CalculateProbeBlendWeight(kUnitRenderer, first, 1, &far, 5, 1));
}

TEST(ReflectionProbeSelection, CandidatesGoByImportanceThenShareThenNearness)
{
    const Vector3f renderer(0, 0, 0);
    struct Case { const char* what; ProbeCandidate a, b; bool aFirst; };
    // Shares 0.500 and 0.502 differ by 0.002, whose square 4e-6 is below 1e-5, so distance
    // decides. Shares 0.5 and 0.4 give 0.01 and settle it before distance counts.
    const Case cases[] = {
        {"more important", {0, 0.1f, 3, Vector3f(9, 0, 0)}, {1, 0.9f, 2, Vector3f(0, 0, 0)}, true},
        {"less important", {0, 0.9f, 1, Vector3f(0, 0, 0)}, {1, 0.1f, 2, Vector3f(9, 0, 0)}, false},
        {"larger share", {0, 0.5f, 1, Vector3f(9, 0, 0)}, {1, 0.4f, 1, Vector3f(0, 0, 0)}, true},
        {"shares within the tolerance: nearer", {0, 0.500f, 1, Vector3f(3, 0, 0)}, {1, 0.502f, 1, Vector3f(1, 0, 0)}, false},
        {"shares within the tolerance: nearer first", {0, 0.502f, 1, Vector3f(1, 0, 0)}, {1, 0.500f, 1, Vector3f(0, 2, 0)}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.aFirst, ProbeCandidateBefore(c.a, c.b, renderer)) << c.what;
}
