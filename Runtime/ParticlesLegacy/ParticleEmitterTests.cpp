// How many particles a legacy emitter emits frame by frame, the particle limit, script bursts and
// single particles, and particles read and written by scripts.

#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticlesLegacy/TestFixtures/LegacyParticlesTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class ParticleEmitterTest : public LegacyParticlesTest
{
};

// The emitter never rounds a frame's share up; it keeps the fraction in its remainder and emits
// only once a whole particle has built up.
TEST_F(ParticleEmitterTest, ContinuousEmissionCarriesTheFractionOfAParticleToTheNextFrame)
{
    // 10 a second at 0.016 s is 0.16 a frame: 0.96 after six frames, 1.12 after the seventh.
    EllipsoidParticleEmitter& emitter = AddSteadyEmitter<EllipsoidParticleEmitter>(10.0f, 3.0f);
    for (int frame = 1; frame <= 6; ++frame)
    {
        emitter.UpdateEmitterFrame(0.016f);
        EXPECT_EQ(0u, emitter.GetParticles().size()) << frame;
    }
    emitter.UpdateEmitterFrame(0.016f);
    EXPECT_EQ(1u, emitter.GetParticles().size());
    // Seven shares of 0.16 make 1.12, and the one particle emitted takes 1.0 of it. The tolerance
    // is needed because 0.16 has no exact float form and the error grows with each addition.
    EXPECT_NEAR(0.12f, emitter.GetEmissionRemainder(), 1e-5f);
}

// Runs two equal frames per row, so that the second shows what the particles left by the first do
// to emission: more are added, a burst is held back, or the buffer is full.
TEST_F(ParticleEmitterTest, EmissionPerFrameFollowsRateAndLimit)
{
    const struct
    {
        float emission, energy, deltaTime;
        bool oneShot;
        // These are totals held after each frame, not the number emitted in it: 10 then 20 means
        // ten new particles both times.
        size_t afterFirst, afterSecond;
    } cases[] = {
        {100.0f, 3.0f, 0.1f, false, 10, 20},          // 100 a second
        {2.5f, 3.0f, 0.1f, true, 3, 3},               // a burst of trunc(2.5 + 0.5); no second one while it lives
        {20000.0f, 1.0f, 1.0f, false, 16250, 16250},  // the rate is held to the particle limit
        // The buffer holds one lifetime's worth (1000 + 0.99999994 rounds to 1001 in float): no
        // room in the second frame before some die.
        {1000.0f, 1.0f, 1.0f, false, 1000, 1001},
    };
    for (const auto& c : cases)
    {
        // A new emitter per row keeps live particles and the emission remainder of one case out of
        // the next.
        EllipsoidParticleEmitter& emitter = AddSteadyEmitter<EllipsoidParticleEmitter>(c.emission, c.energy);
        emitter.SetOneShot(c.oneShot);
        emitter.UpdateEmitterFrame(c.deltaTime);
        EXPECT_EQ(c.afterFirst, emitter.GetParticles().size()) << c.emission;
        emitter.UpdateEmitterFrame(c.deltaTime);
        EXPECT_EQ(c.afterSecond, emitter.GetParticles().size()) << c.emission;
        DestroyObjectHighLevel(&emitter, true);
    }
}

// Zero and negative counts must return before they reach any size arithmetic: the existing
// particles stay, and -100000 must not shrink the array or wrap to a huge unsigned count.
TEST_F(ParticleEmitterTest, ABurstOfNoneOrFewerEmitsNothingAndKeepsTheParticles)
{
    EllipsoidParticleEmitter& emitter = AddSteadyEmitter<EllipsoidParticleEmitter>(10.0f, 3.0f);
    emitter.EmitBurst(4);
    ASSERT_EQ(4u, emitter.GetParticles().size());
    for (int count : {0, -1, -100000})
    {
        emitter.EmitBurst(count);
        EXPECT_EQ(4u, emitter.GetParticles().size()) << count;
    }
    // A count that is too large is cut, not refused: beside the four particles already held there
    // is room for 16246 more.
    emitter.EmitBurst(20000);
    EXPECT_EQ(16250u, emitter.GetParticles().size());
}

