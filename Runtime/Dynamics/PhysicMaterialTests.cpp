// Physic materials on the recording kit: the values their kit material gets, the two encodings
// of combine modes, instances and bad values.

#include "Runtime/Dynamics/TestFixtures/ColliderTestFixture.h"
#include "Runtime/Serialize/AllowNameConversions.h"

#include <gtest/gtest.h>

namespace
{
typedef RecordedColliderTest PhysicMaterialTest;

// Checks both ways values reach the kit: at creation through AwakeFromLoad, and one by one through
// the setters.
TEST_F(PhysicMaterialTest, AwakeMakesAKitMaterialOfItsValues)
{
    PhysicMaterial& ice = NewMaterial("Ice");
    ASSERT_NE(nullptr, ice.GetKitMaterial());
    // 0.600000024 is the float nearest to 0.6, printed with nine digits. The arguments are static
    // friction, dynamic friction and restitution.
    EXPECT_TRUE(m_Kit->Called("CreateMaterial 0.600000024 0.600000024 0 -> material#2"));
    ice.SetDynamicFriction(0.1f);
    ice.SetStaticFriction(0.2f);
    ice.SetBounciness(0.3f);
    const KitMaterialValues values = m_Kit->GetMaterialValues(*ice.GetKitMaterial());
    EXPECT_EQ(0.1f, values.dynamicFriction);
    EXPECT_EQ(0.2f, values.staticFriction);
    EXPECT_EQ(0.3f, values.restitution);
    // Guards against setters leaking into the default kit material, which they may write only when
    // the object is the manager's default.
    const KitMaterialValues defaults = m_Kit->GetMaterialValues(*m_Kit->GetDefaultMaterial());
    EXPECT_EQ(0.6f, defaults.dynamicFriction) << "the default kit material is another";
}

// Script order: 0 average, 1 multiply, 2 min, 3 max; kit order: 0 average, 1 min, 2 multiply, 3 max.
TEST_F(PhysicMaterialTest, CombineModesCrossBetweenTheTwoEncodings)
{
    PhysicMaterial& material = NewMaterial("Rubber");
    // 1 and 2 swap while 0 and 3 stay put, so a missing translation shows only in the middle
    // cases; 4 and -1 probe both sides of the range.
    struct Case { int script, stored; } cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 0}, {-1, 0}};
    for (const Case& c : cases)
    {
        material.SetFrictionCombine(c.script);
        material.SetBounceCombine(c.script);
        EXPECT_EQ(c.stored, material.GetStoredFrictionCombine()) << c.script;
        EXPECT_EQ(c.stored, material.GetStoredBounceCombine()) << c.script;
        // Reads the kit's own record, which shows that the setter passed on the stored encoding
        // and not the script number.
        EXPECT_EQ(c.stored, m_Kit->GetMaterialValues(*material.GetKitMaterial()).frictionCombine) << c.script;
        EXPECT_EQ(c.stored, m_Kit->GetMaterialValues(*material.GetKitMaterial()).restitutionCombine) << c.script;
        // A round trip gives back the script value, except that 4 and -1 come back as 0.
        EXPECT_EQ(c.script >= 0 && c.script < 4 ? c.script : 0, material.GetFrictionCombine()) << c.script;
    }
    // Called directly, because SetFrictionCombine can never store a 9.
    EXPECT_EQ(0, PhysicMaterial::KitToScriptCombine(9)) << "a stored value outside 0..3 reads as average";
}

// Each setter must both store the limit and log the rejected value.
TEST_F(PhysicMaterialTest, BadValuesAreLoggedAndClamped)
{
    PhysicMaterial& material = NewMaterial("Ice");
    material.SetBounciness(1.5f);
    EXPECT_EQ(1.0f, material.GetBounciness());
    material.SetDynamicFriction(-0.2f);
    EXPECT_EQ(0.0f, material.GetDynamicFriction());
    material.SetStaticFriction(-1.0f);
    EXPECT_EQ(0.0f, material.GetStaticFriction());
    // The messages come in call order and show the value before clamping; %f prints six decimals,
    // hence 1.500000.
    EXPECT_EQ((std::vector<std::string>{"Physics material Ice cannot have bounciness = 1.500000",
                                        "Physics material Ice cannot have dynamicFriction = -0.200000",
                                        "Physics material Ice cannot have staticFriction = -1.000000"}),
              Errors());
}

