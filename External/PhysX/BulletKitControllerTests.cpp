// The Bullet kit's character controller on scenes of boxes whose answers are worked by hand. The
// capsule: radius 0.3, cylinder 1.4 (2 m tall), contact offset 0.08, step offset 0.3, slope limit
// cos 45°. Standing on the floor (top at y = 0) its centre is at 0.08 + 0.3 + 0.7 = 1.08.

#include "External/PhysX/BulletPhysicsKit.h"
#include "External/PhysX/PhysicsKitController.h"
#include "External/PhysX/PhysicsKitQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace KitControllerTests
{
const float kPi = 3.14159265f;
const float kStandingY = 1.08f;

// Every shape passes; the controller's own shape, recognised by its user data, does not.
class OwnShapeFilter : public KitQueryFilter
{
public:
    explicit OwnShapeFilter(PhysicsKit& kit) : m_Kit(kit) {}
    KitQueryHitType PreFilter(const KitFilterData&, const KitShape& shape, const KitActor&) override
    {
        return &shape == own ? kKitQueryHitNone : kKitQueryHitBlock;
    }
    KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitBlock; }
    const KitShape* own = nullptr;

private:
    PhysicsKit& m_Kit;
};

struct HitLog : KitControllerHitReport
{
    void OnShapeHit(const KitControllerHit& hit) override { hits.push_back(hit); }
    void OnControllerHit(const KitControllerHit& hit) override { hits.push_back(hit); controllerHits++; }
    std::vector<KitControllerHit> hits;
    int controllerHits = 0;
};

struct Scene
{
    BulletPhysicsKit kit;
    OwnShapeFilter filter{kit};
    HitLog log;
    std::vector<std::string> names;
    KitControllerManager* manager = nullptr;

    Scene()
    {
        names.reserve(16);
        AddBox("floor", Vector3f(10.0f, 0.5f, 10.0f), Vector3f(0.0f, -0.5f, 0.0f), 0.0f);
        manager = kit.CreateControllerManager(*kit.GetScene());
    }

    KitShape* AddBox(const char* name, const Vector3f& halfExtents, const Vector3f& centre, float degreesAboutZ)
    {
        KitPose pose;
        const float half = degreesAboutZ / 360.0f * kPi;
        pose.q = Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
        pose.p = centre;
        KitActor* actor = kit.CreateStaticActor(pose);
        KitShape* shape = kit.CreateShape(*actor, KitGeometry::Box(halfExtents), *kit.GetDefaultMaterial(),
                                          kKitShapeSimulation | kKitShapeSceneQuery);
        names.push_back(name);
        kit.SetShapeUserData(*shape, const_cast<char*>(names.back().c_str()));
        kit.AddActor(*kit.GetScene(), *actor);
        return shape;
    }

    KitController* AddController(float x, float z = 0.0f)
    {
        KitCapsuleControllerDesc desc;
        desc.radius = 0.3f;
        desc.height = 1.4f;
        desc.contactOffset = 0.08f;
        desc.stepOffset = 0.3f;
        desc.slopeLimit = std::cos(45.0f / 360.0f * 2.0f * kPi);
        desc.position.x = x;
        desc.position.y = kStandingY;
        desc.position.z = z;
        desc.material = kit.GetDefaultMaterial();
        desc.reportCallback = &log;
        desc.climbingMode = kKitClimbingConstrained;
        KitController* controller = kit.CreateController(*manager, desc);
        return controller;
    }

    uint32_t Move(KitController& controller, const Vector3f& displacement)
    {
        filter.own = kit.GetControllerShape(controller);
        KitFilterData data;
        KitControllerFilters filters;
        filters.filterData = &data;
        filters.filterCallback = &filter;
        filters.filterFlags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;
        return kit.MoveController(controller, displacement, 0.001f, 0.02f, filters, nullptr);
    }

    const char* NameOf(const KitControllerHit& hit) const
    {
        return static_cast<const char*>(const_cast<BulletPhysicsKit&>(kit).GetShapeUserData(*hit.shape));
    }
};

Vector3f PositionOf(const PhysicsKit& kit, const KitController& controller)
{
    const KitExtendedVec3 p = kit.GetControllerPosition(controller);
    return Vector3f(float(p.x), float(p.y), float(p.z));
}

TEST(BulletKitController, AStandingControllerOnTheFloorIsBelowAndStays)
{
    Scene scene;
    KitController* controller = scene.AddController(-1.0f);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(scene.Move(*controller, Vector3f(0.0f, -0.05f, 0.0f)), uint32_t(kKitControllerCollisionDown));
    EXPECT_NEAR(PositionOf(scene.kit, *controller).y, kStandingY, 0.01f);
    ASSERT_EQ(scene.log.hits.size(), 1u);
    EXPECT_STREQ(scene.NameOf(scene.log.hits[0]), "floor");
    EXPECT_NEAR(scene.log.hits[0].normal.y, 1.0f, 1e-3f);
}

