/*
 * Checks how the manager builds records, selects levels, fades between them and keeps per-camera
 * state. The fixture gives a test its own manager and a clock that moves when the test moves it,
 * so a recomputation can be forced or withheld. The selection tests add groups, compute for a
 * camera key and read masks and fades at the group's index. The last test calls the per-renderer
 * fade function directly, without a manager.
 */
#include "Runtime/Camera/LOD/LODGroupManager.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Time stands still between changes to this variable. Its start well above 0 keeps the ordinary
// tests away from the clock's first millisecond, which has a test of its own.
double gNow = 10.0;
// Its address serves as the key; the value 1 is not read.
const int kCamera = 1;   // the key of the camera computed by Compute
double TestClock() { return gNow; }

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A width left out becomes 0, which means no band for that level. At most eight heights fit the
// arrays.
LODGroupDescription Levels(std::vector<float> heights, std::vector<float> widths = {}, int fadeMode = 0, bool animated = false)
{
    LODGroupDescription description;
    description.lodCount = static_cast<int>(heights.size());
    for (size_t i = 0; i < heights.size(); ++i)
    {
        description.screenRelativeHeights[i] = heights[i];
        description.fadeTransitionWidths[i] = i < widths.size() ? widths[i] : 0.0f;
    }
    description.fadeMode = fadeMode;
    description.animateCrossFading = animated;
    return description;
}

CullingParameters Perspective(const Vector3f& position, float fov = 60.0f)
{
    CullingParameters parameters;
    parameters.lodPosition = position;
    parameters.lodFieldOfView = fov;
    return parameters;
}

// An orthographic view: the scaled distance is 2 x size / bias, whatever the position.
CullingParameters Orthographic(float size)
{
    CullingParameters parameters;
    parameters.isOrthographic = true;
    parameters.orthoSize = size;
    return parameters;
}

class LODGroupManagerTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        LODGroupManager::SetClock(TestClock);
        gNow = 10.0;
        manager = new LODGroupManager(kMemRenderer);
    }
    void TearDown() override
    {
        delete manager;
        // Null puts the real-time clock back, since the clock is static and would carry over into
        // later tests.
        LODGroupManager::SetClock(nullptr);
        LogCapture::TearDown();
    }
    // One computation for the camera key 1, a little over a millisecond after the last.
    LODDataArray Compute(const CullingParameters& parameters, float deltaTime = 0.0f, const void* camera = &kCamera)
    {
        // Two milliseconds exceed the one-millisecond limit, so this recomputes. The returned
        // arrays belong to the camera, and a later call for the same key changes what an earlier
        // result shows.
        gNow += 0.002;
        return manager->PrepareLODDataForCamera(parameters, camera, deltaTime);
    }

    LODGroupManager* manager = nullptr;
};

TEST_F(LODGroupManagerTest, RecordsHoldTheDistancesOfEachLevelAndTheLargestOfThem)
{
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f, 0.25f, 0.1f}), Vector3f(1, 2, 3), 2.0f);
    // Index 0 is the reserved record, so the first group gets 1.
    ASSERT_EQ(1, index);
    const LODSelectionData& record = manager->GetRecord(index);
    EXPECT_EQ(3, record.lodCount);
    EXPECT_FLOAT_EQ(4.0f, record.lodDistances[0]);
    EXPECT_FLOAT_EQ(8.0f, record.lodDistances[1]);
    EXPECT_FLOAT_EQ(20.0f, record.lodDistances[2]);
    EXPECT_FLOAT_EQ(20.0f, record.maxDistance);
    EXPECT_EQ(Vector3f(1, 2, 3), record.worldReferencePoint);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0u, record.fadeParameters[i]);
}

