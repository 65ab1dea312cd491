// The Bullet kit's cloth on small square grids whose answers are physical facts worked by hand:
// fixed particles stay, free ones fall, spheres and capsules keep particles out, tethers and
// motion spheres bound how far particles go.

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitCloth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace KitClothTests
{
// n × n particles 0.1 apart in the XZ plane at y = 0, row r at z = r × 0.1; the last row fixed
// when asked.
struct Grid
{
    // Row-major order, so particle (r, c) has index r * n + c; tests compare simulated particles
    // with these points by the same index.
    std::vector<KitClothParticle> points;
    std::vector<uint16_t> triangles;

    Grid(int n, bool fixLastRow)
    {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
            {
                KitClothParticle p;
                p.position = Vector3f(c * 0.1f, 0.0f, r * 0.1f);
                // An inverse weight of zero marks a particle as fixed; the tests read this value
                // back to tell fixed particles from free ones.
                p.invWeight = fixLastRow && r == n - 1 ? 0.0f : 1.0f;
                points.push_back(p);
            }
        for (int r = 0; r + 1 < n; ++r)
            for (int c = 0; c + 1 < n; ++c)
            {
                // Each cell gives two triangles that share the edge b-d and have the same winding.
                // For n = 4, r = 1, c = 2: a = 6, b = 7, d = 10, e = 11, so the triangles are 6,
                // 10, 7 and 7, 10, 11. The 16-bit indices limit n to 256.
                const uint16_t a = uint16_t(r * n + c), b = uint16_t(a + 1), d = uint16_t(a + n), e = uint16_t(d + 1);
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
    }
    // The description points into this grid's vectors, so it is valid only while the grid lives
    // and neither vector is resized.
    KitClothMeshDesc Desc() const
    {
        KitClothMeshDesc desc;
        desc.points = points.data();
        desc.pointCount = int(points.size());
        desc.triangles = triangles.data();
        desc.triangleCount = int(triangles.size() / 3);
        return desc;
    }
};

struct Scene
{
    // Members are initialised in the order they are declared: the cloth reference comes from the
    // kit and the scene from the cloth interface, so these three lines must keep their order.
    BulletPhysicsKit kit;
    PhysicsKitCloth& cloth = kit.GetCloth();
    KitClothScene* scene = cloth.CreateClothScene(Vector3f(0.0f, -9.81f, 0.0f));

    KitCloth* Make(const Grid& grid)
    {
        KitClothFabric* fabric = cloth.CookFabric(grid.Desc(), Vector3f(0.0f, -9.81f, 0.0f), true);
        // A refused mesh yields null, which a caller should check before using the cloth.
        if (fabric == nullptr)
            return nullptr;
        // Some tests pass a temporary grid, whose vectors are gone soon after Make returns; they
        // count on the cloth not reading these points later.
        KitCloth* made = cloth.CreateCloth(KitPose(), *fabric, grid.points.data(), 0);
        cloth.AddCloth(*scene, *made);
        // 120 per second is twice the frame rate that Run uses.
        cloth.SetSolverFrequency(*made, 120.0f);
        return made;
    }
    std::vector<KitClothParticle> Particles(const KitCloth& made) const
    {
        // GetParticles receives a bare pointer with no size, so the vector must already hold the
        // full particle count.
        std::vector<KitClothParticle> out(size_t(cloth.GetParticleCount(made)));
        cloth.GetParticles(made, out.data());
        return out;
    }
    void Run(int steps)
    {
        // Sixty steps make one simulated second.
        for (int i = 0; i < steps; ++i)
            cloth.SimulateCloth(*scene, 1.0f / 60.0f);
    }
};

TEST(BulletKitCloth, AFixedRowStaysAndTheRestHangsBelowIt)
{
    Scene scene;
    const Grid grid(6, true);
    KitCloth* cloth = scene.Make(grid);
    ASSERT_NE(cloth, nullptr);
    // the free edge swings down like a pendulum 0.5 long: its lowest point is about 0.5 below
    // the fixed row (links stretch a little), never above its start
    float lowest = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        // Stepping one frame at a time catches the lowest point of the swing, which the final
        // state would miss. Particle 0 is a corner of the free edge, 0.5 from the fixed row.
        scene.Run(1);
        lowest = std::min(lowest, scene.Particles(*cloth)[0].position.y);
    }
    const std::vector<KitClothParticle> after = scene.Particles(*cloth);
    for (size_t i = 0; i < after.size(); ++i)
    {
        // Fixed particles must match exactly, with no tolerance; free ones need only hang more
        // than a centimetre below the row.
        if (grid.points[i].invWeight == 0.0f)
            EXPECT_EQ(after[i].position, grid.points[i].position) << i;
        else
            EXPECT_LT(after[i].position.y, -0.01f) << i;
    }
    EXPECT_LT(lowest, -0.45f);
    EXPECT_GT(lowest, -0.6f);
}

TEST(BulletKitCloth, AFreeClothFallsAsABody)
{
    // nothing fixed: after 0.5 s every particle has fallen g t² / 2 = 1.226 m (damping 0)
    Scene scene;
    KitCloth* cloth = scene.Make(Grid(4, false));
    scene.Run(30);
    // The tolerance leaves room for stepwise integration: updating velocity before position at 120
    // steps per second would give about 1.247 m instead of 1.226.
    for (const KitClothParticle& p : scene.Particles(*cloth))
        EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 0.05f);
}

