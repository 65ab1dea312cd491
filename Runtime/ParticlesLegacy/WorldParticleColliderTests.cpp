// Particles bouncing off a floor that a stand-in physics module reports at y = 0.

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/RaycastHit.h"
#include "Runtime/ParticlesLegacy/TestFixtures/LegacyParticlesTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A floor at y = 0 facing up, on layer 0, as far as the rays reach.
class FloorRaycast : public IRaycast
{
public:
    bool Raycast(const Ray& ray, float distance, uint32_t layerMask, int, RaycastHit& hit) override
    {
        ++rays;
        if ((layerMask & 1u) == 0 || ray.m_Direction.y >= 0.0f)
            return false;
        const float along = -ray.m_Origin.y / ray.m_Direction.y;
        if (along < 0.0f || along > distance)
            return false;
        hit.point = ray.m_Origin + ray.m_Direction * along;
        hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
        hit.distance = along;
        return true;
    }
    int rays = 0;
};

class WorldParticleColliderTest : public LegacyParticlesTest
{
protected:
    void SetUp() override
    {
        LegacyParticlesTest::SetUp();
        SetRaycastInterface(&floor);
        emitter = &Add<EllipsoidParticleEmitter>();
        emitter->SetEmit(false);
        Add<ParticleAnimator>();
        collider = &Add<WorldParticleCollider>();
    }
    void TearDown() override
    {
        SetRaycastInterface(nullptr);
        LegacyParticlesTest::TearDown();
    }
    // A particle of size 0.2 at the height, falling at the speed.
    void PlaceFalling(float height, float speed, float energy = 10.0f)
    {
        ParticleEmitter::ScriptParticle p = {};
        p.position = Vector3f(1.0f, height, 2.0f);
        p.velocity = Vector3f(0.0f, -speed, 0.0f);
        p.size = 0.2f;
        p.energy = energy;
        p.startEnergy = energy;
        emitter->ReplaceParticles(&p, 1);
    }

    FloorRaycast floor;
    EllipsoidParticleEmitter* emitter = nullptr;
    WorldParticleCollider* collider = nullptr;
};

TEST_F(WorldParticleColliderTest, AFallingParticleBouncesOffTheFloorAndSitsJustAboveIt)
{
    // From 0.5 at 4 a second: 0.4 below the start after 0.1 s, within half its size of the floor.
    PlaceFalling(0.5f, 4.0f);
    emitter->UpdateEmitterFrame(0.1f);
    ASSERT_EQ(1u, emitter->GetParticles().size());
    const Particle& p = emitter->GetParticles()[0];
    EXPECT_FLOAT_EQ(2.0f, p.velocity.y);            // halved and reversed
    EXPECT_FLOAT_EQ(0.0f, p.velocity.x);
    EXPECT_FLOAT_EQ(0.51f * 0.2f, p.position.y);
    EXPECT_FLOAT_EQ(1.0f, p.position.x);
    EXPECT_FLOAT_EQ(2.0f, p.position.z);
}

TEST_F(WorldParticleColliderTest, BouncesRemoveSlowOrSpentParticles)
{
    const struct
    {
        float bounceFactor, minKillVelocity, energyLoss;
        size_t left;
    } cases[] = {
        {0.0f, 0.1f, 0.0f, 0},    // stopped dead, slower than the kill speed
        {0.0f, 0.0f, 0.0f, 1},    // stopped but no kill speed
        {0.5f, 2.5f, 0.0f, 0},    // 2 a second after the bounce
        {0.5f, 1.5f, 0.0f, 1},
        {0.5f, 0.0f, 20.0f, 0},   // more energy taken than it had
    };
    for (const auto& c : cases)
    {
        collider->SetBounceFactor(c.bounceFactor);
        collider->SetMinKillVelocity(c.minKillVelocity);
        collider->SetCollisionEnergyLoss(c.energyLoss);
        PlaceFalling(0.5f, 4.0f);
        emitter->UpdateEmitterFrame(0.1f);
        EXPECT_EQ(c.left, emitter->GetParticles().size()) << c.bounceFactor << " " << c.minKillVelocity << " " << c.energyLoss;
    }
}

TEST_F(WorldParticleColliderTest, ParticlesOutOfReachOnOtherLayersOrAtRestAreNotBounced)
{
    PlaceFalling(2.0f, 4.0f);                   // 0.4 of fall and 0.1 of half size do not reach
    emitter->UpdateEmitterFrame(0.1f);
    EXPECT_FLOAT_EQ(-4.0f, emitter->GetParticles()[0].velocity.y);

    collider->SetCollidesWith(0);
    PlaceFalling(0.5f, 4.0f);
    emitter->UpdateEmitterFrame(0.1f);
    EXPECT_FLOAT_EQ(-4.0f, emitter->GetParticles()[0].velocity.y);

    collider->SetCollidesWith(0xFFFFFFFFu);
    floor.rays = 0;
    PlaceFalling(0.05f, 0.0f);
    emitter->UpdateEmitterFrame(0.1f);
    EXPECT_EQ(0, floor.rays);

    SetRaycastInterface(nullptr);
    PlaceFalling(0.5f, 4.0f);
    emitter->UpdateEmitterFrame(0.1f);
    EXPECT_FLOAT_EQ(-4.0f, emitter->GetParticles()[0].velocity.y);
}
}