// Cross-fade bands: the band of level i ends at its distance and begins where the height is the
// fraction w of the way from the previous level's height down to its own.
TEST_F(LODGroupManagerTest, FadeParametersFollowTheFadeModeWidthAndSize)
{
    struct Case
    {
        const char* what;
        std::vector<float> heights, widths;
        int fadeMode;
        bool animated;
        bool endsInBillboard;
        float size;
        std::vector<uint32_t> expected;
    };
    // The threshold cases sit exactly on the limits: a width must exceed 0.00001 to make a band,
    // while a size of 0.000001 still counts as zero. In the plain tree the last level cross-fades
    // but has width 0, hence no band. With a billboard the bands are 4 - 1 / 0.375 = 1.33 and 10 -
    // 1 / 0.175 = 4.29. The animated case leaves out the widths because markers do not depend on
    // them.
    const Case cases[] = {
        // level 0: 1 / 0.5 - 1 / ((1 - 0.5) x 0.5 + 0.5) = 2 - 4/3; level 1: 10 - 1 / (0.4 x 0.25 + 0.1) = 5
        {"cross-fade", {0.5f, 0.1f}, {0.5f, 0.25f}, 1, false, false, 1.0f, {Bits(2.0f - 1.0f / 0.75f), Bits(5.0f)}},
        {"no fade mode", {0.5f, 0.1f}, {0.5f, 0.25f}, 0, false, false, 1.0f, {0u, 0u}},
        {"width at the threshold", {0.5f}, {0.00001f}, 1, false, false, 1.0f, {0u}},
        {"size zero", {0.5f, 0.1f}, {0.5f, 0.5f}, 1, false, false, 0.000001f, {0u, 0u}},
        {"tree", {0.5f, 0.25f, 0.1f}, {0.5f, 0.5f, 0.0f}, 2, false, false, 1.0f, {kLODFadePercentageMarker, kLODFadePercentageMarker, 0u}},
        // the last two levels cross-fade when the group ends in a billboard
        {"tree with billboard", {0.5f, 0.25f, 0.1f}, {0.5f, 0.5f, 0.5f}, 2, false, true, 1.0f,
         {kLODFadePercentageMarker, Bits(4.0f - 1.0f / (0.25f * 0.5f + 0.25f)), Bits(10.0f - 1.0f / (0.15f * 0.5f + 0.1f))}},
        {"animated", {0.5f, 0.25f, 0.1f}, {}, 1, true, false, 1.0f,
         {kLODFadeAnimatedFromCoarser, kLODFadeAnimatedBothWays, kLODFadeAnimatedBothWays}},
    };
    for (const Case& c : cases)
    {
        LODGroupDescription description = Levels(c.heights, c.widths, c.fadeMode, c.animated);
        description.endsInBillboard = c.endsInBillboard;
        const int index = manager->AddLODGroup(nullptr, description, Vector3f::zero, c.size);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], manager->GetRecord(index).fadeParameters[i]) << c.what << ", level " << i;
    }
}

TEST_F(LODGroupManagerTest, AnimatedFadingIsRefusedForEightLevelsWithAWarning)
{
    // The empty widths matter: once animation is refused the levels fall back to ordinary bands,
    // and a width of 0 leaves the parameters at 0.
    const int index = manager->AddLODGroup(nullptr, Levels({0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f}, {}, 1, true), Vector3f::zero, 1.0f);
    EXPECT_EQ(1u, ConsoleLinesContaining("Animated Cross-fading is disabled for LODGroups with 8 LODs."));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0u, manager->GetRecord(index).fadeParameters[i]);
}

// Group of size 1 with levels at 0.5 and 0.1: distances 2 and 10 in scaled units; a perspective
// camera of 60 degrees scales the distance by 2 tan 30 = 1.1547.
TEST_F(LODGroupManagerTest, TheLevelFollowsDistanceBiasAndMaximumLevel)
{
    struct Case
    {
        const char* what;
        float distance;
        float bias;
        int maximumLevel;
        uint8_t mask;
    };
    // Bias divides the distance: 9 x 1.1547 / 2 = 5.196 lies in [2, 10), so level 1. Maximum level
    // 1 starts the search there even when the camera is near; 2 and -1 name no level of this
    // group, so nothing is selected.
    const Case cases[] = {
        {"near", 1.0f, 1.0f, 0, 1},            // 1.1547 < 2
        {"middle", 5.0f, 1.0f, 0, 2},          // 5.77 in [2, 10)
        {"far", 9.0f, 1.0f, 0, 0},             // 10.39 beyond 10
        {"bias 2 halves the distance", 9.0f, 2.0f, 0, 2},
        {"bias 2, near band widened", 3.0f, 2.0f, 0, 1},   // 1.732 < 2
        {"maximum level 1", 1.0f, 1.0f, 1, 2},
        {"maximum level past the levels", 1.0f, 1.0f, 2, 0},
        {"negative maximum level", 1.0f, 1.0f, -1, 0},
    };
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f, 0.1f}), Vector3f::zero, 1.0f);
    for (const Case& c : cases)
    {
        manager->SetLODBias(c.bias);
        manager->SetMaximumLODLevel(c.maximumLevel);
        const LODDataArray data = Compute(Perspective(Vector3f(0, 0, c.distance)));
        ASSERT_EQ(2, data.count);
        EXPECT_EQ(0, data.masks[0]);
        EXPECT_EQ(c.mask, data.masks[index]) << c.what;
        EXPECT_EQ(0.0f, data.fades[index]) << c.what;
    }
}

