// Scripts' copies of a system's particles: records read, written back and emitted. Expected values
// follow from the record rules: the used share of life is (start - remaining) / start x 100, a
// remaining life above the start is clamped, and particles past their life die.

#include "Runtime/ParticleSystem/ParticleScriptParticles.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleWorldTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A white, unit-sized particle on the x axis. Everything not set here is zero, and x serves as the
// particle's identity in the tests.
ScriptingParticle Record(float x, float lifetime, float startLifetime)
{
    ScriptingParticle record = {};
    record.position = Vector3f(x, 0.0f, 0.0f);
    record.axisOfRotation = Vector3f(0.0f, 1.0f, 0.0f);
    record.startSize = 1.0f;
    record.color = ColorRGBA32(255, 255, 255, 255);
    record.lifetime = lifetime;
    record.startLifetime = startLifetime;
    return record;
}

class ParticleScriptParticlesTest : public ParticleWorldTest
{
protected:
    ParticleSystem& Quiet() { return world->MakeQuietSystem(); }
};
}

TEST_F(ParticleScriptParticlesTest, ACopyFillsAsManyRecordsAsThereAreParticlesAndLeavesTheRest)
{
    ParticleSystem& system = Quiet();
    std::vector<ScriptingParticle> written = {Record(1, 2, 4), Record(2, 2, 4), Record(3, 2, 4)};
    SetParticlesFromScript(system, written.data(), written.size());
    // The -7 marks records that were never written. There are more records than particles, so the
    // copy must stop at three.
    std::vector<ScriptingParticle> read(10, Record(-7, 9, 9));
    EXPECT_EQ(CopyParticlesToScript(system, read.data(), read.size()), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(read[i].position.x, float(i + 1));
        // Lifetimes aren't stored as such but rebuilt from 50 % and 0.25, so they are compared
        // with a tolerance for rounding.
        EXPECT_FLOAT_EQ(read[i].lifetime, 2.0f);
        EXPECT_FLOAT_EQ(read[i].startLifetime, 4.0f);
    }
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(read[i].position.x, -7.0f);
}

// Lifetime 8 of 5 is clamped to 5 (0 % used) in the caller's record; -1 of 5 is past its life
// and dies; 0 of 5 has used exactly 100 % and stays.
TEST_F(ParticleScriptParticlesTest, WrittenLivesAreClampedAndThosePastTheirLifeDie)
{
    ParticleSystem& system = Quiet();
    std::vector<ScriptingParticle> written = {Record(1, 8, 5), Record(2, -1, 5), Record(3, 0, 5)};
    SetParticlesFromScript(system, written.data(), written.size());
    // The clamp must show in the caller's own record, not just in the stored particle.
    EXPECT_EQ(written[0].lifetime, 5.0f);
    const ParticleArrays& particles = system.GetParticles();
    ASSERT_EQ(particles.GetParticleCount(), 2u);
    EXPECT_EQ(particles.position[0].x, 1.0f);
    EXPECT_EQ(particles.lifetimePercent[0], 0.0f);
    // The survivor from index 2 now sits in slot 1, so the slot freed by the kill was tested again
    // and nothing was skipped.
    EXPECT_EQ(particles.position[1].x, 3.0f);
    // Exactly 100 is the boundary: the kill test is strict, so this particle stays.
    EXPECT_EQ(particles.lifetimePercent[1], 100.0f);
    EXPECT_TRUE(system.GetState().proceduralInvalidated);
}

TEST_F(ParticleScriptParticlesTest, WithoutThreeAxisRotationOnlyTheViewAxisIsKept)
{
    ParticleSystem& system = Quiet();
    ScriptingParticle turned = Record(0, 1, 2);
    // Three different angles, so a mixed-up axis would show in the result.
    turned.rotation = Vector3f(30.0f, 40.0f, 50.0f);
    // Writing records back doesn't enable three-axis rotation, so x and y have no array to go to
    // and are lost here.
    SetParticlesFromScript(system, &turned, 1);
    ScriptingParticle read = Record(0, 0, 0);
    ASSERT_EQ(CopyParticlesToScript(system, &read, 1), 1u);
    EXPECT_EQ(read.rotation.x, 0.0f);
    EXPECT_EQ(read.rotation.y, 0.0f);
    EXPECT_EQ(read.rotation.z, 50.0f);
}

