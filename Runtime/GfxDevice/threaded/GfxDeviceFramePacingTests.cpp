/*
 * Checks how the client device and its render thread keep step: waiting for presents, fences,
 * handing the device over, restoring a lost one, blocking on the command ring and shutting down.
 * Most tests put a recording device behind a client, issue calls on the main thread and compare
 * what the device noted, usually after FinishRendering has drained the queue. The presents signal
 * test has no real device and reads the queued commands itself. Timing is forced with flags rather
 * than sleeps: a gate holds the render thread until the test, or a callback from the client,
 * raises it.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestFixtures/IdleVRDevice.h"
#include "Runtime/GfxDevice/VRDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// The next command's identifier, past the size checks a development build writes before it.
int32_t ReadCommand(ThreadedStreamBuffer& stream)
{
    int32_t command = stream.ReadValueType<int32_t>();
    // A check is a command identifier followed by a tally, so both must be consumed to stay
    // aligned. With check, tally, PresentFrame in the stream, one pass of the loop leaves
    // PresentFrame to return and the read position at its header.
    while (command == kGfxCmd_CheckCommandSize)
    {
        stream.ReadValueType<ThreadedStreamBuffer::ItemTally>();
        command = stream.ReadValueType<int32_t>();
    }
    return command;
}

class FramePacingTest : public LogCapture
{
protected:
    void TearDown() override
    {
        // The headsets are locals of the tests, so the global pointer must not outlive them into
        // the next test. The threading mode is global too and goes back to direct for the same
        // reason.
        SetIVRDevice(nullptr);
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        LogCapture::TearDown();
    }
};

// A recording device whose presents wait for a gate, and which notes the thread-ownership calls
// it gets (the worker and the owning thread call them one after the other, never together).
class GatedDevice : public RecordingGfxDevice
{
public:
    void PresentFrame() override
    {
        // In the threaded tests this blocks the render thread, and with it every command queued
        // behind the present.
        EXPECT_TRUE(gate.Wait());
        RecordingGfxDevice::PresentFrame();
        // Counted last, so a main thread that reads 1 knows the recorded present has finished. The
        // counter is atomic because the tests read it while the render thread may still be
        // presenting.
        presents.fetch_add(1);
    }
    void AcquireThreadOwnership() override { calls.push_back(IsRenderThread() ? "render thread takes" : "main thread takes"); }
    void ReleaseThreadOwnership() override { calls.push_back(IsRenderThread() ? "render thread gives" : "main thread gives"); }

    TestFlag gate;
    std::atomic<int> presents{0};

private:
    // Any thread other than the main one counts as the render thread, which is enough with a
    // single worker.
    static bool IsRenderThread() { return !Thread::CurrentThreadIsMainThread(); }
};

// A headset that tells the test when the client asks whether it paces the frames.
class PacingHeadset : public IdleVRDevice
{
public:
    // The flag is borrowed and must outlive the headset.
    explicit PacingHeadset(bool pacesFrames, TestFlag* asked) : m_PacesFrames(pacesFrames), m_Asked(asked) {}
    bool PacesFrames() override
    {
        // Raised before the answer is returned: when the flag is a device's gate, the present is
        // already free to run by the time the client starts waiting for it.
        m_Asked->Raise();
        return m_PacesFrames;
    }

private:
    bool m_PacesFrames;
    TestFlag* m_Asked;
};

// The client given this device takes it over, so the tests delete only the client and must not
// touch the device afterwards.
GatedDevice* NewGatedDevice()
{
    return TOLVA_NEW(GatedDevice, kMemGfxDevice)();
}

TEST_F(FramePacingTest, BeginFrameWaitsForThePreviousPresent)
{
    GatedDevice* device = NewGatedDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    // The present is held until the client is about to wait for it.
    PacingHeadset headset(false, &device->gate);
    SetIVRDevice(&headset);
    client->BeginFrame();
    client->EndFrame();
    client->PresentFrame();
    // Nothing has opened the gate yet, so the count must be 0. This relies on the first
    // BeginFrame, which has no present before it, not asking the headset.
    EXPECT_EQ(0, device->presents.load());
    // Asks the headset, which opens the gate and answers false, so the client waits. The count is
    // 1 on return without any FinishRendering, which shows that BeginFrame itself did the waiting.
    client->BeginFrame();
    EXPECT_EQ(1, device->presents.load());
    client->EndFrame();
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(FramePacingTest, AHeadsetThatPacesFramesIsNotWaitedFor)
{
    GatedDevice* device = NewGatedDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    // A flag separate from the gate, so that being asked does not release the present.
    TestFlag asked;
    PacingHeadset headset(true, &asked);
    SetIVRDevice(&headset);
    client->PresentFrame();
    client->BeginFrame();  // returns while the present is still held
    EXPECT_TRUE(asked.IsRaised());
    EXPECT_EQ(0, device->presents.load());
    // Must come before FinishRendering, which would otherwise wait on a render thread still held
    // in the present.
    device->gate.Raise();
    client->FinishRendering();
    EXPECT_EQ(1, device->presents.load());
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(FramePacingTest, OnlyAPresentWithNonePendingAsksForTheSignal)
{
    // With no real device and no worker reading, the commands stay in the queue for the test to
    // read back.
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(nullptr, kGfxCreateThreaded | kGfxCreateClientOnly | kGfxCreateUnpublished);
    client->PresentFrame();
    client->PresentFrame();
    client->BeginFrame();
    client->EndFrame();
    client->EndFrame();  // outside a frame: nothing
    client->PresentFrame();
    ThreadedStreamBuffer& stream = client->GetCommandQueue();
    // The first present asks for a signal and the second does not, as one is already pending.
    // BeginFrame uses up the pending one, so the third present asks again, while the count runs on
    // through 1, 2, 3.
    const uint8_t expectedSignals[] = {1, 0};
    for (uint32_t present = 1; present <= 2; present++)
    {
        EXPECT_EQ(kGfxCmd_PresentFrame, ReadCommand(stream));
        const GfxPresentHeader header = stream.ReadValueType<GfxPresentHeader>();
        EXPECT_EQ(expectedSignals[present - 1], header.signal);
        EXPECT_EQ(present, header.presentCount);
    }
    EXPECT_EQ(kGfxCmd_BeginFrame, ReadCommand(stream));
    EXPECT_EQ(kGfxCmd_EndFrame, ReadCommand(stream));
    EXPECT_EQ(kGfxCmd_PresentFrame, ReadCommand(stream));
    const GfxPresentHeader third = stream.ReadValueType<GfxPresentHeader>();
    EXPECT_EQ(1, third.signal);
    EXPECT_EQ(3u, third.presentCount);
    EXPECT_FALSE(stream.HasDataToRead());
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(FramePacingTest, FencesPassInOrderAndFutureOnesAreRefused)
{
    // A device without a render thread inserts no fence and has none to wait for.
    GfxDevice* plain = NewRecordingDevice();
    EXPECT_EQ(0u, plain->InsertCPUFence());
    plain->WaitOnCPUFence(3);
    TOLVA_DELETE(plain, kMemGfxDevice);

    GfxClientDevice* direct = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), 0);
    EXPECT_EQ(0u, direct->InsertCPUFence());
    EXPECT_EQ(0u, direct->GetNextCPUFence());
    // Fence 12 was never inserted, yet the wait has to return at once.
    direct->WaitOnCPUFence(12);
    TOLVA_DELETE(direct, kMemGfxDevice);

    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(NewRecordingDevice(), kGfxCreateThreaded);
    // Peeking does not use up the number: the insert that follows gets the same 1.
    EXPECT_EQ(1u, client->GetNextCPUFence());
    EXPECT_EQ(1u, client->InsertCPUFence());
    // The second insert goes through the base class, to show that the call reaches the client's
    // override and continues the same numbering.
    GfxDevice& device = *client;
    const uint32_t second = device.InsertCPUFence();
    EXPECT_EQ(2u, second);
    client->WaitOnCPUFence(second);
    EXPECT_EQ(2u, client->GetWorker()->GetPassedFence());
    EXPECT_EQ(std::vector<std::string>{}, Errors());
    // The next fence is 3 while only 2 were inserted, so a real wait could not end. The client
    // logs an error and returns instead.
    client->WaitOnCPUFence(client->GetNextCPUFence());
    EXPECT_EQ(std::vector<std::string>{"CPU fence is invalid or very old!"}, Errors());
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(FramePacingTest, OwnershipMovesToTheCallerAndComesBack)
{
    GatedDevice* device = NewGatedDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    // Drops what creation recorded, so the list compared at the end starts with the first
    // handover.
    device->calls.clear();
    // Acquires nest: the first moves the device to this thread and the second only deepens the
    // count. It therefore takes two releases to give the device back, and after one the client
    // still does not serialize.
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    EXPECT_TRUE(client->IsThreaded());
    EXPECT_FALSE(client->GetWorker()->OwnsDevice());
    EXPECT_TRUE(IsRealGfxDeviceThread());
    client->SetViewport(RectInt(0, 0, 3, 3));  // runs here, at once
    EXPECT_EQ("SetViewport(0, 0, 3, 3)", device->calls.back());
    client->ReleaseThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    EXPECT_TRUE(client->GetWorker()->OwnsDevice());
    EXPECT_FALSE(IsRealGfxDeviceThread());
    client->FinishRendering();
    // Two acquires and two releases leave just one handover each way, and each side gives the
    // device up before the other takes it.
    EXPECT_EQ((std::vector<std::string>{"render thread gives", "main thread takes", "SetViewport(0, 0, 3, 3)", "main thread gives",
                                        "render thread takes", "FinishRendering()"}),
              device->calls);
    TOLVA_DELETE(client, kMemGfxDevice);
}

// A device that is lost until it is asked to restore itself, which succeeds when allowed.
class RestoringDevice : public RecordingGfxDevice
{
public:
    bool IsValidState() override { return !lost; }
    bool HandleInvalidState() override
    {
        calls.push_back(Thread::CurrentThreadIsMainThread() ? "restore on the main thread" : "restore on the render thread");
        // A permitted restore clears the loss; a refused one leaves the device lost.
        lost = !restores;
        return restores;
    }
    std::atomic<bool> lost{false};
    bool restores = true;
};

// Keeps only the frame and restore entries, in order, so buffer and other calls do not affect the
// comparison.
std::vector<std::string> FrameCalls(const std::vector<std::string>& calls)
{
    std::vector<std::string> frames;
    for (const std::string& call : calls)
    {
        if (call == "BeginFrame()" || call == "EndFrame()" || call.rfind("restore", 0) == 0)
            frames.push_back(call);
    }
    return frames;
}

TEST_F(FramePacingTest, ALostDeviceIsRestoredOnTheCallingThreadWithTheFrameReopened)
{
    RestoringDevice* device = TOLVA_NEW(RestoringDevice, kMemGfxDevice)();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded);
    VertexBuffer* dynamic = client->CreateVertexBuffer();
    client->UpdateBuffer(dynamic, kGfxBufferModeDynamic, 0, 16, nullptr, 0);
    VertexBuffer* immutable = client->CreateVertexBuffer();
    client->UpdateBuffer(immutable, kGfxBufferModeImmutable, 0, 16, nullptr, 0);
    EXPECT_TRUE(client->HandleInvalidState());  // not lost: nothing to do
    client->BeginFrame();
    // Drains the queue so that the render thread is not adding to the list while it is cleared.
    client->FinishRendering();
    device->calls.clear();

    device->lost = true;
    EXPECT_TRUE(client->HandleInvalidState());
    // The dynamic buffer's contents are marked lost by the restore, while the immutable one is
    // left unmarked.
    EXPECT_TRUE(GetClientBufferData(dynamic).lost);
    EXPECT_FALSE(GetClientBufferData(immutable).lost);
    EXPECT_TRUE(client->IsInsideFrame());
    // The frame is open again after the first restore, so this second loss also starts by closing
    // it.
    device->lost = true;
    device->restores = false;
    EXPECT_FALSE(client->HandleInvalidState());
    EXPECT_FALSE(client->IsInsideFrame());  // not restored: the frame stays closed
    client->FinishRendering();
    EXPECT_EQ((std::vector<std::string>{"EndFrame()", "restore on the main thread", "BeginFrame()", "EndFrame()",
                                        "restore on the main thread"}),
              FrameCalls(device->calls));
    device->lost = false;
    client->DeleteBuffer(dynamic);
    client->DeleteBuffer(immutable);
    TOLVA_DELETE(client, kMemGfxDevice);
}

// The writer's and the reader's waits on the ring, each forced: the render thread is held while
// the client fills a small ring, and the client writes again only once the render thread sleeps.
TestFlag* gWriterWaited = nullptr;
// The callbacks are lambdas without captures, so they reach the test's locals through these
// globals.
TestFlag* gReaderSlept = nullptr;
ThreadedStreamBuffer* gStream = nullptr;

TEST_F(FramePacingTest, ASmallRingWrapsMakesTheWriterWaitAndWakesTheReader)
{
    TestFlag writerWaited, readerSlept;
    gWriterWaited = &writerWaited;
    gReaderSlept = &readerSlept;
    RecordingGfxDevice* device = NewRecordingDevice();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(device, kGfxCreateThreaded, 1024);
    device->calls.clear();
    ThreadedStreamBuffer& stream = client->GetCommandQueue();
    stream.SetWriterWaitCallback([](bool sleeping) {
        if (sleeping)
            gWriterWaited->Raise();
    });
    // Holds the render thread until the writer has gone to sleep. Nothing is read meanwhile, so
    // the ring is certain to fill and the wait cannot be missed.
    client->InsertCustomMarkerCallback([](int) { EXPECT_TRUE(gWriterWaited->Wait()); }, 0);
    client->SubmitCommands();
    const int kViewports = 200;  // 20 bytes each: four times round the ring
    for (int i = 0; i < kViewports; i++)
        client->SetViewport(RectInt(0, 0, i, 1));
    client->FinishRendering();
    EXPECT_TRUE(writerWaited.IsRaised());
    // That is 203 calls: two invalidations at 0 and 1, the viewports at 2 to 201, and
    // FinishRendering at 202.
    ASSERT_EQ(size_t(kViewports + 3), device->calls.size());  // with the marker's two invalidations
    for (int i = 0; i < kViewports; i++)
        EXPECT_EQ("SetViewport(0, 0, " + std::to_string(i) + ", 1)", device->calls[2 + i]);

    // The reader's callback is set on the render thread, the one thread that reads it.
    gStream = &stream;
    client->InsertCustomMarkerCallback([](int) {
        gStream->SetReaderWaitCallback([](bool sleeping) {
            if (sleeping)
                gReaderSlept->Raise();
        });
    }, 0);
    client->SetViewport(RectInt(0, 0, 1, 1));
    client->SubmitCommands();
    // Only once the reader sleeps does the next viewport test the wake-up; written sooner, it
    // might be picked up by a reader still awake.
    ASSERT_TRUE(readerSlept.Wait());
    client->SetViewport(RectInt(0, 0, 2, 2));
    client->FinishRendering();
    // The last entry is FinishRendering, so the viewport is the one before it.
    EXPECT_EQ("SetViewport(0, 0, 2, 2)", device->calls[device->calls.size() - 2]);
    TOLVA_DELETE(client, kMemGfxDevice);
    // Cleared after the client is deleted, because until then the render thread may still go to
    // sleep and use the reader's flag.
    gWriterWaited = gReaderSlept = nullptr;
    gStream = nullptr;
}

TEST_F(FramePacingTest, DestroyingTheClientEndsTheRenderThreadAndTheRealDevice)
{
    static std::atomic<int> destroyed{0};
    struct NotingDevice : RecordingGfxDevice
    {
        // The weights tell the outcomes apart: 1 is one destruction on the main thread, 2 would be
        // two of them, and 100 one on the render thread.
        ~NotingDevice() override { destroyed.fetch_add(Thread::CurrentThreadIsMainThread() ? 1 : 100); }
    };
    // The counter is static, so that the local class can use it, and keeps its value if the test
    // is repeated in one process.
    destroyed = 0;
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(TOLVA_NEW(NotingDevice, kMemGfxDevice)(), kGfxCreateThreaded);
    // Leaves a command recorded but not submitted when the client is destroyed.
    client->SetViewport(RectInt(0, 0, 1, 1));
    TOLVA_DELETE(client, kMemGfxDevice);
    EXPECT_EQ(1, destroyed.load());
}
}