// The one-shot rule, which emits only into an empty buffer, belongs to the per-frame path.
// EmitBurst goes around it and adds to whatever is alive.
TEST_F(ParticleEmitterTest, ABurstIgnoresTheOneShotRule)
{
    EllipsoidParticleEmitter& emitter = AddSteadyEmitter<EllipsoidParticleEmitter>(2.0f, 3.0f);
    emitter.SetOneShot(true);
    // A one-shot frame emits the whole emission value at once, trunc(2.0 + 0.5) = 2, and does not
    // scale it by the frame time, which would give only 0.2.
    emitter.UpdateEmitterFrame(0.1f);
    ASSERT_EQ(2u, emitter.GetParticles().size());
    emitter.EmitBurst(10);
    EXPECT_EQ(12u, emitter.GetParticles().size());
}

// Settings are chosen so that random draws have one possible outcome wherever an exact value is
// checked: equal size bounds, for instance, leave only 0.3. Position stays random and is therefore
// checked against limits.
TEST_F(ParticleEmitterTest, NewParticlesStartAsTheSettingsSay)
{
    EllipsoidParticleEmitter& emitter = AddSteadyEmitter<EllipsoidParticleEmitter>(50.0f, 2.0f);
    emitter.SetMinSize(0.3f);
    emitter.SetMaxSize(0.3f);
    emitter.SetEllipsoid(Vector3f(2.0f, 1.0f, 1.0f));
    emitter.SetMinEmitterRange(1.0f);
    emitter.SetWorldVelocity(Vector3f(0.0f, 4.0f, 0.0f));
    // 50 a second over 0.2 s gives the ten particles expected below.
    emitter.UpdateEmitterFrame(0.2f);
    ASSERT_EQ(10u, emitter.GetParticles().size());
    for (const Particle& p : emitter.GetParticles())
    {
        EXPECT_FLOAT_EQ(0.3f, p.size);
        EXPECT_FLOAT_EQ(2.0f, p.startEnergy);
        // A new particle gets the frame's length and a further 0.001 s on top of its lifetime, so
        // that ageing by this same frame doesn't shorten it. startEnergy leaves both out and stays
        // at 2.0.
        EXPECT_FLOAT_EQ(2.0f + 0.2f + 0.001f, p.energy);
        EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), p.color);
        EXPECT_EQ(Vector3f(0.0f, 4.0f, 0.0f), p.velocity);
        // On the shell, moved up by up to 0.2 s of the velocity (born at a random moment of the frame).
        EXPECT_LE(p.position.x * p.position.x / 4.0f + p.position.z * p.position.z, 1.0f + 1e-4f);
        // The shell reaches from -1 to 1 in y, and 4 units a second over at most 0.2 s adds up to
        // 0.8. The motion is only upward, so the lower limit doesn't move.
        EXPECT_GE(p.position.y, -1.0f - 1e-4f);
        EXPECT_LE(p.position.y, 1.0f + 0.8f + 1e-4f);
        // The comparison includes equality because the outermost particles lie exactly on the
        // bounds they widened.
        const MinMaxAABB& bounds = emitter.GetFrameInfo().bounds;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_TRUE(bounds.m_Min[axis] <= p.position[axis] && p.position[axis] <= bounds.m_Max[axis]);
    }
}

TEST_F(ParticleEmitterTest, AnEllipsoidShellOfRangeOneKeepsEveryPointOnTheSurface)
{
    // A fixed seed repeats the same points on each run, so a failing index can be reproduced.
    Rand rand(11);
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f p = RandomPointInEllipsoidShell(rand, Vector3f(2.0f, 1.0f, 1.0f), 1.0f);
        EXPECT_NEAR(1.0f, p.x * p.x / 4.0f + p.y * p.y + p.z * p.z, 1e-4f) << i;
    }
    // With a range of 0 points may lie anywhere from the centre to the surface, so only the upper
    // limit of the ellipsoid equation can be checked.
    for (int i = 0; i < 200; ++i)
    {
        const Vector3f p = RandomPointInEllipsoidShell(rand, Vector3f(2.0f, 1.0f, 1.0f), 0.0f);
        EXPECT_LE(p.x * p.x / 4.0f + p.y * p.y + p.z * p.z, 1.0f + 1e-4f) << i;
    }
}

