// Wind zones pushing particles: the main-thread copies of the zones and the pushes of one step.

#include "Runtime/Misc/WindManager.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"
#include "Runtime/ParticleSystem/TestFixtures/ModuleTestSupport.h"
#include "Runtime/ParticleSystem/TestFixtures/ParticleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the world, settings, state and particles of one test. The framework builds a new fixture
// for each test, so copied zones and velocities do not carry over.
class ExternalForcesTest : public testing::Test
{
protected:
    // An active zone at the position, its z axis along +x when facingX.
    WindZone& MakeZone(int mode, float windMain, const Vector3f& position, bool facingX = false)
    {
        Transform& transform = m_World.MakeTransform(position);
        // A quarter turn about y: (0, sin 45°, 0, cos 45°) takes the z axis to +x.
        if (facingX)
            transform.SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
        WindZone* zone = ParticleWorld::Produce<WindZone>();
        // Comes before the setters, so that it cannot undo them.
        zone->Reset();
        zone->SetMode(mode);
        zone->SetWindMain(windMain);
        // Without a pulse the strength is simply windMain, which gives the tests round numbers to
        // expect.
        zone->SetWindPulseMagnitude(0.0f);
        // Attached before it awakes, so the zone has an object with a transform; PrepareWindZones
        // skips zones that lack one.
        Tolva::GameObject::AddComponentInternal(transform.GetGameObject(), *zone);
        zone->AwakeFromLoad(kPersistentManagerAwakeFromLoad);
        return *zone;
    }

    ParticleWorld m_World;
    ParticleMainSettings m_Settings;
    ParticleRuntimeState m_State;
    ParticleArrays m_Particles;
};

TEST_F(ExternalForcesTest, ADirectionalZoneAddsItsStrengthAlongItsZAxisToEveryParticle)
{
    // main 2, multiplier 0.5, facing +x, world simulation: (1 x dt, 0, 0) a step
    MakeZone(WindZone::kDirectional, 2.0f, Vector3f(5, 5, 5), true);
    // Selects the identity matrix in Update, so zone places and directions are used in world space
    // as they are.
    m_Settings.moveWithTransform = false;
    ExternalForcesModule module;
    module.SetMultiplier(0.5f);
    ExternalForcesModule::PrepareWindZones(m_State, 0.0f);
    ASSERT_EQ(m_State.windZones.size(), 1u);
    FillTestParticles(m_Particles, 3);
    // Far from the zone and from the other particles: a directional push must not depend on
    // distance. The bounds stay unset, as only spherical zones look at them.
    m_Particles.position[2] = Vector3f(-100, 40, 7);
    module.Update(m_Settings, m_State, m_Particles, 0, 3, 0.02f);
    for (size_t i = 0; i < 3; ++i)
    {
        // 2 x 0.5 x 0.02 = 0.02.
        EXPECT_NEAR(m_Particles.velocity[i].x, 0.02f, 1e-6f);
        EXPECT_NEAR(m_Particles.velocity[i].y, 0.0f, 1e-6f);
        EXPECT_NEAR(m_Particles.velocity[i].z, 0.0f, 1e-6f);
    }
    ExternalForcesModule::ReleaseWindZones(m_State);
    EXPECT_TRUE(m_State.windZones.empty());
}

TEST_F(ExternalForcesTest, ThePulseAtTimeZeroRaisesTheStrengthByNearlyTheMagnitude)
{
    WindZone& zone = MakeZone(WindZone::kDirectional, 2.0f, Vector3f(0, 0, 0));
    // Set before the copy is taken, because the pulsing strength is computed in PrepareWindZones
    // and not in Update.
    zone.SetWindPulseMagnitude(1.0f);
    ExternalForcesModule::PrepareWindZones(m_State, 0.0f);
    ASSERT_EQ(m_State.windZones.size(), 1u);
    // The pulse adds 0.999 of the main strength here: 2 + 1.998 = 3.998.
    EXPECT_NEAR(m_State.windZones[0].strength, 2.0f * 1.999f, 1e-5f);
}

