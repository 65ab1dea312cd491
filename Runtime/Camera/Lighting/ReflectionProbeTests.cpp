// The reflection-probe component and the manager that lists it: its settings and their clamping,
// the requests a render queues and how the per-frame update runs them over frames with pooled
// capture textures, and the probes a renderer's bounds sample.

#include "Runtime/Camera/Lighting/ReflectionProbe.h"

#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Camera/TestFixtures/CameraTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Input/TimeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Exercises probes together with the manager that lists them. A listed probe hands its render
// requests to the manager, which keeps time-sliced ones in a queue and unsliced ones in a separate
// immediate list, and its update works through the queue while capture textures come from a pool.
// Sampling reads data that the manager builds from its list, so a test rebuilds that data after
// changing probes and before asking for a sample. Most tests go through the one shared manager;
// the removal test at the end makes its own.
class ReflectionProbeTest : public CameraTest
{
protected:
    // A static function hides the base's rather than overriding it, so the base's setup has to be
    // called by name. The classes are registered before InitializeAllClasses runs over them.
    static void SetUpTestSuite()
    {
        CameraTest::SetUpTestSuite();
        ReflectionProbe::RegisterClassA();
        Cubemap::RegisterClassA();
        Object::InitializeAllClasses();
    }
    // A probe at the position on an active game object, listed in the manager (awoken as loaded,
    // refreshed by scripts so that loading queues nothing).
    ReflectionProbe& MakeProbe(const Vector3f& position, const Vector3f& boxSize, int mode = kReflectionProbeBaked)
    {
        // The camera is wanted only for its game object, which already stands at the position and
        // gives the probe its place.
        Camera& holder = MakeCamera(position);
        ReflectionProbe* probe = Produce<ReflectionProbe>();
        probe->Reset();
        probe->SetBoxSize(boxSize);
        Tolva::GameObject::AddComponentInternal(holder.GetGameObject(), *probe);
        // Reset leaves the refresh mode at on-awake, which has to be replaced before the probe
        // awakes. Both modes are set while the probe is still unlisted, so even a real-time probe
        // starts with no request and the tests can count from zero.
        probe->SetRefreshMode(kRefreshViaScripting);
        probe->SetMode(mode);
        probe->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *probe;
    }
    static ReflectionProbes& Manager() { return GetReflectionProbes(); }
};

// Turns the queue into plain numbers, so that one expectation compares the whole sequence and its
// order. Kind 0 captures faces; 1 and 2 are the two filter steps after it.
std::vector<int> KindsOf(const std::deque<ProbeUpdateRequest>& queue)
{
    std::vector<int> kinds;
    for (const ProbeUpdateRequest& request : queue)
        kinds.push_back(request.kind);
    return kinds;
}

// A mask has one bit for each cube face, so 1, 2, 4, 8, 16 and 32 are single faces and their sum
// 63 is all six.
std::vector<int> MasksOf(const std::deque<ProbeUpdateRequest>& queue)
{
    std::vector<int> masks;
    for (const ProbeUpdateRequest& request : queue)
        masks.push_back(request.faceMask);
    return masks;
}
}

TEST_F(ReflectionProbeTest, ResetGivesTheStoredDefaults)
{
    ReflectionProbe* probe = Produce<ReflectionProbe>();
    probe->Reset();
    EXPECT_EQ(kReflectionProbeCube, probe->GetType());
    EXPECT_EQ(kReflectionProbeBaked, probe->GetMode());
    EXPECT_EQ(kRefreshOnAwake, probe->GetRefreshMode());
    EXPECT_EQ(128, probe->GetResolution());
    EXPECT_EQ(1, probe->GetImportance());
    EXPECT_EQ(Vector3f(10, 10, 10), probe->GetBoxSize());
    EXPECT_FLOAT_EQ(0.3f, probe->GetNearClip());
    EXPECT_FLOAT_EQ(1000.0f, probe->GetFarClip());
    EXPECT_FLOAT_EQ(100.0f, probe->GetShadowDistance());
    EXPECT_EQ(1u, probe->GetClearFlags());
    EXPECT_FLOAT_EQ(77.0f / 255.0f, probe->GetBackgroundColor().g);
    EXPECT_EQ(0.0f, probe->GetBackgroundColor().a);
    EXPECT_EQ(0xFFFFFFFFu, probe->GetCullingMask());
    EXPECT_TRUE(probe->GetHDR());
    EXPECT_FALSE(probe->GetBoxProjection());
    EXPECT_TRUE(probe->GetUseOcclusionCulling());
    // -1 stands for no place in the sample data, since 0 is the place of the first listed probe.
    EXPECT_EQ(-1, probe->GetSampleIndex());
    EXPECT_EQ(-1, probe->GetLastQueuedFrame());
    EXPECT_FALSE(probe->IsFinishedRendering(0));      // never rendered: -9999
    DestroySingleObject(probe);
}

