// The Bullet kit's height fields against heights worked out by hand: a 3 × 3 field of row
// spacing 2, column spacing 3 and 0.5 per unit of height, on a static actor at (10, 0, 20).

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitQueries.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// heights × 0.5: (0, 0) 0, (0, 1) 1, (1, 0) 3, (1, 1) 5
const int16_t kSamples[9] = {0, 2, 4, 6, 10, 8, 0, 0, 0};

struct Field
{
    BulletPhysicsKit kit;
    KitActor* actor = nullptr;
    KitShape* shape = nullptr;

    explicit Field(bool tessellation)
    {
        KitHeightFieldDesc desc;
        desc.rows = 3;
        desc.columns = 3;
        desc.samples = kSamples;
        desc.tessellationFlag = tessellation;
        KitMesh* field = kit.CreateHeightField(desc);
        KitPose pose;
        pose.p = Vector3f(10.0f, 0.0f, 20.0f);
        actor = kit.CreateStaticActor(pose);
        shape = kit.CreateShape(*actor, KitGeometry::Mesh(kKitGeometryHeightField, field, Vector3f(2.0f, 0.5f, 3.0f)), *kit.GetDefaultMaterial(),
                                kKitShapeSimulation | kKitShapeSceneQuery);
        kit.AddActor(*kit.GetScene(), *actor);
    }

    // The height a ray straight down at the world point meets; -1 for none.
    float HeightAt(float x, float z)
    {
        KitHitBuffer hits(nullptr, 0);
        KitFilterData data;
        if (!kit.SceneRaycast(*kit.GetScene(), Vector3f(x, 50.0f, z), Vector3f(0.0f, -1.0f, 0.0f), 100.0f, hits, kKitHitPosition | kKitHitDistance,
                              data, kKitQueryStatic, nullptr))
            return -1.0f;
        EXPECT_EQ(shape, hits.block.shape);
        return hits.block.position.y;
    }
};

// At local (0.5, 1) the cell coordinates are u = 0.25 along the rows, v = 1/3 along the columns.
// With the tessellation flag the diagonal joins (0, 0) and (1, 1); v > u puts the point in the
// triangle (0, 0), (0, 1), (1, 1): h = 4u + v = 4/3. Without it the diagonal joins (1, 0) and
// (0, 1); u + v < 1 gives the triangle (0, 0), (1, 0), (0, 1): h = 3u + v = 13/12.
TEST(BulletKitHeightField, ARayMeetsTheHeightOfItsTriangle)
{
    Field tessellated(true);
    EXPECT_NEAR(tessellated.HeightAt(10.5f, 21.0f), 4.0f / 3.0f, 1e-4f);
    // on the samples themselves
    EXPECT_NEAR(tessellated.HeightAt(12.0f, 23.0f), 5.0f, 1e-4f);
    // the middle of cell (1, 1) lies on its diagonal from (1, 1) at 5 to (2, 2) at 0
    EXPECT_NEAR(tessellated.HeightAt(13.0f, 24.5f), 2.5f, 1e-4f);
    // beyond the field's last row (x = 10 + 2 × 2)
    EXPECT_EQ(tessellated.HeightAt(14.5f, 21.0f), -1.0f);
    Field split(false);
    EXPECT_NEAR(split.HeightAt(10.5f, 21.0f), 13.0f / 12.0f, 1e-4f);
}

