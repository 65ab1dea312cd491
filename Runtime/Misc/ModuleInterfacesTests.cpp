/*
 * Tests the ray cast box tests, the headset's influence on pausing and quitting, and the
 * registration of modules. The box tests are static and need no module. The headset tests share a
 * fixture that registers a fake headset whose answers are plain fields, so a test changes a field
 * and calls the function again. The registration test uses modules with the fewest possible
 * overrides, which also shows what the interfaces' defaults return. As the registry is global,
 * tests that register something have to unregister it before their objects die.
 */
#include "Runtime/Misc/ModuleInterfaces.h"

#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/TestFixtures/IdleVRDevice.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/TestFixtures/LoadedManager.h"
#include "Runtime/Settings/BuildSettings.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(RaycastPreTest, SegmentBoxAgainstBoxes)
{
    // Given as centre and extent: the first box spans x 9 to 11, the second y 4 to 6.
    const AABB boxes[] = {AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(0, 5, 0), Vector3f(1, 1, 1))};
    struct Case
    {
        Ray ray;
        float distance;
        // How many of the two boxes the test may look at, counted from the first.
        int count;
        bool hit;
    } cases[] = {
        {Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), 8.0f, 2, false},   // ends short of the first box
        {Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), 9.0f, 2, true},    // touches its face (inclusive)
        {Ray(Vector3f(0, 0, 0), Vector3f(0, -1, 0)), 10.0f, 2, false}, // away from both
        {Ray(Vector3f(0, 10, 0), Vector3f(0, -1, 0)), 6.0f, 2, true},  // negative direction reaches the second
        {Ray(Vector3f(0, 10, 0), Vector3f(0, -1, 0)), 6.0f, 1, false}, // the second box is not counted
        {Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), 100.0f, 0, false}, // no boxes
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hit, IRaycast::IntersectAny(c.ray, c.distance, boxes, c.count)) << c.distance << " " << c.count;

    // Spans y 6 to 10, so its end just meets the second box's upper face at y 6.
    const BatchedRaycast batched = {0, Vector3f(0, 10, 0), Vector3f(0, 6, 0), 0};
    EXPECT_TRUE(IRaycast::IntersectAny(batched, boxes, 2));
    // Ends at y 6.5, half a unit above that face.
    const BatchedRaycast shortRay = {0, Vector3f(0, 10, 0), Vector3f(0, 6.5f, 0), 0};
    EXPECT_FALSE(IRaycast::IntersectAny(shortRay, boxes, 2));
}

TEST(RaycastPreTest, BatchBoxGrowsByEveryEndPoint)
{
    dynamic_array<BatchedRaycast> batch(kMemTempAlloc);
    const MinMaxAABB empty = IRaycast::ComputeBatchAABB(batch);
    // The minimum is plus infinity and the maximum minus infinity, so whatever point comes first
    // replaces both.
    EXPECT_TRUE(std::isinf(empty.GetMin().x) && empty.GetMin().x > 0);
    EXPECT_TRUE(std::isinf(empty.GetMax().x) && empty.GetMax().x < 0);

    // Start and end coincide, so the box must shrink to that point; a box that began at the origin
    // would fail here.
    batch.push_back({0, Vector3f(1, 2, 3), Vector3f(1, 2, 3), 0});
    MinMaxAABB point = IRaycast::ComputeBatchAABB(batch);
    EXPECT_EQ(Vector3f(1, 2, 3), point.GetMin());
    EXPECT_EQ(Vector3f(1, 2, 3), point.GetMax());

    // The corners mix several points: the minimum takes x -4 and z 0 from this ray's start and y
    // -1 from its end, the maximum x 2 and z 9 from its end and y 5 from its start.
    batch.push_back({1, Vector3f(-4, 5, 0), Vector3f(2, -1, 9), 0});
    MinMaxAABB box = IRaycast::ComputeBatchAABB(batch);
    EXPECT_EQ(Vector3f(-4, -1, 0), box.GetMin());
    EXPECT_EQ(Vector3f(2, 5, 9), box.GetMax());
}

namespace
{
// By default it is active, takes part in pausing and has focus, the state in which pause requests
// are overruled. WaitForFocus only counts and returns at once, so tests without focus do not
// block.
class FakeHeadset : public IdleVRDevice
{
public:
    bool active = true, pausing = true, focus = true, quit = false;
    int waits = 0;
    // Each SetPaused call in order, so that a missing or an additional notification shows.
    std::vector<bool> pausedTold;

    bool IsActive() override { return active; }
    bool TakesPartInPausing() override { return pausing; }
    bool HasFocus() override { return focus; }
    void WaitForFocus() override { ++waits; }
    bool ShouldQuit() override { return quit; }
    void SetPaused(bool paused) override { pausedTold.push_back(paused); }
};

class HeadsetTest : public ::testing::Test
{
protected:
    void SetUp() override { SetIVRDevice(&headset); }
    void TearDown() override
    {
        headset.focus = true;
        GetVRPlayerPauseState(kPlayerRunning);   // forgets the remembered state
        // The registry holds a pointer to the fixture's own member, which dies with the fixture.
        SetIVRDevice(nullptr);
        ResetPlayerState();
    }
    FakeHeadset headset;
    LoadedManager<BuildSettings> build{ManagerContext::kBuildSettings};
};
}