TEST_F(PhysicMaterialTest, InstancesAreNamedAfterTheirMaterialAndMadeOncePerOwner)
{
    PhysicMaterial& ice = NewMaterial("Ice");
    ice.SetDynamicFriction(0.05f);
    // Script 2 is stored as 1. Reading 2 from the instance below proves the stored mode was copied
    // without a second translation, which would have made it read 1.
    ice.SetBounceCombine(2);
    BoxCollider& box = Add<BoxCollider>(NewGameObject("Object"));
    PhysicMaterial* instance = PhysicMaterial::GetInstantiatedMaterial(&ice, &box);
    ASSERT_NE(nullptr, instance);
    Keep(*instance);
    EXPECT_NE(&ice, instance);
    EXPECT_STREQ("Ice (Instance)", instance->GetName());
    EXPECT_EQ(0.05f, instance->GetDynamicFriction());
    EXPECT_EQ(2, instance->GetBounceCombine());
    // This ID is what the repeated call two lines down compares; a match returns the instance
    // itself.
    EXPECT_EQ(box.GetInstanceID(), instance->GetOwner());
    EXPECT_NE(nullptr, instance->GetKitMaterial());
    EXPECT_EQ(instance, PhysicMaterial::GetInstantiatedMaterial(instance, &box)) << "already this owner's";

    // With no source material the instance keeps the values from Reset, so the three numbers
    // checked are the plain defaults.
    PhysicMaterial* fresh = PhysicMaterial::GetInstantiatedMaterial(nullptr, &box);
    ASSERT_NE(nullptr, fresh);
    Keep(*fresh);
    EXPECT_STREQ("Default (Instance)", fresh->GetName());
    EXPECT_EQ(0.6f, fresh->GetDynamicFriction());
    EXPECT_EQ(0.6f, fresh->GetStaticFriction());
    EXPECT_EQ(0.0f, fresh->GetBounciness());
}

TEST_F(PhysicMaterialTest, RefusedKitMaterialIsReportedAndShapesUseTheDefault)
{
    // Set before the material is made, since NewMaterial is expected to leave it awakened and
    // creation is tried there.
    m_Kit->SetRefusals(RecordingPhysicsKit::kRefuseMaterial);
    PhysicMaterial& material = NewMaterial("Many");
    EXPECT_EQ(nullptr, material.GetKitMaterial());
    EXPECT_EQ((std::vector<std::string>{"Could not create Material. Maybe you have too many materials in your scene. Only 65535 are allowed."}),
              Errors());
    // Lifts the refusal for the rest of the test. The material still has no kit material, because
    // SetMaterial is given the one that failed earlier.
    m_Kit->SetRefusals(0);
    BoxCollider& box = Add<BoxCollider>(NewGameObject("Object"));
    box.SetMaterial(&material);
    // A collider with a material that lacks a kit material must fall back to the default, not hand
    // the kit a null.
    EXPECT_EQ(m_Kit->GetDefaultMaterial(), m_Kit->GetMaterial(*box.GetShape()));
}

TEST_F(PhysicMaterialTest, TheOldBouncinessNameLoads)
{
    // Checks the pair registered by InitializeClass: the class, the current name, then the
    // accepted old one.
    EXPECT_TRUE(GetAllowNameConversions().IsAllowed("PhysicMaterial", "bounciness", "bouncyness"));
}

TEST_F(PhysicMaterialTest, CleanupReleasesTheKitMaterial)
{
    PhysicMaterial& material = NewMaterial("Ice");
    // Fetched first, because the material forgets the pointer on release; the recording kit keeps
    // the record so its released flag can be read.
    KitMaterial* kitMaterial = material.GetKitMaterial();
    material.ReleaseKitMaterial();
    EXPECT_TRUE(RecordingPhysicsKit::Of(*kitMaterial).released);
    EXPECT_EQ(nullptr, material.GetKitMaterial());
}
}
