// The occlusion area's and portal's defaults, their stored layouts (the two store their vectors
// in opposite orders) and the portal's flag before it has a gate.

#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Culling/OcclusionPortal.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Registers the two component classes once for the suite and lists an object's stored fields
// through a type tree, so that a test can compare a whole layout as one string.
class OcclusionComponentsTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // Registers a class only if no type information exists for its ID yet, as another suite in
        // the same process may have registered it already.
        if (Object::ClassIDToRTTI(OcclusionPortal::GetClassIDStatic()) == nullptr)
            OcclusionPortal::RegisterClassA();
        if (Object::ClassIDToRTTI(OcclusionArea::GetClassIDStatic()) == nullptr)
            OcclusionArea::RegisterClassA();
        Object::InitializeAllClasses();
    }
    // The stored fields after the component's own, as "name:type" joined by blanks.
    static std::string StoredFields(Object& object)
    {
        TypeTree tree;
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        object.VirtualRedirectTransfer(proxy);
        std::string names;
        // Walks only the root's direct children, so a vector appears as one field and not as its
        // three floats. Each entry ends in a blank, including the last, which the expected strings
        // must match.
        for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
            if (std::string(it.Name()) != "m_GameObject")
                names += std::string(it.Name()) + ":" + it.Type() + " ";
        return names;
    }
};

TEST_F(OcclusionComponentsTest, DefaultsAndStoredOrder)
{
    OcclusionPortal* portal = Produce<OcclusionPortal>();
    EXPECT_TRUE(portal->GetOpen());
    EXPECT_EQ(Vector3f(0, 0, 0), portal->GetCenter());
    EXPECT_EQ(Vector3f(1, 1, 1), portal->GetSize());
    EXPECT_EQ(-1, portal->GetPortalIndex());
    // Order and types are both part of the stored layout: swapping two Transfer calls changes this
    // string.
    EXPECT_EQ("m_Open:bool m_Center:Vector3f m_Size:Vector3f ", StoredFields(*portal));

    OcclusionArea* area = Produce<OcclusionArea>();
    // Moves the size off its default first, so that the check after Reset shows that Reset itself
    // writes the value.
    area->SetSize(Vector3f(3, 4, 5));
    area->Reset();
    EXPECT_EQ(Vector3f(1, 1, 1), area->GetSize());
    EXPECT_EQ(Vector3f(0, 0, 0), area->GetCenter());
    EXPECT_TRUE(area->IsViewVolume());
    EXPECT_EQ("m_Size:Vector3f m_Center:Vector3f m_IsViewVolume:bool ", StoredFields(*area));
    DestroySingleObject(portal);
    DestroySingleObject(area);
}

TEST_F(OcclusionComponentsTest, ThePortalsStoredFieldsRoundTripAndAPortalWithoutAGateOnlyStoresItsFlag)
{
    OcclusionPortal* portal = Produce<OcclusionPortal>();
    portal->SetIsOpen(false);
    EXPECT_FALSE(portal->GetOpen());
    // The flag is closed, yet the effective state is open: GetIsOpen needs an active game object
    // before it reports the flag.
    EXPECT_TRUE(portal->GetIsOpen()) << "without a game object the portal counts as open";
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*portal, bytes, kNoTransferInstructionFlags);
    OcclusionPortal* copy = Produce<OcclusionPortal>();
    ReadObjectFromBytes(*copy, bytes, kNoTransferInstructionFlags);
    // False differs from the constructor's default of true, so the value can only have come from
    // the bytes.
    EXPECT_FALSE(copy->GetOpen());
    // The gate index is not among the transferred fields, so a portal that was read back has none
    // until the gates are set up.
    EXPECT_EQ(-1, copy->GetPortalIndex());
    DestroySingleObject(portal);
    DestroySingleObject(copy);
}
}