TEST(BulletKitCloth, WithoutGravityAndAtRestItStaysAndSleeps)
{
    Scene scene;
    const Grid grid(4, false);
    KitCloth* cloth = scene.Make(grid);
    // The scene keeps its gravity; only this cloth is exempt from it.
    scene.cloth.SetClothActorFlag(*cloth, kKitActorDisableGravity, true);
    scene.cloth.SetSleepLinearVelocity(*cloth, 0.1f);
    scene.Run(12);
    EXPECT_TRUE(scene.cloth.IsClothSleeping(*cloth));
    const std::vector<KitClothParticle> after = scene.Particles(*cloth);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(Magnitude(after[i].position - grid.points[i].position), 0.0f, 1e-5f);
}

TEST(BulletKitCloth, CollisionSpheresAndCapsulesKeepParticlesOut)
{
    struct Case
    {
        const char* what;
        std::vector<KitClothSphere> spheres;
        bool capsule;
    };
    // The sphere's top is at -0.3 + 0.25 = -0.05 and the capsule's at -0.1, so both start clear of
    // the cloth and are met as it falls. The capsule reaches past the cloth's 0 to 0.3 extent in x
    // at both ends.
    const Case cases[] = {
        {"sphere under the cloth's middle", {{Vector3f(0.15f, -0.3f, 0.15f), 0.25f}}, false},
        {"capsule along x under it", {{Vector3f(-0.2f, -0.3f, 0.15f), 0.2f}, {Vector3f(0.5f, -0.3f, 0.15f), 0.2f}}, true},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        KitCloth* cloth = scene.Make(Grid(4, false));
        // The spheres go in first because the capsule names its two ends by their indices, 0 and
        // 1.
        scene.cloth.SetCollisionSpheres(*cloth, c.spheres.data(), int(c.spheres.size()));
        if (c.capsule)
            scene.cloth.AddCollisionCapsule(*cloth, 0, 1);
        EXPECT_EQ(scene.cloth.GetCollisionCapsuleCount(*cloth), c.capsule ? 1 : 0);
        scene.Run(60);
        for (const KitClothParticle& p : scene.Particles(*cloth))
        {
            float distance;
            if (c.capsule)
            {
                const Vector3f a = c.spheres[0].position, b = c.spheres[1].position;
                // Projects the particle onto the segment between the sphere centres; clamping t to
                // 0..1 makes the rounded ends count as well as the side.
                const float t = std::min(std::max(Dot(p.position - a, b - a) / SqrMagnitude(b - a), 0.0f), 1.0f);
                distance = Magnitude(p.position - (a + (b - a) * t)) - 0.2f;
            }
            else
                distance = Magnitude(p.position - c.spheres[0].position) - 0.25f;
            EXPECT_GE(distance, -1e-4f) << c.what;
        }
    }
}

TEST(BulletKitCloth, MotionSpheresHoldParticlesNearTheirCentres)
{
    Scene scene;
    const Grid grid(4, false);
    KitCloth* cloth = scene.Make(grid);
    std::vector<KitClothSphere> motion;
    // One sphere per particle, in particle order: SetMotionConstraints takes no count, so the
    // array must match the cloth's size.
    for (const KitClothParticle& p : grid.points)
        motion.push_back({p.position, 0.05f});
    scene.cloth.SetMotionConstraints(*cloth, motion.data());
    // Unconstrained, the cloth would fall about 4.9 m in this second, so staying within 0.05 can
    // only come from the spheres.
    scene.Run(60);
    const std::vector<KitClothParticle> after = scene.Particles(*cloth);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_LE(Magnitude(after[i].position - grid.points[i].position), 0.05f + 1e-5f) << i;
}

TEST(BulletKitCloth, TethersBoundTheStretchFromTheFixedRow)
{
    // soft links would let a hanging sheet stretch; tethers of limit 1 keep every particle within
    // its rest distance along the mesh from the fixed row
    Scene scene;
    const Grid grid(6, true);
    KitCloth* cloth = scene.Make(grid);
    scene.cloth.SetStretchStiffness(*cloth, kKitClothVertical, 0.05f);
    scene.cloth.SetStretchStiffness(*cloth, kKitClothHorizontal, 0.05f);
    scene.cloth.SetTetherConfig(*cloth, 1.0f, 1.0f);
    scene.Run(120);
    const std::vector<KitClothParticle> after = scene.Particles(*cloth);
    for (int r = 0; r < 5; ++r)
    {
        // Samples the first column, whose fixed particle is index 30. Row 0 may be at most 0.5
        // from it and row 4 at most 0.1, plus a millimetre.
        const size_t i = size_t(r * 6);
        const Vector3f anchor = grid.points[size_t(5 * 6)].position;
        EXPECT_LE(Magnitude(after[i].position - anchor), (5 - r) * 0.1f + 1e-3f) << r;
    }
}

TEST(BulletKitCloth, AMeshThatMakesNoFabricIsRefused)
{
    Scene scene;
    Grid grid(3, false);
    // Nine points allow indices 0 to 8, so 99 refers to no particle.
    grid.triangles[0] = 99;
    EXPECT_EQ(scene.cloth.CookFabric(grid.Desc(), Vector3f(0.0f, -9.81f, 0.0f), true), nullptr);
    KitClothMeshDesc empty;
    EXPECT_EQ(scene.cloth.CookFabric(empty, Vector3f(0.0f, -9.81f, 0.0f), true), nullptr);
}

TEST(BulletKitCloth, TheSameCallsGiveTheSameParticles)
{
    std::vector<KitClothParticle> first, second;
    for (std::vector<KitClothParticle>* out : {&first, &second})
    {
        // Each pass builds its own kit, scene and cloth, so nothing carries over from the first
        // run to the second.
        Scene scene;
        KitCloth* cloth = scene.Make(Grid(6, true));
        scene.Run(40);
        *out = scene.Particles(*cloth);
    }
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].position, second[i].position) << i;
}
}
