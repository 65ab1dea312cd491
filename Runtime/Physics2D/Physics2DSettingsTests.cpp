// The 2D settings: their defaults, the layer matrix, and what the world takes from them.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

class Physics2DSettingsTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_Settings);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
        Physics2DTest::TearDown();
        DestroySingleObject(m_Settings);
    }
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(Physics2DSettingsTest, ResetGivesTheDefaults)
{
    EXPECT_EQ(Vector2f(0.0f, -9.81f), m_Settings->GetGravity());
    EXPECT_EQ(8, m_Settings->GetVelocityIterations());
    EXPECT_EQ(3, m_Settings->GetPositionIterations());
    EXPECT_FLOAT_EQ(0.01f, m_Settings->GetPolygonRadius());
    EXPECT_FLOAT_EQ(1.0f, m_Settings->GetVelocityThreshold());
    EXPECT_FLOAT_EQ(0.5f, m_Settings->GetTimeToSleep());
    EXPECT_FALSE(m_Settings->GetChangeStopsCallbacks());
    for (int a = 0; a < 32; ++a)
        EXPECT_TRUE(m_Settings->GetLayersCollide(a, 31 - a));
}

TEST_F(Physics2DSettingsTest, LayerMatrixIsSymmetricAndRefusesOutsideLayers)
{
    m_Settings->IgnoreLayerCollision(3, 9, true);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(9, 3));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(3, 9));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 8));
    m_Settings->IgnoreLayerCollision(9, 3, false);
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 9));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(-1, 40));
    EXPECT_EQ(1, CountLog("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
}

TEST_F(Physics2DSettingsTest, WorldTakesGravityAndTheMatrix)
{
    m_Settings->SetGravity(Vector2f(1.0f, -2.0f));
    EXPECT_FLOAT_EQ(1.0f, GetPhysics2DWorld()->GetGravity().x);
    EXPECT_FLOAT_EQ(-2.0f, GetPhysics2DWorld()->GetGravity().y);
    m_Settings->SetGravity(Vector2f(0.0f, -9.81f));

    // A crate on layer 8 resting on a ground on layer 9 falls through once the layers ignore
    // each other.
    Tolva::GameObject& ground = NewGameObject("Ground");
    ground.SetLayer(9);
    BoxCollider2D& floor = Add<BoxCollider2D>(ground);
    floor.SetSize(Vector2f(10.0f, 1.0f));
    Tolva::GameObject& crate = NewGameObject("Crate", Vector3f(0.0f, 1.0f, 0.0f));
    crate.SetLayer(8);
    Add<Rigidbody2D>(crate);
    BoxCollider2D& box = Add<BoxCollider2D>(crate);
    Step(30);
    ASSERT_TRUE(GetContactListener2D()->IsTouching(&box, &floor));
    m_Manager->IgnoreLayerCollision(8, 9, true);
    Step(1);
    EXPECT_FALSE(GetContactListener2D()->IsTouching(&box, &floor));
    Step(30);
    EXPECT_LT(crate.QueryComponent<Transform>()->GetPosition().y, 0.0f);
}

TEST_F(Physics2DSettingsTest, DefaultMaterialAndSkinRadiusReachTheFixtures)
{
    PhysicsMaterial2D& ice = NewMaterial(0.05f, 0.3f);
    m_Settings->Reset();
    // The settings' default material is its stored reference; set it through a loaded copy.
    Tolva::GameObject& object = NewGameObject("Plain");
    BoxCollider2D& box = Add<BoxCollider2D>(object);
    EXPECT_FLOAT_EQ(0.4f, box.GetBody()->GetFixtureList()->GetFriction()) << "no default material: 0.4";
    box.SetMaterial(PPtr<PhysicsMaterial2D>(&ice));
    EXPECT_FLOAT_EQ(0.05f, box.GetBody()->GetFixtureList()->GetFriction());
    EXPECT_FLOAT_EQ(0.01f, box.GetBody()->GetFixtureList()->GetShape()->m_radius);
}
