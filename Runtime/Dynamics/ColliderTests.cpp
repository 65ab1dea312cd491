// Colliders on the recording kit: the exact shapes, flags, filter words and materials they hand
// over, and how they fail.

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Filter words of a box on a static actor, on a body of each collision mode, and on a body that
// does not detect collisions: word2 body bits 1, 2 (+4 continuous, +12 continuous dynamic, +16
// collisions disabled); word1 the collider's instance ID.
TEST_F(RecordedColliderTest, FilterWordsCarryLayerColliderAndBodyBits)
{
    Tolva::GameObject& fixed = NewGameObject("Fixed");
    fixed.SetLayer(5);
    BoxCollider& box = Add<BoxCollider>(fixed);
    const RecordingPhysicsKit::Shape& shape = ShapeOf(box);
    EXPECT_EQ(5u, shape.simulation.word0);
    EXPECT_EQ(uint32_t(box.GetInstanceID()), shape.simulation.word1);
    EXPECT_EQ(1u, shape.simulation.word2);
    EXPECT_EQ(0u, shape.simulation.word3);
    EXPECT_EQ((KitFilterData{5u, uint32_t(box.GetInstanceID()), 0u, 0u}), shape.query);

    struct Case { int mode; bool detect; uint32_t word2; } cases[] = {
        {Rigidbody::kDiscrete, true, 2u},
        {Rigidbody::kContinuous, true, 6u},
        {Rigidbody::kContinuousDynamic, true, 14u},
        {Rigidbody::kDiscrete, false, 18u},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& moving = NewGameObject("Moving");
        Rigidbody& body = Add<Rigidbody>(moving);
        body.SetCollisionDetectionMode(c.mode);
        body.SetDetectCollisions(c.detect);
        BoxCollider& onBody = Add<BoxCollider>(moving);
        onBody.ReCreate();
        EXPECT_EQ(c.word2, ShapeOf(onBody).simulation.word2) << c.mode << " " << c.detect;
        EXPECT_EQ(0u, ShapeOf(onBody).query.word2);
        EXPECT_EQ(c.mode != Rigidbody::kDiscrete, (m_Kit->GetRigidBodyFlags(*body.GetActor()) & kKitRigidBodyContinuous) != 0);
    }
}

TEST_F(RecordedColliderTest, NotificationsFollowTheSupportedMessages)
{
    Tolva::GameObject& fixed = NewGameObject("Fixed");
    fixed.SetLayer(3);
    BoxCollider& box = Add<BoxCollider>(fixed);
    struct Case { int mask; uint32_t word0; } cases[] = {{1, 0x21C03u}, {3, 0x21C03u}, {2, 0x21403u}, {0x200, 0x3u}, {0, 0x3u}};
    for (const Case& c : cases)
    {
        box.SupportedMessagesDidChange(c.mask);
        EXPECT_EQ(c.word0, ShapeOf(box).simulation.word0) << c.mask;
    }
    fixed.SetLayer(7);
    EXPECT_EQ(0x7u, ShapeOf(box).simulation.word0) << "a layer change keeps the notifications' bits";
    EXPECT_EQ(0x7u, ShapeOf(box).query.word0);
}

// Created with simulation | query | visualization (0xB); a trigger is query | trigger |
// visualization (0xE).
TEST_F(RecordedColliderTest, ShapeFlagsOfSolidsAndTriggers)
{
    Tolva::GameObject& object = NewGameObject("Object");
    BoxCollider& box = Add<BoxCollider>(object);
    EXPECT_TRUE(m_Kit->Called("CreateShape actor#1 box 0.5 0.5 0.5 material#1 flags 0xB -> shape#1"));
    EXPECT_EQ(0xBu, ShapeOf(box).flags);
    box.SetIsTrigger(true);
    EXPECT_EQ(0xEu, ShapeOf(box).flags);
    box.SetIsTrigger(false);
    EXPECT_EQ(0xBu, ShapeOf(box).flags);
    EXPECT_EQ(0.0f, ShapeOf(box).restOffset);
    EXPECT_EQ(0.01f, ShapeOf(box).contactOffset);
}

// Half extents |scale × lossy scale × size / 2|, raised to 2^-23.
TEST_F(RecordedColliderTest, BoxExtentsFromSizeAndScale)
{
    Tolva::GameObject& object = NewGameObject("Object");
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(-2.0f, 1.0f, 3.0f));
    BoxCollider& box = Add<BoxCollider>(object);
    box.SetSize(Vector3f(0.0f, 2.0f, -2.0f));
    const Vector3f extents = ShapeOf(box).geometry.halfExtents;
    EXPECT_EQ(1.1920929e-07f, extents.x);
    EXPECT_EQ(1.0f, extents.y);
    EXPECT_EQ(3.0f, extents.z);
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(1.0f, ShapeOf(box).geometry.halfExtents.z) << "a scale change refits";
}

