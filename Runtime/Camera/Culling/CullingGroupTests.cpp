/*
 * Tests culling groups through the public native interface, without a script runtime. The fixture
 * installs a recording sink, builds groups over test-owned sphere vectors and culls them with a
 * fixed box view. Tests then compare state bytes, recorded batches or logged messages. Because
 * groups read the vectors in place, moving a sphere in a test takes effect at the next cull.
 */
#include "Runtime/Camera/Culling/CullingGroup.h"

#include "External/Umbra/UmbraModuleInterface.h"
#include "Runtime/Camera/Culling/SceneSettings.h"
#include "Runtime/Camera/TestFixtures/BoxCullingCamera.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

namespace
{
// Holds a copy of the events, since the sink's pointer is good only during the call.
struct Batch
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};
// The sink is a plain function pointer and carries no context, so it reaches the running test's
// list through this global.
std::vector<Batch>* gBatches = nullptr;

void RecordBatch(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    gBatches->push_back(Batch{&group, std::vector<CullingGroupEvent>(events, events + count)});
}

// Plain numbers suffice as camera IDs, because the cull only compares them with each group's
// target.
const int kTarget = 11;
const int kOther = 12;

// Everything within 100 of the origin on every axis is inside.
CullingParameters BoxView()
{
    CullingParameters parameters;
    CalculateCullingParameters(BoxCullingCamera(100.0f), parameters);
    return parameters;
}

class CullingGroupTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        gBatches = &batches;
        CullingGroupManager::SetEventSink(RecordBatch);
    }
    void TearDown() override
    {
        // The groups are deleted while the sphere vectors of the test body are already gone; this
        // works because the destructor does not read the spheres.
        for (CullingGroup* group : groups)
            delete group;
        // Only a test that started the job system has one to stop; the others cull on the calling
        // thread.
        if (HasJobQueue())
            DestroyJobSystem();
        CullingGroupManager::SetEventSink(nullptr);
        gBatches = nullptr;
        LogCapture::TearDown();
    }
    CullingGroup& MakeGroup(std::vector<Sphere>& spheres, int target = kTarget)
    {
        CullingGroup* group = new CullingGroup();
        group->SetTargetCamera(target);
        // The group keeps the vector's address, so the vector must neither be reallocated nor end
        // before the last cull. Handle 0 means there is nothing to release.
        group->SetBoundingSpheres(spheres.data(), static_cast<int>(spheres.size()), 0);
        groups.push_back(group);
        return *group;
    }
    void Cull(int camera = kTarget, const Umbra::OcclusionBuffer* occlusion = nullptr)
    {
        GetCullingGroupManager().CullAndSendEvents(BoxView(), camera, occlusion);
    }

    std::vector<Batch> batches;
    // Owned by the fixture. A test that deletes a group itself must also remove it here, or
    // TearDown deletes it twice.
    std::vector<CullingGroup*> groups;
};

// Distances 10 and 20 from the origin; radius 1.
TEST_F(CullingGroupTest, SpheresGetTheBandTheyLieInAndHideBeyondAFiniteLastDistance)
{
    struct Case
    {
        float distance;
        float last;
        uint8_t state;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.0f, 20.0f, 0x80},        // contains the reference point
        {10.5f, 20.0f, 0x81},       // q = 110.25 - 1 = 109.25, just beyond 10
        {15.0f, 20.0f, 0x81},       // q = 224: beyond 10, within 20
        {30.0f, 20.0f, 0x02},       // past the last distance: invisible
        {30.0f, inf, 0x81},         // an infinite last distance keeps it visible (in band 1)
    };
    for (const Case& c : cases)
    {
        std::vector<Sphere> spheres = {Sphere(Vector3f(c.distance, 0, 0), 1.0f)};
        CullingGroup& group = MakeGroup(spheres);
        const float distances[] = {10.0f, c.last};
        // Stored squared as 100 and 400, or 100 and infinity. At distance 30, q = 900 - 1 = 899
        // lies beyond both finite values, but only beyond the first when the last is infinite.
        group.SetBoundingDistances(distances, 2);
        Cull();
        EXPECT_EQ(c.state, group.GetState(0)) << "distance " << c.distance << ", last " << c.last;
        // Deleted within the loop because its sphere vector ends with this round, and a later cull
        // would still read it.
        delete &group;
        groups.pop_back();
    }
    // Spheres are banded four at a time: five along different axes, distances 10, 20 and 40.
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 0), 1), Sphere(Vector3f(0, 15, 0), 1), Sphere(Vector3f(0, 0, 30), 1),
                                   Sphere(Vector3f(10.5f, 0, 0), 1), Sphere(Vector3f(0, -45, 0), 1)};
    // Five spheres make one full round of four and a padded round of one, so both paths of
    // CalculateBands run.
    CullingGroup& group = MakeGroup(spheres);
    const float distances[] = {10.0f, 20.0f, 40.0f};
    group.SetBoundingDistances(distances, 3);
    Cull();
    // q = -1, 224, 899, 109.25, 2024: bands 0, 1, 2, 1 and 3 (past the last, so invisible)
    const uint8_t expected[] = {0x80, 0x81, 0x82, 0x81, 0x03};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], group.GetState(i)) << "sphere " << i;
}

