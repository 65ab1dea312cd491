/*
 * Drives the splash with a clock and a first-scene load that the tests set by hand, so its timing
 * is checked without waiting. The splash reaches both through kFakeSources, and the fixture resets
 * the shared globals before each test. The timing tests build a splash with MakeSplash, start the
 * load, then call Update frame by frame and check what changed. TearDown ends the splash before
 * the load and the objects go. The last test asks devices whether they show a splash at all.
 */
#include "Runtime/VR/VRSplashScreen.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Preload/PreloadManagerOperation.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/VR/TestFixtures/VRCameraTest.h"
#include "Runtime/VR/VRDeviceNull.h"
#include "Runtime/VR/VRDeviceSplit.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The first scene's load as the splash sees it: its state and its held-back activation.
class FakeSceneLoad : public PreloadManagerOperation
{
public:
    void Perform() override {}
    TolvaStr GetDebugName() override { return "first scene"; }
    bool GetAllowSceneActivation() override { return allowActivation; }
    void SetAllowSceneActivation(bool allow) override { allowActivation = allow; }
    // Starts allowed, so a false value shows that StartFakeLoad put the hold on.
    bool allowActivation = true;
};

// Shared by the plain functions below, which as bare function pointers in VRSplashSources can hold
// no state of their own.
double gNow = 0.0;
FakeSceneLoad* gLoad = nullptr;
int gLoadsStarted = 0;

// Keeps the loadFirstScene contract: activation held back and a reference for the caller. A null
// gLoad plays the load that cannot start, and the attempt is counted all the same.
PreloadManagerOperation* StartFakeLoad()
{
    ++gLoadsStarted;
    if (gLoad == nullptr)
        return nullptr;
    gLoad->SetAllowSceneActivation(false);
    gLoad->Retain();    // the splash's reference; the test keeps its own
    return gLoad;
}
double FakeNow() { return gNow; }
const VRSplashSources kFakeSources = {&StartFakeLoad, &FakeNow};

// Looks the object up by ID each time, as a splash's object may have been destroyed meanwhile;
// dynamic_cast turns a null or an object of another type into null.
Tolva::GameObject* GameObjectOf(int instanceID)
{
    return dynamic_cast<Tolva::GameObject*>(Object::IDToPointer(instanceID));
}

class VRSplashScreenTest : public VRCameraTest
{
protected:
    void SetUp() override
    {
        VRCameraTest::SetUp();
        // A start far from zero: a splash that measured from 0 instead of from its first Update
        // would be past its time at once.
        gNow = 100.0;
        gLoadsStarted = 0;
        gLoad = TOLVA_NEW(FakeSceneLoad, kMemDefault)();
    }
    void TearDown() override
    {
        // The IDs can be read only while the splash lives, and are 0 when a test made none.
        const int cameraID = m_Splash ? m_Splash->GetCameraObjectID() : 0;
        const int rootID = m_Splash ? m_Splash->GetRootObjectID() : 0;
        // Goes before the test's reference to the load is released, as the destructor still lets a
        // held-back scene in.
        m_Splash.reset();
        for (int id : {cameraID, rootID})
            if (Tolva::GameObject* gameObject = GameObjectOf(id))
                DestroyGameObjectHierarchy(*gameObject);
        if (gLoad != nullptr)
            gLoad->Release();
        gLoad = nullptr;
        VRCameraTest::TearDown();
    }
    VRSplashScreen& MakeSplash(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), float scale = 1.0f)
    {
        m_Splash.reset(new VRSplashScreen(m_Device, VRSplashScreen::kDuration, VRSplashScreen::kBackground, position, scale, kFakeSources));
        return *m_Splash;
    }

    // Declared before the splash, which is built on a reference to it: members are destroyed in
    // reverse order, so the device outlives the splash.
    VRDeviceSplit m_Device;
    std::unique_ptr<VRSplashScreen> m_Splash;
};

TEST_F(VRSplashScreenTest, MakesItsCameraAndRootAndStartsTheDevice)
{
    VRSplashScreen& splash = MakeSplash(Vector3f(1.0f, 2.0f, 3.0f), 2.0f);
    EXPECT_TRUE(m_Device.IsStarted());

    Tolva::GameObject* cameraObject = GameObjectOf(splash.GetCameraObjectID());
    ASSERT_NE(nullptr, cameraObject);
    EXPECT_STREQ("camera", cameraObject->GetName());
    Camera* camera = cameraObject->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(Camera::kSolidColor, camera->GetClearFlags());
    const ColorRGBAf background = camera->GetBackgroundColor();
    EXPECT_NEAR(77.0 / 255.0, background.r, 1e-6);
    EXPECT_NEAR(77.0 / 255.0, background.g, 1e-6);
    EXPECT_NEAR(77.0 / 255.0, background.b, 1e-6);
    EXPECT_EQ(0.0f, background.a);
    EXPECT_FALSE(device.CallsNamed("Clear").empty()) << "the camera is cleared once at once";

    Tolva::GameObject* root = GameObjectOf(splash.GetRootObjectID());
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("SplashRootObject", root->GetName());
    Transform* rootTransform = root->QueryComponent<Transform>();
    EXPECT_EQ(nullptr, rootTransform->GetParent()) << "left on its own in the world";
    const Vector3f position = rootTransform->GetPosition();
    EXPECT_FLOAT_EQ(1.0f, position.x);
    EXPECT_FLOAT_EQ(2.0f, position.y);
    EXPECT_FLOAT_EQ(3.0f, position.z);
    // The scale goes to x and y alone: 2 gives (2, 2, 1).
    const Vector3f scale = rootTransform->GetLocalScale();
    EXPECT_FLOAT_EQ(2.0f, scale.x);
    EXPECT_FLOAT_EQ(2.0f, scale.y);
    EXPECT_FLOAT_EQ(1.0f, scale.z);
}

