/*
 * Checks the manager table from both sides: the class IDs found by name, and the pointers set and
 * read slot by slot. Neither test calls InitializeClassIDs, so both rely on the fixture's set-up.
 * The table outlives a single test, so a test that fills a slot empties it again.
 */
#include "Runtime/BaseClasses/TestFixtures/ManagerTestSupport.h"

namespace ObjectTests
{
namespace
{
class ManagerContextTest : public ManagerTest
{
};

TEST_F(ManagerContextTest, ClassIDsAreThoseOfTheRegisteredSlotClasses)
{
    const ManagerContext& context = GetManagerContext();
    EXPECT_EQ(129, context.m_ManagerClassIDs[ManagerContext::kPlayerSettings]);
    EXPECT_EQ(13, context.m_ManagerClassIDs[ManagerContext::kInputManager]);
    EXPECT_EQ(78, context.m_ManagerClassIDs[ManagerContext::kTagManager]);
    EXPECT_EQ(5, context.m_ManagerClassIDs[ManagerContext::kTimeManager]);
    EXPECT_EQ(141, context.m_ManagerClassIDs[ManagerContext::kBuildSettings]);
    // Slot 19 but entry 23 of the lookup list, so storing IDs by list position would fail here.
    EXPECT_EQ(300, context.m_ManagerClassIDs[ManagerContext::kRuntimeInitializeOnLoadManager]);
    EXPECT_EQ(104, context.m_ManagerClassIDs[ManagerContext::kRenderSettings]);
    // Classes nobody registered.
    EXPECT_EQ(-1, context.m_ManagerClassIDs[ManagerContext::kAudioManager]);
    EXPECT_EQ(-1, context.m_ManagerClassIDs[ManagerContext::kTolvaConnectSettings]);
    EXPECT_EQ(-1, context.m_ManagerClassIDs[ManagerContext::kNavMeshSettings]);
    // 23 global slots and 4 level slots make 27; adding a slot to the enum means updating these
    // numbers.
    EXPECT_EQ(23, ManagerContext::kGlobalManagerCount);
    EXPECT_EQ(27, ManagerContext::kManagerCount);
}

TEST_F(ManagerContextTest, SlotsHoldWhatIsSetAndLevelSlotsStartEmpty)
{
    for (int slot = ManagerContext::kGlobalManagerCount; slot < ManagerContext::kManagerCount; ++slot)
        EXPECT_FALSE(IsManagerContextAvailable(slot)) << slot;
    RenderSettings* render = Produce<RenderSettings>();
    SetManagerPtrInContext(ManagerContext::kRenderSettings, render);
    EXPECT_TRUE(IsManagerContextAvailable(ManagerContext::kRenderSettings));
    EXPECT_EQ(render, GetManagerPtrFromContext(ManagerContext::kRenderSettings));
    // Emptied while the object still exists, since the table holds a bare pointer.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    EXPECT_FALSE(IsManagerContextAvailable(ManagerContext::kRenderSettings));
    // Indices outside the table hold nothing and take nothing.
    SetManagerPtrInContext(-1, render);
    // kManagerCount is the first index past the end.
    SetManagerPtrInContext(ManagerContext::kManagerCount, render);
    EXPECT_EQ(nullptr, GetManagerFromContext(-1));
    EXPECT_EQ(nullptr, GetManagerFromContext(ManagerContext::kManagerCount));
    EXPECT_TRUE(IsWorldPlaying());
    // No slot refers to the object by now, so destroying it leaves no dangling entry.
    DestroySingleObject(render);
}
}
}
