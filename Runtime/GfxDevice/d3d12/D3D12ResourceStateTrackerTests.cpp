/*
 * Runs transitions through the tracker with sinks that write down each barrier, then applies the
 * result to a device-wide map and compares barriers, counts and final states. The parameterized
 * cases follow one resource through a sequence. The two single tests cover handing a resource from
 * one context to the next and keeping many resources apart. No device is needed, because resources
 * are nothing but addresses here.
 */
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStateTracker.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
// One barrier as the sink received it; the equality operator lets whole lists be compared at once.
struct Recorded
{
    ID3D12Resource* resource;
    uint16_t        before;
    uint16_t        after;
    bool operator==(const Recorded& other) const { return resource == other.resource && before == other.before && after == other.after; }
};

// Keeps barriers in the order they arrive, so the comparisons check order as well as content.
class RecordingSink : public D3D12BarrierSink
{
public:
    void Transition(ID3D12Resource* resource, uint16_t before, uint16_t after) override { barriers.push_back(Recorded{ resource, before, after }); }
    std::vector<Recorded> barriers;
};

// Stand-ins for resources: the tracker only keys on the addresses.
ID3D12Resource* FakeResource(int i) { return reinterpret_cast<ID3D12Resource*>(static_cast<intptr_t>(0x1000 * (i + 1))); }

// Common has to be 0, the value a new map entry starts with.
const uint16_t kCommon = 0, kRenderTarget = 4, kUnorderedAccess = 8, kCopyDest = 0x400, kGenericRead = 0xAC3;

// Builds a map with the same reserved keys as the real one, set before anything is inserted.
// FakeResource adds one to its index, so resource 0 is at 0x1000 and never collides with the null
// key.
D3D12ResourceStates::Map NewGlobalMap()
{
    D3D12ResourceStates::Map map;
    map.set_empty_key(nullptr);
    map.set_deleted_key(reinterpret_cast<ID3D12Resource*>(intptr_t(-1)));
    return map;
}

// One sequence with everything it should produce: barriers on the context's own list, fix-ups, and
// the state left in the device-wide map.
struct SequenceCase
{
    const char*           name;
    std::vector<uint16_t> states;       // transitions of one resource, in order
    // An int and not a uint16_t, so that -1 can stand beside all real states.
    int                   globalState;  // -1: not in the device-wide map
    // Pairs of before and after; the test adds the resource, which is the same in every case.
    std::vector<std::pair<uint16_t, uint16_t>> listBarriers;
    std::vector<std::pair<uint16_t, uint16_t>> fixups;
    uint16_t              finalGlobal;
};

class TrackerSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(TrackerSequence, RecordsTheBarriersAndFixupsOfTheSequence)
{
    const SequenceCase& c = GetParam();
    D3D12ResourceStateTracker tracker;
    RecordingSink list;
    for (uint16_t state : c.states)
        tracker.Transition(FakeResource(0), state, list);
    std::vector<Recorded> expectedList;
    for (const auto& barrier : c.listBarriers)
        expectedList.push_back(Recorded{ FakeResource(0), barrier.first, barrier.second });
    EXPECT_EQ(expectedList, list.barriers);

    D3D12ResourceStates::Map global = NewGlobalMap();
    // For -1 the entry is left out altogether, which is different from storing common, though both
    // must give the same fix-ups.
    if (c.globalState >= 0)
        global[FakeResource(0)] = static_cast<uint16_t>(c.globalState);
    RecordingSink fixups;
    // The returned count is checked apart from the recorded barriers, which are compared below.
    EXPECT_EQ(c.fixups.size(), tracker.ApplyTo(global, fixups));
    std::vector<Recorded> expectedFixups;
    for (const auto& barrier : c.fixups)
        expectedFixups.push_back(Recorded{ FakeResource(0), barrier.first, barrier.second });
    EXPECT_EQ(expectedFixups, fixups.barriers);
    // The resource must now be in the map even if it was missing before; the next line
    // dereferences the iterator.
    ASSERT_NE(global.end(), global.find(FakeResource(0)));
    EXPECT_EQ(c.finalGlobal, global.find(FakeResource(0))->second);
}