// Depends on every earlier test in the process having unregistered what it set.
TEST(ModuleInterfaces, EveryGetterIsNullWithoutItsModule)
{
    EXPECT_EQ(nullptr, GetIAudio());
    EXPECT_EQ(nullptr, GetIVRDevice());
    EXPECT_EQ(nullptr, GetRaycastInterface());
    EXPECT_EQ(nullptr, GetIApplication());
    EXPECT_EQ(kPlayerPaused, GetVRPlayerPauseState(kPlayerPaused)) << "without a headset the request stands";
    VRMainLoopProcess();
    EXPECT_FALSE(GetShouldQuit());
}

TEST_F(HeadsetTest, FocusKeepsThePlayerRunningAndItsLossRestoresTheLastPause)
{
    // Focus overrules the request, and this pause is not remembered either.
    EXPECT_EQ(kPlayerRunning, GetVRPlayerPauseState(kPlayerPaused));
    headset.focus = false;
    EXPECT_EQ(kPlayerPausing, GetVRPlayerPauseState(kPlayerPausing));
    EXPECT_EQ(kPlayerPausing, GetVRPlayerPauseState(kPlayerRunning)) << "a running request keeps the remembered pause";
    // One wait for each of the two calls without focus; the first call, with focus, did not wait.
    EXPECT_EQ(2, headset.waits);
    // An inactive headset ends the call before the remembered pause is looked at, so the running
    // request comes back as it is.
    headset.active = false;
    EXPECT_EQ(kPlayerRunning, GetVRPlayerPauseState(kPlayerRunning)) << "an inactive headset takes no part";
}

TEST_F(HeadsetTest, AHeadsetThatAsksToQuitSetsTheQuitRequest)
{
    VRMainLoopProcess();
    EXPECT_FALSE(GetShouldQuit());
    headset.quit = true;
    VRMainLoopProcess();
    EXPECT_TRUE(GetShouldQuit());
}

TEST_F(HeadsetTest, PauseChangesTellTheHeadsetExceptPausing)
{
    // Otherwise the focused headset would turn these requests into kPlayerRunning.
    headset.pausing = false;
    EXPECT_EQ(kPlayerPausing, SetPlayerPause(kPlayerPausing, true));
    EXPECT_EQ(kPlayerPaused, SetPlayerPause(kPlayerPaused, true));
    EXPECT_EQ(kPlayerPaused, SetPlayerPause(kPlayerPausing, true)) << "pausing while paused changes nothing";
    EXPECT_EQ(kPlayerRunning, SetPlayerPause(kPlayerRunning, false));
    // Four requests but two notifications: kPlayerPaused tells true and kPlayerRunning tells
    // false, while neither kPlayerPausing request tells anything.
    EXPECT_EQ(std::vector<bool>({true, false}), headset.pausedTold);
}

TEST_F(HeadsetTest, AHeadsetInFocusRefusesThePause)
{
    EXPECT_EQ(kPlayerRunning, SetPlayerPause(kPlayerPaused, true));
    EXPECT_EQ(kPlayerRunning, gPlayerPause);
    // The state did not change, so the headset must not hear of a pause.
    EXPECT_TRUE(headset.pausedTold.empty());
}

namespace
{
class StatisticsOnlyAudio : public IAudio
{
public:
    // An array parameter is a pointer in C++, so this overrides the declaration with the sized
    // array.
    void GetProfilerStatistics(uint32_t*) override {}
    void GetProfilerData(dynamic_array<AudioProfilerRecord>&, dynamic_array<uint8_t>&) override {}
};
// Needs no override at all, since every operation of the 3D physics interface has a default.
class StatisticsOnlyPhysics : public IPhysics
{
};
class StatisticsOnlyPhysics2D : public IPhysics2D
{
public:
    void GetProfilerStatistics(uint32_t*) override {}
};
}

TEST(ModuleInterfaces, RegisteringAModuleHandsItsScriptPartToTheScriptComponents)
{
    StatisticsOnlyAudio audio;
    StatisticsOnlyPhysics physics;
    StatisticsOnlyPhysics2D physics2D;
    SetIAudio(&audio);
    SetIPhysics(&physics);
    SetIPhysics2D(&physics2D);
    // Compared as the base type, because converting to a base class may shift the address.
    EXPECT_EQ(static_cast<IScriptAudioFilters*>(&audio), GetScriptAudioFilters());
    EXPECT_EQ(static_cast<IScriptCollisions*>(&physics), GetScriptCollisions());
    EXPECT_EQ(static_cast<IScriptCollisions*>(&physics2D), GetScriptCollisions2D());
    // A module that does not make them gives no collision objects and no filters.
    EXPECT_EQ(nullptr, GetScriptCollisions()->ConvertCollisionToScripting("record"));
    // The text only serves as a non-null record; the default conversion does not read it.
    EXPECT_EQ(nullptr, GetScriptAudioFilters()->GetFilterDSP(nullptr));
    // The modules are locals, so they are unregistered before the scope ends; null must also reach
    // the script components.
    SetIAudio(nullptr);
    SetIPhysics(nullptr);
    SetIPhysics2D(nullptr);
    EXPECT_EQ(nullptr, GetScriptAudioFilters());
    EXPECT_EQ(nullptr, GetScriptCollisions());
    EXPECT_EQ(nullptr, GetScriptCollisions2D());
}
