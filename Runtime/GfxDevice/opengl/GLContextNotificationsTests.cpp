/*
 * Runs real context switches, presents and destroys on an offscreen GL context and checks what the
 * installed listener passes on to the graphics device. The device is a recorder whose renderer
 * kind is chosen per test, because the listener branches on that kind. Work on a second thread
 * covers the cases in which the caller does not own the device. The expected lists are in call
 * order, so they check the sequence as well as the calls.
 */
#include "Runtime/GfxDevice/opengl/GLContextNotifications.h"

#include "PlatformDependent/Win/TestFixtures/OffscreenGLTest.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/Logging/LogCapture.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
// A device of a chosen kind that logs what the context layer tells it.
class ContextListeningDevice : public RecordingGfxDevice
{
public:
    // The listener asks the device for its renderer, so this value alone picks the branch under
    // test.
    explicit ContextListeningDevice(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    // Taking and releasing are only logged here; no ownership moves between threads.
    void AcquireThreadOwnership() override { calls.push_back("AcquireThreadOwnership()"); }
    void ReleaseThreadOwnership() override { calls.push_back("ReleaseThreadOwnership()"); }
    void EndTimerQueries() override { calls.push_back("EndTimerQueries()"); }
    bool SetActiveContext(void* context) override
    {
        calls.push_back(std::string("SetActiveContext(") + (context == GetMasterGLContext() ? "master" : "other") + ")");
        return true;
    }
};

// Runs the work on a thread of its own; what SDL and Mesa keep for that thread stays until the
// process ends, as on the test's own thread.
template<typename Work>
void RunOnAnotherThread(Work work)
{
    std::thread other([&]
    {
#if defined(__SANITIZE_ADDRESS__)
        // Leak checking is switched off per thread, so this has to run on the new thread and not
        // on the one that starts it.
        __lsan_disable();
#endif
        work();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    });
    // The work captures the caller's locals by reference, and the caller reads the device's log
    // next, so the thread must have ended first.
    other.join();
}

class GLContextNotificationsTest : public OffscreenGLTest
{
protected:
    void SetUp() override
    {
        OffscreenGLTest::SetUp();
        ASSERT_EQ(CreateMasterGLContext(13, 0), 13);
        // Installed after the master context exists, so that creating it is not reported.
        InstallGLContextDeviceListener();
    }
    void TearDown() override
    {
        // The devices are locals of the test bodies and are gone by now. Their pointers are
        // cleared before the listener and the contexts are taken down.
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        RemoveGLContextDeviceListener();
        OffscreenGLTest::TearDown();
    }
    // The listener goes through both pointers; giving them the same device puts everything into
    // one ordered log.
    void Use(GfxDevice& device)
    {
        SetRealGfxDevice(&device);
        SetGfxDevice(&device);
    }
    GraphicsCapsRestorer m_Caps;
};
}

TEST_F(GLContextNotificationsTest, ASwitchOnTheOwningThreadClosesGPUTimingAndTellsTheDevice)
{
    ContextListeningDevice device(kGfxRendererOpenGLCore);
    Use(device);
    ASSERT_TRUE(ActivateGLContext(GetMasterGLContext()));
    const std::vector<std::string> calls = { "EndTimerQueries()", "BeginTimerQueries()", "SetActiveContext(master)" };
    EXPECT_EQ(device.calls, calls);

    device.calls.clear();
    // With true as the second argument the timer queries are still closed and reopened, but the
    // device is not told of the context.
    ASSERT_TRUE(ActivateGLContext(GetMasterGLContext(), true, 0));
    EXPECT_EQ(device.calls, (std::vector<std::string>{ "EndTimerQueries()", "BeginTimerQueries()" }));
}

TEST_F(GLContextNotificationsTest, AFailedSwitchStillMakesADeviceOffTheUnifiedKindsForgetItsState)
{
    // The master is current on this thread, so the driver refuses it on another one.
    struct Case { GfxDeviceRenderer renderer; int flags; std::vector<std::string> calls; };
    // Each flag removes one of the two state calls. The unified kind gets neither, and the null
    // renderer gets both but no context, as it is not a GL renderer.
    const Case cases[] =
    {
        { kGfxRendererOpenGL, 0, { "InvalidateState()", "UnbindObjects()", "SetActiveContext(master)" } },
        { kGfxRendererOpenGL, kGLActivateKeepDeviceState, { "UnbindObjects()", "SetActiveContext(master)" } },
        { kGfxRendererOpenGL, kGLActivateKeepBufferBindings, { "InvalidateState()", "SetActiveContext(master)" } },
        { kGfxRendererOpenGL, kGLActivateKeepDeviceState | kGLActivateKeepBufferBindings, { "SetActiveContext(master)" } },
        { kGfxRendererOpenGLCore, 0, { "SetActiveContext(master)" } },
        { kGfxRendererNull, 0, { "InvalidateState()", "UnbindObjects()" } },
    };
    ASSERT_TRUE(ActivateGLContext(GetMasterGLContext(), true, 0));
    for (const Case& c : cases)
    {
        ContextListeningDevice device(c.renderer);
        Use(device);
        // Starts as true, so the false expected below must come from the call.
        bool activated = true;
        RunOnAnotherThread([&] { activated = ActivateGLContext(GetMasterGLContext(), false, c.flags); });
        EXPECT_FALSE(activated);
        EXPECT_EQ(device.calls, c.calls) << c.renderer << " " << c.flags;
    }
}

TEST_F(GLContextNotificationsTest, PresentingOrDestroyingOffTheOwningThreadTakesTheDeviceAround)
{
    ContextListeningDevice device(kGfxRendererOpenGLCore);
    Use(device);
    RunOnAnotherThread([]
    {
        PresentGLContext(nullptr);
        DestroyMainGLContext();
    });
    const std::vector<std::string> calls =
    {
        "AcquireThreadOwnership()", "ReleaseThreadOwnership()", "AcquireThreadOwnership()", "ReleaseThreadOwnership()",
    };
    // Two pairs: presenting and destroying each take the device and hand it back on their own.
    EXPECT_EQ(device.calls, calls);
    EXPECT_TRUE(GLContextExists());

    // On the owning thread nothing is taken.
    device.calls.clear();
    PresentGLContext(nullptr);
    DestroyMainGLContext();
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(GLContextNotificationsTest, PresentingAdvancesTheBufferPoolOnlyForTheUnifiedKinds)
{
    // The pool's frame number need not start at zero, so the checks are relative to it. Presenting
    // advances a pool only if one exists.
    const uint32_t start = GetBufferManagerGLES().GetFrame();
    ContextListeningDevice legacy(kGfxRendererOpenGL);
    Use(legacy);
    PresentGLContext(GetMasterGLContext());
    EXPECT_EQ(GetBufferManagerGLES().GetFrame(), start);

    ContextListeningDevice core(kGfxRendererOpenGLCore);
    Use(core);
    PresentGLContext(GetMasterGLContext());
    PresentGLContext(nullptr);
    // Of the two presents above, the one with a null context does not count as a frame.
    EXPECT_EQ(GetBufferManagerGLES().GetFrame(), start + 1);
    ReleaseBufferManagerGLES();
    EXPECT_FALSE(IsBufferManagerGLES());
}