TEST_F(CullingGroupTest, EventsComeInTwoBatchesVisibleFirstOnEveryCullOfTheTarget)
{
    // The first sphere lies inside the box of half size 100, the second far outside at x = 500.
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, -5), 1), Sphere(Vector3f(500, 0, 0), 1)};
    CullingGroup& group = MakeGroup(spheres);
    Cull();
    ASSERT_EQ(2u, batches.size());
    // Sphere 0 goes from the initial 0x00 to 0x80, so the visible pass takes it.
    ASSERT_EQ(1u, batches[0].events.size());
    EXPECT_EQ(0, batches[0].events[0].index);
    EXPECT_EQ(0x80, batches[0].events[0].currentState);
    EXPECT_TRUE(batches[1].events.empty());           // sphere 1 stays invisible: no change
    // swap them: one becomes invisible, the other visible, in two separate calls
    std::swap(spheres[0], spheres[1]);
    // The swap changed the array the group reads, so no setter is called. The states stay with
    // their indices: index 0 loses its visible bit and index 1 gains it.
    Cull();
    ASSERT_EQ(4u, batches.size());
    ASSERT_EQ(1u, batches[2].events.size());
    EXPECT_EQ(1, batches[2].events[0].index);
    ASSERT_EQ(1u, batches[3].events.size());
    EXPECT_EQ(0, batches[3].events[0].index);
    EXPECT_EQ(0x80, batches[3].events[0].previousState);
    EXPECT_EQ(0x00, batches[3].events[0].currentState);
    EXPECT_EQ(&group, batches[3].group);
    // nothing changed: both calls still come, empty
    Cull();
    ASSERT_EQ(6u, batches.size());
    EXPECT_TRUE(batches[4].events.empty() && batches[5].events.empty());
}

TEST_F(CullingGroupTest, AnotherCameraUpdatesBandsButLeavesTheTargetsVisibilityAndSendsNothing)
{
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 15), 1)};
    CullingGroup& group = MakeGroup(spheres);
    const float distances[] = {10.0f, 100.0f};
    group.SetBoundingDistances(distances, 2);
    Cull();
    // q = 225 - 1 = 224 lies beyond 100 but within 10000, so the sphere is visible in band 1.
    EXPECT_EQ(0x81, group.GetState(0));
    spheres[0].m_Center = Vector3f(0, 0, 5);
    // At z = 5, q = 25 - 1 = 24, which is band 0. This camera is not the target, so bit 7 is
    // carried over and not tested.
    Cull(kOther);
    EXPECT_EQ(0x80, group.GetState(0));              // band 0 now, still visible
    EXPECT_EQ(2u, batches.size());                   // only the target's cull sent
}

TEST_F(CullingGroupTest, AGroupWithoutTargetGetsBandsOnlyAndNoEvents)
{
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 15), 1)};
    CullingGroup& group = MakeGroup(spheres, 0);
    const float distances[] = {10.0f};
    group.SetBoundingDistances(distances, 1);
    Cull();
    // The sphere is inside the view and beyond the one distance, yet with target 0 no camera
    // decides visibility, so bit 7 keeps its initial 0.
    EXPECT_EQ(0x01, group.GetState(0));
    EXPECT_TRUE(batches.empty());
}

