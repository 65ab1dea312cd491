// The quads of the legacy particle renderer: sheet frames, corners per render mode worked by hand,
// the size clamp, the colour byte order and the back-to-front order.

#include "Runtime/ParticlesLegacy/LegacyParticleQuads.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
Particle MakeParticle(const Vector3f& position, float size, float rotation = 0.0f, const Vector3f& velocity = Vector3f(0, 0, 0))
{
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.rotation = rotation;
    p.angularVelocity = 0.0f;
    p.energy = 1.0f;
    p.startEnergy = 1.0f;
    p.color = ColorRGBA32(10, 20, 30, 40);
    return p;
}

// No clamp worth the name: every size up to 1000 is drawn as it is.
LegacyQuadSettings Unclamped(int mode)
{
    LegacyQuadSettings settings;
    settings.renderMode = mode;
    settings.sizeOffset = 1000.0f;
    return settings;
}

void ExpectCorners(const LegacyParticleVertex* v, const std::vector<Vector3f>& corners, const char* what)
{
    for (size_t k = 0; k < corners.size(); ++k)
    {
        EXPECT_NEAR(corners[k].x, v[k].position.x, 1e-5f) << what << " corner " << k;
        EXPECT_NEAR(corners[k].y, v[k].position.y, 1e-5f) << what << " corner " << k;
        EXPECT_NEAR(corners[k].z, v[k].position.z, 1e-5f) << what << " corner " << k;
    }
}

TEST(LegacyParticleQuads, SheetFramesRunLeftToRightFromTheTopRow)
{
    dynamic_array<Rectf> frames;
    BuildLegacyUVFrames(4, 2, frames);
    ASSERT_EQ(8u, frames.size());
    const struct
    {
        int frame;
        Rectf rect;
    } cases[] = {{0, Rectf(0, 0.5f, 0.25f, 0.5f)}, {3, Rectf(0.75f, 0.5f, 0.25f, 0.5f)}, {4, Rectf(0, 0, 0.25f, 0.5f)},
                 {7, Rectf(0.75f, 0, 0.25f, 0.5f)}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.rect.x, frames[c.frame].x) << c.frame;
        EXPECT_FLOAT_EQ(c.rect.y, frames[c.frame].y) << c.frame;
        EXPECT_FLOAT_EQ(c.rect.width, frames[c.frame].width) << c.frame;
        EXPECT_FLOAT_EQ(c.rect.height, frames[c.frame].height) << c.frame;
    }
    BuildLegacyUVFrames(1, 1, frames);
    EXPECT_TRUE(frames.empty());
    BuildLegacyUVFrames(0, -3, frames);     // raised to one tile each: no sheet
    EXPECT_TRUE(frames.empty());
}

std::vector<std::string> gErrors;

void RecordError(const TolvaStr& message, const TolvaStr&, LogType type, bool)
{
    if (type == LogType_Error)
        gErrors.push_back(message.c_str());
}

TEST(LegacyParticleQuads, ASheetTooLargeToHoldIsRefused)
{
    dynamic_array<Rectf> frames;
    BuildLegacyUVFrames(1024, 1024, frames);
    EXPECT_EQ(size_t(1) << 20, frames.size());
    gErrors.clear();
    GlobalCallbacks::Get().logMessage.Register(RecordError);
    BuildLegacyUVFrames(100000, 100000, frames);
    GlobalCallbacks::Get().logMessage.Unregister(RecordError);
    EXPECT_TRUE(frames.empty());
    ASSERT_EQ(1u, gErrors.size());
    EXPECT_NE(std::string::npos, gErrors[0].find("100000 x 100000 tiles has more frames than the 1048576")) << gErrors[0];
}