TEST_F(ReflectionProbeTest, OutOfRangeSettingsAreClampedByTheConsistencyCheck)
{
    ReflectionProbe* probe = Produce<ReflectionProbe>();
    struct Case { const char* what; int resolution; float nearClip, farClip, shadow, intensity, blend;
                  int resolutionOut; float nearOut, farOut, shadowOut, intensityOut, blendOut; };
    // The resolution has a floor of 2 but is not rounded to a power of two, so 3 stays. A far
    // plane at or below the near one moves to 1e-5 beyond it: near 2 with far 1 gives far 2.00001.
    // Shadow distance, intensity and blend distance have a floor of 0.
    const Case cases[] = {
        {"in range", 64, 0.5f, 20, 30, 2, 0.5f, 64, 0.5f, 20, 30, 2, 0.5f},
        {"resolution 1", 1, 0.5f, 20, 30, 2, 0.5f, 2, 0.5f, 20, 30, 2, 0.5f},
        {"resolution 3 kept", 3, 0.5f, 20, 30, 2, 0.5f, 3, 0.5f, 20, 30, 2, 0.5f},
        {"near below 0.01", 64, 0.001f, 20, 30, 2, 0.5f, 64, 0.01f, 20, 30, 2, 0.5f},
        {"far at near", 64, 0.5f, 0.5f, 30, 2, 0.5f, 64, 0.5f, float(0.5 + 1e-5), 30, 2, 0.5f},
        {"far below near", 64, 2.0f, 1.0f, 30, 2, 0.5f, 64, 2.0f, float(2.0 + 1e-5), 30, 2, 0.5f},
        {"negatives", 64, 0.5f, 20, -3, -1, -2, 64, 0.5f, 20, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // One probe serves all rows, so it goes back to the defaults before each.
        probe->Reset();
        probe->SetResolution(c.resolution);
        probe->SetNearClip(c.nearClip);
        probe->SetFarClip(c.farClip);
        probe->SetShadowDistance(c.shadow);
        probe->SetIntensity(c.intensity);
        probe->SetBlendDistance(c.blend);
        probe->CheckConsistency();
        EXPECT_EQ(c.resolutionOut, probe->GetResolution()) << c.what;
        EXPECT_FLOAT_EQ(c.nearOut, probe->GetNearClip()) << c.what;
        EXPECT_FLOAT_EQ(c.farOut, probe->GetFarClip()) << c.what;
        // Checked apart from the value above because the order of the planes is the rule that has
        // to hold in each row, clamped or not.
        EXPECT_GT(probe->GetFarClip(), probe->GetNearClip()) << c.what;
        EXPECT_EQ(c.shadowOut, probe->GetShadowDistance()) << c.what;
        EXPECT_EQ(c.intensityOut, probe->GetIntensity()) << c.what;
        EXPECT_EQ(c.blendOut, probe->GetBlendDistance()) << c.what;
    }
    DestroySingleObject(probe);
}

TEST_F(ReflectionProbeTest, TheBoxIsCentredOnThePositionPlusOffsetWithHalfTheAbsoluteSize)
{
    // The negative x size shows that the absolute value is taken: |-4| / 2 = 2. The centre is the
    // position plus the offset set below, so z is 3 - 1 = 2.
    ReflectionProbe& probe = MakeProbe(Vector3f(1, 2, 3), Vector3f(-4, 2, 6));
    probe.SetBoxOffset(Vector3f(0.5f, 0, -1));
    const AABB box = probe.GetGlobalAABB();
    EXPECT_EQ(Vector3f(1.5f, 2, 2), box.GetCenter());
    EXPECT_EQ(Vector3f(2, 1, 3), box.GetExtent());
}

// Each mode answers from its own source: real time shows the black cube until something is
// rendered, while baked and custom give null when unset. An unknown mode gives null too and logs
// an error.
TEST_F(ReflectionProbeTest, TheTextureFollowsTheMode)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    probe.SetMode(kReflectionProbeRealtime);
    EXPECT_EQ(static_cast<Texture*>(GetBlackCubeTexture()), probe.GetTexture());   // not yet rendered
    probe.SetMode(kReflectionProbeCustom);
    EXPECT_EQ(nullptr, probe.GetTexture());
    Cubemap* baked = Produce<Cubemap>();
    baked->Reset();
    probe.SetMode(kReflectionProbeBaked);
    // Earlier setters may have left the probe dirty, so the flag is cleared for the check below to
    // speak of SetBakedTexture alone.
    probe.ClearDirty();
    probe.SetBakedTexture(baked);
    EXPECT_EQ(static_cast<Texture*>(baked), probe.GetTexture());
    EXPECT_TRUE(probe.IsDirty());
    probe.ClearDirty();
    probe.SetBakedTexture(baked);                                   // the same again: nothing
    EXPECT_FALSE(probe.IsDirty());
    probe.SetMode(kReflectionProbeCustom);
    EXPECT_EQ(nullptr, probe.GetTexture());                         // the custom one is unset
    probe.SetMode(7);
    EXPECT_EQ(nullptr, probe.GetTexture());
    // The probe lets go of the texture before it is destroyed, so that it keeps no reference to a
    // dead object.
    probe.SetBakedTexture(nullptr);
    DestroySingleObject(baked);
    // The whole list of errors is compared, so the modes tried before must have logged nothing.
    EXPECT_EQ(std::vector<std::string>({"Unknown probe mode: 7"}), Errors());
}