// The splash keeps its quads for its whole time and until the scene has loaded, hides them, and
// only then lets the scene in; it is over once the scene is in.
TEST_F(VRSplashScreenTest, StaysUntilItsTimeIsUpAndTheSceneHasLoadedThenLetsTheSceneIn)
{
    VRSplashScreen& splash = MakeSplash();
    ASSERT_TRUE(splash.StartLoading());
    EXPECT_EQ(2, gLoad->GetReferenceCount());
    struct Step
    {
        double now;
        int loadState;
        bool done, quadsVisible, activationAllowed;
        const char* what;
    };
    // Each row is one frame, and the order matters because the splash carries state from row to
    // row. The clock starts at 100.0, so 104.4 is 4.4 seconds in. Time and load are tried
    // separately before both hold at 110.1, where the quads go while activation stays held; the
    // permission follows a frame later.
    const Step steps[] = {
        {100.0, PreloadManagerOperation::kStateQueued, false, true, false, "the first frame starts the clock"},
        {104.4, PreloadManagerOperation::kStatePerformed, false, true, false, "loaded, but its time is not up"},
        {104.5, PreloadManagerOperation::kStateQueued, false, true, false, "time up, still loading"},
        {110.0, PreloadManagerOperation::kStateQueued, false, true, false, "still loading"},
        {110.1, PreloadManagerOperation::kStatePerformed, false, false, false, "loaded: the quads go first"},
        {110.2, PreloadManagerOperation::kStatePerformed, false, false, true, "then the scene may come in"},
        {110.3, PreloadManagerOperation::kStatePerformed, false, false, true, "while it is not in, the splash stays"},
        {110.4, PreloadManagerOperation::kStateDone, true, false, true, "the scene is in"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        gNow = step.now;
        gLoad->SetState(step.loadState);
        EXPECT_EQ(step.done, splash.Update());
        EXPECT_EQ(step.quadsVisible, splash.AreQuadsVisible());
        EXPECT_EQ(step.activationAllowed, gLoad->GetAllowSceneActivation());
        Tolva::GameObject* root = GameObjectOf(splash.GetRootObjectID());
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(step.quadsVisible, root->IsActive());
    }
    EXPECT_EQ(1, gLoad->GetReferenceCount()) << "the splash let go of the load";
    EXPECT_EQ(1, gLoadsStarted);
}

TEST_F(VRSplashScreenTest, ASplashEndedEarlyStillLetsTheSceneIn)
{
    VRSplashScreen& splash = MakeSplash();
    ASSERT_TRUE(splash.StartLoading());
    splash.Update();
    // Ended on its first frame, well before Update would let the scene in: the permission and the
    // dropped reference must come from the destructor.
    m_Splash.reset();
    EXPECT_TRUE(gLoad->GetAllowSceneActivation());
    EXPECT_EQ(1, gLoad->GetReferenceCount());
}

TEST_F(VRSplashScreenTest, IsOverOnceItsCameraIsGone)
{
    VRSplashScreen& splash = MakeSplash();
    ASSERT_TRUE(splash.StartLoading());
    EXPECT_FALSE(splash.Update());
    // The clock still stands at 100, so the second Update can end the splash only because of the
    // missing camera.
    DestroyGameObjectHierarchy(*GameObjectOf(splash.GetCameraObjectID()));
    EXPECT_TRUE(splash.Update());
}

TEST_F(VRSplashScreenTest, WithoutTheFirstSceneItEndsWhenItsTimeIsUp)
{
    gLoad->Release();
    gLoad = nullptr;
    VRSplashScreen& splash = MakeSplash();
    EXPECT_FALSE(splash.StartLoading());
    const struct
    {
        double now;
        bool done;
    } steps[] = {{100.0, false}, {104.0, false}, {104.5, false}, {104.6, true}};
    for (const auto& step : steps)
    {
        gNow = step.now;
        EXPECT_EQ(step.done, splash.Update()) << "at " << step.now;
    }
}

TEST_F(VRSplashScreenTest, ADeviceShowsItsSplashWhenTheProjectShowsOne)
{
    PlayerSettings& settings = *GetPlayerSettings();
    // Either the splash setting or a nonzero image ID is enough to show the splash, and batch mode
    // overrules both. The null device must answer false in each row.
    const struct
    {
        bool showSplash;
        int vrImage;
        bool batchMode;
        bool shows;
    } cases[] = {{true, 0, false, true}, {false, 0, false, false}, {false, 12345, false, true}, {true, 12345, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "splash " << c.showSplash << " image " << c.vrImage << " batch mode " << c.batchMode);
        settings.m_ShowTolvaSplashScreen = c.showSplash;
        settings.m_VirtualRealitySplashScreen.instanceID = c.vrImage;
        gBatchMode = c.batchMode;
        EXPECT_EQ(c.shows, m_Device.ShowsOwnStartupScene());
        EXPECT_EQ(c.shows, m_Device.ReplacesStartupSplash());
        VRDeviceNull none;
        EXPECT_FALSE(none.ShowsOwnStartupScene());
        EXPECT_FALSE(none.ReplacesStartupSplash());
    }
    // These settings outlive the test, and the last row leaves batch mode on and an image set.
    gBatchMode = false;
    settings.m_VirtualRealitySplashScreen.instanceID = 0;
}
}
