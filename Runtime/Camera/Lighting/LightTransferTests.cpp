// Stored lights of older layouts read through their type trees: the cookie size that version 2
// did not keep, the intensity that version 5 and before stored halved, and the renamed bounce
// intensity.

#include "Runtime/Camera/Lighting/Light.h"

#include "Runtime/Camera/TestFixtures/ForcedColorSpace.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for a stored light: its type string is "Light", and it writes a few fields under their
// stored names, so the real class can read the bytes through this struct's type tree.
struct StoredOldLight
{
    int version = 6;
    float intensity = 1.0f;
    float spotAngle = 40.0f;
    // Differs from the 80 expected of version 2, so a result of 7 shows that the stored value was
    // read and not derived.
    float cookieSize = 7.0f;
    float indirectIntensity = 3.0f;
    static const char* GetTypeString() { return "Light"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        int type = kLightSpot;
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(intensity, "m_Intensity");
        transfer.Transfer(spotAngle, "m_SpotAngle");
        // A version 2 layout has no such field at all, so the 7 above never reaches the bytes and
        // the reader has to derive a size.
        if (version > 2)
            transfer.Transfer(cookieSize, "m_CookieSize");
        transfer.Transfer(indirectIntensity, "m_IndirectIntensity");
    }
};

class LightTransferTest : public ManagerFixture<Light>
{
protected:
    static void SetUpTestSuite()
    {
        Light::RegisterClassA();
        Object::InitializeAllClasses();
        Light::InitializeClass();
    }
    ForcedColorSpace colorSpace{0};
};

TEST_F(LightTransferTest, OlderVersionsGainTheCookieSizeAndTheDoubledIntensity)
{
    // Expected intensities by hand and python3: 2 ** 0.45454547 = 1.370351 (the gamma curve above
    // 1), 1.055 * 0.5 ** 0.41666666 - 0.055 = 0.735357.
    const struct
    {
        int version;
        int colorSpace;                 // 0 gamma, 1 linear
        float intensity;
        // Stored 0.25 at version 5 doubles to 0.5; gamma space would keep that, while linear space
        // puts it through the curve and gives 0.735357. Version 6 rows come back unchanged in both
        // spaces.
        float expectedIntensity;
        float expectedCookieSize;
    } cases[] = {
        {2, 0, 1.0f, 2.0f, 80.0f},      // twice the spot angle of 40
        {2, 1, 1.0f, 1.370351f, 80.0f},
        {5, 0, 1.0f, 2.0f, 7.0f},
        {5, 1, 1.0f, 1.370351f, 7.0f},
        {5, 1, 0.25f, 0.735357f, 7.0f},
        {6, 0, 1.0f, 1.0f, 7.0f},
        {6, 1, 1.0f, 1.0f, 7.0f},
    };
    for (const auto& c : cases)
    {
        // Must precede the read, since the expected intensity of older versions depends on the
        // active colour space.
        colorSpace.Set(c.colorSpace);
        // All rows share one manager, and the stored struct supplies only some fields, so each row
        // starts from reset values.
        manager->Reset();
        StoredOldLight stored;
        stored.version = c.version;
        stored.intensity = c.intensity;
        ReadWithTypeTree(stored, *manager);
        EXPECT_NEAR(c.expectedIntensity, manager->GetIntensity(), 1e-5f) << "version " << c.version << " colour space " << c.colorSpace;
        EXPECT_FLOAT_EQ(c.expectedCookieSize, manager->GetCookieSize()) << "version " << c.version;
        EXPECT_FLOAT_EQ(40.0f, manager->GetSpotAngle());
        EXPECT_FLOAT_EQ(3.0f, manager->GetBounceIntensity()) << "read from m_IndirectIntensity";
    }
}
}