TEST(LegacyParticleQuads, TheFrameFollowsThePartOfTheLifeSpent)
{
    dynamic_array<Rectf> frames;
    BuildLegacyUVFrames(4, 2, frames);
    const struct
    {
        float energy, cycles;
        float uMin, vMin;          // of the frame; each is 0.25 wide and 0.5 high
    } cases[] = {
        {1.0f, 1.0f, 0.0f, 0.5f},       // newborn: frame 0
        {0.5f, 1.0f, 0.0f, 0.0f},       // half way: frame 4
        {0.3f, 1.0f, 0.25f, 0.0f},      // 0.7 * 8 = 5.6: frame 5
        {0.5f, 2.0f, 0.0f, 0.5f},       // twice over the sheet: 8 wraps to frame 0
        {0.0f, 1.0f, 0.0f, 0.5f},       // spent: 8 wraps to frame 0
        {2.0f, 1.0f, 0.0f, 0.5f},       // more energy than at birth counts as newborn
        {0.7f, -1.0f, 0.5f, 0.0f},      // backwards: -2.4 is frame 2^32 - 2, that is 6 of 8
        {0.5f, NAN, 0.0f, 0.5f},        // a sheet played no number of times stays on frame 0
    };
    for (const auto& c : cases)
    {
        LegacyQuadSettings settings = Unclamped(kLegacyBillboard);
        settings.uvFrames = frames.data();
        settings.uvFrameCount = int(frames.size());
        settings.uvCycles = c.cycles;
        Particle p = MakeParticle(Vector3f(0, 0, -5), 1.0f);
        p.energy = c.energy;
        LegacyParticleVertex v[4];
        ASSERT_EQ(1u, WriteLegacyParticleQuads(&p, 1, settings, v));
        const Vector2f expected[4] = {Vector2f(c.uMin, c.vMin + 0.5f), Vector2f(c.uMin + 0.25f, c.vMin + 0.5f),
                                      Vector2f(c.uMin + 0.25f, c.vMin), Vector2f(c.uMin, c.vMin)};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(expected[k].x, v[k].uv.x) << c.energy << " " << c.cycles << " corner " << k;
            EXPECT_FLOAT_EQ(expected[k].y, v[k].uv.y) << c.energy << " " << c.cycles << " corner " << k;
        }
    }
}

TEST(LegacyParticleQuads, WithoutASheetTheQuadSpansTheTextureAndCarriesNormalAndColour)
{
    LegacyQuadSettings settings = Unclamped(kLegacyBillboard);
    Particle p = MakeParticle(Vector3f(1, 2, -5), 2.0f);
    p.startEnergy = 0.0f;                   // no birth energy: still the whole texture
    LegacyParticleVertex v[4];
    ASSERT_EQ(1u, WriteLegacyParticleQuads(&p, 1, settings, v));
    ExpectCorners(v, {Vector3f(0, 3, -5), Vector3f(2, 3, -5), Vector3f(2, 1, -5), Vector3f(0, 1, -5)}, "billboard");
    const Vector2f uv[4] = {Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0)};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(uv[k], v[k].uv) << k;
        EXPECT_EQ(Vector3f(0, 0, 1), v[k].normal) << k;
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), v[k].color) << k;
    }
    settings.swapRedBlue = true;
    WriteLegacyParticleQuads(&p, 1, settings, v);
    EXPECT_EQ(ColorRGBA32(30, 20, 10, 40), v[0].color);
}

TEST(LegacyParticleQuads, BillboardsAreHeldToTheSizeClampAtTheirDepth)
{
    const struct
    {
        float slope, offset, size, depth, drawn;
    } cases[] = {
        {-0.1f, 0.0f, 2.0f, -5.0f, 0.5f},       // perspective: 0.1 of the depth
        {-0.1f, 0.0f, 0.2f, -5.0f, 0.2f},       // smaller than the clamp
        {0.0f, 0.75f, 2.0f, -50.0f, 0.75f},     // orthographic: the same everywhere
    };
    for (const auto& c : cases)
    {
        LegacyQuadSettings settings;
        settings.sizeSlope = c.slope;
        settings.sizeOffset = c.offset;
        Particle p = MakeParticle(Vector3f(0, 0, c.depth), c.size);
        LegacyParticleVertex v[4];
        WriteLegacyParticleQuads(&p, 1, settings, v);
        EXPECT_NEAR(c.drawn, v[1].position.x - v[0].position.x, 1e-6f) << c.size << " at " << c.depth;
        EXPECT_NEAR(c.drawn, v[0].position.y - v[3].position.y, 1e-6f) << c.size << " at " << c.depth;
    }
}

