// The frame update on the job queue: with no worker and with eight, systems end up with the same
// particles as when each is updated on the calling thread.

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/ParticleSystem/TestFixtures/FakePhysics.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The vectors are copies, because the ParticleWorld that owns the systems is destroyed when
// RunSystems returns. Index i means the same particle in all three.
struct ParticleSnapshot
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> velocities;
    std::vector<uint32_t> seeds;
};

// Three systems of different seeds, rates and places, under gravity, over 30 frames of 0.02 s;
// each frame through the manager's jobs or, without, one system at a time on this thread.
std::vector<ParticleSnapshot> RunSystems(bool throughJobs)
{
    GravityOnlyPhysics physics(Vector3f(0.0f, -9.81f, 0.0f));
    ParticleWorld world;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i)
    {
        ParticleSystem& system = world.MakeSystem(Vector3f(float(i), 0.0f, 0.0f));
        system.SetRandomSeed(uint32_t(100 + i));
        system.SetSimulationSpace(1);
        // The rates come to 40, 70 and 100 a second, so 30 frames of 0.02 s emit about 24, 42 and
        // 60 particles.
        system.SetEmissionRate(40.0f + 30.0f * float(i));
        system.SetGravityModifier(0.5f);
        // The spread from 1 to 4 makes the start velocity depend on the particle's random seed, so
        // a wrong draw shows in velocities and positions and not just in the seeds.
        system.GetInitialModule().GetStartSpeed().SetRandomConstants(1.0f, 4.0f);
        ParticleWorld::Awake(system);
        systems.push_back(&system);
    }
    for (int frame = 0; frame < 30; ++frame)
    {
        if (throughJobs)
        {
            ParticleWorld::Frame(0.02f);
            continue;
        }
        for (ParticleSystem* system : systems)
            UpdateImmediate(*system, 0.02f);
    }
    std::vector<ParticleSnapshot> snapshots;
    for (ParticleSystem* system : systems)
    {
        const ParticleArrays& particles = system->GetParticles();
        snapshots.push_back({std::vector<Vector3f>(particles.position.begin(), particles.position.end()),
                             std::vector<Vector3f>(particles.velocity.begin(), particles.velocity.end()),
                             std::vector<uint32_t>(particles.randomSeed.begin(), particles.randomSeed.end())});
    }
    return snapshots;
}

class ParticleJobsTest : public ::testing::TestWithParam<unsigned>
{
protected:
    // The parameter is the worker count. The queue exists during both runs of a test, including
    // the one that updates on the calling thread.
    void SetUp() override { CreateJobQueue("Tolva Job System", "Worker Thread", GetParam()); }
    void TearDown() override { DestroyJobSystem(); }
};

TEST_P(ParticleJobsTest, JobsGiveTheParticlesOfTheUpdateOnTheCallingThread)
{
    const std::vector<ParticleSnapshot> expected = RunSystems(false);
    const std::vector<ParticleSnapshot> got = RunSystems(true);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t s = 0; s < got.size(); ++s)
    {
        // Two empty runs would compare equal, so the reference must first show more than 10
        // particles in the system.
        ASSERT_GT(expected[s].positions.size(), 10u) << "system " << s;
        ASSERT_EQ(got[s].positions.size(), expected[s].positions.size()) << "system " << s;
        for (size_t i = 0; i < got[s].positions.size(); ++i)
        {
            // The comparison is exact, floats included, and goes index by index: the jobs must
            // keep the order of the particles and of the arithmetic, as a tolerance would hide a
            // difference in either.
            EXPECT_EQ(got[s].seeds[i], expected[s].seeds[i]);
            EXPECT_EQ(got[s].positions[i].x, expected[s].positions[i].x);
            EXPECT_EQ(got[s].positions[i].y, expected[s].positions[i].y);
            EXPECT_EQ(got[s].positions[i].z, expected[s].positions[i].z);
            EXPECT_EQ(got[s].velocities[i].y, expected[s].velocities[i].y);
        }
    }
}

// With 0 there is no worker thread to take the jobs; with 8 there are more workers than the three
// systems.
INSTANTIATE_TEST_SUITE_P(Workers, ParticleJobsTest, ::testing::Values(0u, 8u));
}
