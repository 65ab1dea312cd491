// Obstacles on a 10 x 10 floor: their stored settings and the checks of their accessors, the
// scaled shape, the old layouts, the movement bookkeeping that decides between carving and being
// a crowd obstacle, and the velocity a rigid body hands them.

#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/AI/TestFixtures/NavigationWorld.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"

#include <cmath>

namespace
{
using NavMeshObstacleTest = NavigationWorld;

// A turn about the vertical axis.
Quaternionf TurnAboutY(float angle)
{
    // A unit quaternion holds the sine and cosine of half the angle, so a quarter turn gives y and
    // w of about 0.7071 each. The sign matters to the carve shape test, which expects local x to
    // end up along world -z.
    return Quaternionf(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
}

// Compares each component with gtest's float tolerance. The checks are not fatal, so a wrong
// vector reports all its wrong components at once. A failure shows the line in this helper, so
// only the label tells which call it came from.
void ExpectVector(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.z, actual.z) << what;
}

TEST_F(NavMeshObstacleTest, ANewObstacleIsAStationaryCarvingCandidateBoxOfOneByTwoByOne)
{
    // Produced directly instead of through NewObstacle, because adding an obstacle to a game
    // object fits it to its bounds and would hide the height of 2 that a new one starts with.
    NavMeshObstacle& obstacle = *Produce<NavMeshObstacle>();
    objects.push_back(obstacle.GetInstanceID());
    EXPECT_EQ(int(NavMeshObstacle::kBox), obstacle.GetShape());
    ExpectVector(Vector3f(1, 2, 1), obstacle.GetSize(), "size");
    ExpectVector(Vector3f(0, 0, 0), obstacle.GetCenter(), "centre");
    EXPECT_FALSE(obstacle.GetCarving());
    EXPECT_TRUE(obstacle.GetCarveOnlyStationary());
    EXPECT_FLOAT_EQ(0.1f, obstacle.GetCarvingMoveThreshold());
    EXPECT_FLOAT_EQ(0.5f, obstacle.GetCarvingTimeToStationary());
    // An index of -1 stands for not registered with the manager. The same value marks a missing
    // carve or crowd handle in the tests below.
    EXPECT_EQ(-1, obstacle.GetManagerIndex());
    EXPECT_EQ(NavMeshObstacle::kSettingsChanged, obstacle.GetDirtyFlags());
}

TEST_F(NavMeshObstacleTest, AnAddedObstacleIsFittedToItsBoundsAndRegistered)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    // There is no renderer to take bounds from, so the box falls back to a unit cube and the
    // starting height of 2 becomes 1.
    ExpectVector(Vector3f(1, 1, 1), obstacle.GetSize(), "the box without bounds");
    EXPECT_EQ(0, obstacle.GetManagerIndex()) << "registered once enabled and active";
}

TEST_F(NavMeshObstacleTest, AccessorsStoreHalfSizesWithTheirLowerBound)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    // Heights and sizes are stored halved, so 3 is kept as an extent of 1.5. The radius is an
    // extent already and is stored as given, in z too.
    obstacle.SetHeight(3.0f);
    EXPECT_FLOAT_EQ(3.0f, obstacle.GetHeight());
    EXPECT_FLOAT_EQ(1.5f, obstacle.GetExtents().y);
    obstacle.SetRadius(0.0f);
    EXPECT_FLOAT_EQ(0.00001f, obstacle.GetRadius());
    EXPECT_FLOAT_EQ(0.00001f, obstacle.GetExtents().z);
    // The lower bound applies to the full height before it is halved: -2 becomes 0.00001, which
    // leaves an extent of 0.000005. The radius above has the same bound but is not halved.
    obstacle.SetHeight(-2.0f);
    EXPECT_FLOAT_EQ(0.000005f, obstacle.GetExtents().y);
    obstacle.SetSize(Vector3f(2, 4, 6));
    ExpectVector(Vector3f(1, 2, 3), obstacle.GetExtents(), "extents");
    ExpectVector(Vector3f(2, 4, 6), obstacle.GetSize(), "size");
    // The extents are now 1 in x and 3 in z, and the radius reads 1, so it is not the wider of the
    // two.
    EXPECT_FLOAT_EQ(1.0f, obstacle.GetRadius());
    obstacle.SetCarvingMoveThreshold(-1.0f);
    EXPECT_FLOAT_EQ(-1.0f, obstacle.GetCarvingMoveThreshold()) << "stored without a clamp";
}

