// The 2D settings: their defaults, the layer matrix, and what the world takes from them.

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/TestFixtures/Physics2DTestFixture.h"

#include <box2d/b2_world.h>

#include <gtest/gtest.h>

// Adds one thing to the shared fixture: the tuning values live in a global that outlasts each
// test, so they have to be put back.
class Physics2DSettingsTest : public Physics2DWithSettingsTest
{
protected:
    void TearDown() override
    {
        // Without this, values such as the 360 degree rotation limit or a penetration of 1 would
        // leak into whichever test runs next in the same process.
        gPhysics2DTuning = Physics2DTuning();
        Physics2DWithSettingsTest::TearDown();
    }
};

// Nothing is set first, so this reads the settings just as the fixture leaves them.
TEST_F(Physics2DSettingsTest, ResetGivesTheDefaults)
{
    EXPECT_EQ(Vector2f(0.0f, -9.81f), m_Settings->GetGravity());
    EXPECT_EQ(8, m_Settings->GetVelocityIterations());
    EXPECT_EQ(3, m_Settings->GetPositionIterations());
    // The polygon radius is the minimum penetration under another name, so this line checks that
    // default as well.
    EXPECT_FLOAT_EQ(0.01f, m_Settings->GetPolygonRadius());
    EXPECT_FLOAT_EQ(1.0f, m_Settings->GetVelocityThreshold());
    EXPECT_FLOAT_EQ(0.5f, m_Settings->GetTimeToSleep());
    EXPECT_FALSE(m_Settings->GetChangeStopsCallbacks());
    // Walks the pairs (0, 31), (1, 30) up to (31, 0). Every layer appears once as the row and once
    // as the bit, which touches all 32 words without testing all 1024 bits.
    for (int a = 0; a < 32; ++a)
        EXPECT_TRUE(m_Settings->GetLayersCollide(a, 31 - a));
}

