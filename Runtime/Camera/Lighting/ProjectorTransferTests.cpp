// Stored projectors: the streamed form round trip, and a record that still names the
// orthographic settings by their old field names.

#include "Runtime/Camera/Lighting/Projector.h"
#include "Runtime/Settings/TestFixtures/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A projector stored before the orthographic fields were renamed.
struct StoredOldNamesProjector
{
    // The values all differ from one another, so a value read into the wrong field would fail one
    // of the test's expectations.
    float nearClip = 0.5f, farClip = 40.0f, fieldOfView = 30.0f, aspect = 2.0f;
    bool orthographic = true;
    float orthographicSize = 3.0f;
    static const char* GetTypeString() { return "Projector"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(nearClip, "m_NearClipPlane");
        transfer.Transfer(farClip, "m_FarClipPlane");
        transfer.Transfer(fieldOfView, "m_FieldOfView");
        transfer.Transfer(aspect, "m_AspectRatio");
        transfer.Transfer(orthographic, "m_IsOrthoGraphic");
        // The bool before this is narrower than the float after it, so the record pads here to
        // bring the float back to its alignment.
        transfer.Align();
        transfer.Transfer(orthographicSize, "m_OrthoGraphicSize");
    }
};

class ProjectorTransferTest : public ManagerFixture<Projector>
{
protected:
    static void SetUpTestSuite()
    {
        Projector::RegisterClassA();
        Object::InitializeAllClasses();
        Projector::InitializeClass();                       // as the player's start-up calls it
    }
};
}

TEST_F(ProjectorTransferTest, TheOldOrthographicFieldNamesAreReadIntoTheNewFields)
{
    StoredOldNamesProjector stored;
    // The fixture's object is called manager but is a Projector. The record's names and values are
    // read into it, and exact comparison works because no arithmetic touches the floats.
    ReadWithTypeTree(stored, *manager);
    EXPECT_TRUE(manager->GetOrthographic());
    EXPECT_EQ(3.0f, manager->GetOrthographicSize());
    EXPECT_EQ(0.5f, manager->GetNearClipPlane());
    EXPECT_EQ(40.0f, manager->GetFarClipPlane());
    EXPECT_EQ(30.0f, manager->GetFieldOfView());
    EXPECT_EQ(2.0f, manager->GetAspectRatio());
}

TEST_F(ProjectorTransferTest, TheStreamedFormRoundTripsTheStoredFields)
{
    manager->SetNearClipPlane(2);
    manager->SetFarClipPlane(9);
    manager->SetFieldOfView(45);
    manager->SetAspectRatio(1.5f);
    manager->SetOrthographic(true);
    manager->SetOrthographicSize(4);
    // Bits 8 and 9, so layers 8 and 9 are ignored; two bits show that the whole mask is stored and
    // not a single layer number.
    manager->SetIgnoreLayers(0x300u);
    const dynamic_array<uint8_t> bytes = Written(*manager);
    Projector* copy = Produce<Projector>();
    // The reset has to come before the read, since afterwards it would replace the values just
    // read with defaults.
    copy->Reset();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(2.0f, copy->GetNearClipPlane());
    EXPECT_EQ(9.0f, copy->GetFarClipPlane());
    EXPECT_EQ(45.0f, copy->GetFieldOfView());
    EXPECT_EQ(1.5f, copy->GetAspectRatio());
    EXPECT_TRUE(copy->GetOrthographic());
    EXPECT_EQ(4.0f, copy->GetOrthographicSize());
    EXPECT_EQ(0x300u, copy->GetIgnoreLayers());
    // The source was given no material, so the empty reference must come back as null.
    EXPECT_EQ(nullptr, copy->GetMaterial());
    // The copy was produced by this test and not by the fixture, so the test destroys it.
    DestroySingleObject(copy);
}
