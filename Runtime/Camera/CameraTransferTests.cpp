// Stored cameras and quality settings of older layouts read through their type trees, as the
// type-tree guided reader meets them in old data.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A culling mask as version 1 stored it.
struct StoredOldMask
{
    uint32_t m_Bits;
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is what tells the reader to widen the mask; a version 2 mask is taken as it
        // is.
        transfer.SetVersion(1);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// The fields of an old camera that changed name or layout.
struct StoredOldCamera
{
    bool orthographic = true;
    float size = 3.0f;
    StoredOldMask mask{0};
    static const char* GetTypeString() { return "Camera"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored names, spaces included, are the keys by which the reader finds old fields, so
        // they must keep this exact spelling.
        transfer.Transfer(orthographic, "is ortho graphic");
        // Pads after the one-byte bool so that the float that follows starts on an aligned offset.
        transfer.Align();
        transfer.Transfer(size, "orthographic size");
        transfer.Transfer(mask, "m_CullingMask");
    }
};

// Provides a Camera as manager; the tests below fill it from stored data and read it back through
// its getters.
class CameraTransferTest : public ManagerFixture<Camera>
{
protected:
    static void SetUpTestSuite()
    {
        // Classes are registered before InitializeAllClasses so that it finds them; Camera's own
        // static setup follows.
        Camera::RegisterClassA();
        Object::InitializeAllClasses();
        Camera::InitializeClass();
    }
};

TEST_F(CameraTransferTest, AnOldCameraReadsItsRenamedFieldAndWidensItsCullingMask)
{
    struct Case { uint32_t stored; uint32_t read; };
    // A mask with bit 5 set gains all sixteen upper bits: 0x20 becomes 0xFFFF0020 and 0xFF becomes
    // 0xFFFF00FF. Without that bit 0x01 stays as it is.
    const Case cases[] = {{0x20u, 0xFFFF0020u}, {0x01u, 0x01u}, {0xFFu, 0xFFFF00FFu}};
    for (const Case& c : cases)
    {
        // Starts each row from the defaults. Fields missing from the data keep what they had,
        // which is why the far plane can be expected at 1000.
        manager->Reset();
        StoredOldCamera stored;
        stored.mask.m_Bits = c.stored;
        ReadWithTypeTree(stored, *manager);
        EXPECT_TRUE(manager->GetOrthographic());
        EXPECT_FLOAT_EQ(3.0f, manager->GetOrthographicSize());
        EXPECT_EQ(c.read, manager->GetCullingMask()) << std::hex << c.stored;
        EXPECT_FLOAT_EQ(1000.0f, manager->GetFar());     // absent from the data: kept
    }
}

TEST_F(CameraTransferTest, TheStreamedFormRoundTripsTheStoredFields)
{
    manager->SetClearFlags(Camera::kDepthOnly);
    manager->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    manager->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    manager->SetDepth(-2.0f);
    manager->SetCullingMask(0x20u);
    manager->SetStereoSeparation(0.5f);
    // These bytes carry no type tree, so writing and reading must visit the same fields in the
    // same order.
    const dynamic_array<uint8_t> bytes = Written(*manager);
    Camera* copy = Produce<Camera>();
    copy->Reset();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(Camera::kDepthOnly, copy->GetClearFlags());
    EXPECT_EQ(0.75f, copy->GetBackgroundColor().b);
    // Exact comparison works even for 0.1, since the same float bits are written and read back.
    EXPECT_EQ(Rectf(0.1f, 0.2f, 0.3f, 0.4f), copy->GetNormalizedViewportRect());
    EXPECT_EQ(-2.0f, copy->GetDepth());
    EXPECT_EQ(0x20u, copy->GetCullingMask());        // a version-2 mask is never widened
    EXPECT_EQ(0.5f, copy->GetStereoSeparation());
    // The copy was made by this test, so the test destroys it.
    DestroySingleObject(copy);
}

// Quality settings of version 4 and 3.
struct StoredLevel
{
    TolvaStr name;
    // A marker value: a level showing 7 must have come from the stored data.
    int32_t pixelLightCount = 7;
    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(name, "name");
        transfer.Transfer(pixelLightCount, "pixelLightCount");
    }
};

struct StoredVersion4
{
    // Six levels that are never given a name, so the names the test expects have to come from the
    // reader.
    std::vector<StoredLevel> levels = std::vector<StoredLevel>(6);
    static const char* GetTypeString() { return "QualitySettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        transfer.Transfer(levels, "m_QualitySettings");
    }
};

struct StoredVersion3
{
    // Version 3 held its levels as separate fields named after the level rather than as an array.
    // This one holds a single level, so the others are absent from the data.
    StoredLevel good;
    static const char* GetTypeString() { return "QualitySettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(good, "Good");
    }
};

class QualityTransferTest : public ManagerFixture<QualitySettings>
{
protected:
    static void SetUpTestSuite()
    {
        // Registration comes first here too, because InitializeAllClasses works on the classes
        // registered so far.
        QualitySettings::RegisterClassA();
        Object::InitializeAllClasses();
    }
};

TEST_F(QualityTransferTest, VersionFourTakesTheStandaloneDefaultAndNamesSixLevels)
{
    StoredVersion4 stored;
    ReadWithTypeTree(stored, *manager);
    EXPECT_EQ(3, manager->GetCurrentIndex());      // no "m_DefaultStandaloneQuality": level 3
    EXPECT_EQ((std::vector<TolvaStr>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}), manager->GetNames());
    // The marker proves that the stored levels were read and not merely replaced by named
    // defaults.
    EXPECT_EQ(7, manager->GetLevels()[0].pixelLightCount);
}

TEST_F(QualityTransferTest, VersionThreeReplacesTheNamedDefaultLevelsOnly)
{
    StoredVersion3 stored;
    ReadWithTypeTree(stored, *manager);
    ASSERT_EQ(6, manager->GetLevelCount());
    // "Good" is the fourth of the six levels, hence index 3. Its neighbour at index 4 has no
    // stored field and must keep its own count of 3.
    EXPECT_EQ(7, manager->GetLevels()[3].pixelLightCount);     // the stored "Good"
    EXPECT_EQ(TolvaStr("Good"), manager->GetLevels()[3].name);
    EXPECT_EQ(3, manager->GetLevels()[4].pixelLightCount);     // the default "Beautiful"
    EXPECT_EQ(1, manager->GetLevels()[0].shadowProjection);    // version 3 keeps the projection
}
}