// A start lifetime of 0 reads back as 0 and 0; the particle dies at the playing system's next
// update.
TEST_F(ParticleScriptParticlesTest, AParticleWithoutAStartLifetimeDiesAtTheNextUpdate)
{
    ParticleSystem& system = Quiet();
    // The system has to play, since the update below is what ends the particle's life.
    system.Play();
    ScriptingParticle lifeless = Record(0, 0, 0);
    SetParticlesFromScript(system, &lifeless, 1);
    // The particle survives the write because it is stored at 0 % used, which isn't above 100.
    ASSERT_EQ(system.GetParticleCount(), 1);
    // Filled with 5 so that the zeros expected below can only come from the copy.
    ScriptingParticle read = Record(0, 5, 5);
    CopyParticlesToScript(system, &read, 1);
    EXPECT_EQ(read.lifetime, 0.0f);
    EXPECT_EQ(read.startLifetime, 0.0f);
    UpdateImmediate(system, 0.02f);
    EXPECT_EQ(system.GetParticleCount(), 0);
}

TEST_F(ParticleScriptParticlesTest, EmittedParametersWithoutALifetimeDieAtTheFirstUpdate)
{
    ParticleSystem& system = Quiet();
    // Only the position and the start lifetime are marked as set, so the other fields keep what
    // the system's own emission gave them.
    ScriptingEmitParams parameters = {};
    parameters.particle = Record(4, 0, 0);
    parameters.positionSet = 1;
    parameters.startLifetimeSet = 1;
    EmitWithParameters(system, parameters, 3);
    const ParticleArrays& particles = system.GetParticles();
    ASSERT_EQ(particles.GetParticleCount(), 3u);
    // The last of the three is checked, which shows that the fields reach the whole batch.
    EXPECT_EQ(particles.position[2].x, 4.0f);
    // A start lifetime of 0 is stored as an infinite reciprocal rather than as a division by zero.
    EXPECT_TRUE(std::isinf(particles.invStartLifetime[2]));
    UpdateImmediate(system, 0.02f);
    EXPECT_EQ(system.GetParticleCount(), 0);
}

TEST_F(ParticleScriptParticlesTest, EmissionFromParametersStopsAtTheParticleLimit)
{
    ParticleSystem& system = Quiet();
    system.SetMaxParticles(5);
    // No field is marked as set, so the record's values aren't applied and just the number of
    // particles matters.
    ScriptingEmitParams parameters = {};
    parameters.particle = Record(0, 1, 1);
    EmitWithParameters(system, parameters, 1000);
    EXPECT_EQ(system.GetParticleCount(), 5);
}

TEST_F(ParticleScriptParticlesTest, AnEmittedRecordWithoutLifeLeftEmitsNothing)
{
    ParticleSystem& system = Quiet();
    // The start lifetime is valid but nothing of it remains, so the record is refused before a
    // slot is added.
    ScriptingParticle spent = Record(0, 0, 3);
    EmitScriptParticle(system, spent);
    ScriptingParticle live = Record(0, 2, 3);
    live.velocity = Vector3f(0.0f, 1.0f, 0.0f);
    EmitScriptParticle(system, live);
    const ParticleArrays& particles = system.GetParticles();
    // One particle, not two: the spent record left no trace in the arrays.
    ASSERT_EQ(particles.GetParticleCount(), 1u);
    EXPECT_EQ(particles.velocity[0].y, 1.0f);
    // With 2 left of 3, one third of the life is used.
    EXPECT_FLOAT_EQ(particles.lifetimePercent[0], 100.0f / 3.0f);
}
