// The collider base and the box and circle kinds in a real 2D world: which body the fixtures go
// on, the vertices they get, when transform changes rebuild them and how bad geometry fails.

#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_circle_shape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
Quaternionf AboutZ(float degrees)
{
    const float half = degrees * 0.0174532924f * 0.5f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// Vertices compared as sets: Box2D starts the hull where it likes.
void ExpectSameVertices(std::vector<b2Vec2> actual, std::vector<b2Vec2> expected, const char* name)
{
    auto less = [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x - 1e-4f || (std::fabs(a.x - b.x) <= 1e-4f && a.y < b.y); };
    std::sort(actual.begin(), actual.end(), less);
    std::sort(expected.begin(), expected.end(), less);
    ASSERT_EQ(expected.size(), actual.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, actual[i].x, 1e-4f) << name << " vertex " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, 1e-4f) << name << " vertex " << i;
    }
}
}

// A unit box on a game object at (3, 4), turned 90 degrees about z and scaled (2, 1): its local
// corners (+-0.5, +-0.5) become (+-1, +-0.5), turned (x, y) -> (-y, x) and moved: x in 2.5..3.5,
// y in 3..5, whichever body carries them.
TEST_F(Physics2DTest, ColliderTransformBakesPoseAndScaleOnEveryBody)
{
    const std::vector<b2Vec2> turned = {{2.5f, 3.0f}, {3.5f, 3.0f}, {3.5f, 5.0f}, {2.5f, 5.0f}};
    struct Case
    {
        const char* name;
        bool ownBody;
        bool parentBody;
        std::vector<b2Vec2> expected;
    } cases[] = {
        {"on the ground", false, false, turned},
        {"on its own rigid body", true, false, turned},
        // The child sits at (2, 0) under a body at (1, 1): its unit box spans 2.5..3.5, 0.5..1.5.
        {"on the parent's rigid body", false, true, {{2.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 1.5f}, {2.5f, 1.5f}}},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& object = NewGameObject(c.name, Vector3f(3.0f, 4.0f, 0.0f));
        Transform& transform = *object.QueryComponent<Transform>();
        Rigidbody2D* expectedBody = nullptr;
        if (c.parentBody)
        {
            Tolva::GameObject& parent = NewGameObject("Parent", Vector3f(1.0f, 1.0f, 0.0f));
            expectedBody = &Add<Rigidbody2D>(parent);
            transform.SetParent(parent.QueryComponent<Transform>());
            transform.SetPosition(Vector3f(3.0f, 1.0f, 0.0f));
        }
        else
        {
            transform.SetRotation(AboutZ(90.0f));
            transform.SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
        }
        if (c.ownBody)
            expectedBody = &Add<Rigidbody2D>(object);
        BoxCollider2D& box = Add<BoxCollider2D>(object);
        ASSERT_EQ(1, box.GetShapeCount()) << c.name;
        EXPECT_EQ(expectedBody, box.GetAttachedRigidbody(false)) << c.name;
        EXPECT_EQ(expectedBody != nullptr ? expectedBody->GetBody() : GetGroundBody(), box.GetBody()) << c.name;
        ExpectSameVertices(WorldVertices(box), c.expected, c.name);
    }
}

TEST_F(Physics2DTest, RemovingTheRigidBodyMovesTheFixturesToTheGround)
{
    Tolva::GameObject& parent = NewGameObject("Parent", Vector3f(1.0f, 1.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(parent);
    Tolva::GameObject& child = NewGameObject("Child", Vector3f(3.0f, 1.0f, 0.0f));
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    BoxCollider2D& box = Add<BoxCollider2D>(child);
    ASSERT_EQ(body.GetBody(), box.GetBody());
    DestroyObjectHighLevel(&body, true);
    EXPECT_EQ(GetGroundBody(), box.GetBody());
    EXPECT_EQ(nullptr, box.GetAttachedRigidbody(false));
    ExpectSameVertices(WorldVertices(box), {{2.5f, 0.5f}, {3.5f, 0.5f}, {3.5f, 1.5f}, {2.5f, 1.5f}}, "on the ground");
}

// Moving or turning a game object that carries its rigid body changes nothing in body space;
// scaling it does, and any move of a collider on the ground does.
TEST_F(Physics2DTest, TransformChangesRebuildOnlyWhenBodySpaceChanges)
{
    Tolva::GameObject& moving = NewGameObject("Moving");
    Add<Rigidbody2D>(moving);
    BoxCollider2D& onBody = Add<BoxCollider2D>(moving);
    Tolva::GameObject& fixed = NewGameObject("Fixed");
    BoxCollider2D& onGround = Add<BoxCollider2D>(fixed);
    const char* kGeneration = "Physics2D.ColliderShapeGeneration";
    BeginFrame();
    const int before = SampleCount(kGeneration);

    moving.QueryComponent<Transform>()->SetPosition(Vector3f(5.0f, 2.0f, 0.0f));
    moving.QueryComponent<Transform>()->SetRotation(AboutZ(30.0f));
    EXPECT_EQ(before, SampleCount(kGeneration)) << "a body's own move or turn rebuilds nothing";

    moving.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(before + 1, SampleCount(kGeneration));
    EXPECT_EQ(1, SampleCount("Physics2D.ColliderTransformScaleChanged"));
    EXPECT_EQ(1, onBody.GetShapeCount());

    fixed.QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, -3.0f, 0.0f));
    EXPECT_EQ(before + 2, SampleCount(kGeneration));
    ExpectSameVertices(WorldVertices(onGround), {{-0.5f, -3.5f}, {0.5f, -3.5f}, {0.5f, -2.5f}, {-0.5f, -2.5f}}, "moved ground box");
}

