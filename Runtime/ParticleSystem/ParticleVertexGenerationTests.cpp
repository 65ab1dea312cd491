#include "Runtime/ParticleSystem/TestFixtures/ParticleDrawTestSupport.h"

#include <cmath>

namespace
{
// The camera at the origin looks down +z, so camera x is world x, camera y world y and the
// camera's own +z axis (towards the viewer) world -z.
class ParticleQuadTest : public ParticleDrawTest
{
};

TEST_P(ParticleQuadTest, ABillboardIsFourCornersOf52BytesAroundTheParticle)
{
    // Size 2 at depth 5, far plane as wide as far: the largest size, 0.5 x 100 x 5 / 100 = 2.5,
    // leaves it; half size 1.
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(1, 2, 5), 2.0f, ColorRGBA32(10, 20, 30, 40)}});
    const std::vector<StorageGfxDevice::Draw> draws = BuildAndDraw({&renderer});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].streams[0].stride, 52u);
    EXPECT_EQ(draws[0].ranges[0].vertexCount, 4u);
    EXPECT_EQ(draws[0].ranges[0].indexCount, 6u);
    const std::vector<ParticleBillboardVertex> v = DrawnQuadVertices(draws[0]);
    ASSERT_EQ(v.size(), 4u);
    const Vector3f corners[4] = {{0, 3, 5}, {2, 3, 5}, {2, 1, 5}, {0, 1, 5}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        ExpectNear(v[k].position, corners[k]);
        // normal direction 1: the camera's +z axis, the bend cos 90 degrees about 0
        ExpectNear(v[k].normal, Vector3f(0, 0, -1));
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v[k]);
        EXPECT_EQ(bytes[24], 10);
        EXPECT_EQ(bytes[25], 20);
        EXPECT_EQ(bytes[26], 30);
        EXPECT_EQ(bytes[27], 40);
        EXPECT_EQ(v[k].uv[0], uv[k][0]);
        EXPECT_EQ(v[k].uv[1], uv[k][1]);
        EXPECT_EQ(v[k].nextFrame[0], uv[k][0]);
        EXPECT_EQ(v[k].nextFrame[1], uv[k][1]);
        EXPECT_EQ(v[k].nextFrame[2], 0.0f);
        EXPECT_EQ(v[k].nextFrame[3], 0.0f);
    }
}

