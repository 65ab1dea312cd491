// The splash logo's animation table, colours, receiving planes and camera matrices.

#include "Runtime/Misc/SplashScreenLogo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

// 84 distinct values with lowest 0 and highest 83 can only be each point once, which is what the
// set's size and two ends prove.
TEST(SplashScreenLogo, EveryCornerIsListedOnceAndTheLastFrameIsFlat)
{
    const int* indices = GetSplashLogoIndices();
    std::set<int> listed(indices, indices + kSplashLogoCorners);
    EXPECT_EQ(size_t(kSplashLogoCorners), listed.size());
    EXPECT_EQ(0, *listed.begin());
    EXPECT_EQ(kSplashLogoCorners - 1, *listed.rbegin());
    const Vector3f* last = GetSplashLogoKeyFrame(kSplashLogoKeyFrames - 1);
    // Exact comparison is possible because the last frame is stored without any scatter
    // arithmetic.
    for (int i = 0; i < kSplashLogoCorners; ++i)
        EXPECT_EQ(0.0f, last[i].z) << i;
    const Vector3f* first = GetSplashLogoKeyFrame(0);
    int moved = 0;
    for (int i = 0; i < kSplashLogoCorners; ++i)
        moved += first[i].z != 0.0f ? 1 : 0;
    EXPECT_EQ(kSplashLogoCorners, moved) << "the first frame is scattered towards the camera";
}

TEST(SplashScreenLogo, TheCornersBlendKeyFramesTwentyNineAUnitAndHoldTheLast)
{
    Vector3f corners[kSplashLogoCorners];
    const Vector3f* frame0 = GetSplashLogoKeyFrame(0);
    const Vector3f* frame1 = GetSplashLogoKeyFrame(1);
    const Vector3f* last = GetSplashLogoKeyFrame(kSplashLogoKeyFrames - 1);
    CalculateSplashLogoCorners(0.0f, corners);
    // At u = 0 the blend weight is exactly 0, so the key frame comes back unrounded.
    EXPECT_EQ(frame0[5].x, corners[5].x);
    // Position 0.5 lies half-way between frames 0 and 1, so each checked coordinate is their mean.
    CalculateSplashLogoCorners(0.5f / 29.0f, corners);
    for (int i : {0, 40, 83})
    {
        EXPECT_NEAR(0.5f * (frame0[i].x + frame1[i].x), corners[i].x, 1e-3f) << i;
        EXPECT_NEAR(0.5f * (frame0[i].z + frame1[i].z), corners[i].z, 1e-3f) << i;
    }
    // frame 33 is reached at u = 33 / 29 (t = 1.92 s) and held
    for (float u : {33.0f / 29.0f, 1.5f, 4.0f})
    {
        // Times 1.5 and 4 ask for positions 43.5 and 116, far beyond frame 33, and must still give
        // that frame bit for bit.
        CalculateSplashLogoCorners(u, corners);
        for (int i = 0; i < kSplashLogoCorners; ++i)
            ASSERT_EQ(last[i].y, corners[i].y) << u << " " << i;
    }
}

TEST(SplashScreenLogo, TheTintsComeFromTheFixedSeedAndArePaleAndOpaque)
{
    ColorRGBAf colors[kSplashLogoTriangles];
    CalculateSplashLogoColors(colors);
    // The first three draws of the seed 12345678: palette 3 towards 4 by 37 then 235 towards
    // white, 3 towards 2 by 188 then 236, 5 towards 2 by 82 then 237.
    const int expected[3][4] = {{238, 251, 247, 255}, {250, 239, 244, 255}, {251, 239, 245, 255}};
    // The red of triangle 0, traced: 25 + (230 x 37 >> 8) = 58, then 58 + (197 x 235 >> 8) = 238.
    // Three triangles take twelve draws, so a changed draw order shows up here.
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_FLOAT_EQ(expected[t][0] / 255.0f, colors[t].r) << t;
        EXPECT_FLOAT_EQ(expected[t][1] / 255.0f, colors[t].g) << t;
        EXPECT_FLOAT_EQ(expected[t][2] / 255.0f, colors[t].b) << t;
        EXPECT_FLOAT_EQ(1.0f, colors[t].a) << t;
    }
    ColorRGBAf again[kSplashLogoTriangles];
    // Each call seeds a generator of its own, so a second call must not continue the first one's
    // sequence.
    CalculateSplashLogoColors(again);
    for (int t = 0; t < kSplashLogoTriangles; ++t)
    {
        EXPECT_EQ(colors[t].r, again[t].r) << t;
        // The palest weight allowed, 230, takes a channel of 0 to 229, and 229 / 255 = 0.898 sits
        // just above this bound.
        EXPECT_GE(colors[t].r, 0.89f) << t;
        EXPECT_GE(colors[t].g, 0.89f) << t;
        EXPECT_GE(colors[t].b, 0.89f) << t;
    }
}