// Direction X on a transform scaled (2, 1, 3): radius 3 × 0.5 = 1.5, cylinder 2 × 4 − 2 × 1.5 = 5,
// half height 2.5; a height below twice the radius gives the least cylinder, 0.00001.
TEST_F(RecordedColliderTest, CapsuleExtentsFromScaleAndDirection)
{
    Tolva::GameObject& object = NewGameObject("Object");
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 1.0f, 3.0f));
    CapsuleCollider& capsule = Add<CapsuleCollider>(object);
    capsule.SetDirection(0);
    capsule.SetHeight(4.0f);
    EXPECT_FLOAT_EQ(1.5f, ShapeOf(capsule).geometry.radius);
    EXPECT_FLOAT_EQ(2.5f, ShapeOf(capsule).geometry.halfHeight);
    capsule.SetHeight(1.0f);
    EXPECT_FLOAT_EQ(0.000005f, ShapeOf(capsule).geometry.halfHeight);
    // Changing the radius refits the cylinder too: 2 × 4 − 2 × 3 × 0.25 = 6.5.
    capsule.SetHeight(4.0f);
    capsule.SetRadius(0.25f);
    EXPECT_FLOAT_EQ(0.75f, ShapeOf(capsule).geometry.radius);
    EXPECT_FLOAT_EQ(3.25f, ShapeOf(capsule).geometry.halfHeight);
}

TEST_F(RecordedColliderTest, CapsuleDirectionIsKeptWithinTheAxes)
{
    Tolva::GameObject& object = NewGameObject("Object");
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 1.0f, 3.0f));
    CapsuleCollider& capsule = Add<CapsuleCollider>(object);
    capsule.SetDirection(7);
    EXPECT_EQ(2, capsule.GetDirection());
    capsule.SetDirection(-4);
    EXPECT_EQ(0, capsule.GetDirection());
    // Along Y: the pose turns the kit's X axis onto Y (−90 degrees about Z).
    capsule.SetDirection(1);
    const Quaternionf q = ShapeOf(capsule).actor->pose.q;
    EXPECT_NEAR(-0.70710678f, q.z, 1e-6f);
    EXPECT_NEAR(0.70710678f, q.w, 1e-6f);
    EXPECT_FLOAT_EQ(1.5f, ShapeOf(capsule).geometry.radius) << "the radius reads the largest other axis";
}

TEST_F(RecordedColliderTest, RefusedShapeLeavesNoActor)
{
    Tolva::GameObject& object = NewGameObject("Object");
    m_Kit->SetRefusals(RecordingPhysicsKit::kRefuseShape);
    BoxCollider& box = Add<BoxCollider>(object);
    EXPECT_EQ(nullptr, box.GetShape());
    EXPECT_EQ(0, m_Kit->LiveActorCount());
    m_Kit->SetRefusals(RecordingPhysicsKit::kRefuseStaticActor);
    box.ForceRecreate();
    EXPECT_EQ(nullptr, box.GetShape());
    EXPECT_EQ(1u, ConsoleLinesContaining("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?"));
    m_Kit->SetRefusals(0);
    box.ForceRecreate();
    EXPECT_NE(nullptr, box.GetShape());
}

TEST_F(RecordedColliderTest, ContactOffsetSetWhileUnbuiltIsUsedWhenBuilt)
{
    Tolva::GameObject& object = NewGameObject("Object");
    BoxCollider& box = Add<BoxCollider>(object);
    box.SetEnabled(false);
    box.SetContactOffset(0.25f);
    box.SetEnabled(true);
    EXPECT_EQ(0.25f, ShapeOf(box).contactOffset);
    box.SetContactOffset(0.0f);
    EXPECT_EQ(1u, ConsoleLinesContaining("Contact offset must be greater than zero"));
    EXPECT_EQ(0.25f, ShapeOf(box).contactOffset);
    EXPECT_EQ(0.25f, box.GetContactOffset());
}

TEST_F(RecordedColliderTest, MaterialOfTheColliderOrTheDefault)
{
    Tolva::GameObject& object = NewGameObject("Object");
    BoxCollider& box = Add<BoxCollider>(object);
    EXPECT_EQ(m_Kit->GetDefaultMaterial(), m_Kit->GetMaterial(*box.GetShape()));
    PhysicMaterial& ice = NewMaterial("Ice");
    box.SetMaterial(&ice);
    EXPECT_EQ(ice.GetKitMaterial(), m_Kit->GetMaterial(*box.GetShape()));
    box.SetMaterial(PPtr<PhysicMaterial>());
    EXPECT_EQ(m_Kit->GetDefaultMaterial(), m_Kit->GetMaterial(*box.GetShape()));
}