TEST_P(ParticleQuadTest, CornerPlacementByRotationPivotAlignmentAndScale)
{
    const float pi = 3.14159265f;
    struct Case
    {
        const char* name;
        float rotation;
        Vector3f pivot;
        int alignment;
        Vector3f scale;                 // the transform's local scale
        Vector3f corners[4];            // relative to the particle at (0, 0, 5), size 2
    };
    const Case cases[] = {
        {"plain", 0.0f, Vector3f(0, 0, 0), 0, Vector3f(1, 1, 1), {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}},
        // a quarter turn moves the top-left corner to the bottom left (the Euler matrix of (0, 0, pi/2))
        {"quarter turn", pi / 2, Vector3f(0, 0, 0), 0, Vector3f(1, 1, 1), {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}},
        // a pivot of one size up moves the quad 2 units down the quad's y
        {"pivot", 0.0f, Vector3f(0, 1, 0), 0, Vector3f(1, 1, 1), {{-1, -1, 0}, {1, -1, 0}, {1, -3, 0}, {-1, -3, 0}}},
        // a pivot at or below the threshold is ignored
        {"tiny pivot", 0.0f, Vector3f(0, 0.000001f, 0), 0, Vector3f(1, 1, 1), {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}},
        // world alignment: the world xy plane, world y taking the scale's z
        {"world scaled", 0.0f, Vector3f(0, 0, 0), 1, Vector3f(1, 2, 3), {{-1, 3, 0}, {1, 3, 0}, {1, -3, 0}, {-1, -3, 0}}},
        // an unknown alignment faces the camera
        {"alignment 7", 0.0f, Vector3f(0, 0, 0), 7, Vector3f(1, 1, 1), {{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // two particles of one rotation take the uniform path, a third of another the per-particle one
        for (int particles : {2, 3})
        {
            std::vector<HandParticle> hand(size_t(particles), {Vector3f(0, 0, 5), 2.0f});
            for (HandParticle& p : hand)
                p.rotation = c.rotation;
            if (particles == 3)
                hand[2].rotation = 1.0f;
            ParticleSystemRenderer& renderer = MakeRenderer(hand);
            renderer.SetPivot(c.pivot);
            renderer.SetRenderAlignment(c.alignment);
            renderer.SetMaxParticleSize(10.0f);
            renderer.GetGameObject().QueryComponentTransform()->SetLocalScale(c.scale);
            const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
            ASSERT_EQ(v.size(), size_t(4 * particles));
            for (int q = 0; q < 2; ++q)
                for (int k = 0; k < 4; ++k)
                    ExpectNear(v[size_t(4 * q + k)].position, Vector3f(0, 0, 5) + c.corners[k]);
        }
    }
}

TEST_P(ParticleQuadTest, TheSizeLimitsFollowTheViewAndCollapseBehindThePerspectiveCamera)
{
    struct Case { bool orthographic; float minSize, maxSize; float size; float depth; float halfSize; };
    const Case cases[] = {
        // orthographic, far plane 20 wide: no smaller than 2, no larger than 10
        {true, 0.1f, 0.5f, 0.5f, 5.0f, 1.0f},
        {true, 0.1f, 0.5f, 30.0f, 5.0f, 5.0f},
        {true, 0.1f, 0.5f, 4.0f, 5.0f, 2.0f},
        // perspective, as wide as far: at depth 4 the largest size is 0.5 x 4 = 2
        {false, 0.0f, 0.5f, 6.0f, 4.0f, 1.0f},
        // a minimum size behind the camera collapses the quad
        {false, 0.1f, 0.5f, 1.0f, -4.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        m_View.orthographic = c.orthographic;
        m_View.farPlaneLength = c.orthographic ? 20.0f : 100.0f;
        ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(0, 0, c.depth), c.size}});
        renderer.SetMinParticleSize(c.minSize);
        renderer.SetMaxParticleSize(c.maxSize);
        const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
        ASSERT_EQ(v.size(), 4u);
        ExpectNear(v[1].position, Vector3f(c.halfSize, c.halfSize, c.depth));
    }
}

TEST_P(ParticleQuadTest, NormalDirectionZeroBendsTheNormalsToTheCorners)
{
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(0, 0, 5), 2.0f}});
    renderer.SetNormalDirection(0.0f);
    const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
    ASSERT_EQ(v.size(), 4u);
    // 0.70710677 times the unit corner directions: (-0.5, 0.5, 0) for the top-left corner
    const Vector3f normals[4] = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(v[k].normal, normals[k], 1e-6f);
}

TEST_P(ParticleQuadTest, StretchedQuadsRunBackAlongTheSeenVelocity)
{
    // Size 1 at (0, 0, 10) moving along +x at 5, length scale 2: the tail lies 2 units behind
    // (k = 1 x 2 / 5 = 0.4 of the camera-space velocity), the side half a unit across.
    struct Case { float lengthScale, velocityScale, cameraVelocityScale; Vector3f scale; Vector3f corners[4]; };
    const Case cases[] = {
        {2.0f, 0.0f, 0.0f, Vector3f(1, 1, 1), {{0, -0.5f, 10}, {-2, -0.5f, 10}, {-2, 0.5f, 10}, {0, 0.5f, 10}}},
        // half a second of motion: 2.5 units
        {0.0f, 0.5f, 0.0f, Vector3f(1, 1, 1), {{0, -0.5f, 10}, {-2.5f, -0.5f, 10}, {-2.5f, 0.5f, 10}, {0, 0.5f, 10}}},
        // twice the emitter scale: twice as wide, as long
        {2.0f, 0.0f, 0.0f, Vector3f(2, 2, 2), {{0, -1, 10}, {-2, -1, 10}, {-2, 1, 10}, {0, 1, 10}}},
        // the camera moving along with it: no length and no width
        {2.0f, 0.0f, 1.0f, Vector3f(1, 1, 1), {{0, 0, 10}, {0, 0, 10}, {0, 0, 10}, {0, 0, 10}}},
    };
    for (const Case& c : cases)
    {
        HandParticle particle{Vector3f(0, 0, 10), 1.0f};
        particle.velocity = Vector3f(5, 0, 0);
        m_View.velocity = Vector3f(5, 0, 0);
        ParticleSystemRenderer& renderer = MakeRenderer({particle});
        renderer.SetRenderMode(kRenderModeStretched);
        renderer.SetLengthScale(c.lengthScale);
        renderer.SetVelocityScale(c.velocityScale);
        renderer.SetCameraVelocityScale(c.cameraVelocityScale);
        renderer.SetMaxParticleSize(10.0f);
        renderer.GetGameObject().QueryComponentTransform()->SetLocalScale(c.scale);
        const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
        ASSERT_EQ(v.size(), 4u);
        for (int k = 0; k < 4; ++k)
            ExpectNear(v[k].position, c.corners[k]);
    }
}