// In the first case the sides are 3, 4 and 5, so Heron's formula gives the root of 6 x 3 x 2 x 1 =
// 36, and the lowest z of 2 adds 0.4.
TEST(SplashScreenLogo, ATrianglesKeyIsEightTenthsOfTheRootOfItsAreaAndAFifthOfItsLowestCorner)
{
    // legs 3 and 4: area 6
    EXPECT_NEAR(0.8f * std::sqrt(6.0f) + 0.4f, SplashTriangleSortKey(Vector3f(0, 0, 2), Vector3f(3, 0, 2), Vector3f(0, 4, 2)), 1e-5f);
    // The points lie on one line: sides 1, 1 and 2 make the area 0, leaving 0.2 x -5.
    EXPECT_NEAR(-1.0f, SplashTriangleSortKey(Vector3f(0, 0, -5), Vector3f(1, 0, -5), Vector3f(2, 0, -5)), 1e-5f) << "no area";
}

TEST(SplashScreenLogo, TheSettledLogoIsOneReceivingPlaneAndTheScatteredOneHasAtMostFourAPassAndOne)
{
    Vector3f corners[kSplashLogoCorners];
    // Position 58 is past the last key frame, so these are the settled corners.
    CalculateSplashLogoCorners(2.0f, corners);
    // Three passes leave room for 13 planes, so a single plane comes from the triangles joining it
    // and not from the limit.
    const std::vector<SplashShadowPlane> settled = BuildSplashShadowPlanes(corners, 3);
    ASSERT_EQ(1u, settled.size());
    EXPECT_EQ(size_t(kSplashLogoTriangles), settled[0].triangles.size());
    // Either direction of the normal is accepted; the plane is the same.
    EXPECT_NEAR(1.0f, std::fabs(settled[0].normal.z), 1e-6f);
    EXPECT_NEAR(0.0f, settled[0].distance, 1e-6f);
    EXPECT_FALSE(SplashLogoCastsShadows(settled)) << "one plane holding every triangle shadows none of them";
    std::vector<SplashShadowPlane> partial = settled;
    // The plane count is still 1, so this checks that the number of triangles matters too.
    partial[0].triangles.pop_back();
    EXPECT_TRUE(SplashLogoCastsShadows(partial)) << "a triangle off the plane can be shadowed by it";

    CalculateSplashLogoCorners(0.0f, corners);
    const int* indices = GetSplashLogoIndices();
    for (int passes : {1, 3})
    {
        const std::vector<SplashShadowPlane> planes = BuildSplashShadowPlanes(corners, passes);
        // The upper bound is 5 planes for one pass and 13 for three; the lower bound shows that
        // the scattered triangles nearly fill that room.
        EXPECT_LE(planes.size(), size_t(4 * passes + 1)) << passes;
        EXPECT_GE(planes.size(), size_t(4 * passes)) << "the scattered triangles lie in many planes";
        EXPECT_TRUE(SplashLogoCastsShadows(planes)) << passes;
        std::set<int> members;
        for (const SplashShadowPlane& plane : planes)
        {
            EXPECT_GE(plane.key, planes.back().key) << "made in descending key order";
            for (int t : plane.triangles)
            {
                // insert reports false for a triangle seen before. Triangles missing from every
                // plane are allowed, since the limit can shut some out.
                EXPECT_TRUE(members.insert(t).second) << "triangle " << t << " in two planes";
                for (int j = 0; j < 3; ++j)
                    EXPECT_LE(std::fabs(Dot(plane.normal, corners[indices[3 * t + j]]) + plane.distance), 0.5f);
            }
        }
    }
}

TEST(SplashScreenLogo, TheFirstPlanesCastFullShadowsFadingToNoneAtTheLast)
{
    // Only the keys are set, as the strength is computed from nothing else.
    std::vector<SplashShadowPlane> planes(3);
    planes[0].key = 10.0f;
    planes[1].key = 8.0f;
    planes[2].key = 2.0f;
    // g = 0.95 x 2 + 0.05 x 10 = 2.4, r = 1 / 0.4
    EXPECT_FLOAT_EQ(1.0f, SplashShadowStrength(planes, 0));
    // Key 8 is above g, so the fall-off term is negative and is clamped to 0.
    EXPECT_FLOAT_EQ(1.0f, SplashShadowStrength(planes, 1));
    EXPECT_NEAR(0.0f, SplashShadowStrength(planes, 2), 1e-5f);
    // Only the plane with key 10 remains, making it both the first and the last.
    planes.resize(1);
    EXPECT_FLOAT_EQ(1.0f, SplashShadowStrength(planes, 0)) << "one plane: no fall-off";
}