TEST(LegacyParticleQuads, ARotatedBillboardTurnsItsCornersClockwiseByTheAngle)
{
    LegacyQuadSettings settings = Unclamped(kLegacyBillboard);
    const float angle = 0.5f;
    Particle p = MakeParticle(Vector3f(0, 0, -5), 2.0f, angle);
    LegacyParticleVertex v[4];
    WriteLegacyParticleQuads(&p, 1, settings, v);
    const float dx[4] = {-1, 1, 1, -1}, dy[4] = {1, 1, -1, -1};
    std::vector<Vector3f> corners;
    for (int k = 0; k < 4; ++k)
        corners.push_back(Vector3f(dx[k] * std::cos(angle) + dy[k] * std::sin(angle), -dx[k] * std::sin(angle) + dy[k] * std::cos(angle), -5));
    ExpectCorners(v, corners, "turned");
}

TEST(LegacyParticleQuads, AfterTheFirstTurnedFlatParticleTheRestAreDiamonds)
{
    LegacyQuadSettings settings = Unclamped(kLegacyHorizontal);
    GetLegacyFlatAxes(kLegacyHorizontal, Vector3f(0, 0, 1), settings.axisA, settings.axisB);
    const Particle particles[3] = {MakeParticle(Vector3f(0, 0, 0), 2.0f), MakeParticle(Vector3f(10, 0, 0), 2.0f, 0.1f),
                                   MakeParticle(Vector3f(20, 0, 0), 2.0f)};
    LegacyParticleVertex v[12];
    ASSERT_EQ(3u, WriteLegacyParticleQuads(particles, 3, settings, v));
    // a square in x-z: pos - hA + hB, pos + hA + hB, pos + hA - hB, pos - hA - hB
    ExpectCorners(v, {Vector3f(-1, 0, 1), Vector3f(1, 0, 1), Vector3f(1, 0, -1), Vector3f(-1, 0, -1)}, "square");
    // rotation 0 after the turn: pos + hA, pos + hB, pos - hA, pos - hB
    ExpectCorners(v + 8, {Vector3f(21, 0, 0), Vector3f(20, 0, 1), Vector3f(19, 0, 0), Vector3f(20, 0, -1)}, "diamond");
}

TEST(LegacyParticleQuads, TheVerticalModeFacesTheCameraAcrossItsForward)
{
    const struct
    {
        Vector3f forward, axisA;
    } cases[] = {
        {Vector3f(0, 0, 1), Vector3f(1, 0, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 0, -1)},
        {Vector3f(0, 0.6f, 0.8f), Vector3f(1, 0, 0)},
        {Vector3f(0, 1, 0), Vector3f(0, 0, 0)},      // looking straight up: no across direction
    };
    for (const auto& c : cases)
    {
        Vector3f a, b;
        GetLegacyFlatAxes(kLegacyVertical, c.forward, a, b);
        EXPECT_EQ(Vector3f(0, 1, 0), b);
        EXPECT_NEAR(c.axisA.x, a.x, 1e-6f) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
        EXPECT_NEAR(c.axisA.z, a.z, 1e-6f) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    }
}