// A block of 1 × 2 samples from row 1, column 1 lifts (1, 1) to 20 (10 high) and (1, 2) to 4
// (2 high); a shape made afterwards meets them (half way between them, on the line of row 1: 6),
// and the kit kept its own copy of the samples.
TEST(BulletKitHeightField, ABlockWritesIntoTheFieldsOwnSamples)
{
    BulletPhysicsKit kit;
    std::vector<int16_t> samples(kSamples, kSamples + 9);
    KitHeightFieldDesc desc;
    desc.rows = 3;
    desc.columns = 3;
    desc.samples = samples.data();
    KitMesh* field = kit.CreateHeightField(desc);
    ASSERT_NE(nullptr, field);
    samples.assign(9, 0);
    const int16_t block[2] = {20, 4};
    KitHeightFieldDesc change;
    change.rows = 1;
    change.columns = 2;
    change.samples = block;
    EXPECT_FALSE(kit.ModifyHeightField(*field, 2, 1, change, false)) << "column 3 lies outside";
    EXPECT_FALSE(kit.ModifyHeightField(*field, 0, -1, change, false));
    ASSERT_TRUE(kit.ModifyHeightField(*field, 1, 1, change, false));
    KitActor* actor = kit.CreateStaticActor(KitPose());
    kit.CreateShape(*actor, KitGeometry::Mesh(kKitGeometryHeightField, field, Vector3f(2.0f, 0.5f, 3.0f)), *kit.GetDefaultMaterial(),
                    kKitShapeSimulation | kKitShapeSceneQuery);
    kit.AddActor(*kit.GetScene(), *actor);
    const auto heightAt = [&](float x, float z) {
        KitHitBuffer hits(nullptr, 0);
        KitFilterData data;
        return kit.SceneRaycast(*kit.GetScene(), Vector3f(x, 50.0f, z), Vector3f(0.0f, -1.0f, 0.0f), 100.0f, hits,
                                kKitHitPosition | kKitHitDistance, data, kKitQueryStatic, nullptr)
                   ? hits.block.position.y
                   : -1.0f;
    };
    EXPECT_NEAR(heightAt(2.0f, 3.0f), 10.0f, 1e-3f);
    EXPECT_NEAR(heightAt(2.0f, 4.5f), 6.0f, 1e-3f);
    EXPECT_NEAR(heightAt(0.0f, 3.0f), 1.0f, 1e-3f) << "sample (0, 1) is the kit's copy, not the caller's zero";
}

TEST(BulletKitHeightField, TooFewSamplesMakeNoField)
{
    BulletPhysicsKit kit;
    KitHeightFieldDesc desc;
    desc.rows = 1;
    desc.columns = 3;
    desc.samples = kSamples;
    EXPECT_EQ(nullptr, kit.CreateHeightField(desc));
    desc.rows = 3;
    desc.samples = nullptr;
    EXPECT_EQ(nullptr, kit.CreateHeightField(desc));
}
}

namespace
{
// A static actor at (0, 0, 10) with unit boxes posed at x -2 and 2: rays down meet each box's
// top (y 0.5) at its own place, and nothing between them.
TEST(BulletKitStaticShapes, SeveralPosedShapesShareOneStaticActor)
{
    BulletPhysicsKit kit;
    KitPose pose;
    pose.p = Vector3f(0.0f, 0.0f, 10.0f);
    KitActor* actor = kit.CreateStaticActor(pose);
    kit.AddActor(*kit.GetScene(), *actor);
    KitShape* shapes[2];
    for (int i = 0; i < 2; ++i)
    {
        shapes[i] = kit.CreateShape(*actor, KitGeometry::Box(Vector3f(0.5f, 0.5f, 0.5f)), *kit.GetDefaultMaterial(),
                                    kKitShapeSimulation | kKitShapeSceneQuery);
        ASSERT_NE(nullptr, shapes[i]);
        KitPose local;
        local.p = Vector3f(i == 0 ? -2.0f : 2.0f, 0.0f, 0.0f);
        kit.SetLocalPose(*shapes[i], local);
    }
    const auto hit = [&](float x, KitShape*& shape) {
        KitHitBuffer hits(nullptr, 0);
        KitFilterData data;
        const bool found = kit.SceneRaycast(*kit.GetScene(), Vector3f(x, 5.0f, 10.0f), Vector3f(0.0f, -1.0f, 0.0f), 10.0f, hits,
                                            kKitHitPosition | kKitHitDistance, data, kKitQueryStatic, nullptr);
        shape = found ? hits.block.shape : nullptr;
        return found ? hits.block.position.y : -1.0f;
    };
    KitShape* met = nullptr;
    EXPECT_NEAR(hit(-2.0f, met), 0.5f, 1e-4f);
    EXPECT_EQ(shapes[0], met);
    EXPECT_NEAR(hit(2.0f, met), 0.5f, 1e-4f);
    EXPECT_EQ(shapes[1], met);
    EXPECT_EQ(hit(0.0f, met), -1.0f);
    // the first shape goes; the second stays where it was
    kit.DetachShape(*actor, *shapes[0], false);
    EXPECT_EQ(hit(-2.0f, met), -1.0f);
    EXPECT_NEAR(hit(2.0f, met), 0.5f, 1e-4f);
}
}