TEST(SplashScreenLogo, TheCameraStartsCloseAndRolledAndSettlesBackLevel)
{
    Matrix4x4f view, projection;
    CalculateSplashCamera(0.0f, view, projection);
    // d = 220 - 800; roll 0.37 - 0.1 = 0.27 about z applied to (-25, -80, d)
    EXPECT_NEAR(-2.7558f, view.Get(0, 3), 1e-3f);
    // The translation is in column 3. Turning (-25, -80) by 0.27 gives x = -25 cos 0.27 + 80 sin
    // 0.27 = -2.756.
    EXPECT_NEAR(-83.7698f, view.Get(1, 3), 1e-3f);
    EXPECT_NEAR(-580.0f, view.Get(2, 3), 1e-3f);
    // Row 1, column 0 of a rotation about z is the sine of the angle, here sin 0.27.
    EXPECT_NEAR(0.266731f, view.Get(1, 0), 1e-5f);
    // 45 degrees, aspect 1, 100 .. 1000
    EXPECT_NEAR(2.414214f, projection.Get(0, 0), 1e-5f);
    // The scale is 1 / tan(22.5 degrees). The depth terms below are -(1000 + 100) / 900 and -2 x
    // 1000 x 100 / 900.
    EXPECT_NEAR(2.414214f, projection.Get(1, 1), 1e-5f);
    EXPECT_NEAR(-1.222222f, projection.Get(2, 2), 1e-5f);
    EXPECT_NEAR(-222.2222f, projection.Get(2, 3), 1e-3f);

    // d = 220 x 0.275^2.3 - 800 (the time capped at 2.3); the roll has gone below 0 and stays 0
    CalculateSplashCamera(3.0f, view, projection);
    EXPECT_NEAR(-25.0f, view.Get(0, 3), 1e-4f);
    EXPECT_NEAR(-80.0f, view.Get(1, 3), 1e-4f);
    EXPECT_NEAR(-788.705f, view.Get(2, 3), 2e-3f);
    // Exactly 0, because the roll is clamped and not merely small.
    EXPECT_EQ(0.0f, view.Get(1, 0));
}

TEST(SplashScreenLogo, AnAxisAndAngleMakeTheHalfAngleQuaternion)
{
    const Quaternionf q = AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(0.0f, q.x);
    // Using the whole angle by mistake would give sin 1 = 0.841 here in place of 0.479.
    EXPECT_FLOAT_EQ(std::sin(0.5f), q.z);
    EXPECT_FLOAT_EQ(std::cos(0.5f), q.w);
}

// The light by the formulas: strength 1.5 x sqrt(min(1, 0.6 + 0.3u)), height 200 + 10 (u + 1)^3
// over (45, 80), the mirror image of the fixed place (-45, -80).
TEST(SplashScreenLogo, TheLightStrengthensToOneAndAHalfAndRisesAwayFromTheLogo)
{
    // Time 2 would give 0.6 + 0.6 = 1.2 under the root, so the last two rows check the cap on the
    // strength while the height goes on growing.
    const struct { float u, strength, height; } cases[] = {
        {0.0f, 1.161895f, 210.0f}, {1.0f, 1.423025f, 280.0f}, {2.0f, 1.5f, 470.0f}, {3.04f, 1.5f, 859.3926f}};
    for (const auto& c : cases)
    {
        const SplashLight light = CalculateSplashLight(c.u);
        EXPECT_NEAR(c.strength, light.strength, 1e-5f) << c.u;
        EXPECT_FLOAT_EQ(45.0f, light.place.x);
        EXPECT_FLOAT_EQ(80.0f, light.place.y);
        EXPECT_NEAR(c.height, light.place.z, 1e-3f) << c.u;
    }
}

// The logo stops changing once the camera stops at u = 2.3 (3.375 s): by then the corners hold
// the last frame (u >= 33/29), the tint is white (u >= 1/0.69) and the light full (u >= 4/3).
// The corner farthest from the light, (-119, 200), lies 203.2 from (45, 80) across the plane,
// so at u = 2.3 (height 559.37) it takes 559.37 / 595.13 = 0.94 of the light: ambient 0.063
// plus 1.5 x 0.94 = 1.47 is over full white, and more so as the light rises.
TEST(SplashScreenLogo, TheLogoIsStillOnceTheCameraStopsAndTheLightOverfillsItsFarthestCorner)
{
    // At 1.2 the corners have settled but the tint is not yet white. At 2.0 and 2.28 corners, tint
    // and light strength are all done, so only the camera's stop time holds the answer at false.
    const struct { float u; bool still; } cases[] = {
        {0.0f, false}, {1.2f, false}, {2.0f, false}, {2.28f, false}, {2.3f, true}, {2.32f, true}, {3.04f, true}, {10.0f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.still, IsSplashLogoStill(c.u)) << c.u;
    const SplashLight light = CalculateSplashLight(2.3f);
    // The offsets across the plane are 45 + 119 = 164 and 200 - 80 = 120; with the height they
    // give the distance from the light to that corner.
    const float farthest = std::sqrt(164.0f * 164.0f + 120.0f * 120.0f + light.place.z * light.place.z);
    EXPECT_NEAR(1.47f, kSplashAmbient[0] + light.strength * light.place.z / farthest, 0.01f);
}