TEST_F(ReflectionProbeTest, ARenderAllFacesAtOnceQueuesThreeStepsAndAskingAgainWhilePendingQueuesNothing)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    ASSERT_EQ(0u, Manager().GetQueuedRequestCount());
    // The three requests are one capture of all six faces and the two filter steps, each with the
    // full mask 63.
    const int id = probe.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, false);
    EXPECT_EQ(std::vector<int>({0, 1, 2}), KindsOf(Manager().GetQueuedRequests()));
    EXPECT_EQ(std::vector<int>({63, 63, 63}), MasksOf(Manager().GetQueuedRequests()));
    EXPECT_TRUE(probe.IsRenderPending());
    // The third argument is false, so a render that is still pending is not started over: the call
    // returns the ID already given out and leaves the queue as it is.
    EXPECT_EQ(id, probe.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, false));
    EXPECT_EQ(3u, Manager().GetQueuedRequestCount());
    EXPECT_FALSE(probe.IsFinishedRendering(id));
}

TEST_F(ReflectionProbeTest, ARenderFaceByFaceQueuesSixFacesThenBothFilters)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    probe.RenderProbe(kTimeSliceIndividualFaces, nullptr, false);
    EXPECT_EQ(std::vector<int>({0, 0, 0, 0, 0, 0, 1, 2}), KindsOf(Manager().GetQueuedRequests()));
    // Each capture carries the bit of a single face, in face order. The filters need the whole
    // cube and so come last with all six bits, which makes eight requests in all.
    EXPECT_EQ(std::vector<int>({1, 2, 4, 8, 16, 32, 63, 63}), MasksOf(Manager().GetQueuedRequests()));
}

