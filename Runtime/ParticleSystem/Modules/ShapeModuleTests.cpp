/*
 * Checks shapes that need no mesh by emitting 400 particles and comparing each position and
 * velocity with the shape's geometry; separate tests cover the draw order inside a cube and the
 * clamping of loaded values. MakeSystem returns a seeded system that is not yet awake, and Emit
 * wakes it and emits, so a test makes its shape settings between the two calls. The start speed is
 * 2, so half a velocity is the unit direction the checks work with.
 */
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderer.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const int kCount = 400;
const float kPi = 3.14159265f;

// d is the unit direction of a cone of radius 1.5 and angle 30 degrees at the base point b:
// (b.x / 1.5 sin 30, b.y / 1.5 sin 30, cos 30), normalised.
bool ConeDirectionFits(const Vector3f& b, const Vector3f& d)
{
    // 0.5 is sin 30 and 0.8660254 is cos 30. At the rim, b = (1.5, 0, 0) gives (0.5, 0, 0.866),
    // already of length 1; halfway out, (0.25, 0, 0.866) has to be normalised and leans only about
    // 16 degrees; the centre gives +z.
    const Vector3f e(b.x / 1.5f * 0.5f, b.y / 1.5f * 0.5f, 0.8660254f);
    return Magnitude(e / Magnitude(e) - d) < 1e-4f;
}

// A system at the emitter position with a start speed of 2, its shape set up by the caller,
// that has emitted kCount particles.
class ShapeModuleTest : public testing::Test
{
protected:
    ParticleSystem& MakeSystem(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f))
    {
        ParticleSystem& system = m_World.MakeSystem(at);
        system.SetRandomSeed(77);
        system.SetStartSpeed(2.0f);
        // In this space the stored positions include the emitter's own, which is why the tests
        // subtract it or expect it.
        system.SetSimulationSpace(1);
        return system;
    }
    static void Emit(ParticleSystem& system)
    {
        ParticleWorld::Awake(system);
        system.Emit(kCount);
        // ASSERT_EQ needs a function that returns void, and a failure leaves only this helper.
        ASSERT_EQ(system.GetParticleCount(), kCount);
    }

    ParticleWorld m_World;
};