TEST_F(NavMeshObstacleTest, AnUnknownShapeIsLoggedAndKeepsItsExtentsUntilChecked)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    obstacle.SetSize(Vector3f(2, 4, 6));
    // Cleared here so that the count below covers only what SetShape logs.
    ClearErrors();
    obstacle.SetShape(7);
    EXPECT_EQ(1u, ConsoleLinesContaining("Unknown NavMeshObstacle shape"));
    ExpectVector(Vector3f(1, 2, 3), obstacle.GetExtents(), "extents kept");
    EXPECT_EQ(7, obstacle.GetShape());
    // The setter stores the unknown value as it is. Only the consistency check replaces it, and it
    // falls back to the capsule.
    obstacle.CheckConsistency();
    EXPECT_EQ(int(NavMeshObstacle::kCapsule), obstacle.GetShape());
}

TEST_F(NavMeshObstacleTest, ShapesFitTheDefaultBoundsWithoutARenderer)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    // A size that neither fitted shape has, so that extents left over from it would show. Choosing
    // a shape discards the size set before it.
    obstacle.SetSize(Vector3f(2, 4, 6));
    obstacle.SetShape(NavMeshObstacle::kCapsule);
    // Without a renderer the capsule comes out 2 high with a radius of 0.5, while the box below is
    // a unit cube.
    ExpectVector(Vector3f(0.5f, 1.0f, 0.5f), obstacle.GetExtents(), "capsule");
    obstacle.SetShape(NavMeshObstacle::kBox);
    ExpectVector(Vector3f(0.5f, 0.5f, 0.5f), obstacle.GetExtents(), "box");
}

TEST_F(NavMeshObstacleTest, ScaledDimensionsOfCapsulesTakeTheWiderHorizontalScale)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    obstacle.SetSize(Vector3f(1, 2, 1));
    // The negative z scale checks that dimensions use its absolute value. For the box each axis
    // scales alone: 0.5 × 1, 1 × 2 and 0.5 × 3.
    obstacle.GetGameObject().QueryComponentTransform()->SetLocalScale(Vector3f(1, 2, -3));
    ExpectVector(Vector3f(0.5f, 2.0f, 1.5f), obstacle.GetScaledDimensions(), "box");
    obstacle.SetShape(NavMeshObstacle::kCapsule);
    // SetShape has just refitted the extents, so the size is given again. The capsule has one
    // radius, which takes the larger of the scales 1 and 3: 0.5 × 3 = 1.5 in both x and z.
    obstacle.SetSize(Vector3f(1, 2, 1));
    ExpectVector(Vector3f(1.5f, 2.0f, 1.5f), obstacle.GetScaledDimensions(), "capsule");
}

// Writes the first layout, with a radius and height in place of a shape and size. It carries the
// component's type name and the old field names, so the real Transfer meets it as stored data of
// version 1.
struct StoredVersion1
{
    float radius = 0.4f;
    float height = 2.0f;
    bool carve = true;
    static const char* GetTypeString() { return "NavMeshObstacle"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(radius, "m_Radius");
        transfer.Transfer(height, "m_Height");
        transfer.Transfer(carve, "m_Carve");
    }
};

// The second layout, with a shape and a size. It has no carve-only-stationary setting, so reading
// it shows what the component chooses for data that lacks one.
struct StoredVersion2
{
    int shape = 0;
    Vector3f size = Vector3f(1.0f, 3.0f, 2.0f);
    static const char* GetTypeString() { return "NavMeshObstacle"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(shape, "m_Shape");
        transfer.Align();
        transfer.Transfer(size, "m_Size");
    }
};