TEST_F(Physics2DTest, InvalidBoxesHaveNoFixtureAndErrorStateOne)
{
    struct Case
    {
        const char* name;
        Vector2f size;
        Vector3f scale;
        Vector2f storedSize;
    } cases[] = {
        // (0, 5) is stored as (0.0001, 5): corners 0.0001 apart weld into one.
        {"size (0, 5)", Vector2f(0.0f, 5.0f), Vector3f(1.0f, 1.0f, 1.0f), Vector2f(0.0001f, 5.0f)},
        {"scaled to nothing on x", Vector2f(1.0f, 1.0f), Vector3f(0.0f, 1.0f, 1.0f), Vector2f(1.0f, 1.0f)},
    };
    for (const Case& c : cases)
    {
        Tolva::GameObject& object = NewGameObject(c.name);
        object.QueryComponent<Transform>()->SetLocalScale(c.scale);
        BoxCollider2D& box = Add<BoxCollider2D>(object);
        box.SetSize(c.size);
        EXPECT_EQ(0, box.GetShapeCount()) << c.name;
        EXPECT_EQ(1, box.GetErrorState()) << c.name;
        EXPECT_FLOAT_EQ(c.storedSize.x, box.GetSize().x) << c.name;
        EXPECT_FLOAT_EQ(c.storedSize.y, box.GetSize().y) << c.name;
        // A valid size builds again and clears the error.
        object.QueryComponent<Transform>()->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        box.SetSize(Vector2f(2.0f, 2.0f));
        EXPECT_EQ(1, box.GetShapeCount()) << c.name;
        EXPECT_EQ(0, box.GetErrorState()) << c.name;
    }
}

// A circle of radius 0.5 on a transform scaled (2, -3) gets the radius 0.5 x 3 = 1.5.
TEST_F(Physics2DTest, CircleRadiusFollowsTheLargerScale)
{
    Tolva::GameObject& object = NewGameObject("Circle", Vector3f(1.0f, 2.0f, 0.0f));
    object.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, -3.0f, 1.0f));
    CircleCollider2D& circle = Add<CircleCollider2D>(object);
    ASSERT_EQ(1, circle.GetShapeCount());
    const b2Fixture* fixture = circle.GetBody()->GetFixtureList();
    const b2CircleShape& shape = *static_cast<const b2CircleShape*>(fixture->GetShape());
    EXPECT_FLOAT_EQ(1.5f, shape.m_radius);
    EXPECT_NEAR(1.0f, shape.m_p.x, 1e-5f);
    EXPECT_NEAR(2.0f, shape.m_p.y, 1e-5f);
}

TEST_F(Physics2DTest, FixturesTakeTheMaterialOrTheDefaults)
{
    Tolva::GameObject& plain = NewGameObject("Plain");
    BoxCollider2D& box = Add<BoxCollider2D>(plain);
    EXPECT_FLOAT_EQ(0.4f, box.GetBody()->GetFixtureList()->GetFriction());
    EXPECT_FLOAT_EQ(0.0f, box.GetBody()->GetFixtureList()->GetRestitution());
    box.SetMaterial(PPtr<PhysicsMaterial2D>(&NewMaterial(0.1f, 0.8f)));
    EXPECT_FLOAT_EQ(0.1f, box.GetBody()->GetFixtureList()->GetFriction());
    EXPECT_FLOAT_EQ(0.8f, box.GetBody()->GetFixtureList()->GetRestitution());
}

TEST_F(Physics2DTest, TriggerChangeRebuildsAsSensor)
{
    Tolva::GameObject& object = NewGameObject("Trigger");
    BoxCollider2D& box = Add<BoxCollider2D>(object);
    EXPECT_FALSE(box.GetBody()->GetFixtureList()->IsSensor());
    box.SetIsTrigger(true);
    ASSERT_EQ(1, box.GetShapeCount());
    EXPECT_TRUE(box.GetBody()->GetFixtureList()->IsSensor());
}

// Rigid body mass without automatic mass: the stored 1, whatever the fixture densities.
TEST_F(Physics2DTest, BodyMassIsTheStoredMass)
{
    Tolva::GameObject& object = NewGameObject("Body");
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    Add<BoxCollider2D>(object).SetSize(Vector2f(3.0f, 2.0f));
    EXPECT_FLOAT_EQ(1.0f, body.GetBody()->GetMass());
}