// Walking along +x at 0.1 per move with a downward part of 0.05 from x = -1, 30 moves (3 m),
// towards an obstacle whose face is at x = 0.
struct Course
{
    const char* name;
    Vector3f halfExtents;
    Vector3f centre;
    float degreesAboutZ;
    float expectedX;                // where the centre ends
    float expectedY;
    float tolerance;
    uint32_t lastFlags;
};

class BulletKitControllerCourse : public ::testing::TestWithParam<Course> {};

TEST_P(BulletKitControllerCourse, EndsWhereWorkedOut)
{
    const Course& course = GetParam();
    Scene scene;
    scene.AddBox(course.name, course.halfExtents, course.centre, course.degreesAboutZ);
    KitController* controller = scene.AddController(-1.0f);
    ASSERT_NE(controller, nullptr);
    uint32_t flags = 0;
    for (int i = 0; i < 30; ++i)
    {
        scene.log.hits.clear();
        flags = scene.Move(*controller, Vector3f(0.1f, -0.05f, 0.0f));
    }
    const Vector3f position = PositionOf(scene.kit, *controller);
    EXPECT_NEAR(position.x, course.expectedX, course.tolerance) << course.name;
    EXPECT_NEAR(position.y, course.expectedY, course.tolerance) << course.name;
    EXPECT_NEAR(position.z, 0.0f, 1e-4f) << course.name;
    EXPECT_EQ(flags, course.lastFlags) << course.name;
}

const float kSin60 = 0.8660254f;
INSTANTIATE_TEST_SUITE_P(
    Courses, BulletKitControllerCourse,
    ::testing::Values(
        // a 0.3 step (top at 0.3) from x = 0 to 3 is climbed: the centre ends at x = 2, standing
        // on it at 0.3 + 1.08
        Course{"step", Vector3f(1.5f, 0.15f, 2.0f), Vector3f(1.5f, 0.15f, 0.0f), 0.0f, 2.0f, 0.3f + kStandingY, 0.02f,
               kKitControllerCollisionDown},
        // a 0.5 wall is not: the capsule stops with its side the contact offset before the face,
        // x = -(0.3 + 0.08), touching the wall and standing on the floor
        Course{"wall", Vector3f(1.5f, 0.25f, 2.0f), Vector3f(1.5f, 0.25f, 0.0f), 0.0f, -0.38f, kStandingY, 0.02f,
               kKitControllerCollisionSides | kKitControllerCollisionDown},
        // a 60° ramp rising from x = 0 under the 45° limit: not climbed. The lower cap's centre
        // (0.38 high) stays 0.3 + 0.08 from the ramp's plane -sin60 x + cos60 y = 0:
        // x = (0.5 × 0.38 - 0.38) / sin60 = -0.219
        Course{"ramp", Vector3f(3.0f, 0.1f, 2.0f), Vector3f(0.75f + 0.1f * kSin60, 1.5f * kSin60 - 0.05f, 0.0f), 60.0f,
               (0.5f * 0.38f - 0.38f) / kSin60, kStandingY, 0.05f, kKitControllerCollisionSides | kKitControllerCollisionDown}),
    [](const ::testing::TestParamInfo<Course>& info) { return std::string(info.param.name); });

TEST(BulletKitController, AGentleRampUnderTheLimitIsClimbed)
{
    // 30° ramp from x = 0: after 3 m of walking the centre is well above the floor standing height
    Scene scene;
    const float s30 = 0.5f, c30 = 0.8660254f;
    scene.AddBox("ramp", Vector3f(3.0f, 0.1f, 2.0f), Vector3f(1.5f * c30 + 0.1f * s30, 1.5f * s30 - 0.1f * c30, 0.0f), 30.0f);
    KitController* controller = scene.AddController(-1.0f);
    for (int i = 0; i < 30; ++i)
        scene.Move(*controller, Vector3f(0.1f, -0.05f, 0.0f));
    const Vector3f position = PositionOf(scene.kit, *controller);
    EXPECT_GT(position.x, 1.5f);
    // on the plane y = x tan30 the lower cap's centre stands 0.38 from it: y_cap = x tan30 + 0.38 / cos30
    EXPECT_NEAR(position.y, position.x * (s30 / c30) + 0.38f / c30 + 0.7f, 0.05f);
}