TEST_F(ShapeModuleTest, EachShapePlacesItsPointsAndDirections)
{
    // r = 1.5, angle 30 degrees, length 2, box 2 x 4 x 6, arc 90 degrees, emitter at (10, 0, 0).
    const float r = 1.5f;
    // The checks capture nothing, so that they convert to plain function pointers. The sizes
    // therefore stand in them as literals and must change together with the setters in the loop.
    struct Case
    {
        int type;
        // true when p (relative to the emitter) and the unit direction d fit the shape
        bool (*fits)(const Vector3f& p, const Vector3f& d);
    };
    static const Case cases[] = {
        {ShapeModule::kShapeSphere, [](const Vector3f& p, const Vector3f& d) {
             // Comparing p with d times its length tests that d points outwards without dividing
             // by a length that may be close to 0.
             return Magnitude(p) <= 1.5f + 1e-4f && Magnitude(p - d * Magnitude(p)) < 1e-4f; }},
        {ShapeModule::kShapeSphereSurface, [](const Vector3f& p, const Vector3f& d) {
             return std::fabs(Magnitude(p) - 1.5f) < 1e-4f && Magnitude(p / 1.5f - d) < 1e-4f; }},
        {ShapeModule::kShapeHemisphere, [](const Vector3f& p, const Vector3f& d) {
             // For the filled hemisphere only the upper half is required of d; it is not compared
             // with p.
             return Magnitude(p) <= 1.5f + 1e-4f && p.z >= 0.0f && d.z >= 0.0f; }},
        {ShapeModule::kShapeHemisphereSurface, [](const Vector3f& p, const Vector3f& d) {
             return std::fabs(Magnitude(p) - 1.5f) < 1e-4f && p.z >= 0.0f && Magnitude(p / 1.5f - d) < 1e-4f; }},
        // the direction is the disc point's (x, y) over r times sin 30, z cos 30, normalised
        {ShapeModule::kShapeCone, [](const Vector3f& p, const Vector3f& d) {
             return p.z == 0.0f && std::hypot(p.x, p.y) <= 1.5f + 1e-4f && ConeDirectionFits(p, d); }},
        {ShapeModule::kShapeBox, [](const Vector3f& p, const Vector3f& d) {
             // The limits are half the box's sides. The direction is compared exactly, since 2 x
             // (0, 0, 1) halved has no rounding.
             return std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 2.0f && std::fabs(p.z) <= 3.0f && d == Vector3f(0, 0, 1); }},
        {ShapeModule::kShapeConeBaseEdge, [](const Vector3f& p, const Vector3f& d) {
             // On the rim the sideways part is sin 30 and the z part cos 30, so the direction has
             // length 1 before normalising and can be compared part by part.
             return p.z == 0.0f && std::fabs(std::hypot(p.x, p.y) - 1.5f) < 1e-4f && std::fabs(d.z - 0.8660254f) < 1e-4f &&
                    std::fabs(d.y - p.y / 1.5f * 0.5f) < 1e-4f; }},
        // along the direction from a base point, no further than the length 2
        {ShapeModule::kShapeConeVolume, [](const Vector3f& p, const Vector3f& d) {
             // Walks back along d to the plane z = 0. For p = (2, 0, 0.866) and d = (0.5, 0,
             // 0.866) the step is 1, the base (1.5, 0, 0) and the distance 1, within the length 2.
             const Vector3f base = p - d * (p.z / d.z);
             return p.z >= 0.0f && Magnitude(p - base) <= 2.0f + 1e-4f && std::hypot(base.x, base.y) <= 1.5f + 1e-4f &&
                    ConeDirectionFits(base, d); }},
        {ShapeModule::kShapeConeVolumeBaseEdge, [](const Vector3f& p, const Vector3f& d) {
             const Vector3f base = p - d * (p.z / d.z);
             return p.z >= 0.0f && Magnitude(p - base) <= 2.0f + 1e-4f && std::fabs(std::hypot(base.x, base.y) - 1.5f) < 1e-4f &&
                    ConeDirectionFits(base, d); }},
        // the quarter disc of the first quadrant, direction outwards
        {ShapeModule::kShapeCircle, [](const Vector3f& p, const Vector3f& d) {
             // The slack below 0 allows for rounding at the ends of the arc, where one coordinate
             // should be 0.
             return p.z == 0.0f && p.x >= -1e-4f && p.y >= -1e-4f && Magnitude(p) <= 1.5f + 1e-4f && Magnitude(p / Magnitude(p) - d) < 1e-4f; }},
        {ShapeModule::kShapeCircleEdge, [](const Vector3f& p, const Vector3f& d) {
             return p.z == 0.0f && p.x >= -1e-4f && p.y >= -1e-4f && std::fabs(Magnitude(p) - 1.5f) < 1e-4f && Magnitude(p / 1.5f - d) < 1e-4f; }},
        {ShapeModule::kShapeEdge, [](const Vector3f& p, const Vector3f& d) {
             // A line along x that reaches the radius to either side, emitting along +y.
             return p.y == 0.0f && p.z == 0.0f && std::fabs(p.x) <= 1.5f && d == Vector3f(0, 1, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A new system for each case, away from the origin, so a shape that ignored the emitter's
        // position would fail.
        ParticleSystem& system = MakeSystem(Vector3f(10.0f, 0.0f, 0.0f));
        ShapeModule& shape = system.GetShapeModule();
        shape.SetType(c.type);
        shape.SetRadius(r);
        shape.SetAngle(30.0f);
        shape.SetLength(2.0f);
        shape.SetBoxSize(Vector3f(2.0f, 4.0f, 6.0f));
        shape.SetArc(90.0f);
        Emit(system);
        const ParticleArrays& particles = system.GetParticles();
        int misfits = 0;
        Vector3f spread(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < kCount; ++i)
        {
            const Vector3f p = particles.position[i] - Vector3f(10.0f, 0.0f, 0.0f);
            const Vector3f v = particles.velocity[i];
            EXPECT_NEAR(Magnitude(v), 2.0f, 1e-4f);     // the start speed stays
            // Misfits are counted, so a broken shape reports one failure for the case and not up
            // to 400.
            if (!c.fits(p, v / 2.0f))
                ++misfits;
            // Keeps the largest |x|, |y| and |z| seen. A flat shape can pass on one axis alone, as
            // the edge does with x up to 1.5, while points stuck at the emitter would give 0.
            spread = Max(spread, Abs(p));
        }
        EXPECT_EQ(misfits, 0);
        // the points are spread over the shape, not stuck at one place
        EXPECT_GT(spread.x + spread.y + spread.z, 0.5f);
    }
}

TEST_F(ShapeModuleTest, ARandomConeDirectionStaysInsideTheAngleAndAZeroAngleEmitsAlongZ)
{
    ParticleSystem& narrow = MakeSystem();
    // No type is set here or for the second system, so the test relies on a new module starting as
    // a cone.
    narrow.GetShapeModule().SetAngle(0.0f);
    Emit(narrow);
    ParticleSystem& random = MakeSystem();
    random.GetShapeModule().SetAngle(20.0f);
    random.GetShapeModule().SetRandomDirection(true);
    Emit(random);
    // cos 20 degrees
    const float cos20 = 0.93969262f;
    float smallestZ = 1.0f;
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(narrow.GetParticles().velocity[i], Vector3f(0.0f, 0.0f, 2.0f));
        // z over the speed is the cosine of the angle from the axis, so the smallest one belongs
        // to the widest direction.
        smallestZ = std::min(smallestZ, random.GetParticles().velocity[i].z / 2.0f);
    }
    EXPECT_GE(smallestZ, cos20 - 1e-5f);
    // 0.99 is the cosine of about 8 degrees, so at least one direction has to lean further than
    // that.
    EXPECT_LT(smallestZ, 0.99f);            // and the directions do spread inside it
}

TEST_F(ShapeModuleTest, TheEmitterRotationAndShapeScaleApply)
{
    // Turned 90 degrees about y, the box's +z direction becomes +x; in shape scaling the
    // transform's scale (2, 1, 1) stretches the points only, before the rotation.
    ParticleSystem& system = MakeSystem();
    system.SetScalingMode(ParticleMainSettings::kScalingShape);
    system.SetSimulationSpace(1);
    Transform& transform = *system.GetGameObject().QueryComponentTransform();
    // A quaternion holds half the angle: sine and cosine of 45 degrees make the 90 degree turn.
    transform.SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0.0f, std::sin(kPi / 4.0f), 0.0f, std::cos(kPi / 4.0f)), Vector3f(2.0f, 1.0f, 1.0f));
    ShapeModule& shape = system.GetShapeModule();
    shape.SetType(ShapeModule::kShapeBox);
    shape.SetBoxSize(Vector3f(1.0f, 0.0f, 0.0f));
    Emit(system);
    float widest = 0.0f;
    for (int i = 0; i < kCount; ++i)
    {
        const Vector3f v = system.GetParticles().velocity[i];
        EXPECT_NEAR(v.x, 2.0f, 1e-4f);
        EXPECT_NEAR(v.z, 0.0f, 1e-4f);
        // box x (within 0.5, scaled to 1) turned onto world -z
        const Vector3f p = system.GetParticles().position[i];
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_LE(std::fabs(p.z), 1.0f + 1e-4f);
        widest = std::max(widest, std::fabs(p.z));
    }
    // Shows that the scale was applied: unscaled, the box reaches only 0.5.
    EXPECT_GT(widest, 0.9f);
}