// The spec's own example: height 0.6, size 1, 60 degrees, 1 unit away.
TEST_F(LODGroupManagerTest, ALevelOfHeightPointSixHoldsOneUnitAway)
{
    // The level ends at 1 / 0.6 = 1.667, beyond the scaled distance 1.1547.
    const int index = manager->AddLODGroup(nullptr, Levels({0.6f}), Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(1, Compute(Perspective(Vector3f(1, 0, 0))).masks[index]);
}

// A bias of 0 must not cull everything: it is kept at 0.0001.
TEST_F(LODGroupManagerTest, ABiasOfZeroOrBelowIsKeptAtTheSmallestBias)
{
    manager->SetLODBias(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, manager->GetLODBias());
    manager->SetLODBias(-3.0f);
    EXPECT_FLOAT_EQ(0.0001f, manager->GetLODBias());
    // scaled distance 1.1547 / 0.0001 = 11547 < 10000 / 0.5
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f}), Vector3f::zero, 10000.0f);
    EXPECT_EQ(1, Compute(Perspective(Vector3f(0, 0, 1))).masks[index]);
}

// Orthographic distances: D = 2 x size. Cross-fade band of level 0 is 2/3 wide (2 - 4/3).
TEST_F(LODGroupManagerTest, CrossFadeAndPercentageFades)
{
    // Level 1 has width 0, so it ends without a band and D 3 shows it alone.
    const int fading = manager->AddLODGroup(nullptr, Levels({0.5f, 0.1f}, {0.5f, 0.0f}, 1), Vector3f::zero, 1.0f);
    const int tree = manager->AddLODGroup(nullptr, Levels({0.5f, 0.25f, 0.1f}, {}, 2), Vector3f::zero, 1.0f);
    struct Case
    {
        float orthoSize;
        uint8_t fadingMask;
        float fadingFade;
        uint8_t treeMask;
        float treeFade;
    };
    const Case cases[] = {
        {0.5f, 1, 0.0f, 1, 0.0f},          // D 1: t = 1 is wider than the band; tree (1 - 1) / (2 - 1)
        {0.75f, 3, 0.75f, 1, 0.5f},        // D 1.5: t = 0.5, 0.5 / (2/3); tree (1.5 - 1) / 1
        {0.85f, 3, 0.45f, 1, 0.7f},        // D 1.7: t = 0.3, 0.3 / (2/3)
        {1.5f, 2, 0.0f, 2, 0.5f},          // D 3: level 1 without a band; tree (3 - 2) / (4 - 2)
    };
    for (const Case& c : cases)
    {
        const LODDataArray data = Compute(Orthographic(c.orthoSize));
        EXPECT_EQ(c.fadingMask, data.masks[fading]) << "size " << c.orthoSize;
        EXPECT_NEAR(c.fadingFade, data.fades[fading], 1e-5f) << "size " << c.orthoSize;
        EXPECT_EQ(c.treeMask, data.masks[tree]) << "size " << c.orthoSize;
        EXPECT_NEAR(c.treeFade, data.fades[tree], 1e-5f) << "size " << c.orthoSize;
    }
}

TEST_F(LODGroupManagerTest, AnimatedCrossFadesStepByDeltaOverDuration)
{
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f, 0.1f}, {}, 1, true), Vector3f::zero, 1.0f);
    // With a delta of 0.125 the step is exactly 0.25, so the fades can be compared without
    // tolerance.
    manager->SetCrossFadeAnimationDuration(0.5f);
    const CullingParameters near = Orthographic(0.5f);   // D 1: level 0
    const CullingParameters middle = Orthographic(2.5f); // D 5: level 1
    // The first request starts from mask 0, which is no neighbour of level 0, so the level shows
    // at once despite the positive delta.
    LODDataArray data = Compute(near, 0.125f);
    EXPECT_EQ(1, data.masks[index]);
    // into level 1 from the finer level: both drawn, the finer one fully, then 0.25 less per step
    const float expected[] = {1.0f, 0.75f, 0.5f, 0.25f};
    for (float fade : expected)
    {
        data = Compute(middle, 0.125f);
        EXPECT_EQ(3, data.masks[index]);
        EXPECT_EQ(fade, data.fades[index]);
    }
    data = Compute(middle, 0.125f);
    EXPECT_EQ(2, data.masks[index]);
    EXPECT_EQ(0.0f, data.fades[index]);
    // back from the coarser level: the weight of the finer level grows from 0
    data = Compute(near, 0.125f);
    EXPECT_EQ(3, data.masks[index]);
    EXPECT_EQ(0.0f, data.fades[index]);
    data = Compute(near, 0.125f);
    EXPECT_EQ(0.25f, data.fades[index]);
    // a delta of 0 switches at once
    data = Compute(near, 0.0f);
    EXPECT_EQ(1, data.masks[index]);
    // beyond the last level: a fade-out toward the culled bit (1 << 2)
    const CullingParameters far = Orthographic(6.0f);
    data = Compute(middle, 0.0f);
    EXPECT_EQ(2, data.masks[index]);
    // D 12 lies beyond the last distance 10. The step is 0.25 / 0.5 = 0.5, so the fade is 1, 0.5
    // and then 0, which leaves mask 4, the bit of a level the group does not have.
    data = Compute(far, 0.25f);
    EXPECT_EQ(6, data.masks[index]);
    EXPECT_EQ(1.0f, data.fades[index]);
    data = Compute(far, 0.25f);
    EXPECT_EQ(0.5f, data.fades[index]);
    data = Compute(far, 0.25f);
    EXPECT_EQ(4, data.masks[index]);
}

