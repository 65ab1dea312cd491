// The area table: its defaults, lookups by name, costs by index and the stored list, read back by
// the streamed and the type-tree guided readers.

#include "Runtime/AI/NavMeshAreas.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class NavMeshAreasTest : public ObjectTests::ObjectTest
{
protected:
    // The suite may run after another one that has already registered the class, so registration
    // is tried only while the class ID has no type information.
    static void SetUpTestSuite()
    {
        if (Object::ClassIDToRTTI(NavMeshAreas::GetClassIDStatic()) == nullptr)
        {
            NavMeshAreas::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
    void SetUp() override
    {
        ObjectTest::SetUp();
        areas = Produce<NavMeshAreas>();
        // Each test starts from the default table, so the costs and names it expects come from
        // Reset and not from an earlier test.
        areas->Reset();
    }
    void TearDown() override
    {
        // The table is destroyed before the base fixture is torn down, the reverse of SetUp.
        DestroySingleObject(areas);
        ObjectTest::TearDown();
    }

    NavMeshAreas* areas = nullptr;
};

// What a stored table looks like: the list alone, as many entries as the file has.
struct StoredAreas
{
    std::vector<NavMeshAreaData> areas;
    // The type name and the field name "areas" are those the manager itself uses, which lets the
    // type-tree reader match this stand-alone list to it.
    static const char* GetTypeString()  { return "NavMeshAreas"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(areas, "areas", TransferMetaFlags(0x800));
    }
};

NavMeshAreaData Area(const char* name, float cost)
{
    NavMeshAreaData area;
    area.name = name;
    area.cost = cost;
    return area;
}

TEST_F(NavMeshAreasTest, AResetTableNamesThreeAreas)
{
    // Lookups compare the whole name, case included: "jump", the prefix "Walk" and "Walkable "
    // with its trailing space all miss.
    struct Case { const char* name; int index; } cases[] = {{"Walkable", 0}, {"Not Walkable", 1}, {"Jump", 2},
                                                            {"jump", -1}, {"Walk", -1}, {"Walkable ", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, areas->GetAreaFromName(TolvaStr(c.name))) << c.name;
    // Neither a hit nor a plain miss may log the warning; that belongs to "Default" alone.
    EXPECT_EQ(0u, ConsoleLinesContaining("obsolete"));
    EXPECT_EQ(2.0f, areas->GetAreaCost(2));
    EXPECT_EQ(1.0f, areas->GetAreaCost(31));
    EXPECT_EQ("", areas->GetAreaName(3));
    EXPECT_EQ(3, areas->GetAreaFromName(TolvaStr(""))) << "the empty name is the first unnamed area's";
}

TEST_F(NavMeshAreasTest, TheObsoleteDefaultNameIsAreaZeroWithAWarning)
{
    EXPECT_EQ(0, areas->GetAreaFromName(TolvaStr("Default")));
    EXPECT_EQ(1u, ConsoleLinesContaining("The area name 'Default' is obsolete, please use 'Walkable' instead."));
    EXPECT_TRUE(Errors().empty()) << "a warning, not an error";
}

TEST_F(NavMeshAreasTest, IndicesPastTheTableAreRefused)
{
    areas->SetAreaCost(31, 4.0f);
    EXPECT_EQ(4.0f, areas->GetAreaCost(31));
    EXPECT_EQ(0.0f, areas->GetAreaCost(32));
    areas->SetAreaCost(32, 5.0f);
    // A script's area -1 arrives as this same huge unsigned value, so the one upper bound check
    // also refuses negative indices.
    areas->SetAreaCost(unsigned(-1), 5.0f);
    // One message comes from the read of 32 and one from each of the two writes.
    EXPECT_EQ((std::vector<std::string>{"Index out of bounds", "Index out of bounds", "Index out of bounds"}), Errors());
    // Entry 31 is left out because it was set to 4 above; the rest must still hold their defaults.
    for (unsigned i = 0; i < 31; ++i)
        EXPECT_EQ(i == 2 ? 2.0f : 1.0f, areas->GetAreaCost(i)) << i;
}

TEST_F(NavMeshAreasTest, TheTableRoundTripsWithAllThirtyTwoEntries)
{
    areas->SetAreaCost(7, 3.5f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*areas, bytes, kNoTransferInstructionFlags);
    // StoredAreas reads nothing but the list, so this works only while the base class stores
    // nothing ahead of it.
    StoredAreas stored;
    ReadStreamed<0>(bytes, stored);
    ASSERT_EQ(32u, stored.areas.size());
    EXPECT_EQ("Jump", stored.areas[2].name);
    EXPECT_EQ(3.5f, stored.areas[7].cost);
    NavMeshAreas* other = Produce<NavMeshAreas>();
    ReadObjectFromBytes(*other, bytes, kNoTransferInstructionFlags);
    EXPECT_EQ(3.5f, other->GetAreaCost(7));
    EXPECT_EQ(2, other->GetAreaFromName(TolvaStr("Jump")));
    DestroySingleObject(other);
}

typedef NavMeshAreasTest SafeReadTest;

TEST_F(SafeReadTest, AShortListFillsTheFirstEntriesAndDefaultBecomesWalkable)
{
    StoredAreas stored;
    // Three entries replace areas 0 to 2 and nothing else. "Jump" at index 2 gives way to the
    // second "Water", so looking it up then finds nothing.
    stored.areas = {Area("Default", 1.5f), Area("Water", 4.0f), Area("Water", 6.0f)};
    ReadThroughStoredTypeTree(stored, *areas);
    EXPECT_EQ("Walkable", areas->GetAreaName(0));
    EXPECT_EQ(1.5f, areas->GetAreaCost(0));
    EXPECT_EQ(1, areas->GetAreaFromName(TolvaStr("Water"))) << "the lower of two areas of one name";
    EXPECT_EQ(6.0f, areas->GetAreaCost(2));
    EXPECT_EQ(-1, areas->GetAreaFromName(TolvaStr("Jump")));
    EXPECT_EQ(1.0f, areas->GetAreaCost(3)) << "entries past the list keep their values";
}

TEST_F(SafeReadTest, EntriesPastThirtyTwoAreIgnored)
{
    StoredAreas stored;
    // Each cost equals its index, so 31 shows the last entry copied, while "Far" at 35 falls
    // outside the 32 and is dropped.
    for (int i = 0; i < 40; ++i)
        stored.areas.push_back(Area(i == 35 ? "Far" : "", float(i)));
    ReadThroughStoredTypeTree(stored, *areas);
    EXPECT_EQ(31.0f, areas->GetAreaCost(31));
    EXPECT_EQ(-1, areas->GetAreaFromName(TolvaStr("Far")));
}

TEST_F(NavMeshAreasTest, TheGetterReadsContextSlotFifteen)
{
    EXPECT_EQ(nullptr, GetNavMeshAreasPtr());
    SetManagerPtrInContext(15, areas);
    EXPECT_EQ(areas, GetNavMeshAreasPtr());
    // The slot is cleared before TearDown destroys the table, or the context would keep a dangling
    // pointer.
    SetManagerPtrInContext(15, nullptr);
}
}
