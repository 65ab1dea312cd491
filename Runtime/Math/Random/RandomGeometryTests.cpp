/*
 * Checks the geometry functions over seeds 0 to 199, both for the shape of the result and for how
 * many draws it costs. The draw count is tested by comparing the generator's next output with that
 * of a second generator brought to the expected position from the same seed. A changed number of
 * draws would shift everything drawn afterwards, so it counts as a failure even when the geometry
 * is right.
 */
#include "Runtime/Math/Random/RandomGeometry.h"

#include "Runtime/Math/Random/Rand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kUnitTolerance = 1e-5f;

// The generator after n draws from seed.
Rand AfterDraws(uint32_t seed, int n)
{
    Rand rand(seed);
    for (int i = 0; i < n; ++i)
        rand.Get();
    return rand;
}

float LengthOf(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float LengthOf(const Quaternionf& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }
}

TEST(RandomGeometry, PointsOnTheSphereHaveUnitLengthAndTakeTwoDraws)
{
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        Rand rand(seed);
        EXPECT_NEAR(LengthOf(RandomPointOnUnitSphere(rand)), 1.0f, kUnitTolerance) << seed;
        // The next value matches when exactly two draws were taken, short of a chance repeat.
        EXPECT_EQ(rand.Get(), AfterDraws(seed, 2).Get()) << seed;
    }
}

TEST(RandomGeometry, PointsInsideTheSphereScaleTheSpherePointByTheCubeRootOfTheThirdDraw)
{
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        Rand rand(seed);
        const Vector3f inside = RandomPointInsideUnitSphere(rand);
        // Restarting from the same seed repeats the first two draws, which leaves replay at the
        // third one, the radius draw.
        Rand replay(seed);
        const Vector3f onSphere = RandomPointOnUnitSphere(replay);
        const float scale = std::cbrt(replay.GetFloat());
        EXPECT_NEAR(inside.x, onSphere.x * scale, kUnitTolerance) << seed;
        EXPECT_NEAR(inside.y, onSphere.y * scale, kUnitTolerance) << seed;
        EXPECT_NEAR(inside.z, onSphere.z * scale, kUnitTolerance) << seed;
        EXPECT_EQ(rand.Get(), replay.Get()) << seed;
    }
}

TEST(RandomGeometry, PointsInsideTheCircleLieWithinItAndTakeTwoDraws)
{
    for (uint32_t seed = 0; seed < 200; ++seed)
    {
        Rand rand(seed);
        // Starts outside the circle, at distance of about 2.83, so outputs left unwritten fail the
        // radius check.
        float x = 2.0f, y = 2.0f;
        RandomPointInsideUnitCircle(rand, &x, &y);
        Rand replay(seed);
        // Skips the angle draw; the second draw sets the radius.
        replay.Get();
        const float radius = std::sqrt(replay.GetFloat());
        EXPECT_NEAR(std::sqrt(x * x + y * y), radius, kUnitTolerance) << seed;
        EXPECT_EQ(rand.Get(), replay.Get()) << seed;
    }
}

// Both kinds of rotation are unit quaternions in the hemisphere of non-negative w.
TEST(RandomGeometry, RotationsAreUnitQuaternionsWithNonNegativeW)
{
    // Both functions share a signature, so one loop can check them, each with its own draw count.
    struct Case { const char* name; Quaternionf (*draw)(Rand&); int draws; };
    const Case cases[] = {{"RandomQuaternion", &RandomQuaternion, 4}, {"RandomQuaternionUniform", &RandomQuaternionUniform, 3}};
    for (const Case& c : cases)
    {
        for (uint32_t seed = 0; seed < 200; ++seed)
        {
            Rand rand(seed);
            const Quaternionf q = c.draw(rand);
            EXPECT_NEAR(LengthOf(q), 1.0f, kUnitTolerance) << c.name << " " << seed;
            EXPECT_GE(q.w, 0.0f) << c.name << " " << seed;
            EXPECT_EQ(rand.Get(), AfterDraws(seed, c.draws).Get()) << c.name << " " << seed;
        }
    }
}