TEST_F(ParticleEmitterTest, TangentVelocityTurnsAroundAndPushesOutOfTheShell)
{
    // On the unit sphere's surface the offset is the particle's position; x pushes around the
    // vertical axis, y around the forward axis, z straight out.
    const struct
    {
        Vector3f tangent;
        // A plain function pointer is enough because the lambdas capture nothing.
        Vector3f (*expected)(const Vector3f& o);
    } cases[] = {
        {Vector3f(0, 0, 5), [](const Vector3f& o) { return o * 5.0f; }},
        {Vector3f(2, 0, 0), [](const Vector3f& o) { return NormalizeSafe(Vector3f(o.z, 0, -o.x)) * 2.0f; }},
        {Vector3f(0, 3, 0), [](const Vector3f& o) { return NormalizeSafe(Vector3f(o.x, 0, -o.y)) * 3.0f; }},
    };
    for (const auto& c : cases)
    {
        EllipsoidParticleEmitter& emitter = AddSteadyEmitter<EllipsoidParticleEmitter>(10.0f, 1.0f);
        emitter.SetMinEmitterRange(1.0f);
        emitter.SetTangentVelocity(c.tangent);
        // A burst takes no velocity from the emitter's own motion, so the velocity compared below
        // comes from the tangent setting alone.
        emitter.EmitBurst(20);
        ASSERT_EQ(20u, emitter.GetParticles().size());
        for (const Particle& p : emitter.GetParticles())
        {
            // For a tangent of (2, 0, 0) and a particle at (1, 0, 0), the expected velocity is (0,
            // 0, -2): at right angles to the offset and 2 long, however close to the vertical axis
            // the particle lies.
            const Vector3f expected = c.expected(p.position);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(expected[axis], p.velocity[axis], 1e-4f) << c.tangent.x << c.tangent.y << c.tangent.z;
        }
        DestroyObjectHighLevel(&emitter, true);
    }
}

TEST_F(ParticleEmitterTest, SingleParticlesStopAtTheLimitAndConvertDegrees)
{
    EllipsoidParticleEmitter& emitter = Add<EllipsoidParticleEmitter>();
    emitter.EmitSingle(Vector3f(1, 2, 3), Vector3f(0, 1, 0), 0.5f, 4.0f, ColorRGBA32(1, 2, 3, 4), 180.0f, 90.0f);
    ASSERT_EQ(1u, emitter.GetParticles().size());
    // This reference points into the particle array. It must not be read after the burst below,
    // which grows the array and may move its elements.
    const Particle& p = emitter.GetParticles()[0];
    EXPECT_FLOAT_EQ(3.14159265f, p.rotation);
    EXPECT_FLOAT_EQ(3.14159265f / 2.0f, p.angularVelocity);
    EXPECT_FLOAT_EQ(4.0f, p.energy);
    EXPECT_FLOAT_EQ(4.0f, p.startEnergy);
    // The bounds hold bare positions: the size of 0.5 isn't added here, since the renderer pads
    // the box itself.
    EXPECT_EQ(Vector3f(1, 2, 3), emitter.GetFrameInfo().bounds.m_Max);
    EXPECT_TRUE(emitter.IsListed());

    // One particle exists already, so this burst gets 16249 in and leaves no room for the single
    // particle that follows.
    emitter.EmitBurst(20000);
    ASSERT_EQ(16250u, emitter.GetParticles().size());
    emitter.EmitSingle(Vector3f::zero, Vector3f::zero, 1.0f, 1.0f, ColorRGBA32(0, 0, 0, 0), 0.0f, 0.0f);
    EXPECT_EQ(16250u, emitter.GetParticles().size());
}

// The values are picked to expose mistakes: the three position components differ, so swapped axes
// show; two colour channels lie outside 0..1 to force clamping; and a startEnergy of 1 falls
// between the energies 2 and 0.5 that the round trip uses.
ParticleEmitter::ScriptParticle MakeScriptParticle(float x, float energy)
{
    ParticleEmitter::ScriptParticle p;
    p.position = Vector3f(x, -x, 2.0f * x);
    p.velocity = Vector3f(0.5f, 0.25f, -1.0f);
    p.size = 0.75f;
    p.rotation = 45.0f;
    p.angularVelocity = -30.0f;
    p.energy = energy;
    p.startEnergy = 1.0f;
    p.color = ColorRGBAf(0.2f, 0.5f, 1.5f, -0.25f);
    return p;
}