TEST_F(NavMeshObstacleTest, OldLayoutsBecomeTodaysShapes)
{
    NavMeshObstacle& first = NewObstacle(Vector3f(0, 0, 0));
    StoredVersion1 version1;
    ReadThroughStoredTypeTree(version1, first);
    EXPECT_EQ(int(NavMeshObstacle::kCapsule), first.GetShape());
    // The radius 0.4 goes to x and z unchanged and the height 2 is halved to 1. The centre rises
    // by that same 1, which puts the bottom of the capsule at the object's origin.
    ExpectVector(Vector3f(0.4f, 1.0f, 0.4f), first.GetExtents(), "version 1 extents");
    EXPECT_FLOAT_EQ(1.0f, first.GetCenter().y);
    // A new obstacle has this on, but data from before the setting existed must read as off.
    EXPECT_FALSE(first.GetCarveOnlyStationary());
    EXPECT_TRUE(first.GetCarving());

    // Both cases read the size (1, 3, 2). For shape 0, the capsule, x and z are taken as radii and
    // only the height is halved, giving (1, 1.5, 2) with the centre raised by 1.5. For shape 1,
    // the box, all three are halved to (0.5, 1.5, 1) and the centre stays at 0.
    struct Case
    {
        int shape;
        Vector3f extents;
        float centreY;
    } cases[] = {
        {0, Vector3f(1.0f, 1.5f, 2.0f), 1.5f},
        {1, Vector3f(0.5f, 1.5f, 1.0f), 0.0f},
    };
    for (const Case& c : cases)
    {
        NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
        StoredVersion2 version2;
        version2.shape = c.shape;
        ReadThroughStoredTypeTree(version2, obstacle);
        ExpectVector(c.extents, obstacle.GetExtents(), c.shape == 0 ? "version 2 capsule" : "version 2 box");
        EXPECT_FLOAT_EQ(c.centreY, obstacle.GetCenter().y) << c.shape;
        EXPECT_FALSE(obstacle.GetCarveOnlyStationary()) << c.shape;
    }
}

// A turn counts as a move when |scale|² × |scaled extents|² × angle² passes the threshold²: the
// default box at unit scale gives 3 × 1.5 × angle² against 0.01.
TEST_F(NavMeshObstacleTest, ATurnCountsAsAMoveByItsWeightedAngle)
{
    // The weighted squares are 4.5 × 0.01 = 0.045, 4.5 × 0.0025 = 0.01125 and 4.5 × 0.0016 =
    // 0.0072. The last two lie on either side of 0.01, so a small change to the weighting makes a
    // case fail.
    struct Case
    {
        float angle;
        bool moves;
    } cases[] = {{0.1f, true}, {0.05f, true}, {0.04f, false}};
    for (const Case& c : cases)
    {
        NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
        // The fitted unit cube would weigh only 3 × 0.75, and 0.05 would then fall below the
        // limit, so the size has to be set.
        obstacle.SetSize(Vector3f(1, 2, 1));
        // The first update takes in the starting pose, so that the second one sees nothing but the
        // turn.
        obstacle.UpdateState(0.02f);
        ASSERT_FALSE(obstacle.IsMoving());
        obstacle.GetGameObject().QueryComponentTransform()->SetRotation(TurnAboutY(c.angle));
        obstacle.UpdateState(0.02f);
        EXPECT_EQ(c.moves, obstacle.IsMoving()) << c.angle;
    }
}

TEST_F(NavMeshObstacleTest, AMovedCarvingObstacleIsAvoidedUntilItRestsLongEnough)
{
    LoadFloor(2);
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(5, 0, 5));
    obstacle.SetCarving(true);
    Transform& transform = *obstacle.GetGameObject().QueryComponentTransform();
    // An eighth is exact in binary, so four frames add up to exactly 0.5 and the comparison with
    // the rest time does not depend on rounding.
    const float kFrame = 0.125f;
    manager->UpdateCarvingObstacles(kFrame);
    // At rest the obstacle has a carve handle and no crowd handle. The checks below follow the
    // swap to the other state and back.
    EXPECT_NE(-1, manager->GetObstacleCarveHandle(0));
    EXPECT_EQ(-1, manager->GetObstacleCrowdHandle(0));
    manager->UpdateNavigation(kFrame);

    // A move of 0.2 is beyond the threshold of 0.1.
    transform.SetPosition(Vector3f(5.2f, 0, 5));
    manager->UpdateCarvingObstacles(kFrame);
    EXPECT_TRUE(obstacle.IsMoving());
    EXPECT_EQ(-1, manager->GetObstacleCarveHandle(0)) << "it stops carving at once";
    const int crowdHandle = manager->GetObstacleCrowdHandle(0);
    ASSERT_NE(-1, crowdHandle);
    const CrowdObstacle& crowd = manager->GetCrowdManager()->GetObstacle(crowdHandle);
    EXPECT_EQ(kCrowdObstacleBox, crowd.shape);
    EXPECT_FLOAT_EQ(5.2f, crowd.position.x);

    // Moves of at most a tenth of the threshold let the rest time run: 4 × 0.125 is not above
    // 0.5, the fifth frame is.
    for (int frame = 1; frame <= 5; ++frame)
    {
        // The position alternates between z 5.005 and 5, so every frame has a real move of 0.005,
        // which is within the allowed 0.01.
        transform.SetPosition(Vector3f(5.2f, 0, 5.0f + 0.005f * float(frame % 2)));
        manager->UpdateCarvingObstacles(kFrame);
        // Both handles change in the same update as the moving state: frames 1 to 4 keep the crowd
        // obstacle, and frame 5 drops it and carves again.
        EXPECT_EQ(frame < 5, obstacle.IsMoving()) << frame;
        EXPECT_EQ(frame < 5, manager->GetObstacleCrowdHandle(0) != -1) << frame;
        EXPECT_EQ(frame == 5, manager->GetObstacleCarveHandle(0) != -1) << frame;
    }
}