TEST_F(LODGroupManagerTest, AJumpOfTwoLevelsIsNotAnimated)
{
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f, 0.25f, 0.1f}, {}, 1, true), Vector3f::zero, 1.0f);
    EXPECT_EQ(1, Compute(Orthographic(0.5f), 0.1f).masks[index]);
    // The last mask 1 is not next to bit 4, whose finer neighbour is 2, so the switch is immediate
    // although the delta is positive.
    EXPECT_EQ(4, Compute(Orthographic(3.0f), 0.1f).masks[index]);   // D 6: level 2
}

TEST_F(LODGroupManagerTest, AForcedMaskOverridesSelectionAndSurvivesParameterUpdates)
{
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f, 0.1f}), Vector3f::zero, 1.0f);
    manager->SetForceLODMask(index, 2);
    EXPECT_EQ(2, Compute(Perspective(Vector3f(0, 0, 1))).masks[index]);
    // Past the two levels, and the camera below is past the last distance; either would cull an
    // unforced group.
    manager->SetMaximumLODLevel(5);
    EXPECT_EQ(2, Compute(Perspective(Vector3f(0, 0, 500))).masks[index]);
    // Only the size changes, to 3, so the distances become 6 and 30, and 1.1547 picks level 0 once
    // the mask is lifted.
    manager->UpdateLODGroupParameters(index, nullptr, Levels({0.5f, 0.1f}), Vector3f::zero, 3.0f);
    EXPECT_EQ(2u, manager->GetRecord(index).forceLODMask);
    manager->SetForceLODMask(index, 0);
    manager->SetMaximumLODLevel(0);
    EXPECT_EQ(1, Compute(Perspective(Vector3f(0, 0, 1))).masks[index]);
}

TEST_F(LODGroupManagerTest, ACameraCulledTwiceWithinAMillisecondIsComputedOnce)
{
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f, 0.1f}), Vector3f::zero, 1.0f);
    EXPECT_EQ(1, Compute(Perspective(Vector3f(0, 0, 1))).masks[index]);
    // Half a millisecond on, the moved camera still gets the mask for its old position.
    gNow += 0.0005;
    EXPECT_EQ(1, manager->PrepareLODDataForCamera(Perspective(Vector3f(0, 0, 5)), &kCamera, 0.0f).masks[index]);
    // Now 1.5 ms after the last computation, since the reused result did not reset the time. 5 x
    // 1.1547 = 5.77 selects level 1.
    gNow += 0.001;
    EXPECT_EQ(2, manager->PrepareLODDataForCamera(Perspective(Vector3f(0, 0, 5)), &kCamera, 0.0f).masks[index]);
}

TEST_F(LODGroupManagerTest, ACameraMetInTheClocksFirstMillisecondIsComputedAtOnce)
{
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f, 0.1f}), Vector3f::zero, 1.0f);
    // Equals the initial lastUpdateTime, so the elapsed time is 0 and the selection depends on the
    // camera being new.
    gNow = 0.0;
    EXPECT_EQ(1, manager->PrepareLODDataForCamera(Perspective(Vector3f(0, 0, 1)), &kCamera, 0.0f).masks[index]);
}