TEST_P(ParticleQuadTest, AStretchedParticleMovingStraightAwayHasNoWidth)
{
    HandParticle particle{Vector3f(0, 0, 10), 1.0f};
    particle.velocity = Vector3f(0, 0, 5);
    ParticleSystemRenderer& renderer = MakeRenderer({particle});
    renderer.SetRenderMode(kRenderModeStretched);
    const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
    ASSERT_EQ(v.size(), 4u);
    ExpectNear(v[0].position, Vector3f(0, 0, 10));
    ExpectNear(v[3].position, Vector3f(0, 0, 10));
    ExpectNear(v[1].position, Vector3f(0, 0, 8));
    ExpectNear(v[2].position, Vector3f(0, 0, 8));
}

TEST_P(ParticleQuadTest, HorizontalAndVerticalBillboardsLieInTheirPlanes)
{
    const float r = 0.70710677f;
    struct Case { int mode; float rotation; Vector3f corners[4]; Vector3f normal; };
    const Case cases[] = {
        // the world xz plane, half-diagonal 1, normals straight up
        {kRenderModeHorizontalBillboard, 0.0f, {{-r, 0, r}, {r, 0, r}, {r, 0, -r}, {-r, 0, -r}}, Vector3f(0, 1, 0)},
        // a quarter turn puts vertex 0 where vertex 1 was
        {kRenderModeHorizontalBillboard, 1.5707964f, {{r, 0, r}, {r, 0, -r}, {-r, 0, -r}, {-r, 0, r}}, Vector3f(0, 1, 0)},
        // upright across the view (world -x as seen from the camera's side), facing the camera
        {kRenderModeVerticalBillboard, 0.0f, {{-r, r, 0}, {r, r, 0}, {r, -r, 0}, {-r, -r, 0}}, Vector3f(0, 0, -1)},
    };
    for (const Case& c : cases)
    {
        HandParticle particle{Vector3f(0, 0, 5), 2.0f};
        particle.rotation = c.rotation;
        ParticleSystemRenderer& renderer = MakeRenderer({particle});
        renderer.SetRenderMode(c.mode);
        renderer.SetMaxParticleSize(10.0f);
        const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
        ASSERT_EQ(v.size(), 4u);
        for (int k = 0; k < 4; ++k)
        {
            ExpectNear(v[k].position, Vector3f(0, 0, 5) + c.corners[k]);
            ExpectNear(v[k].normal, c.normal);
        }
    }
}

TEST_P(ParticleQuadTest, ADeviceThatReadsBlueFirstGetsRedAndBlueSwapped)
{
    GetGraphicsCaps().needsToSwizzleVertexColors = true;
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(0, 0, 5), 1.0f, ColorRGBA32(10, 20, 30, 40)}});
    const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
    ASSERT_EQ(v.size(), 4u);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v[3]) + 24;
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 10);
    EXPECT_EQ(bytes[3], 40);
}

INSTANTIATE_TEST_SUITE_P(Workers, ParticleQuadTest, testing::Values(0u, 2u));
}