TEST_F(ReflectionProbeTest, ARenderWithoutTimeSlicingIsOneImmediateCompleteRender)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    ASSERT_EQ(0u, Manager().GetImmediateRequestCount());             // made real-time before it was listed
    // Without slicing the request goes to the immediate list and not to the queue, yet the probe
    // counts as pending in the same way.
    probe.RenderProbe(kTimeSliceNone, nullptr, false);
    EXPECT_EQ(1u, Manager().GetImmediateRequestCount());
    EXPECT_TRUE(probe.IsRenderPending());
    // Even a forced call adds no second entry while the probe is in the immediate list.
    probe.RenderProbe(kTimeSliceNone, nullptr, true);
    EXPECT_EQ(1u, Manager().GetImmediateRequestCount());            // never twice for one probe
    EXPECT_EQ(0u, Manager().GetQueuedRequestCount());
}

TEST_F(ReflectionProbeTest, OnlyModeAndRefreshChangesOfARealtimeProbeAskForARender)
{
    ReflectionProbe& baked = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_EQ(0u, Manager().GetImmediateRequestCount());
    baked.SetRefreshMode(kRefreshEveryFrame);
    EXPECT_EQ(0u, Manager().GetImmediateRequestCount());            // baked: dirty only
    EXPECT_TRUE(baked.IsDirty());
    // The probe is listed by now, so becoming real time asks for a render at once, unlike the same
    // call inside MakeProbe.
    baked.SetMode(kReflectionProbeRealtime);
    EXPECT_EQ(1u, Manager().GetImmediateRequestCount());
    // Resolution and slicing are settings for the next render and add no request of their own.
    baked.SetResolution(64);
    baked.SetTimeSlicingMode(kTimeSliceIndividualFaces);
    EXPECT_EQ(1u, Manager().GetImmediateRequestCount());
    EXPECT_EQ(0u, Manager().GetQueuedRequestCount());
}

TEST_F(ReflectionProbeTest, AProbeNotListedQueuesNothingAndRemovalTakesItsRequests)
{
    ReflectionProbe& kept = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    ReflectionProbe& removed = MakeProbe(Vector3f(5, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    kept.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, false);
    removed.RenderProbe(kTimeSliceIndividualFaces, nullptr, false);
    // On a real-time probe this adds an immediate request, even though a sliced render of the same
    // probe is already queued.
    removed.SetDirty();
    // Three requests of the kept probe and eight of the other, six faces and two filters.
    ASSERT_EQ(11u, Manager().GetQueuedRequestCount());
    ASSERT_EQ(1u, Manager().GetImmediateRequestCount());
    // Requests point at their probe, so leaving the list has to take them out of both the queue
    // and the immediate list; otherwise a later update would work on a probe that is gone from the
    // list. The requests of other probes keep their order.
    removed.Deactivate(Tolva::kNormalDeactivate);
    EXPECT_FALSE(Manager().IsRegistered(removed));
    EXPECT_EQ(-1, removed.GetSampleIndex());
    EXPECT_EQ(std::vector<int>({0, 1, 2}), KindsOf(Manager().GetQueuedRequests()));
    for (const ProbeUpdateRequest& request : Manager().GetQueuedRequests())
        EXPECT_EQ(&kept, request.probe);
    EXPECT_EQ(0u, Manager().GetImmediateRequestCount());
    // Forcing does not help a probe that is not listed: the count stays at the three of the kept
    // probe.
    removed.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, true);
    EXPECT_EQ(3u, Manager().GetQueuedRequestCount());
}

TEST_F(ReflectionProbeTest, WithoutRealtimeProbesInTheQualityLevelTheQueueDoesNotAdvance)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    // These three requests must still be there after the update, which shows that the quality
    // level holds back the queue but not the rebuilding of the sample data.
    probe.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, true);
    Manager().Update();                                             // no quality settings: off
    EXPECT_EQ(3u, Manager().GetQueuedRequestCount());
    EXPECT_EQ(0, probe.GetSampleIndex());                           // the sample data was rebuilt
}

