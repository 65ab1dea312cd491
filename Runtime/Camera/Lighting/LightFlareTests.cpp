// A light's flare: its record in the flare manager while the light is listed, filled from the
// light and from the render settings' flare strength and fade speed.

#include "Runtime/Camera/Lighting/Light.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Overlays/Flare.h"
#include "Runtime/Camera/Overlays/FlareManager.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

namespace
{
// Adds one flare asset and one render settings object to the camera fixture, both made anew for
// each test, so a strength changed by one test can't reach the next.
class LightFlareTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        // Flare and RenderSettings are registered before InitializeAllClasses, so that it covers
        // them as well.
        Flare::RegisterClassA();
        RenderSettings::RegisterClassA();
        Object::InitializeAllClasses();
        Light::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    void SetUp() override
    {
        CameraTest::SetUp();
        m_Flare = Produce<Flare>();
        m_Flare->Reset();
        m_Settings = Produce<RenderSettings>();
        m_Settings->Reset();
        // Installed before a test makes its lights, since their records take brightness and fade
        // speed from these settings.
        SetManagerPtrInContext(ManagerContext::kRenderSettings, m_Settings);
    }
    void TearDown() override
    {
        // The base goes first, while the flare and the settings still exist for objects that refer
        // to them. The context is cleared before the settings are destroyed, so it is not left
        // with a dangling pointer.
        CameraTest::TearDown();
        SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
        DestroySingleObject(m_Settings);
        DestroySingleObject(m_Flare);
    }
    // A light of the type on the camera's game object (layer 3, at (1, 2, 3), turned to look
    // along +x), with the flare asset, awoken as a loaded light and so listed.
    Light& MakeLight(LightType type)
    {
        Camera& camera = MakeCamera(Vector3f(1, 2, 3));
        Tolva::GameObject& go = camera.GetGameObject();
        go.SetLayer(3);
        // A quarter turn about y: sin 45 = cos 45 = 0.7071 in y and w.
        TransformOf(camera).SetRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
        Light* light = Produce<Light>();
        light->Reset();
        light->SetType(type);
        light->SetColor(ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
        light->SetIntensity(2.0f);
        Tolva::GameObject::AddComponentInternal(go, *light);
        go.SetSupportedMessagesDirty();
        // Set before the awake that lists the light, so the first record is made from the type,
        // colour and intensity above.
        light->SetFlare(m_Flare);
        light->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *light;
    }
    // Needs a light that has a record: the handle is used as an index, and -1 stands for none.
    static const FlareManager::Record& RecordOf(const Light& light)
    {
        return GetFlareManager().GetRecords()[light.GetFlareHandle()];
    }

    Flare* m_Flare = nullptr;
    RenderSettings* m_Settings = nullptr;
};

TEST_F(LightFlareTest, AListedLightWithAFlareHasARecordFromItsSettings)
{
    Light& point = MakeLight(kLightPoint);
    // ASSERT instead of EXPECT: with a handle of -1 the next line would index outside the records.
    ASSERT_GE(point.GetFlareHandle(), 0);
    const FlareManager::Record& record = RecordOf(point);
    EXPECT_TRUE(record.used);
    EXPECT_FALSE(record.directional);
    EXPECT_EQ(Vector3f(1, 2, 3), record.position);
    EXPECT_EQ(m_Flare->GetInstanceID(), record.flareID);
    EXPECT_EQ(ColorRGBAf(2.0f, 1.0f, 0.5f, 2.0f), record.color);   // colour times intensity
    EXPECT_FLOAT_EQ(1.0f, record.brightness);                       // the default flare strength
    EXPECT_FLOAT_EQ(3.0f, record.fadeSpeed);                        // the default fade speed
    // MakeLight puts the object on layer 3, so the bit is 8.
    EXPECT_EQ(1u << 3, record.layerBit);
    EXPECT_EQ(6u, record.ignoreLayers);
}

TEST_F(LightFlareTest, TheRecordFollowsTheTransformAndTheLight)
{
    Light& light = MakeLight(kLightPoint);
    // No awake follows: moving the transform alone has to reach the record.
    light.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(-4, 5, 6));
    EXPECT_EQ(Vector3f(-4, 5, 6), RecordOf(light).position);
    light.SetIntensity(0.5f);
    light.AwakeFromLoad(kDefaultAwakeFromLoad);
    // 0.5 times (1, 0.5, 0.25, 1) is exact in binary, so plain equality holds.
    EXPECT_EQ(ColorRGBAf(0.5f, 0.25f, 0.125f, 0.5f), RecordOf(light).color);
}

TEST_F(LightFlareTest, ADirectionalLightsFlareLiesAlongItsForwardAxis)
{
    Light& sun = MakeLight(kLightDirectional);
    // For a directional light the position holds a direction, not the object's place (1, 2, 3).
    const FlareManager::Record& record = RecordOf(sun);
    EXPECT_TRUE(record.directional);
    // +z turned a quarter about y is +x.
    EXPECT_NEAR(1.0f, record.position.x, 1e-5f);
    EXPECT_NEAR(0.0f, record.position.y, 1e-5f);
    EXPECT_NEAR(0.0f, record.position.z, 1e-5f);
}

TEST_F(LightFlareTest, StrengthAndFadeSpeedOfTheRenderSettingsRenewEveryFlare)
{
    Light& a = MakeLight(kLightPoint);
    Light& b = MakeLight(kLightSpot);
    m_Settings->SetFlareStrength(0.25f);
    m_Settings->SetFlareFadeSpeed(8.0f);
    // Neither light is awoken again: the two setters alone have to renew both records, point and
    // spot alike.
    for (const Light* light : {&a, &b})
    {
        EXPECT_FLOAT_EQ(0.25f, RecordOf(*light).brightness);
        EXPECT_FLOAT_EQ(8.0f, RecordOf(*light).fadeSpeed);
    }
}

TEST_F(LightFlareTest, TheRecordGoesWithTheFlareOrTheListing)
{
    Light& light = MakeLight(kLightPoint);
    // Kept because the light gives up its handle; the old slot can still be read and must be
    // marked unused.
    const int handle = light.GetFlareHandle();
    light.SetFlare(nullptr);
    EXPECT_EQ(-1, light.GetFlareHandle());
    EXPECT_FALSE(GetFlareManager().GetRecords()[handle].used);

    light.SetFlare(m_Flare);
    ASSERT_GE(light.GetFlareHandle(), 0);
    // The flare is still assigned; leaving the list is what drops the record.
    light.SetEnabled(false);
    EXPECT_EQ(-1, light.GetFlareHandle());
    // Not listed: a new strength makes no record.
    m_Settings->SetFlareStrength(0.5f);
    EXPECT_EQ(-1, light.GetFlareHandle());
}
}