TEST_F(ExternalForcesTest, ASphericalZonePullsTowardsItsCentreFallingOffToItsRadius)
{
    // radius 4 at the origin, strength 1: nothing at the centre, 0.75 at half the radius, nothing
    // at and beyond the radius
    MakeZone(WindZone::kSpherical, 1.0f, Vector3f(0, 0, 0)).SetRadius(4.0f);
    m_Settings.moveWithTransform = false;
    ExternalForcesModule module;
    ExternalForcesModule::PrepareWindZones(m_State, 0.0f);
    FillTestParticles(m_Particles, 4);
    m_Particles.position[1] = Vector3f(2, 0, 0);
    m_Particles.position[2] = Vector3f(0, 0, -4);
    m_Particles.position[3] = Vector3f(0, 6, 0);
    // Update does not compute the bounds, so they are given by hand. The box has to touch the
    // sphere, or the whole zone would be skipped.
    m_State.bounds = MinMaxAABB(Vector3f(-1, -1, -5), Vector3f(3, 7, 1));
    module.Update(m_Settings, m_State, m_Particles, 0, 4, 1.0f);
    // Particle 1 has q = 2 / 4, so 1 - 0.25 = 0.75 towards -x over a step of 1. Particle 3 has 6 /
    // 4 = 1.5, clamped to 1; unclamped, the factor would be -1.25 and push it outwards.
    const Vector3f expected[4] = {{0, 0, 0}, {-0.75f, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(m_Particles.velocity[i].x, expected[i].x, 1e-6f);
        EXPECT_NEAR(m_Particles.velocity[i].y, expected[i].y, 1e-6f);
        EXPECT_NEAR(m_Particles.velocity[i].z, expected[i].z, 1e-6f);
    }
}

TEST_F(ExternalForcesTest, ASphereMissingTheBoundsPullsNoParticle)
{
    MakeZone(WindZone::kSpherical, 1.0f, Vector3f(0, 0, 0)).SetRadius(4.0f);
    m_Settings.moveWithTransform = false;
    ExternalForcesModule module;
    ExternalForcesModule::PrepareWindZones(m_State, 0.0f);
    FillTestParticles(m_Particles, 1);
    m_Particles.position[0] = Vector3f(1, 0, 0);       // inside the sphere, but the box is far off
    // The nearest corner is about 17.3 from the centre, well past the radius of 4.
    m_State.bounds = MinMaxAABB(Vector3f(10, 10, 10), Vector3f(11, 11, 11));
    module.Update(m_Settings, m_State, m_Particles, 0, 1, 1.0f);
    // Judged by its own distance the particle would get -(1 - 1/16) = -0.9375; the box test comes
    // first and rejects the zone as a whole.
    EXPECT_EQ(m_Particles.velocity[0].x, 0.0f);
}

TEST_F(ExternalForcesTest, TheStepReadsTheCopiesWhateverHappensToTheZonesMeanwhile)
{
    // A zone destroyed and one added after the copies were taken (as a script may while the
    // update job runs) change nothing of this frame.
    WindZone& zone = MakeZone(WindZone::kDirectional, 3.0f, Vector3f(0, 0, 0), true);
    m_Settings.moveWithTransform = false;
    ExternalForcesModule module;
    ExternalForcesModule::PrepareWindZones(m_State, 0.0f);
    // Counts are compared with this earlier value and not with a constant, so other listed zones
    // would not matter.
    const size_t listed = GetWindManager().GetActiveWindZoneCount();
    Tolva::GameObject::RemoveComponentFromGameObjectInternal(zone);
    // The zone is taken off its object first and destroyed after; the reference must not be used
    // from here on.
    DestroySingleObject(&zone);
    EXPECT_EQ(GetWindManager().GetActiveWindZoneCount(), listed - 1);
    // Together these would push by 100, so reading the live list could not give the expected 3.
    MakeZone(WindZone::kDirectional, 50.0f, Vector3f(0, 0, 0), true);
    MakeZone(WindZone::kDirectional, 50.0f, Vector3f(0, 0, 0), true);
    FillTestParticles(m_Particles, 1);
    module.Update(m_Settings, m_State, m_Particles, 0, 1, 1.0f);
    EXPECT_NEAR(m_Particles.velocity[0].x, 3.0f, 1e-6f);
    ExternalForcesModule::ReleaseWindZones(m_State);
}

TEST_F(ExternalForcesTest, ADeactivatedZoneLeavesTheList)
{
    WindZone& zone = MakeZone(WindZone::kDirectional, 1.0f, Vector3f(0, 0, 0));
    const size_t listed = GetWindManager().GetActiveWindZoneCount();
    zone.Deactivate(Tolva::kNormalDeactivate);
    // Deactivating is enough to unlist a zone, though it still exists on its object, so later
    // copies leave it out.
    EXPECT_EQ(GetWindManager().GetActiveWindZoneCount(), listed - 1);
}
}
