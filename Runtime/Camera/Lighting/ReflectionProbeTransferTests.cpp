// Stored reflection probes: the streamed form of the current version, and an old one whose
// intensity was stored in linear space.

#include "Runtime/Camera/Lighting/ReflectionProbe.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The fields of a version-1 probe up to its intensity.
struct StoredVersion1Probe
{
    // Mode 1 is real time and the resolution is 32, both unlike the defaults of baked and 128, so
    // the test can tell that they were read.
    int32_t type = 0, mode = 1, refreshMode = 0, timeSlicing = 0, resolution = 32;
    float intensity = 0.5f;
    static const char* GetTypeString() { return "ReflectionProbe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored version is what makes the reader convert the intensity; the current version,
        // 2, is taken as it is.
        transfer.SetVersion(1);
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(mode, "m_Mode");
        transfer.Transfer(refreshMode, "m_RefreshMode");
        transfer.Transfer(timeSlicing, "m_TimeSlicingMode");
        transfer.Transfer(resolution, "m_Resolution");
        transfer.Transfer(intensity, "m_IntensityMultiplier");
    }
};

// The fixture's manager member is the probe under test here, not a manager of probes.
class ReflectionProbeTransferTest : public ManagerFixture<ReflectionProbe>
{
protected:
    static void SetUpTestSuite()
    {
        ReflectionProbe::RegisterClassA();
        Object::InitializeAllClasses();
    }
};
}

TEST_F(ReflectionProbeTransferTest, AVersion1IntensityIsTakenFromLinearIntoGammaSpace)
{
    // 1.055 * 0.5^(1/2.4) - 0.055, the sRGB curve
    const float gamma = 0.735356983f;
    StoredVersion1Probe stored;
    // Writes the old layout and reads it into the probe by the field names stored with it.
    ReadWithTypeTree(stored, *manager);
    EXPECT_NEAR(gamma, manager->GetIntensity(), 1e-5f);
    // Fields beside the intensity come through unchanged.
    EXPECT_EQ(32, manager->GetResolution());
    EXPECT_EQ(kReflectionProbeRealtime, manager->GetMode());
}

TEST_F(ReflectionProbeTransferTest, TheStreamedFormRoundTripsTheStoredFieldsAndKeepsTheIntensity)
{
    // The values differ from the defaults where the tests show these, such as importance 4 against
    // 1 and HDR off against on, so a field missing from the stream would show up in the copy.
    manager->SetType(kReflectionProbeCard);
    manager->SetImportance(4);
    manager->SetBoxSize(Vector3f(1, 2, 3));
    manager->SetBoxOffset(Vector3f(-1, 0, 1));
    manager->SetClearFlags(2);
    manager->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    manager->SetCullingMask(0x30u);
    manager->SetIntensity(0.5f);
    manager->SetBlendDistance(2.5f);
    manager->SetHDR(false);
    manager->SetBoxProjection(true);
    const dynamic_array<uint8_t> bytes = Written(*manager);
    ReflectionProbe* copy = Produce<ReflectionProbe>();
    // The copy starts from the defaults, so whatever matches the original below came out of the
    // bytes.
    copy->Reset();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(kReflectionProbeCard, copy->GetType());
    EXPECT_EQ(4, copy->GetImportance());
    EXPECT_EQ(Vector3f(1, 2, 3), copy->GetBoxSize());
    EXPECT_EQ(Vector3f(-1, 0, 1), copy->GetBoxOffset());
    EXPECT_EQ(2u, copy->GetClearFlags());
    EXPECT_EQ(0.75f, copy->GetBackgroundColor().b);
    EXPECT_EQ(0x30u, copy->GetCullingMask());
    EXPECT_EQ(0.5f, copy->GetIntensity());                 // version 2: not converted
    EXPECT_EQ(2.5f, copy->GetBlendDistance());
    EXPECT_FALSE(copy->GetHDR());
    EXPECT_TRUE(copy->GetBoxProjection());
    DestroySingleObject(copy);
}