INSTANTIATE_TEST_SUITE_P(Sequences, TrackerSequence, ::testing::Values(
    // Two transitions to one state: nothing on the list; the fix-up only where the device-wide
    // state differs from the first state.
    SequenceCase{ "SameStateTwiceKnownCommon", { kRenderTarget, kRenderTarget }, kCommon, {}, { { kCommon, kRenderTarget } }, kRenderTarget },
    SequenceCase{ "SameStateTwiceAlreadyThere", { kRenderTarget, kRenderTarget }, kRenderTarget, {}, {}, kRenderTarget },
    // A resource the device-wide map does not know counts as common.
    SequenceCase{ "UnknownCountsAsCommon", { kCopyDest }, -1, {}, { { kCommon, kCopyDest } }, kCopyDest },
    SequenceCase{ "UnknownAndCommonNeedsNoFixup", { kCommon, kGenericRead }, -1, { { kCommon, kGenericRead } }, {}, kGenericRead },
    // A then B then A: two barriers on the list, the fix-up into A, the device-wide state A.
    SequenceCase{ "BackAndForth", { kRenderTarget, kUnorderedAccess, kRenderTarget }, kGenericRead,
                  { { kRenderTarget, kUnorderedAccess }, { kUnorderedAccess, kRenderTarget } }, { { kGenericRead, kRenderTarget } }, kRenderTarget }),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// The first context takes the resource from A to B, so the map ends at B. The second wants A first
// and therefore needs one fix-up from B to A, which shows that the order of execution matters.
TEST(D3D12ResourceStateTracker, ASecondContextGetsTheFixupFromTheFirstContextsLastState)
{
    const uint16_t kA = kRenderTarget, kB = kGenericRead;
    D3D12ResourceStates::Map global = NewGlobalMap();
    global[FakeResource(0)] = kA;

    D3D12ResourceStateTracker first;
    RecordingSink firstList, firstFixups;
    first.Transition(FakeResource(0), kA, firstList);
    first.Transition(FakeResource(0), kB, firstList);
    // The map already says A, the first state this context needs, so there is nothing to fix up.
    EXPECT_EQ(0u, first.ApplyTo(global, firstFixups));
    EXPECT_EQ(kB, global[FakeResource(0)]);

    D3D12ResourceStateTracker second;
    RecordingSink secondList, secondFixups;
    second.Transition(FakeResource(0), kA, secondList);
    // The second context can't know of B while recording; the change appears only when it is
    // applied.
    EXPECT_TRUE(secondList.barriers.empty());
    ASSERT_EQ(1u, second.ApplyTo(global, secondFixups));
    EXPECT_EQ((Recorded{ FakeResource(0), kB, kA }), secondFixups.barriers[0]);
    EXPECT_EQ(kA, global[FakeResource(0)]);
}

TEST(D3D12ResourceStateTracker, ResourcesAreTrackedApartAndClearForgetsThem)
{
    D3D12ResourceStateTracker tracker;
    RecordingSink list;
    // A hundred resources, each used once: first uses leave the list empty.
    for (int i = 0; i < 100; ++i)
        tracker.Transition(FakeResource(i), kRenderTarget, list);
    EXPECT_TRUE(tracker.Transition(FakeResource(7), kCopyDest, list));
    ASSERT_EQ(1u, list.barriers.size());
    EXPECT_EQ((Recorded{ FakeResource(7), kRenderTarget, kCopyDest }), list.barriers[0]);
    EXPECT_EQ(100u, tracker.GetResourceCount());
    // Null is refused without being added or recorded.
    EXPECT_FALSE(tracker.Transition(nullptr, kCopyDest, list));

    D3D12ResourceStates::Map global = NewGlobalMap();
    RecordingSink fixups;
    // One fix-up each, from common into render target. Resource 7 counts once too, since its later
    // move to copy destination is already on the list.
    EXPECT_EQ(100u, tracker.ApplyTo(global, fixups));
    EXPECT_EQ(kCopyDest, global[FakeResource(7)]);
    EXPECT_EQ(kRenderTarget, global[FakeResource(8)]);

    tracker.Clear();
    EXPECT_EQ(0u, tracker.GetResourceCount());
    // Known again from scratch: the first use records nothing.
    EXPECT_FALSE(tracker.Transition(FakeResource(7), kGenericRead, list));
}
}