TEST(BulletKitController, HitsArriveInTheOrderTheyWereMet)
{
    // against the 0.5 wall: the side pass meets the wall, then the down pass the floor
    Scene scene;
    scene.AddBox("wall", Vector3f(1.5f, 0.25f, 2.0f), Vector3f(1.5f, 0.25f, 0.0f), 0.0f);
    KitController* controller = scene.AddController(-0.5f);
    scene.log.hits.clear();
    const uint32_t flags = scene.Move(*controller, Vector3f(0.3f, -0.05f, 0.0f));
    EXPECT_EQ(flags, uint32_t(kKitControllerCollisionSides | kKitControllerCollisionDown));
    ASSERT_EQ(scene.log.hits.size(), 2u);
    EXPECT_STREQ(scene.NameOf(scene.log.hits[0]), "wall");
    EXPECT_NEAR(scene.log.hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(scene.log.hits[0].direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(scene.log.hits[0].point.x, 0.0f, 1e-3f);
    EXPECT_STREQ(scene.NameOf(scene.log.hits[1]), "floor");
    EXPECT_NEAR(scene.log.hits[1].normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(scene.log.hits[0].controller, controller);
}

TEST(BulletKitController, TheQueryFilterLetsAShapeBePassedThrough)
{
    Scene scene;
    KitShape* wall = scene.AddBox("wall", Vector3f(1.5f, 0.25f, 2.0f), Vector3f(1.5f, 0.25f, 0.0f), 0.0f);
    KitController* controller = scene.AddController(-1.0f);
    struct Refusing : KitQueryFilter
    {
        KitShape* refused = nullptr;
        const KitShape* own = nullptr;
        KitQueryHitType PreFilter(const KitFilterData&, const KitShape& shape, const KitActor&) override
        {
            return &shape == refused || &shape == own ? kKitQueryHitNone : kKitQueryHitBlock;
        }
        KitQueryHitType PostFilter(const KitFilterData&, const KitQueryHit&) override { return kKitQueryHitBlock; }
    } filter;
    filter.refused = wall;
    filter.own = scene.kit.GetControllerShape(*controller);
    KitFilterData data;
    KitControllerFilters filters;
    filters.filterData = &data;
    filters.filterCallback = &filter;
    filters.filterFlags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;
    uint32_t flags = 0;
    for (int i = 0; i < 20; ++i)
        flags = scene.kit.MoveController(*controller, Vector3f(0.1f, -0.05f, 0.0f), 0.001f, 0.02f, filters, nullptr);
    EXPECT_NEAR(PositionOf(scene.kit, *controller).x, 1.0f, 1e-3f);
    EXPECT_EQ(flags, uint32_t(kKitControllerCollisionDown));
}

TEST(BulletKitController, ControllersMeetEachOtherUnlessTheirFilterSaysNo)
{
    struct Pair : KitControllerFilterCallback
    {
        bool answer = true;
        bool Filter(const KitController&, const KitController&) override { return answer; }
    };
    for (const bool meet : {true, false})
    {
        Scene scene;
        KitController* mover = scene.AddController(-1.0f);
        KitController* other = scene.AddController(0.0f);
        ASSERT_NE(other, nullptr);
        Pair pair;
        pair.answer = meet;
        scene.filter.own = scene.kit.GetControllerShape(*mover);
        KitFilterData data;
        KitControllerFilters filters;
        filters.filterData = &data;
        filters.filterCallback = &scene.filter;
        filters.filterFlags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;
        filters.cctFilterCallback = &pair;
        scene.kit.MoveController(*mover, Vector3f(0.5f, 0.0f, 0.0f), 0.001f, 0.02f, filters, nullptr);
        // met: the two capsules' axes stay 2 × 0.3 + 0.08 apart
        EXPECT_NEAR(PositionOf(scene.kit, *mover).x, meet ? -0.68f : -0.5f, 0.02f) << meet;
        EXPECT_EQ(scene.log.controllerHits, meet ? 1 : 0);
    }
}

TEST(BulletKitController, DescriptionsTheKitRefusesMakeNoController)
{
    Scene scene;
    KitCapsuleControllerDesc desc;
    desc.radius = 0.3f;
    desc.height = 1.4f;
    desc.material = scene.kit.GetDefaultMaterial();
    EXPECT_TRUE(desc.IsValid());
    struct Case
    {
        const char* what;
        void (*spoil)(KitCapsuleControllerDesc&);
    };
    const Case cases[] = {
        {"negative slope", [](KitCapsuleControllerDesc& d) { d.slopeLimit = -0.1f; }},
        {"negative step", [](KitCapsuleControllerDesc& d) { d.stepOffset = -0.1f; }},
        {"volume growth below 1", [](KitCapsuleControllerDesc& d) { d.volumeGrowth = 0.9f; }},
        {"contact offset 0", [](KitCapsuleControllerDesc& d) { d.contactOffset = 0.0f; }},
        {"no material", [](KitCapsuleControllerDesc& d) { d.material = nullptr; }},
        {"radius 0", [](KitCapsuleControllerDesc& d) { d.radius = 0.0f; }},
        {"height 0", [](KitCapsuleControllerDesc& d) { d.height = 0.0f; }},
        {"step above 2r + h (2.0)", [](KitCapsuleControllerDesc& d) { d.stepOffset = 2.01f; }},
        {"box type", [](KitCapsuleControllerDesc& d) { d.type = kKitControllerBox; }},
    };
    for (const Case& c : cases)
    {
        KitCapsuleControllerDesc spoiled = desc;
        c.spoil(spoiled);
        EXPECT_FALSE(spoiled.IsValid()) << c.what;
        EXPECT_EQ(scene.kit.CreateController(*scene.manager, spoiled), nullptr) << c.what;
    }
}

TEST(BulletKitController, OthersMeetTheControllersCapsuleUntilItIsReleased)
{
    Scene scene;
    KitController* controller = scene.AddController(0.0f);
    KitShape* shape = scene.kit.GetControllerShape(*controller);
    ASSERT_NE(shape, nullptr);
    KitQueryHit storage[1];
    KitHitBuffer hits(storage, 0);
    KitFilterData data;
    // a ray down from 5 m meets the top of the capsule: 1.08 + 1.0
    EXPECT_TRUE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 10.0f, hits,
                                       kKitHitPosition, data, kKitQueryStatic, nullptr));
    EXPECT_EQ(hits.block.shape, shape);
    EXPECT_NEAR(hits.block.position.y, kStandingY + 1.0f, 1e-3f);
    scene.kit.ReleaseControllerManager(*scene.manager);
    EXPECT_TRUE(scene.kit.SceneRaycast(*scene.kit.GetScene(), Vector3f(0.0f, 5.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), 10.0f, hits,
                                       kKitHitPosition, data, kKitQueryStatic, nullptr));
    EXPECT_NEAR(hits.block.position.y, 0.0f, 1e-3f);
}

// Five controllers made, some released (first, middle, last, twice, one made again in a released
// one's place), then the manager released: it releases the rest last made first, and each
// controller released is the first used again, so a new manager's five controllers take the
// places back in the reverse of the order they were released in.
struct ControllerRelease
{
    const char* what;
    std::vector<int> released;                       // -1 makes one again
    std::vector<int> reused;                         // the places of the five made after, by hand
};

TEST(BulletKitController, TheManagerReleasesTheRestInTheOrderTheyWereMadeThroughReleases)
{
    const ControllerRelease cases[] = {
        {"middle", {2}, {0, 1, 3, 4, 2}},
        {"first", {0}, {1, 2, 3, 4, 0}},
        {"last", {4}, {0, 1, 2, 3, 4}},
        {"twice", {2, 2}, {0, 1, 3, 4, 2}},
        {"made again", {1, -1}, {0, 2, 3, 4, 1}},
        {"first, last, middle", {0, 4, 2}, {1, 3, 2, 4, 0}},
        {"every one, first to last", {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}},
        {"every one and two made again", {3, 1, 4, 0, 2, -1, -1}, {2, 0, 4, 1, 3}},
    };
    for (const ControllerRelease& c : cases)
    {
        Scene scene;
        std::vector<KitController*> places;
        for (int i = 0; i < 5; ++i)
            places.push_back(scene.AddController(3.0f * float(i)));
        for (const int place : c.released)
        {
            if (place < 0)
                EXPECT_NE(scene.AddController(20.0f), nullptr) << c.what;
            else
                scene.kit.ReleaseController(*places[size_t(place)]);
        }
        scene.kit.ReleaseControllerManager(*scene.manager);
        scene.manager = scene.kit.CreateControllerManager(*scene.kit.GetScene());
        std::vector<int> reused;
        for (int i = 0; i < 5; ++i)
        {
            KitController* made = scene.AddController(3.0f * float(i));
            reused.push_back(int(std::find(places.begin(), places.end(), made) - places.begin()));
        }
        EXPECT_EQ(c.reused, reused) << c.what;
        // A place used again holds the new controller, made anew where it was asked for.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(3.0f * float(i), PositionOf(scene.kit, *places[size_t(reused[size_t(i)])]).x, 1e-4f) << c.what;
    }
}
}
