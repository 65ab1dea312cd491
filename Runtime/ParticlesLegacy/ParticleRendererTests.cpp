// The legacy particle renderer's settings, sheet frames, visibility and bounds beside an emitter.

#include "Runtime/ParticlesLegacy/TestFixtures/LegacyParticlesTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class ParticleRendererTest : public LegacyParticlesTest
{
protected:
    void SetUp() override
    {
        LegacyParticlesTest::SetUp();
        emitter = &Add<EllipsoidParticleEmitter>();
        emitter->SetEmit(false);
        emitter->SetMinSize(0.5f);
        emitter->SetMaxSize(0.5f);
        renderer = &Add<ParticleRenderer>();
    }
    void Place(const std::vector<Vector3f>& positions, const Vector3f& velocity = Vector3f(0, 0, 0))
    {
        std::vector<ParticleEmitter::ScriptParticle> particles;
        for (const Vector3f& position : positions)
        {
            ParticleEmitter::ScriptParticle p = {};
            p.position = position;
            p.velocity = velocity;
            p.size = 0.5f;
            p.energy = 5.0f;
            p.startEnergy = 5.0f;
            particles.push_back(p);
        }
        emitter->ReplaceParticles(particles.data(), int(particles.size()));
        emitter->UpdateEmitterFrame(0.01f);
    }
    EllipsoidParticleEmitter* emitter = nullptr;
    ParticleRenderer* renderer = nullptr;
};

TEST_F(ParticleRendererTest, ConsistencyMendsSizesTilesAndCycles)
{
    const struct
    {
        float maxSize;
        int xTile, yTile;
        float cycles;
        float expectedMaxSize;
        int expectedX, expectedY;
        float expectedCycles;
    } cases[] = {
        {-1.0f, 0, 1, -2.0f, 0.0f, 1, 1, 0.0f},
        {0.3f, 4, -7, 2.5f, 0.3f, 4, 1, 2.5f},
        {0.0f, 2, 3, 0.0f, 0.0f, 2, 3, 0.0f},
    };
    for (const auto& c : cases)
    {
        renderer->SetMaxParticleSize(c.maxSize);
        renderer->SetUVFrames(nullptr, 0);
        ParticleRenderer& r = *renderer;
        // the setters already hold tiles and cycles to their floors; the check holds the size
        r.SetUVAnimationCycles(c.cycles);
        r.SetUVAnimationXTile(c.xTile);
        r.SetUVAnimationYTile(c.yTile);
        r.CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedMaxSize, r.GetMaxParticleSize()) << c.maxSize;
        EXPECT_EQ(c.expectedX, r.GetUVAnimationXTile()) << c.xTile;
        EXPECT_EQ(c.expectedY, r.GetUVAnimationYTile()) << c.yTile;
        EXPECT_FLOAT_EQ(c.expectedCycles, r.GetUVAnimationCycles()) << c.cycles;
    }
}

TEST_F(ParticleRendererTest, TileChangesRebuildTheFramesAndTheSameCountDoesNot)
{
    renderer->SetUVAnimationXTile(0);
    EXPECT_EQ(1, renderer->GetUVAnimationXTile());
    renderer->SetUVAnimationXTile(4);
    renderer->SetUVAnimationYTile(2);
    EXPECT_EQ(8u, renderer->GetUVFrames().size());

    const Rectf three[3] = {Rectf(0, 0, 1, 1), Rectf(0.1f, 0.2f, 0.3f, 0.4f), Rectf(0.5f, 0.5f, 0.5f, 0.5f)};
    renderer->SetUVFrames(three, 3);
    renderer->SetUVAnimationXTile(4);               // unchanged: the given frames stay
    ASSERT_EQ(3u, renderer->GetUVFrames().size());
    EXPECT_FLOAT_EQ(0.3f, renderer->GetUVFrames()[1].width);
    renderer->SetUVAnimationYTile(1);               // changed: 4 by 1
    EXPECT_EQ(4u, renderer->GetUVFrames().size());
    renderer->SetUVAnimationXTile(1);               // a single frame is no sheet
    EXPECT_TRUE(renderer->GetUVFrames().empty());
    renderer->SetUVAnimationCycles(-3.0f);
    EXPECT_FLOAT_EQ(0.0f, renderer->GetUVAnimationCycles());
}

TEST_F(ParticleRendererTest, VisibleOnlyWhileTheEmitterHasParticles)
{
    renderer->UpdateRenderer();
    EXPECT_FALSE(renderer->GetVisible());
    Place({Vector3f(1, 2, 3)});
    renderer->UpdateRenderer();
    EXPECT_TRUE(renderer->GetVisible());
    emitter->ClearParticles();
    renderer->UpdateRenderer();
    EXPECT_FALSE(renderer->GetVisible());
}

TEST_F(ParticleRendererTest, BoundsPadTheParticlesByTheLargestQuad)
{
    // World-space particles at the emitter standing at (10, 0, 0): the world box is the
    // particles' own, padded by 0.5 * 0.70710677 on each side.
    emitter->SetUseWorldSpace(true);
    gameObject->QueryComponentTransform()->SetPosition(Vector3f(10, 0, 0));
    Place({Vector3f(0, 0, 0), Vector3f(2, 4, -2)});
    renderer->UpdateRenderer();
    AABB world;
    renderer->GetWorldAABB(world);
    const float pad = 0.5f * 0.70710677f;
    EXPECT_NEAR(1.0f, world.GetCenter().x, 1e-5f);
    EXPECT_NEAR(2.0f, world.GetCenter().y, 1e-5f);
    EXPECT_NEAR(-1.0f, world.GetCenter().z, 1e-5f);
    EXPECT_NEAR(1.0f + pad, world.GetExtent().x, 1e-5f);
    EXPECT_NEAR(2.0f + pad, world.GetExtent().y, 1e-5f);
    AABB local;
    renderer->GetLocalAABB(local);
    EXPECT_NEAR(-9.0f, local.GetCenter().x, 1e-5f);

    // Trailing quads reach back along the velocity: 2 * 0.5 / 1 behind each particle.
    renderer->SetRenderMode(3);
    Place({Vector3f(0, 0, 0)}, Vector3f(1, 0, 0));
    renderer->UpdateRenderer();
    renderer->GetWorldAABB(world);
    EXPECT_NEAR(-1.0f - pad, world.GetMin().x, 1e-5f);
    EXPECT_NEAR(pad, world.GetMax().x, 1e-4f);
}

TEST_F(ParticleRendererTest, WithoutParticlesTheBoxIsEmptyAtTheOrigin)
{
    gameObject->QueryComponentTransform()->SetPosition(Vector3f(5, 5, 5));
    renderer->UpdateRenderer();
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_EQ(Vector3f(0, 0, 0), world.GetCenter());
    EXPECT_EQ(Vector3f(0, 0, 0), world.GetExtent());
}
}