TEST_F(LODGroupManagerTest, RemovingARecordMovesTheLastIntoItsPlaceInEveryCamera)
{
    manager->AddLODGroup(nullptr, Levels({0.5f}), Vector3f(0, 0, 0), 1.0f);
    // The camera stands at this group's point, so its distance is 0, while the first group is
    // 115.47 away in scaled units, past its end at 2.
    manager->AddLODGroup(nullptr, Levels({0.5f}), Vector3f(0, 0, 100), 1.0f);
    const int other = 7;
    LODDataArray data = Compute(Perspective(Vector3f(0, 0, 100)));
    EXPECT_EQ(0, data.masks[1]);
    EXPECT_EQ(1, data.masks[2]);
    // A second camera, so the removal has two sets of arrays to keep in step. It also moves the
    // clock on by 0.002, which is taken back below.
    Compute(Perspective(Vector3f(0, 0, 100)), 0.0f, &other);
    manager->RemoveLODGroup(1);
    EXPECT_EQ(2, manager->GetRecordCount());
    EXPECT_EQ(Vector3f(0, 0, 100), manager->GetRecord(1).worldReferencePoint);
    gNow -= 0.002;   // no recomputation: the arrays themselves moved
    data = manager->PrepareLODDataForCamera(Perspective(Vector3f(0, 0, 100)), &kCamera, 0.0f);
    EXPECT_EQ(2, data.count);
    EXPECT_EQ(1, data.masks[1]);
}

TEST_F(LODGroupManagerTest, IdleCamerasArePrunedAfterTheFadeDurationAndStartAgainFromZero)
{
    manager->SetCrossFadeAnimationDuration(0.5f);
    const int index = manager->AddLODGroup(nullptr, Levels({0.5f}), Vector3f::zero, 1.0f);
    const int other = 2;
    Compute(Perspective(Vector3f(0, 0, 1)));
    Compute(Perspective(Vector3f(0, 0, 1)), 0.0f, &other);
    EXPECT_EQ(2, manager->GetCameraCount());
    // Ages are now about 0.402 and 0.4, both under the 0.5 limit.
    gNow += 0.4;
    manager->PruneCameraLODData();
    EXPECT_EQ(2, manager->GetCameraCount());
    // Refreshes the other camera alone: after the next 0.2 its age is 0.2, the first one's about
    // 0.604.
    Compute(Perspective(Vector3f(0, 0, 1)), 0.0f, &other);
    gNow += 0.2;
    manager->PruneCameraLODData();
    EXPECT_EQ(1, manager->GetCameraCount());
    manager->RemoveCamera(&other);
    EXPECT_EQ(0, manager->GetCameraCount());
    EXPECT_EQ(1, Compute(Perspective(Vector3f(0, 0, 1))).masks[index]);
}

TEST(CalculateRendererLODFade, CrossFadesAreKeptOffTheHalfAndTheEnds)
{
    struct Case
    {
        uint8_t mask;
        float fade;
        uint32_t rendererMask;
        float expected;
    };
    // With two bits the finer level gets the fade and the coarser one the rest: 1 - 0.45 = 0.55.
    // Mask 6 has level 1 as the finer, so a renderer in level 2 gets 1 - 0.3 = 0.7. The clamp
    // turns 0.5 into 0.4999 and, for the coarser level at fade 1, 0 into 0.0001.
    const Case cases[] = {
        {1, 0.0f, 0, 0.0f},            // in no group
        {2, 0.5f, 2, -0.5f},           // percentage level
        {3, 0.45f, 1, 0.45f},          // finer of two fading levels
        {3, 0.45f, 2, 0.55f},          // coarser
        {3, 0.45f, 3, 0.0f},           // in both
        {6, 0.3f, 4, 0.7f},            // levels 1 and 2
        {3, 0.5f, 1, 0.4999f},
        {3, 0.00001f, 1, 0.0001f},
        {3, 0.99999f, 1, 0.9999f},
        {3, 0.50001f, 1, 0.5001f},
        {3, 1.0f, 2, 0.0001f},
        {7, 0.5f, 1, 0.0f},            // three levels
        {0, 0.5f, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        const uint8_t masks[2] = {0, c.mask};
        const float fades[2] = {0.0f, c.fade};
        EXPECT_FLOAT_EQ(c.expected, CalculateRendererLODFade(1, c.rendererMask, masks, fades))
            << "mask " << int(c.mask) << " fade " << c.fade << " renderer " << c.rendererMask;
    }
    const uint8_t masks[2] = {0, 1};
    const float fades[2] = {0.0f, 0.0f};
    // EXPECT_FLOAT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(CalculateRendererLODFade(1, 1, masks, fades)));
}
}
