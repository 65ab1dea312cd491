#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxClientRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/StringFormat.h"

#include <gtest/gtest.h>

namespace
{
// A worker without a render thread over a recording device, reading commands a test wrote.
class WorkerTest : public LogCapture
{
protected:
    void SetUp() override
    {
        LogCapture::SetUp();
        m_Written.Create(ThreadedStreamBuffer::kModeGrowable, 256);
        m_Device = NewRecordingDevice();
    }
    void TearDown() override
    {
        if (m_Worker == nullptr)
            TOLVA_DELETE(m_Device, kMemGfxDevice);
        else
            TOLVA_DELETE(m_Worker, kMemGfxThread);
        LogCapture::TearDown();
    }

    template <typename T>
    void Write(const T& value) { m_Written.WriteValueType(value); }
    void WriteViewport(int width)
    {
        Write(int32_t(kGfxCmd_SetViewport));
        Write(RectInt(0, 0, width, 1));
    }
    // The worker over what was written so far.
    GfxDeviceWorker& StartWorker()
    {
        m_Stream.CreateReadOnly(m_Written.GetBuffer(), m_Written.GetCurrentSize());
        m_Worker = TOLVA_NEW(GfxDeviceWorker, kMemGfxThread)(4, &m_Stream);
        m_Worker->StartupWithDevice(m_Device, false);
        return *m_Worker;
    }