TEST_F(Physics2DSettingsTest, LayerMatrixIsSymmetricAndRefusesOutsideLayers)
{
    m_Settings->IgnoreLayerCollision(3, 9, true);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(9, 3));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(3, 9));
    // Layer 8 is the neighbour of the changed bit 9, so a shift that is off by one would show
    // here.
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 8));
    // Undone with the layers swapped, which works only if both directions are written each time.
    m_Settings->IgnoreLayerCollision(9, 3, false);
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 9));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(-1, 40));
    // Both layers of the call above are out of range, yet one refused call logs one message.
    EXPECT_EQ(1, CountLog("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));
}

TEST_F(Physics2DSettingsTest, WorldTakesGravityAndTheMatrix)
{
    m_Settings->SetGravity(Vector2f(1.0f, -2.0f));
    EXPECT_FLOAT_EQ(1.0f, GetPhysics2DWorld()->GetGravity().x);
    EXPECT_FLOAT_EQ(-2.0f, GetPhysics2DWorld()->GetGravity().y);
    // Back to a downward pull, since the crate below has to settle on the ground and later fall.
    m_Settings->SetGravity(Vector2f(0.0f, -9.81f));

    // A crate on layer 8 resting on a ground on layer 9 falls through once the layers ignore
    // each other.
    const CrateOnGround scene = NewCrateOnGround(9, 8);
    BoxCollider2D& floor = *scene.floor;
    BoxCollider2D& box = *scene.box;
    Tolva::GameObject& crate = box.GetGameObject();
    Step(30);
    // An assertion that stops the test: if the crate never came to rest on the ground, the later
    // checks would prove nothing.
    ASSERT_TRUE(GetContactListener2D()->IsTouching(&box, &floor));
    m_Manager->IgnoreLayerCollision(8, 9, true);
    // The contact is not expected to vanish inside the call itself; one step is allowed for the
    // world to drop it.
    Step(1);
    EXPECT_FALSE(GetContactListener2D()->IsTouching(&box, &floor));
    Step(30);
    // A height below zero shows that the crate really fell through, and did not just lose its
    // touching state.
    EXPECT_LT(crate.QueryComponent<Transform>()->GetPosition().y, 0.0f);
}

TEST_F(Physics2DSettingsTest, DefaultMaterialAndSkinRadiusReachTheFixtures)
{
    PhysicsMaterial2D& ice = NewMaterial(0.05f, 0.3f);
    m_Settings->Reset();
    // The settings' default material is its stored reference; set it through a loaded copy.
    Tolva::GameObject& object = NewGameObject("Plain");
    BoxCollider2D& box = Add<BoxCollider2D>(object);
    // The object has no Rigidbody2D, yet its collider has a body and a fixture to inspect.
    EXPECT_FLOAT_EQ(0.4f, box.GetBody()->GetFixtureList()->GetFriction()) << "no default material: 0.4";
    box.SetMaterial(PPtr<PhysicsMaterial2D>(&ice));
    // The new friction is read after the collider was made, so a material set late must still
    // reach Box2D.
    EXPECT_FLOAT_EQ(0.05f, box.GetBody()->GetFixtureList()->GetFriction());
    EXPECT_FLOAT_EQ(0.01f, box.GetBody()->GetFixtureList()->GetShape()->m_radius);
}

// Each tuning setter clamps its value (compared in double) and pushes all eleven; angles go in
// as radians (python3: float32(360 * 0.01745329238474369) = 6.2831855, its square in double
// rounded to float32 = 39.47842).
TEST_F(Physics2DSettingsTest, TuningSettersClampStoreAndPush)
{
    // The settings keep 360 degrees, while the tuning gets radians and their square, so both
    // pushed fields must follow one setter.
    m_Settings->SetMaxRotationSpeed(360.0f);
    EXPECT_FLOAT_EQ(6.2831855f, gPhysics2DTuning.maxRotation);
    EXPECT_FLOAT_EQ(39.47842f, gPhysics2DTuning.maxRotationSquared);
    m_Settings->SetMaxTranslationSpeed(3.0f);
    EXPECT_FLOAT_EQ(9.0f, gPhysics2DTuning.maxTranslationSquared);

    // One row drives one setter. The stored value is in the settings' units and the pushed one in
    // the tuning's, so they differ for angles: 90 degrees is stored as 90 and pushed as 1.5707964.
    // The pointer aims into the global, so it sees each push.
    struct Case { void (Physics2DSettings::*set)(float); float (Physics2DSettings::*get)() const; float value, stored; const float* pushed; float pushedValue; };
    // The first row meets the penetration's own upper limit, where 5 becomes 1. Others meet the
    // common limits: 0 and -1 become 0.0001, and 3e6 becomes 1e6. The remaining rows are in range
    // and must pass unchanged. The rotation and translation limits were covered above.
    const Case cases[] = {
        {&Physics2DSettings::SetMinPenetrationForPenalty, &Physics2DSettings::GetMinPenetrationForPenalty, 5.0f, 1.0f, &gPhysics2DTuning.linearSlop, 1.0f},
        {&Physics2DSettings::SetTimeToSleep, &Physics2DSettings::GetTimeToSleep, 0.0f, 0.0001f, &gPhysics2DTuning.timeToSleep, 0.0001f},
        {&Physics2DSettings::SetVelocityThreshold, &Physics2DSettings::GetVelocityThreshold, 3e6f, 1e6f, &gPhysics2DTuning.velocityThreshold, 1e6f},
        {&Physics2DSettings::SetMaxLinearCorrection, &Physics2DSettings::GetMaxLinearCorrection, 0.3f, 0.3f, &gPhysics2DTuning.maxLinearCorrection, 0.3f},
        {&Physics2DSettings::SetMaxAngularCorrection, &Physics2DSettings::GetMaxAngularCorrection, 90.0f, 90.0f, &gPhysics2DTuning.maxAngularCorrection, 1.5707964f},
        {&Physics2DSettings::SetBaumgarteScale, &Physics2DSettings::GetBaumgarteScale, -1.0f, 0.0001f, &gPhysics2DTuning.baumgarte, 0.0001f},
        {&Physics2DSettings::SetBaumgarteTOIScale, &Physics2DSettings::GetBaumgarteTOIScale, 0.5f, 0.5f, &gPhysics2DTuning.toiBaumgarte, 0.5f},
        {&Physics2DSettings::SetLinearSleepTolerance, &Physics2DSettings::GetLinearSleepTolerance, 0.02f, 0.02f, &gPhysics2DTuning.linearSleepTolerance, 0.02f},
        {&Physics2DSettings::SetAngularSleepTolerance, &Physics2DSettings::GetAngularSleepTolerance, 180.0f, 180.0f, &gPhysics2DTuning.angularSleepTolerance, 3.1415927f},
    };
    for (const Case& c : cases)
    {
        (m_Settings->*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.stored, (m_Settings->*c.get)()) << c.value;
        EXPECT_FLOAT_EQ(c.pushedValue, *c.pushed) << c.value;
    }
    // Set before the loop, this must survive nine pushes by other setters. A push that used the
    // default would leave 157.07964 here.
    EXPECT_FLOAT_EQ(6.2831855f, gPhysics2DTuning.maxRotation) << "every setter pushes all";
    // Zero and a negative number both end at the lower limit of 1.
    for (int iterations : {0, -3})
    {
        m_Settings->SetVelocityIterations(iterations);
        m_Settings->SetPositionIterations(iterations);
        EXPECT_EQ(1, m_Settings->GetVelocityIterations());
        EXPECT_EQ(1, m_Settings->GetPositionIterations());
    }
    m_Settings->Reset();
    // The loop left 180 degrees here, so the 2 degree default can only come from a push made by
    // the reset itself.
    EXPECT_FLOAT_EQ(0.034906588f, gPhysics2DTuning.angularSleepTolerance) << "reset pushes the defaults";
    EXPECT_FLOAT_EQ(0.01f, gPhysics2DTuning.linearSlop);
}

// The restitution threshold is Box2D's per fixture and contact: new fixtures take the setting and
// a change reaches those already made.
TEST_F(Physics2DSettingsTest, VelocityThresholdReachesFixturesAndContacts)
{
    BoxCollider2D& box = *NewCrateOnGround().box;
    // Stepping is what creates the contact that is examined below.
    Step(2);
    ASSERT_NE(nullptr, GetPhysics2DWorld()->GetContactList());
    // Differs from the default of 1, so a fixture or contact that missed the change would fail.
    m_Settings->SetVelocityThreshold(4.0f);
    EXPECT_FLOAT_EQ(4.0f, box.GetBody()->GetFixtureList()->GetRestitutionThreshold());
    EXPECT_FLOAT_EQ(4.0f, GetPhysics2DWorld()->GetContactList()->GetRestitutionThreshold());
    Tolva::GameObject& later = NewGameObject("Later", Vector3f(5.0f, 5.0f, 0.0f));
    // This collider is made after the change and must pick up 4 at creation, not through the
    // update of existing fixtures.
    EXPECT_FLOAT_EQ(4.0f, Add<CircleCollider2D>(later).GetBody()->GetFixtureList()->GetRestitutionThreshold());
}

// Gravity (0, 0) wakes nothing; (1, 0) wakes the sleeping dynamic bodies it pulls, not kinematic
// ones nor those of gravity scale 0.
TEST_F(Physics2DSettingsTest, NewGravityWakesTheBodiesItPulls)
{
    Rigidbody2D& pulled = Add<Rigidbody2D>(NewGameObject("Pulled"));
    Rigidbody2D& weightless = Add<Rigidbody2D>(NewGameObject("Weightless", Vector3f(5, 0, 0)));
    weightless.SetGravityScale(0.0f);
    Rigidbody2D& kinematic = Add<Rigidbody2D>(NewGameObject("Kinematic", Vector3f(10, 0, 0)));
    kinematic.SetIsKinematic(true);
    // Sleep comes after all the set-up, so no earlier call on a body can disturb it.
    for (Rigidbody2D* body : {&pulled, &weightless, &kinematic})
        body->SetSleeping(true);
    // This is a real change from the default pull, which shows that a change alone does not wake a
    // body.
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(pulled.IsSleeping());
    m_Settings->SetGravity(Vector2f(1.0f, 0.0f));
    EXPECT_FALSE(pulled.IsSleeping());
    EXPECT_TRUE(weightless.IsSleeping());
    EXPECT_TRUE(kinematic.IsSleeping());
}

// Old data: the first layout's query switch names, and the change-stops-callbacks flag under its
// old name.
TEST_F(Physics2DSettingsTest, OldFieldNamesLoad)
{
    // Makes the flag's old name known to the loader, which the second case relies on. It is paired
    // with the cleanup at the end of the test.
    Physics2DSettings::InitializeClass();
    struct Case { const char* json; bool hitTriggers, startInColliders, changeStops; };
    // Case one is version 1, so the ray cast names are read. Case two is version 2, where the ray
    // cast name is ignored and the trigger switch keeps its default of true, while the old flag
    // name still loads. Case three uses the current names and leaves out the start switch, which
    // stays true.
    const Case cases[] = {
        {"{\"serializedVersion\":1,\"m_RaycastsHitTriggers\":false,\"m_RaycastsStartInColliders\":false}", false, false, false},
        {"{\"serializedVersion\":2,\"m_RaycastsHitTriggers\":false,\"m_DeleteStopsCallbacks\":true}", true, true, true},
        {"{\"serializedVersion\":2,\"m_QueriesHitTriggers\":false,\"m_ChangeStopsCallbacks\":true}", false, true, true},
    };
    for (const Case& c : cases)
    {
        // A field missing from the text keeps its present value, so without the reset case two
        // would inherit the false switches of case one.
        m_Settings->Reset();
        // The settings are wrapped as a member named s, because the reader transfers them by name.
        const std::string text = std::string("{\"s\":") + c.json + "}";
        JSONRead reader(text.c_str(), kCopyTransfer, kMemDefault);
        reader.Transfer(*m_Settings, "s");
        EXPECT_EQ(c.hitTriggers, m_Settings->GetQueriesHitTriggers()) << c.json;
        EXPECT_EQ(c.startInColliders, m_Settings->GetQueriesStartInColliders()) << c.json;
        EXPECT_EQ(c.changeStops, m_Settings->GetChangeStopsCallbacks()) << c.json;
    }
    Physics2DSettings::CleanupClass();
}

// After a scene change a world holding only its bare ground body is made anew with the settings'
// gravity; one in which a body survived stays.
TEST_F(Physics2DSettingsTest, EmptyWorldIsRenewedAfterScenesUnload)
{
    m_Settings->SetGravity(Vector2f(0.0f, -20.0f));
    b2World* before = GetPhysics2DWorld();
    Tolva::GameObject& survivor = NewGameObject("Survivor");
    Add<Rigidbody2D>(survivor);
    ResetEmptyPhysics2DWorld();
    // The survivor's body must keep the world in place, so the pointer is unchanged.
    EXPECT_EQ(before, GetPhysics2DWorld());
    DestroyObjectHighLevel(&survivor, true);
    // Marks the old world by going past the settings. If it were kept, -1 would still be read
    // below, whereas a new one shows -20. Comparing pointers would not do, as a new world may get
    // the old address.
    GetPhysics2DWorld()->SetGravity(b2Vec2(0.0f, -1.0f));
    ResetEmptyPhysics2DWorld();
    ASSERT_NE(nullptr, GetPhysics2DWorld());
    EXPECT_FLOAT_EQ(-20.0f, GetPhysics2DWorld()->GetGravity().y);
    // The one body is the ground body that a fresh world starts with.
    EXPECT_EQ(1, GetPhysics2DWorld()->GetBodyCount());
}