TEST_F(ReflectionProbeTest, EveryFrameProbesQueueARenderOnlyOnceTheLastOneIsNoLongerPending)
{
    ReflectionProbe& everyFrame = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    ReflectionProbe& byScript = MakeProbe(Vector3f(3, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    everyFrame.SetRefreshMode(kRefreshEveryFrame);                 // asks for an immediate render too
    ReflectionProbe& baked = MakeProbe(Vector3f(6, 0, 0), Vector3f(1, 1, 1));
    baked.SetRefreshMode(kRefreshEveryFrame);
    // A probe has to be real time, refreshed every frame and not pending to be queued here. The
    // baked probe fails the first condition, the scripted one the second and everyFrame, for now,
    // the third.
    Manager().QueueEveryFrameProbes();
    EXPECT_EQ(0u, Manager().GetQueuedRequestCount());               // the immediate render is pending
    // Ends the pending state by hand, without running a render, so that the next call may queue
    // the probe.
    everyFrame.MarkRenderFinished(1);
    Manager().QueueEveryFrameProbes();
    EXPECT_EQ(3u, Manager().GetQueuedRequestCount());
    for (const ProbeUpdateRequest& request : Manager().GetQueuedRequests())
        EXPECT_EQ(&everyFrame, request.probe);
    // The three requests just queued make the probe pending again, so a render that takes several
    // frames is not queued anew in each of them.
    Manager().QueueEveryFrameProbes();
    EXPECT_EQ(3u, Manager().GetQueuedRequestCount());
    EXPECT_FALSE(byScript.IsRenderPending());
}

TEST_F(ReflectionProbeTest, WithoutCubeProbesEveryRendererGetsTheDefaultSample)
{
    // The sample data is built again from the list as it stands now, so that no probe of an
    // earlier build can answer.
    Manager().RebuildSampleData();
    ReflectionProbeSample sample;
    Manager().GetSample(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), nullptr, 1, sample);
    // Infinite extents mark the default reflection, whose box has no bounds. It fills both slots
    // here, so the blend of 0 picks between equals.
    EXPECT_TRUE(std::isinf(sample.probes[0].extents.x));
    EXPECT_TRUE(std::isinf(sample.probes[1].extents.z));
    EXPECT_EQ(0.0f, sample.blend);
}

TEST_F(ReflectionProbeTest, ARendererBetweenTwoProbesBlendsThemByItsShareInEach)
{
    // Boxes x in -2..0 and 0..2; the renderer spans -0.3..0.5, so 0.5 / 0.8 of it is in the second.
    ReflectionProbe& left = MakeProbe(Vector3f(-1, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& right = MakeProbe(Vector3f(1, 0, 0), Vector3f(2, 2, 2));
    right.SetBoxProjection(true);
    // GetSample reads the built data and not the components, so the projection flag set above
    // counts only after this. The rebuild also hands out the sample indices, here in the order of
    // listing.
    Manager().RebuildSampleData();
    ASSERT_EQ(0, left.GetSampleIndex());
    ASSERT_EQ(1, right.GetSampleIndex());
    const AABB renderer(Vector3f(0.1f, 0, 0), Vector3f(0.4f, 0.4f, 0.4f));
    ReflectionProbeSample sample;
    Manager().GetSample(renderer, nullptr, 1, sample);
    // On x the left probe holds 0.3 / 0.8 = 0.375 of the renderer and the right one 0.625; y and z
    // lie wholly inside both. Importance is equal and neither box contains the other, so the
    // weight is 0.625 / (0.625 + 0.375). The larger share puts the right probe first although it
    // was listed second.
    EXPECT_NEAR(0.625f, sample.blend, 1e-6f);
    // The fourth component is 1 for a box-projected probe.
    EXPECT_EQ(Vector4f(1, 0, 0, 1), sample.probes[0].position);    // the right probe, box projected
    // A box-projected probe's box grows to hold the renderer: here its x from -0.3.
    EXPECT_NEAR(-0.3f, sample.probes[0].center.x - sample.probes[0].extents.x, 1e-6f);
    EXPECT_NEAR(2.0f, sample.probes[0].center.x + sample.probes[0].extents.x, 1e-6f);
    // The left probe is not box projected, so its box stays -2..0 although the renderer reaches
    // beyond it.
    EXPECT_EQ(Vector3f(-1, 0, 0), sample.probes[1].center);
    EXPECT_EQ(Vector3f(1, 1, 1), sample.probes[1].extents);

    // Blending with the sky, a renderer half inside one probe only weighs it by half.
    Manager().GetSample(AABB(Vector3f(-2, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), nullptr, 2, sample);
    EXPECT_NEAR(0.5f, sample.blend, 1e-6f);
    EXPECT_TRUE(std::isinf(sample.probes[1].extents.x));            // the default reflection
    // The simple usage takes the best probe whole.
    Manager().GetSample(renderer, nullptr, 3, sample);
    EXPECT_EQ(1.0f, sample.blend);
}

TEST_F(ReflectionProbeTest, AnAnchorOnAProbeTakesThatProbeWhateverTheBounds)
{
    ReflectionProbe& nearby = MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& anchor = MakeProbe(Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    // Importance and position both speak for the other probe, so only the anchor can explain the
    // choice of this one.
    anchor.SetImportance(0);
    nearby.SetImportance(5);
    Manager().RebuildSampleData();
    Transform* anchorTransform = anchor.GetGameObject().QueryComponentTransform();
    ReflectionProbeSample sample;
    Manager().GetSample(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), anchorTransform, 1, sample);
    EXPECT_EQ(Vector3f(50, 0, 0), sample.probes[0].center);
    // The anchored probe is taken whole, although its box at x 49..51 does not touch the renderer.
    EXPECT_EQ(1.0f, sample.blend);

    std::vector<ReflectionProbeBlendInfo> closest;
    Manager().GetClosestProbes(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), anchorTransform, 1, closest);
    ASSERT_EQ(1u, closest.size());
    EXPECT_EQ(&anchor, closest[0].probe);
    // No anchor this time: the box of the far probe alone overlaps these bounds. The list still
    // holds the entry from the call before, so a size of 1 shows that it is replaced and not added
    // to.
    Manager().GetClosestProbes(AABB(Vector3f(50, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), nullptr, 3, closest);
    ASSERT_EQ(1u, closest.size());
    EXPECT_EQ(1.0f, closest[0].weight);
    Manager().GetClosestProbes(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), nullptr, 0, closest);
    EXPECT_EQ(1u, closest.size());                                  // usage 0 leaves the list
}

namespace
{
// SteppedFrame takes no arguments, so the frame it reports lives at file level, where the fixture
// can step it.
int gSteppedFrame = 0;
int SteppedFrame() { return gSteppedFrame; }

// Real-time probes rendered by the manager's per-frame update: the quality level allows them, the
// device renders into cube textures and the frame count is stepped by the test.
class ReflectionProbeUpdateTest : public ReflectionProbeTest
{
protected:
    // Hides the base's static function as the base fixture does with its own, so the chain is
    // again called by name. The further classes have to be registered before the second
    // initialization.
    static void SetUpTestSuite()
    {
        ReflectionProbeTest::SetUpTestSuite();
        QualitySettings::RegisterClassA();
        RenderTexture::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void SetUp() override
    {
        ReflectionProbeTest::SetUp();
        m_Quality = Produce<QualitySettings>();
        m_Quality->Reset();
        // Without this the manager's update leaves the queue standing and no render would ever
        // finish.
        m_Quality->SetRealtimeReflectionProbes(true);
        // The context only points at the settings; the fixture makes them and destroys them in
        // TearDown.
        SetManagerPtrInContext(ManagerContext::kQualitySettings, m_Quality);
        device.ApplyCapsProfile("glcore45");
        // Each test starts from the same frame, so render IDs do not depend on the tests before
        // it.
        gSteppedFrame = 100;
        Manager().SetFrameClock(SteppedFrame);
        // The manager outlives a single test and its pool may already hold entries, so the tests
        // look at growth from here and not at the total.
        m_PoolBefore = Manager().GetRenderTargetCount();
    }
    void TearDown() override
    {
        // The shared manager and the context go on after this test, so the clock is taken out and
        // the settings pointer is cleared before the settings are destroyed.
        Manager().SetFrameClock(nullptr);
        SetManagerPtrInContext(ManagerContext::kQualitySettings, nullptr);
        DestroySingleObject(m_Quality);
        ReflectionProbeTest::TearDown();
    }
    // One frame: the clock steps, then the manager's update runs.
    void Frame()
    {
        // The clock steps before the update, so a render queued at frame 100 has its first request
        // run at frame 101.
        ++gSteppedFrame;
        Manager().Update();
    }
    // The difference is unsigned, so it relies on the pool not shrinking below the count taken in
    // SetUp.
    size_t NewPoolEntries() const { return Manager().GetRenderTargetCount() - m_PoolBefore; }

    QualitySettings* m_Quality = nullptr;
    // Being a member, it is built before SetUp applies the device profile and destroyed after
    // TearDown.
    GraphicsCapsRestorer m_RestoreCaps;
    size_t m_PoolBefore = 0;
};
}

TEST_F(ReflectionProbeUpdateTest, ATimeSlicedRenderFinishesAfterOneFramePerRequest)
{
    struct Case { int timeSlicing; int frames; };
    // The update runs one queued request a frame: capture and two filters make 3, six single faces
    // and two filters make 8.
    const Case cases[] = {{kTimeSliceAllFacesAtOnce, 3}, {kTimeSliceIndividualFaces, 8}};
    for (const Case& c : cases)
    {
        ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
        const int id = probe.RenderProbe(c.timeSlicing, nullptr, false);
        EXPECT_EQ(gSteppedFrame, id) << c.timeSlicing;                  // the render ID is the clock's frame
        // Stops one frame short of the end: up to there the render is unfinished and holds a
        // single pool entry from the first capture on. The frame after the loop runs the last
        // filter, which finishes the render and gives the entry back.
        for (int frame = 1; frame < c.frames; ++frame)
        {
            Frame();
            EXPECT_FALSE(probe.IsFinishedRendering(id)) << c.timeSlicing << " frame " << frame;
            EXPECT_EQ(1u, Manager().GetRenderTargetsInUse()) << c.timeSlicing << " frame " << frame;
        }
        Frame();
        EXPECT_TRUE(probe.IsFinishedRendering(id)) << c.timeSlicing;
        EXPECT_EQ(gSteppedFrame, probe.GetLastFinishedFrame()) << c.timeSlicing;
        EXPECT_EQ(0u, Manager().GetQueuedRequestCount()) << c.timeSlicing;
        EXPECT_EQ(0u, Manager().GetRenderTargetsInUse()) << c.timeSlicing;
        // Takes the probe out of the list, so the next row starts with its own probe alone.
        probe.Deactivate(Tolva::kNormalDeactivate);
    }
    // At most one and not exactly one, because a fitting entry may already be in the pool from an
    // earlier test.
    EXPECT_LE(NewPoolEntries(), 1u);                                    // both renders shared one entry
}

TEST_F(ReflectionProbeUpdateTest, AProbeDisabledOrRestartedMidRenderGivesItsPoolEntryBack)
{
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    probe.RenderProbe(kTimeSliceIndividualFaces, nullptr, false);
    Frame();                                                            // face 0 captured: the entry is held
    // Taken while the entry is held. The same total further down shows that the later renders
    // found this entry again instead of adding another.
    const size_t pool = Manager().GetRenderTargetCount();
    ASSERT_LE(NewPoolEntries(), 1u);
    ASSERT_EQ(1u, Manager().GetRenderTargetsInUse());

    // Disabling has to drop the remaining seven requests and free the entry, since no later
    // request would come to do so.
    probe.SetEnabled(false);                                            // disabled mid-render
    EXPECT_EQ(0u, Manager().GetRenderTargetsInUse());
    EXPECT_EQ(0u, Manager().GetQueuedRequestCount());
    EXPECT_EQ(nullptr, probe.GetRenderTarget());

    probe.SetEnabled(true);                                             // enabled again: the entry is reused
    probe.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, true);
    Frame();
    EXPECT_EQ(pool, Manager().GetRenderTargetCount());
    EXPECT_EQ(1u, Manager().GetRenderTargetsInUse());

    // A forced render while one is under way starts over and gives its entry back first.
    probe.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, true);
    // The entry is back as soon as RenderProbe returns, before any update runs.
    EXPECT_EQ(0u, Manager().GetRenderTargetsInUse());
    for (int frame = 0; frame < 5; ++frame)                             // the two requests left, then three
        Frame();
    EXPECT_EQ(pool, Manager().GetRenderTargetCount());
    EXPECT_EQ(0u, Manager().GetRenderTargetsInUse());
    // The ID of the forced render was not kept, so it is read back from the probe as its last
    // queued frame.
    EXPECT_TRUE(probe.IsFinishedRendering(probe.GetLastQueuedFrame()));
}

TEST_F(ReflectionProbeUpdateTest, WithoutAnInstalledClockRenderIDsAreTheTimeManagersRenderFrameCount)
{
    Manager().SetFrameClock(nullptr);
    TimeManager* time = Produce<TimeManager>();
    time->Reset();
    // Set before the render is asked for, because the ID is taken from the time manager at that
    // moment.
    SetManagerPtrInContext(ManagerContext::kTimeManager, time);
    // Three updates after a reset bring the render frame count to 3, a value that differs from an
    // untouched count.
    time->Update();
    time->Update();
    time->Update();
    ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1), kReflectionProbeRealtime);
    EXPECT_EQ(time->GetRenderFrameCount(), probe.RenderProbe(kTimeSliceAllFacesAtOnce, nullptr, false));
    EXPECT_EQ(3, probe.GetLastQueuedFrame());
    // The context lets go of the time manager before it is destroyed.
    SetManagerPtrInContext(ManagerContext::kTimeManager, nullptr);
    DestroySingleObject(time);
}