TEST_F(CullingGroupTest, BadSettingsAreRefusedAndChangeNothing)
{
    std::vector<Sphere> spheres(4, Sphere(Vector3f(0, 0, 15), 1));
    CullingGroup& group = MakeGroup(spheres);
    const float ten[] = {10.0f};
    group.SetBoundingDistances(ten, 1);
    // One more than the band bits can number. All values are equal, so the order check would have
    // let them pass.
    std::vector<float> many(128, 1.0f);
    group.SetBoundingDistances(many.data(), 128);
    EXPECT_EQ(1u, ConsoleLinesContaining("CullingGroup only supports a maximum of 127 bounding distances."));
    const float unsorted[] = {20.0f, 10.0f};
    group.SetBoundingDistances(unsorted, 2);
    EXPECT_EQ(1u, ConsoleLinesContaining("CullingGroup bounding distances must be sorted in ascending order."));
    Cull();
    // q = 224 is beyond 100 and the last distance is finite, so the visible bit is cleared. Had
    // either refused list been stored, the band would differ.
    EXPECT_EQ(0x01, group.GetState(0));              // still the one distance of 10: beyond it, hidden
    group.SetBoundingSphereCount(5);
    EXPECT_EQ(1u, ConsoleLinesContaining("Bounding sphere count must be less or equal to the bounding sphere array."));
    EXPECT_EQ(4, group.GetBoundingSphereCount());
    group.SetBoundingSphereCount(2);
    EXPECT_EQ(0x01, group.GetState(1));              // shrinking keeps the states
    // Index 2 is still within the array of four but no longer below the count of 2, and the count
    // decides.
    group.EraseSwapBack(2);
    EXPECT_EQ(1u, ConsoleLinesContaining("CullingGroup index is out of bounds"));
    EXPECT_EQ(2, group.GetBoundingSphereCount());
}

TEST_F(CullingGroupTest, EraseSwapBackMovesTheLastSphereIntoThePlace)
{
    std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 5), 1), Sphere(Vector3f(500, 0, 0), 1), Sphere(Vector3f(7, 0, 0), 2)};
    CullingGroup& group = MakeGroup(spheres);
    Cull();
    // The sphere at x = 7 moves from place 2 to 1, in the vector and in the states.
    group.EraseSwapBack(1);
    EXPECT_EQ(2, group.GetBoundingSphereCount());
    EXPECT_EQ(Vector3f(7, 0, 0), spheres[1].m_Center);
    // Read without another cull: the state moved along with the sphere, replacing the 0x00 of the
    // one at x = 500.
    EXPECT_EQ(0x80, group.GetState(1));
    // Now the erased place is itself the last one, so the sphere is copied onto itself and only
    // the count falls.
    group.EraseSwapBack(1);
    EXPECT_EQ(1, group.GetBoundingSphereCount());
}

TEST_F(CullingGroupTest, QueryIndicesExaminesOnlyTheGivenWindow)
{
    std::vector<Sphere> spheres(100, Sphere(Vector3f(0, 0, 5), 1));
    CullingGroup& group = MakeGroup(spheres);
    Cull();
    int result[3] = {-1, -1, -1};
    // Options 2 ignores the band. The window starts at 5 and is 3 long, so indices 5, 6 and 7
    // match and fill the array exactly.
    EXPECT_EQ(3, group.QueryIndices(true, 0, 2, result, 5, 3));
    EXPECT_EQ(5, result[0]);
    EXPECT_EQ(7, result[2]);
    // With no result array the length of 0 plays no part, and all 100 spheres are counted.
    EXPECT_EQ(100, group.QueryIndices(true, 0, 2, nullptr, 0, 0));
    EXPECT_EQ(0, group.QueryIndices(false, 0, 2, nullptr, 0, 0));
    EXPECT_EQ(0, group.QueryIndices(true, 1, 0, nullptr, 0, 0));   // band 1 asked: none
}