TEST_F(RecordedColliderTest, IgnoreListIsSortedAndRefusesItself)
{
    Tolva::GameObject& object = NewGameObject("Object");
    BoxCollider& a = Add<BoxCollider>(object);
    BoxCollider& b = Add<BoxCollider>(NewGameObject("B"));
    BoxCollider& c = Add<BoxCollider>(NewGameObject("C"));
    a.IgnoreCollisionWith(a, true);
    EXPECT_FALSE(a.IsIgnoringCollisionWith(a));
    // Both sides, as the physics manager sets them.
    for (bool ignore : {true, false})
    {
        a.IgnoreCollisionWith(c, true);
        c.IgnoreCollisionWith(a, true);
        a.IgnoreCollisionWith(b, true);
        b.IgnoreCollisionWith(a, true);
        EXPECT_TRUE(a.IsIgnoringCollisionWith(b));
        EXPECT_TRUE(a.IsIgnoringCollisionWith(c));
        a.IgnoreCollisionWith(b, ignore);
        b.IgnoreCollisionWith(a, ignore);
        EXPECT_EQ(ignore, a.IsIgnoringCollisionWith(b));
        EXPECT_TRUE(a.IsIgnoringCollisionWith(c));
    }
    // Deactivating a collider takes it out of the others' lists.
    a.GetGameObject().SetSelfActive(false);
    EXPECT_FALSE(c.IsIgnoringCollisionWith(a));
    EXPECT_FALSE(a.IsIgnoringCollisionWith(c));
}

// Ignores given to an inactive collider go with it: the other's list no longer names it (before,
// deactivating the other walked its list into the destroyed collider).
TEST_F(RecordedColliderTest, AColliderDestroyedWhileInactiveLeavesNoIgnoreBehind)
{
    Tolva::GameObject& gone = NewGameObject("Gone");
    BoxCollider& a = Add<BoxCollider>(gone);
    BoxCollider& b = Add<BoxCollider>(NewGameObject("Stays"));
    gone.SetSelfActive(false);
    a.IgnoreCollisionWith(b, true);
    b.IgnoreCollisionWith(a, true);
    const Collider* address = &a;
    DestroyObjectHighLevel(&gone, true);
    EXPECT_FALSE(b.IsIgnoringCollisionWith(*address));
    b.GetGameObject().SetSelfActive(false);
    EXPECT_FALSE(b.IsIgnoringCollisionWith(*address));
}

// Changing a static box's size and moving it show the two markers; a box on a body shows neither.
TEST_F(RecordedColliderTest, StaticColliderMarkers)
{
    Tolva::GameObject& fixed = NewGameObject("Fixed");
    BoxCollider& box = Add<BoxCollider>(fixed);
    Tolva::GameObject& moving = NewGameObject("Moving");
    Add<Rigidbody>(moving);
    BoxCollider& onBody = Add<BoxCollider>(moving);
    BeginFrame();
    box.SetSize(Vector3f(2, 2, 2));
    fixed.QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
    onBody.SetSize(Vector3f(2, 2, 2));
    moving.QueryComponent<Transform>()->SetPosition(Vector3f(1, 0, 0));
    const std::vector<std::string> names = SampleNames();
    EXPECT_EQ((std::vector<std::string>{"Static Collider.Modify (Expensive delayed cost)", "Static Collider.Move (Expensive delayed cost)"}),
              names);
}

TEST_F(RecordedColliderTest, ConcaveMeshOnADynamicBodyOnlyAnswersQueries)
{
    Tolva::GameObject& object = NewGameObject("Object");
    Rigidbody& body = Add<Rigidbody>(object);
    body.SetIsKinematic(true);
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    Keep(*mesh);
    mesh->SetName("Ramp");
    mesh->SetIsReadable(true);
    const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
    mesh->SetVertices(points, 3);
    const uint32_t triangle[] = {0, 1, 2};
    mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);
    MeshCollider& collider = Add<MeshCollider>(object);
    collider.SetSharedMesh(mesh);
    ASSERT_NE(nullptr, collider.GetShape());
    EXPECT_EQ(kKitGeometryTriangleMesh, ShapeOf(collider).geometry.type);
    EXPECT_EQ(0xBu, ShapeOf(collider).flags) << "on a kinematic body it takes part";
    // A body that stops being kinematic has its colliders rebuilt: the concave mesh cannot move.
    body.SetIsKinematic(false);
    EXPECT_EQ(nullptr, collider.GetShape());
    EXPECT_TRUE(GetPhysicsManager().HasPendingMeshColliderMessages());
    GetPhysicsManager().ReportMeshColliderMessages();
    EXPECT_EQ(1u, ConsoleLinesContaining("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Tolva 5."));
    // One entry: the message, a blank, the collider's path and its mesh.
    EXPECT_EQ(1u, ConsoleLinesContaining("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Tolva 5.\nIf you "
                                         "want to use a non-convex mesh either make the Rigidbody kinematic or remove the Rigidbody component. "
                                         "Scene hierarchy path \"Object\", Mesh asset path \"\" Mesh name \"Ramp\""));
}
}