// Density is taken only on an automatic-mass body: a 2 x 1 box of density 3 weighs 6; 2000000 is
// stored as 1000000. Without a body, or on a body of fixed mass, it is refused with the warning.
TEST_F(Physics2DTest, DensityNeedsAnAutomaticMassBody)
{
    const char* kWarning = "Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass.";
    Tolva::GameObject& fixed = NewGameObject("Fixed");
    BoxCollider2D& ground = Add<BoxCollider2D>(fixed);
    ground.SetDensity(5.0f);
    EXPECT_FLOAT_EQ(1.0f, ground.GetDensity());
    EXPECT_EQ(1, CountLog(kWarning));

    Tolva::GameObject& moving = NewGameObject("Moving");
    Rigidbody2D& body = Add<Rigidbody2D>(moving);
    BoxCollider2D& box = Add<BoxCollider2D>(moving);
    box.SetSize(Vector2f(2.0f, 1.0f));
    box.SetDensity(3.0f);
    EXPECT_FLOAT_EQ(1.0f, box.GetDensity()) << "the body's mass is fixed";
    EXPECT_EQ(2, CountLog(kWarning));

    body.SetUseAutoMass(true);
    box.SetDensity(3.0f);
    EXPECT_FLOAT_EQ(3.0f, box.GetDensity());
    EXPECT_NEAR(6.0f, body.GetBody()->GetMass(), 1e-4f);
    box.SetDensity(2000000.0f);
    EXPECT_FLOAT_EQ(1000000.0f, box.GetDensity());
    EXPECT_EQ(2, CountLog(kWarning));
}

// Bounds are the shapes' own (the skin radius of polygons left out), z from the transform; a
// point overlaps only inside a shape; without shapes the bounds are a point at the transform.
TEST_F(Physics2DTest, BoundsAndPointOverlapOfTheShapes)
{
    Tolva::GameObject& object = NewGameObject("Box", Vector3f(3.0f, 4.0f, 2.0f));
    BoxCollider2D& box = Add<BoxCollider2D>(object);
    box.SetSize(Vector2f(2.0f, 1.0f));
    const AABB bounds = box.GetBounds();
    EXPECT_NEAR(3.0f, bounds.GetCenter().x, 1e-5f);
    EXPECT_NEAR(4.0f, bounds.GetCenter().y, 1e-5f);
    EXPECT_FLOAT_EQ(2.0f, bounds.GetCenter().z);
    EXPECT_NEAR(1.0f, bounds.GetExtent().x, 1e-5f);
    EXPECT_NEAR(0.5f, bounds.GetExtent().y, 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, bounds.GetExtent().z);
    EXPECT_TRUE(box.OverlapPoint(Vector2f(3.9f, 4.4f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(4.1f, 4.0f)));

    Tolva::GameObject& circleObject = NewGameObject("Circle", Vector3f(-2.0f, 0.0f, 0.0f));
    CircleCollider2D& circle = Add<CircleCollider2D>(circleObject);
    EXPECT_NEAR(0.5f, circle.GetBounds().GetExtent().x, 1e-5f);
    circle.SetEnabled(false);
    EXPECT_EQ(Vector3f(-2.0f, 0.0f, 0.0f), circle.GetBounds().GetCenter());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), circle.GetBounds().GetExtent());
    EXPECT_FALSE(circle.OverlapPoint(Vector2f(-2.0f, 0.0f)));
}

// A crate on layer 8 resting on a ground on layer 9 touches layer 9 only; itself never counts.
TEST_F(Physics2DTest, TouchingLayersOfCollidersAndBodies)
{
    const CrateOnGround scene = NewCrateOnGround(9, 8);
    BoxCollider2D& floor = *scene.floor;
    Rigidbody2D& body = *scene.body;
    BoxCollider2D& box = *scene.box;
    Step(30);
    EXPECT_TRUE(box.IsTouchingLayers(1u << 9));
    EXPECT_FALSE(box.IsTouchingLayers(1u << 8));
    EXPECT_TRUE(floor.IsTouchingLayers(1u << 8));
    EXPECT_TRUE(body.IsTouchingLayers(0xFFFFFFFFu));
    EXPECT_TRUE(body.IsTouching(&floor));
    EXPECT_FALSE(body.IsTouching(nullptr));
    EXPECT_FALSE(box.IsTouching(&box));
}

// Rebuilding a collider wakes what rests on it, and a layer change re-filters its contacts.
TEST_F(Physics2DTest, RebuildsWakeTouchingBodiesAndLayerChangesRefilter)
{
    const CrateOnGround scene = NewCrateOnGround();
    Step(100);
    ASSERT_TRUE(scene.body->IsSleeping());
    scene.floor->SetOffset(Vector2f(0.0f, -0.001f));
    EXPECT_FALSE(scene.body->IsSleeping()) << "the rebuilt ground woke the crate";
    BeginFrame();
    scene.floor->GetGameObject().SetLayer(3);
    EXPECT_EQ(1, SampleCount("Physics2D.ColliderLayerChanged"));
    EXPECT_EQ(1, SampleCount("Physics2D.ColliderRecalculateContacts"));
}