TEST_F(CullingGroupTest, WorkersComputeTheSameStatesAsTheMainThread)
{
    std::vector<Sphere> spheres;
    for (int i = 0; i < 10000; ++i)
        spheres.push_back(Sphere(Vector3f(static_cast<float>(i % 300) - 150.0f, static_cast<float>(i % 7), 0), 0.5f));
    std::vector<Sphere> copy = spheres;
    CullingGroup& alone = MakeGroup(spheres);
    const float distances[] = {20.0f, 80.0f};
    alone.SetBoundingDistances(distances, 2);
    Cull();
    std::vector<uint8_t> expected;
    for (int i = 0; i < 10000; ++i)
        expected.push_back(alone.GetState(i));
    // Removed so that the second cull covers just the two new groups.
    delete &alone;
    groups.pop_back();

    CreateJobQueue("Tolva Job System", "Worker Thread", 4);
    // 3333 is no multiple of 4 or 256. A block from 3328 to 3584 thus takes the last 5 spheres of
    // the first group and 251 of the second, and the second group's rounds of four start at other
    // spheres than in the single group.
    std::vector<Sphere> front(copy.begin(), copy.begin() + 3333), back(copy.begin() + 3333, copy.end());
    CullingGroup& first = MakeGroup(front);
    CullingGroup& second = MakeGroup(back);
    first.SetBoundingDistances(distances, 2);
    second.SetBoundingDistances(distances, 2);
    Cull();
    int visible = 0;
    for (int i = 0; i < 10000; ++i)
    {
        const uint8_t state = i < 3333 ? first.GetState(i) : second.GetState(i - 3333);
        // The states must match byte for byte, however the spheres were divided among blocks,
        // groups and threads.
        ASSERT_EQ(expected[size_t(i)], state) << "sphere " << i;
        visible += (state & 0x80) != 0 ? 1 : 0;
    }
    // x within 100 of the origin and within the last distance of 80: |x| < 80 - 0.5 or so
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, 10000);
}

TEST_F(CullingGroupTest, AGroupLeftToTheCollectorIsDestroyedOnTheMainThreadBeforeTheNextCull)
{
    // Not added to the fixture's list, because the cull below deletes it.
    CullingGroup* orphan = new CullingGroup();
    // The constructor has already listed the orphan, so this count includes it.
    const int before = GetCullingGroupManager().GetGroupCount();
    std::thread finalizer([orphan] { GetCullingGroupManager().QueueDestroy(orphan); });
    finalizer.join();
    EXPECT_EQ(before, GetCullingGroupManager().GetGroupCount());   // still listed until the main thread acts
    // The orphan has no spheres, but queued groups are destroyed before the cull looks for work to
    // do.
    Cull();
    EXPECT_EQ(before - 1, GetCullingGroupManager().GetGroupCount());
}

// The camera's planes take in the box of half size 100; the occlusion buffer only the one of
// half size 10 about the origin.
TEST_F(CullingGroupTest, ACameraCullingThroughOcclusionTestsTheSpheresAgainstItsOcclusionBuffer)
{
    Umbra::OcclusionBuffer buffer;
    const Vector3f axes[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    for (const Vector3f& axis : axes)
    {
        // Each axis gets two opposed planes at 10, which together make the small box.
        buffer.planes[buffer.planeCount++] = Plane(axis, 10.0f);
        buffer.planes[buffer.planeCount++] = Plane(-axis, 10.0f);
    }
    struct Case
    {
        bool module;
        const Umbra::OcclusionBuffer* occlusion;
        uint8_t nearState, farState;
    };
    const Case cases[] = {
        {true, &buffer, 0x80, 0x00},    // the buffer hides the sphere at x = 50
        {true, nullptr, 0x80, 0x80},    // no occlusion query: the planes see both
        {false, &buffer, 0x80, 0x80},   // a player without the module culls by the planes
    };
    // The module is global state shared with other tests, so it is remembered here and put back
    // after each case.
    IUmbra* const previous = SceneSettings::GetUmbra();
    for (const Case& c : cases)
    {
        IUmbra* module = c.module ? CreateUmbraModuleInterface() : nullptr;
        SceneSettings::SetUmbra(module);
        std::vector<Sphere> spheres = {Sphere(Vector3f(0, 0, 5), 1), Sphere(Vector3f(50, 0, 0), 1)};
        CullingGroup& group = MakeGroup(spheres);
        // The sphere at x = 50 lies between the two boxes, so its state shows which of them was
        // used; the one at z = 5 is inside both.
        Cull(kTarget, c.occlusion);
        EXPECT_EQ(c.nearState, group.GetState(0)) << "module " << c.module << ", buffer " << (c.occlusion != nullptr);
        EXPECT_EQ(c.farState, group.GetState(1)) << "module " << c.module << ", buffer " << (c.occlusion != nullptr);
        delete &group;
        groups.pop_back();
        // The old module is put back before this one is destroyed, so the scene settings do not
        // keep a pointer to a destroyed module.
        SceneSettings::SetUmbra(previous);
        DestroyUmbraModuleInterface(module);
    }
}
}