    ThreadedStreamBuffer m_Written;
    ThreadedStreamBuffer m_Stream;
    RecordingGfxDevice* m_Device = nullptr;
    GfxDeviceWorker* m_Worker = nullptr;
};

TEST_F(WorkerTest, AnUnknownCommandStopsTheWorker)
{
    WriteViewport(8);
    Write(int32_t(10002));  // unassigned
    Write(int32_t(kGfxCmd_DisableScissor));
    GfxDeviceWorker& worker = StartWorker();
    EXPECT_TRUE(worker.RunCommand(m_Stream));
    EXPECT_FALSE(worker.RunCommand(m_Stream));
    EXPECT_TRUE(worker.IsStopped());
    EXPECT_EQ(std::vector<std::string>{"Gfx command not handled: 10002 (Last command: 10023)"}, Errors());
    // The words after an unknown command are never taken for commands.
    worker.Run();
    EXPECT_EQ(std::vector<std::string>{"SetViewport(0, 0, 8, 1)"}, m_Device->calls);
}

TEST_F(WorkerTest, AnUnknownFirstCommandNamesNoPreviousOne)
{
    Write(int32_t(12345));
    GfxDeviceWorker& worker = StartWorker();
    EXPECT_FALSE(worker.RunCommand(m_Stream));
    EXPECT_EQ(std::vector<std::string>{"Gfx command not handled: 12345 (Last command: 0)"}, Errors());
}

// A size check names the items and bytes written since the previous one: a command that read
// them all runs on, one that read fewer or more stops the worker before the next command.
TEST_F(WorkerTest, ASizeCheckStopsTheWorkerWhenTheLastCommandReadOtherUnits)
{
    struct Case
    {
        const char* name;
        ThreadedStreamBuffer::ItemTally written;    // items and bytes since the previous check
        bool inStep;
    };
    // Each check is preceded by: the previous check's tally (1 item, 8 bytes), the viewport
    // command (4 bytes) with its rectangle (16 bytes), and this check's identifier (4 bytes).
    const Case cases[] = {
        {"as read", {4, 32}, true},
        {"a unit more", {4, 36}, false},
        {"the rectangle as four items", {7, 32}, false},
    };
    for (const Case& test : cases)
    {
        m_Written.ResetGrowable();
        Write(int32_t(kGfxCmd_CheckCommandSize));
        Write(ThreadedStreamBuffer::ItemTally{1, 4});
        WriteViewport(8);
        Write(int32_t(kGfxCmd_CheckCommandSize));
        Write(test.written);
        WriteViewport(9);
        GfxDeviceWorker& worker = StartWorker();
        for (int i = 0; i < 4 && worker.RunCommand(m_Stream); i++)
        {
        }
        EXPECT_EQ(test.inStep, !worker.IsStopped()) << test.name;
        const std::vector<std::string> viewports = test.inStep ? std::vector<std::string>{"SetViewport(0, 0, 8, 1)", "SetViewport(0, 0, 9, 1)"}
                                                               : std::vector<std::string>{"SetViewport(0, 0, 8, 1)"};
        EXPECT_EQ(viewports, m_Device->calls) << test.name;
        const std::vector<std::string> errors =
            test.inStep ? std::vector<std::string>{}
                        : std::vector<std::string>{Format("Gfx command 10023 read 8 units in 4 items, its writer wrote %u units in %u items",
                                                          test.written.bytes / 4, test.written.items).c_str()};
        EXPECT_EQ(errors, Errors()) << test.name;
        TOLVA_DELETE(m_Worker, kMemGfxThread);
        m_Worker = nullptr;
        m_Device = NewRecordingDevice();
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_Callbacks.clear();
    }
}

TEST_F(WorkerTest, QuitEndsTheLoopAndAnswers)
{
    WriteViewport(4);
    Write(int32_t(kGfxCmd_Quit));
    WriteViewport(5);
    GfxDeviceWorker& worker = StartWorker();
    worker.Run();
    EXPECT_TRUE(worker.IsQuit());
    worker.WaitForSignal();  // released by the quit; would block otherwise
    EXPECT_EQ(std::vector<std::string>{"SetViewport(0, 0, 4, 1)"}, m_Device->calls);
}

TEST_F(WorkerTest, FencesCountAcrossTheWrapOfTheirValues)
{
    Write(int32_t(kGfxCmd_InsertCPUFence));
    Write(int32_t(kGfxCmd_InsertCPUFence));
    GfxDeviceWorker& worker = StartWorker();
    // Before any fence passed: the fence handed out just before the counter wrapped to 0 is old.
    worker.WaitOnCPUFence(0xFFFFFFFFu);
    worker.RunCommand(m_Stream);
    worker.RunCommand(m_Stream);
    EXPECT_EQ(2u, worker.GetPassedFence());
    worker.WaitOnCPUFence(2);
    worker.WaitOnCPUFence(1);
}

TEST_F(WorkerTest, PresentsSignalOnlyWhenAsked)
{
    const GfxPresentHeader first = {1, 0, {0, 0}, 1}, second = {0, 0, {0, 0}, 2};
    Write(int32_t(kGfxCmd_PresentFrame));
    Write(first);
    Write(int32_t(kGfxCmd_PresentFrame));
    Write(second);
    GfxDeviceWorker& worker = StartWorker();
    worker.RunCommand(m_Stream);
    worker.RunCommand(m_Stream);
    EXPECT_EQ(2u, worker.GetLastPresentedFrame());
    worker.WaitForSemaphore(GfxDeviceWorker::kPresentSemaphore);
    EXPECT_EQ(2u, m_Device->CallsNamed("PresentFrame").size());
}

TEST_F(WorkerTest, BufferWritesOutsideTheBufferAreRefusedAndConsumed)
{
    ClientVertexBuffer buffer;
    buffer.realBuffer = m_Device->CreateVertexBuffer();
    m_Device->UpdateBuffer(buffer.realBuffer, kGfxBufferModeDynamic, 0, 16, nullptr, 0);
    const uint8_t bytes[32] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint32_t ranges[][2] = {{8, 8}, {9, 8}, {0, 17}, {0xFFFFFFF8u, 8}};
    for (const auto& range : ranges)
    {
        Write(int32_t(kGfxCmd_EndBufferWrite));
        Write(static_cast<GfxBuffer*>(&buffer));
        Write(range[0]);
        Write(range[1]);
        m_Written.WriteBytes(bytes, range[1]);
    }
    WriteViewport(2);
    GfxDeviceWorker& worker = StartWorker();
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(worker.RunCommand(m_Stream));
    EXPECT_EQ(3u, Errors().size());
    for (const std::string& error : Errors())
        EXPECT_EQ("Illegal offset/size in BeginBufferWrite()", error);
    EXPECT_EQ(1u, m_Device->CallsNamed("SetViewport").size());  // still in step
    m_Device->DeleteBuffer(buffer.realBuffer);
}

TEST_F(WorkerTest, RenderTargetsNameTheRealSurfacesOrTheBackBuffer)
{
    ClientRenderSurface made = {}, unmade = {};
    made.realSurface = m_Device->AllocRenderSurface(true);
    GfxRenderTargetSetup setup;
    setup.colorCount = 2;
    setup.color[0] = RenderSurfaceHandle(&made);
    setup.color[1] = RenderSurfaceHandle(&unmade);
    Write(int32_t(kGfxCmd_SetRenderTargets));
    Write(setup);
    GfxDeviceWorker& worker = StartWorker();
    worker.RunCommand(m_Stream);
    EXPECT_EQ(made.realSurface, m_Device->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object, m_Device->GetActiveRenderColorSurface(1).object);
    EXPECT_EQ(m_Device->GetBackBufferDepthSurface().object, m_Device->GetActiveRenderDepthSurface().object);
    m_Device->DeallocRenderSurface(made.realSurface);
}
}

namespace
{
// A worker whose waits end early as the platform's alertable wait may: first for two I/O
// completion routines, then once for another reason, before the real wait.
class EarlyWakingWorker : public GfxDeviceWorker
{
public:
    EarlyWakingWorker() : GfxDeviceWorker(4, nullptr) {}
    int waits = 0;

protected:
    WaitResult WaitOnce(Semaphore& semaphore) override
    {
        ++waits;
        if (waits % 4 == 1 || waits % 4 == 2)
            return kWaitIOCompletion;
        if (waits % 4 == 3)
            return kWaitFailed;
        return GfxDeviceWorker::WaitOnce(semaphore);
    }
};
} // namespace

TEST(WorkerWaits, AWaitThatEndsEarlyIsWaitedAgainUntilTheSemaphoreIsReleased)
{
    EarlyWakingWorker worker;
    worker.Signal();
    worker.WaitForSignal();
    EXPECT_EQ(4, worker.waits);
    worker.SignalSemaphore(GfxDeviceWorker::kPresentSemaphore);
    worker.WaitForSemaphore(GfxDeviceWorker::kPresentSemaphore);
    EXPECT_EQ(8, worker.waits);
}
