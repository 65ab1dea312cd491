#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <gtest/gtest.h>

// Without a script listening on either side a touching pair keeps no record, yet every touch query
// still answers from Box2D's contacts; a trigger pair keeps its record, its messages need it.
TEST_F(Physics2DTest, PairsNobodyListensToKeepNoRecordButStillTouch)
{
    const CrateOnGround scene = NewCrateOnGround(9, 8);
    Tolva::GameObject& other = NewGameObject("Other", Vector3f(3.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(other);
    BoxCollider2D& otherBox = Add<BoxCollider2D>(other);
    Step(30);
    ASSERT_EQ(2, GetPhysics2DWorld()->GetContactCount());
    EXPECT_EQ(0u, GetContactListener2D()->GetRecordCount());
    EXPECT_FALSE(scene.box->HasCollisionListener());
    EXPECT_TRUE(scene.box->IsTouching(scene.floor));
    EXPECT_TRUE(scene.floor->IsTouching(scene.box));
    EXPECT_TRUE(scene.body->IsTouching(scene.floor));
    EXPECT_FALSE(scene.box->IsTouching(&otherBox));
    EXPECT_TRUE(scene.box->IsTouchingLayers(1u << 9));
    EXPECT_FALSE(scene.box->IsTouchingLayers(1u << 8));
    EXPECT_TRUE(scene.floor->IsTouchingLayers(1u << 8));

    // A trigger crossing the pile's ground: its pair with the ground is recorded.
    Tolva::GameObject& gate = NewGameObject("Gate", Vector3f(-3.0f, 0.5f, 0.0f));
    Add<Rigidbody2D>(gate).SetGravityScale(0.0f);
    BoxCollider2D& gateBox = Add<BoxCollider2D>(gate);
    gateBox.SetIsTrigger(true);
    Step(1);
    EXPECT_EQ(1u, GetContactListener2D()->GetRecordCount());
    EXPECT_TRUE(gateBox.IsTouching(scene.floor));
}