TEST_F(NavMeshObstacleTest, WithoutStationaryCarvingEveryMoveBeyondTheThresholdRaisesTheVersion)
{
    LoadFloor(2);
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(5, 0, 5));
    obstacle.SetCarving(true);
    obstacle.SetCarveOnlyStationary(false);
    Transform& transform = *obstacle.GetGameObject().QueryComponentTransform();
    manager->UpdateCarvingObstacles(0.1f);
    // Kept after the first update, since the test counts only the raises that follow it.
    const int version = obstacle.GetCarveVersion();
    transform.SetPosition(Vector3f(5.05f, 0, 5));
    manager->UpdateCarvingObstacles(0.1f);
    EXPECT_EQ(version, obstacle.GetCarveVersion()) << "0.05 is within the threshold";
    // This is beyond the threshold of 0.1 whether measured from 5 or from 5.05.
    transform.SetPosition(Vector3f(5.2f, 0, 5));
    manager->UpdateCarvingObstacles(0.1f);
    EXPECT_EQ(version + 1, obstacle.GetCarveVersion());
    // With this setting off, a move does not turn the obstacle into a crowd obstacle: it keeps its
    // carve handle and reports the change through the version alone.
    EXPECT_FALSE(obstacle.IsMoving());
    EXPECT_NE(-1, manager->GetObstacleCarveHandle(0));
}

TEST_F(NavMeshObstacleTest, TheCarveShapeIsTheScaledRotatedBoxAndItsBounds)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(3, 1, 4));
    Transform& transform = *obstacle.GetGameObject().QueryComponentTransform();
    transform.SetRotation(TurnAboutY(float(M_PI) / 2.0f));
    transform.SetLocalScale(Vector3f(2, 1, 1));
    obstacle.SetSize(Vector3f(1, 2, 1));
    obstacle.SetCenter(Vector3f(0, 1, 0));
    CarveShape shape;
    obstacle.GetCarveShape(shape);
    EXPECT_EQ(int(CarveShape::kBox), shape.kind);
    // The offset lies on the axis of the turn and the y scale is 1, so it simply adds 1 to the
    // height.
    ExpectVector(Vector3f(3, 2, 4), shape.centre, "centre");
    // The half sizes (0.5, 1, 0.5) times the scale (2, 1, 1). They stay in the box's own axes, and
    // the turn appears only in the axes and the bounds.
    ExpectVector(Vector3f(1.0f, 1.0f, 0.5f), shape.extents, "scaled extents");
    // Turned a quarter about y: local x points along world -z, local z along world x.
    EXPECT_NEAR(-1.0f, shape.axes[0].z, 1e-6f);
    EXPECT_NEAR(1.0f, shape.axes[2].x, 1e-6f);
    // After the quarter turn the half size along world x is the local z one, 3 - 0.5 = 2.5, and
    // along world z the local x one, 4 - 1 = 3 and 4 + 1 = 5. The top is 2 + 1 = 3.
    EXPECT_NEAR(2.5f, shape.bounds.m_Min.x, 1e-5f);
    EXPECT_NEAR(3.0f, shape.bounds.m_Min.z, 1e-5f);
    EXPECT_NEAR(5.0f, shape.bounds.m_Max.z, 1e-5f);
    EXPECT_NEAR(3.0f, shape.bounds.m_Max.y, 1e-5f);
}