TEST_F(ShapeModuleTest, OneSeedPlacesTheSameParticles)
{
    // Both systems get the same seed from MakeSystem, and the positions must then match bit for
    // bit, not just closely.
    ParticleSystem& first = MakeSystem();
    ParticleSystem& second = MakeSystem();
    first.GetShapeModule().SetType(ShapeModule::kShapeSphere);
    second.GetShapeModule().SetType(ShapeModule::kShapeSphere);
    Emit(first);
    Emit(second);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(first.GetParticles().position[i], second.GetParticles().position[i]);
}

TEST_F(ShapeModuleTest, ADisabledModuleLeavesTheInitialPlaceAndDirection)
{
    ParticleSystem& system = MakeSystem(Vector3f(1.0f, 2.0f, 3.0f));
    system.GetShapeModule().SetEnabled(false);
    Emit(system);
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(system.GetParticles().position[i], Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(system.GetParticles().velocity[i], Vector3f(0.0f, 0.0f, 2.0f));
    }
}

TEST(ShapeModuleCubeTest, ThePointIsDrawnZThenYThenX)
{
    Rand expected(5), drawn(5);
    // Declarators are initialised from left to right, so the draws are certain to come in the
    // order z, y, x. Another order in RandomPointInsideCube would move the particles that a given
    // seed produces.
    const float z = expected.GetFloat(), y = expected.GetFloat(), x = expected.GetFloat();
    // The vector holds half the sides: a draw of 0.25 for y gives -2 + 4 x 0.25 = -1.
    const Vector3f p = RandomPointInsideCube(drawn, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(p.x, -1.0f + 2.0f * x);
    EXPECT_FLOAT_EQ(p.y, -2.0f + 4.0f * y);
    EXPECT_FLOAT_EQ(p.z, -3.0f + 6.0f * z);
}

TEST(ShapeModuleConsistencyTest, LoadedValuesAreClamped)
{
    ShapeModule module;
    module.SetType(20);
    module.SetRadius(0.0f);
    module.SetAngle(120.0f);
    module.SetLength(-1.0f);
    module.SetBoxSize(Vector3f(-1.0f, 2.0f, -3.0f));
    module.SetArc(400.0f);
    dynamic_array<uint8_t> bytes = WriteStreamed<0>(module);
    ShapeModule read;
    ReadStreamed<0>(bytes, read);
    // The clamping is checked after this call, once the out-of-range values have been written and
    // read back.
    read.CheckConsistency();
    EXPECT_EQ(read.GetType(), 14);
    EXPECT_EQ(read.GetRadius(), 0.01f);
    EXPECT_EQ(read.GetAngle(), 90.0f);
    EXPECT_EQ(read.GetLength(), 0.0f);
    // Each side is clamped by itself, so the valid 2 stays between the two negative ones.
    EXPECT_EQ(read.GetBoxSize(), Vector3f(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(read.GetArc(), 360.0f);
    module.SetRadius(-5.0f);
    ReadStreamed<0>(WriteStreamed<0>(module), read);
    read.CheckConsistency();
    // A negative radius ends at the lower limit, not at its absolute value 5.
    EXPECT_EQ(read.GetRadius(), 0.01f);
}
}