TEST_F(ParticleEmitterTest, ScriptParticlesRoundTripAndDropTheSpent)
{
    EllipsoidParticleEmitter& emitter = Add<EllipsoidParticleEmitter>();
    const std::vector<ParticleEmitter::ScriptParticle> written = {MakeScriptParticle(1.0f, 2.0f), MakeScriptParticle(-7.0f, 0.0f),
                                                                  MakeScriptParticle(3.0f, 0.5f)};
    emitter.ReplaceParticles(written.data(), int(written.size()));
    ASSERT_EQ(2u, emitter.GetParticles().size());
    // The spent particle at x = -7 is dropped but still widened the bounds.
    EXPECT_EQ(Vector3f(-7.0f, -3.0f, -14.0f), emitter.GetFrameInfo().bounds.m_Min);
    // The 7 in y comes from the dropped particle as well, whose position is (-7, 7, -14).
    EXPECT_EQ(Vector3f(3.0f, 7.0f, 6.0f), emitter.GetFrameInfo().bounds.m_Max);

    std::vector<ParticleEmitter::ScriptParticle> read(2);
    ASSERT_TRUE(emitter.CopyParticlesOut(read.data(), 0, 2));
    const float expectedEnergies[2] = {2.0f, 0.5f};
    for (int i = 0; i < 2; ++i)
    {
        // The kept particles close up in their given order, so index 1 read back is index 2 as
        // written.
        EXPECT_EQ(written[i == 0 ? 0 : 2].position, read[i].position) << i;
        EXPECT_EQ(written[0].velocity, read[i].velocity);
        EXPECT_FLOAT_EQ(0.75f, read[i].size);
        // Rotation is held in radians, so the trip from degrees and back costs some precision.
        EXPECT_NEAR(45.0f, read[i].rotation, 1e-4f);
        EXPECT_NEAR(-30.0f, read[i].angularVelocity, 1e-4f);
        EXPECT_FLOAT_EQ(expectedEnergies[i], read[i].energy);
        // Start energy is raised to at least the current energy: max(2, 1) = 2 for the first
        // particle, max(0.5, 1) = 1 for the second.
        EXPECT_FLOAT_EQ(std::max(expectedEnergies[i], 1.0f), read[i].startEnergy);
        // 8 bits a channel, clamped: 0.2 -> 51, 0.5 -> 128, 1.5 -> 255, -0.25 -> 0.
        EXPECT_FLOAT_EQ(51.0f / 255.0f, read[i].color.r);
        EXPECT_FLOAT_EQ(128.0f / 255.0f, read[i].color.g);
        EXPECT_FLOAT_EQ(1.0f, read[i].color.b);
        EXPECT_FLOAT_EQ(0.0f, read[i].color.a);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ParticleEmitterTest, OutOfRangeReadsAndTooManyWritesAreLogged)
{
    EllipsoidParticleEmitter& emitter = Add<EllipsoidParticleEmitter>();
    std::vector<ParticleEmitter::ScriptParticle> many(20000, MakeScriptParticle(1.0f, 1.0f));
    // The spent particle sits within the first 16250. The input is cut to the limit first and
    // filtered afterwards, so 16249 remain; the entries past the cut don't fill the gap.
    many[5].energy = -1.0f;
    emitter.ReplaceParticles(many.data(), int(many.size()));
    EXPECT_EQ(16249u, emitter.GetParticles().size());
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("You are assigning more than 16250 particles", Errors()[0]);

    std::vector<ParticleEmitter::ScriptParticle> read(4);
    const struct
    {
        // With 16249 particles the last index is 16248, so the second and third ranges each go one
        // too far. The last one would overflow an int if first and count were simply added. All
        // must be refused before anything is written, as the buffer holds only four.
        int first, count;
    } outside[] = {{-1, 1}, {16248, 2}, {0, 16250}, {2147483647, 1}};
    for (const auto& c : outside)
        EXPECT_FALSE(emitter.CopyParticlesOut(read.data(), c.first, c.count)) << c.first;
    EXPECT_EQ(1u + 4u, Errors().size());
    EXPECT_EQ("Reading out of bounds particles", Errors().back());
    // 16245 + 4 = 16249 ends exactly at the last particle, which is still inside.
    EXPECT_TRUE(emitter.CopyParticlesOut(read.data(), 16245, 4));
}

TEST_F(ParticleEmitterTest, AnEmitterIsListedWhileItsGameObjectIsActive)
{
    EllipsoidParticleEmitter& emitter = Add<EllipsoidParticleEmitter>();
    emitter.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(emitter.IsListed());
    gameObject->SetSelfActive(false);
    EXPECT_FALSE(emitter.IsListed());
    // Clearing an inactive emitter must not put it back on the list, or UpdateAllEmitters would
    // walk it again.
    emitter.ClearParticles();
    EXPECT_FALSE(emitter.IsListed());
}
}