TEST_F(NavMeshObstacleTest, TheVelocityMessageSetsTheVelocity)
{
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(0, 0, 0));
    Vector3f velocity(1.0f, -2.0f, 3.0f);
    MessageData data;
    // The message carries the address of the local vector, which has to live until the send has
    // returned.
    data.SetPointer(&velocity, kVelocityChangeParameter);
    ASSERT_TRUE(obstacle.GetGameObject().WillHandleMessage(kDidVelocityChange));
    obstacle.GetGameObject().SendMessageAny(kDidVelocityChange, data);
    ExpectVector(velocity, obstacle.GetVelocity(), "velocity");
    EXPECT_EQ(0x20u, obstacle.CalculateSupportedMessages());
}

TEST_F(NavMeshObstacleTest, AnAgentBesideAnObstacleIsWarnedOf)
{
    LoadFloor(2);
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(2, 0, 2));
    ClearErrors();
    Add<NavMeshAgent>(obstacle.GetGameObject());
    EXPECT_EQ(1u, ConsoleLinesContaining("NavMeshAgent and NavMeshObstacle components are active at the same time. This can lead to "
                                         "errorneous behavior."));
}

TEST_F(NavMeshObstacleTest, LeavingTakesTheCarvingRecordAndTheCrowdObstacle)
{
    LoadFloor(2);
    NavMeshObstacle& carving = NewObstacle(Vector3f(2, 0, 2));
    carving.SetCarving(true);
    // Carving is left off here, so this obstacle gets a crowd handle at index 1.
    NavMeshObstacle& avoided = NewObstacle(Vector3f(7, 0, 7));
    manager->UpdateCarvingObstacles(0.1f);
    ASSERT_EQ(2, manager->GetObstacleCount());
    // Fetched before anything is disabled, because the index changes when the first obstacle
    // leaves while the crowd handle is still needed at the end.
    const int crowdHandle = manager->GetObstacleCrowdHandle(1);
    ASSERT_NE(-1, crowdHandle);
    carving.SetEnabled(false);
    EXPECT_EQ(-1, carving.GetManagerIndex());
    EXPECT_EQ(0, avoided.GetManagerIndex()) << "the last one takes the freed slot";
    avoided.SetEnabled(false);
    EXPECT_EQ(0, manager->GetObstacleCount());
    // The crowd's record can still be read through the old handle, but it is marked free.
    EXPECT_EQ(kCrowdObstacleFree, manager->GetCrowdManager()->GetObstacle(crowdHandle).shape);
}
}

namespace
{
TEST_F(NavMeshObstacleTest, TheNavigationComponentsAreProducedAsBehaviours)
{
    struct Case
    {
        int classID;
        const char* name;
    } cases[] = {{195, "NavMeshAgent"}, {208, "NavMeshObstacle"}, {191, "OffMeshLink"}};
    for (const Case& c : cases)
    {
        // Made from the class ID alone, which tests the registration of each class and not just
        // its constructor.
        Object* object = Object::Produce(c.classID, 0, kMemBaseObject, kObjectCreateDefault);
        ASSERT_NE(nullptr, object) << c.name;
        objects.push_back(object->GetInstanceID());
        EXPECT_STREQ(c.name, object->GetClassNameA()) << c.classID;
        EXPECT_TRUE(object->IsDerivedFrom(8)) << c.name;
    }
}

TEST_F(NavMeshObstacleTest, OneTransformChangeReachesTheAgentAndTheObstacle)
{
    LoadFloor(2);
    NavMeshObstacle& obstacle = NewObstacle(Vector3f(2, 0, 2));
    NavMeshAgent& agent = Add<NavMeshAgent>(obstacle.GetGameObject());
    ASSERT_TRUE(agent.IsOnNavMesh());
    // This update clears the dirty flags, so whatever is set afterwards comes from the transform
    // change.
    manager->UpdateCarvingObstacles(0.1f);
    ASSERT_EQ(0, obstacle.GetDirtyFlags());
    obstacle.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(3, 0, 2));
    // Compared for equality, so a flag other than the position's would fail too.
    EXPECT_EQ(int(NavMeshObstacle::kPositionChanged), obstacle.GetDirtyFlags());
    // The agent's crowd record has moved already, without a manager update in between.
    EXPECT_EQ(Vector3f(3, 0, 2), CrowdRecord(agent).position);
}
}