TEST(LegacyParticleQuads, StretchedQuadsRunAlongTheMotion)
{
    // Size 1, length scale 2, speed 1 along x at depth 10: the far end is 2 units behind or ahead.
    LegacyQuadSettings settings = Unclamped(kLegacyVelocityStretched);
    Particle moving = MakeParticle(Vector3f(0, 0, -10), 1.0f, 0.0f, Vector3f(1, 0, 0));
    LegacyParticleVertex v[4];
    WriteLegacyParticleQuads(&moving, 1, settings, v);
    // side = cross(a, a - b) in x and y: (0, 2 * -10) normalised, times 0.5
    ExpectCorners(v, {Vector3f(0, -0.5f, -10), Vector3f(-2, -0.5f, -10), Vector3f(-2, 0.5f, -10), Vector3f(0, 0.5f, -10)}, "trail");

    settings.renderMode = kLegacyStretched;
    WriteLegacyParticleQuads(&moving, 1, settings, v);
    // side = (-d.y, d.x) / |d| * 0.5 with d = (2, 0)
    ExpectCorners(v, {Vector3f(0, 0.5f, -10), Vector3f(2, 0.5f, -10), Vector3f(2, -0.5f, -10), Vector3f(0, -0.5f, -10)}, "ahead");

    // Heading straight into the view: head and tip meet on screen, the direction is taken as x.
    Particle towards = MakeParticle(Vector3f(0, 0, -10), 1.0f, 0.0f, Vector3f(0, 0, -1));
    WriteLegacyParticleQuads(&towards, 1, settings, v);
    EXPECT_NEAR(0.5f, v[0].position.y, 1e-6f);
    EXPECT_NEAR(0.0f, v[0].position.x, 1e-6f);

    // At rest the trail has no length and no width.
    settings.renderMode = kLegacyVelocityStretched;
    Particle resting = MakeParticle(Vector3f(3, 4, -10), 1.0f);
    WriteLegacyParticleQuads(&resting, 1, settings, v);
    ExpectCorners(v, {Vector3f(3, 4, -10), Vector3f(3, 4, -10), Vector3f(3, 4, -10), Vector3f(3, 4, -10)}, "resting");
}

TEST(LegacyParticleQuads, TheCamerasVelocityIsTakenOffTheStretch)
{
    LegacyQuadSettings settings = Unclamped(kLegacyStretched);
    settings.cameraVelocity = Vector3f(1, 0, 0);
    settings.cameraVelocityScale = 1.0f;
    settings.lengthScale = 0.0f;
    settings.velocityScale = 1.0f;
    // Moving with the camera at 1 along x plus 1 along y: the stretch is the y part only.
    Particle p = MakeParticle(Vector3f(0, 0, -10), 1.0f, 0.0f, Vector3f(1, 1, 0));
    LegacyParticleVertex v[4];
    WriteLegacyParticleQuads(&p, 1, settings, v);
    ExpectCorners(v, {Vector3f(-0.5f, 0, -10), Vector3f(-0.5f, 1, -10), Vector3f(0.5f, 1, -10), Vector3f(0.5f, 0, -10)}, "upwards");
}

TEST(LegacyParticleQuads, AModeWithoutGeometryWritesNothing)
{
    Particle p = MakeParticle(Vector3f(0, 0, -5), 1.0f);
    LegacyParticleVertex v[4];
    for (int mode : {-1, 6, 100})
        EXPECT_EQ(0u, WriteLegacyParticleQuads(&p, 1, Unclamped(mode), v)) << mode;
}

TEST(LegacyParticleQuads, SortingPutsTheFarthestFirstAndKeepsTiesInOrder)
{
    ParticleArray particles;
    const float depths[] = {-1.0f, -5.0f, -3.0f, -5.0f, -2.0f};
    for (int i = 0; i < 5; ++i)
    {
        Particle p = MakeParticle(Vector3f(float(i), 0, depths[i]), 1.0f);
        particles.push_back(p);
    }
    SortLegacyParticlesBackToFront(particles, Matrix4x4f::identity);
    const float expectedX[] = {1, 3, 2, 4, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expectedX[i], particles[i].position.x) << i;

    // The view's translation does not count: only its third row's rotation part.
    Matrix4x4f turned = Matrix4x4f::identity;
    turned.Get(2, 0) = 1.0f;                // depth = x + z
    turned.Get(2, 2) = 0.0f;
    turned.Get(2, 3) = 100.0f;
    SortLegacyParticlesBackToFront(particles, turned);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(float(i), particles[i].position.x) << i;
}
}