// Probes taken out of a list of five in several orders: the last probe fills each hole, and a
// probe that moved is found at its new place. Worked by hand from the swap-removal.
TEST_F(ReflectionProbeTest, RemovalAmongManyMovesTheLastProbeIntoTheHole)
{
    struct Case
    {
        const char* name;
        std::string steps;          // a..e listed, A..E taken out
        std::string left;
    };
    // Taking a out of abcde moves e to the front: ebcd. Taking e out next must look at place 0 and
    // not at its old place 4; d fills the hole and dbc is left. A probe that comes back is
    // appended, and taking out an unlisted probe or listing one twice changes nothing.
    const Case cases[] = {
        {"listed", "abcde", "abcde"},
        {"first out", "abcdeA", "ebcd"},
        {"middle out", "abcdeC", "abed"},
        {"last out", "abcdeE", "abcd"},
        {"out twice", "abcdeCC", "abed"},
        {"out and back", "abcdeCc", "abedc"},
        {"the one moved in goes next", "abcdeAE", "dbc"},
        {"first out twice in a row", "abcdeAB", "edc"},
        {"listed twice lists once", "abcdeb", "abcde"},
        {"all out", "abcdeEDCBA", ""},
    };
    // The five probes are shared by all rows and stay unattached to any game object, so only the
    // calls below list them.
    ReflectionProbe* probes[5];
    for (ReflectionProbe*& probe : probes)
    {
        probe = Produce<ReflectionProbe>();
        probe->Reset();
    }
    for (const Case& c : cases)
    {
        // Each row has a new manager, while the probes may still have been listed in the one
        // before. The new one must start empty all the same.
        ReflectionProbes manager;
        for (char step : c.steps)
        {
            // Small letters have higher codes than capitals, so one comparison tells listing from
            // taking out, and the distance from a or A is the probe's index.
            if (step >= 'a')
                manager.AddProbe(*probes[step - 'a']);
            else
                manager.RemoveProbe(*probes[step - 'A']);
        }
        std::string left;
        // Turns each listed pointer back into its letter by its place in the array, so the string
        // shows the order of the list as well as its members.
        for (const ReflectionProbe* listed : manager.GetProbes())
            left += char('a' + (std::find(probes, probes + 5, listed) - probes));
        EXPECT_EQ(c.left, left) << c.name;
        // All five are asked, so a probe taken out must be unknown to the manager as surely as a
        // listed one is known.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.left.find(char('a' + i)) != std::string::npos, manager.IsRegistered(*probes[i])) << c.name << " " << i;
    }
}
