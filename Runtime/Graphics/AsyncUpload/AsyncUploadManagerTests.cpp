/*
 * Runs the upload manager end to end against real files. The fixture writes a patterned file,
 * Queue turns a range of it into an upload instruction and returns a fence, and the tests then run
 * passes or wait on the fence until IsFenceDifferent reports it reached. The recording device
 * keeps the uploaded bytes and the calls, which are compared with the file. The tests share the
 * manager that GetAsyncUploadManager returns, so TearDown has to run its queue down before the
 * file goes away.
 */
#include "Runtime/Graphics/AsyncUpload/AsyncUploadManager.h"

#include "Runtime/Graphics/AsyncUpload/AsyncUploadDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// A device that notes which thread uploaded each texture.
class ThreadNotingDevice : public UploadKeepingDevice
{
public:
    ThreadNotingDevice() : UploadKeepingDevice("glcore45") {}
    void UploadTexture2D(TextureID id, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override
    {
        UploadKeepingDevice::UploadTexture2D(id, dim, data, dataSize, width, height, format, mipCount, uploadFlags, skipMipLevels, colorSpace);
        uploadThreads[id] = std::this_thread::get_id();
    }
    // Filled without a lock by whichever thread uploads, so another thread may read it only once
    // the uploading thread has finished its work.
    std::map<TextureID, std::thread::id> uploadThreads;
};

const int kSide = 4;
// 4 * 4 * 4 = 64 bytes, and the file offsets used below are mostly multiples of it.
const uint32_t kImageBytes = kSide * kSide * 4;   // RGBA32, one level

class AsyncUploadManagerTest : public TextureLogTest
{
protected:
    void SetUp() override
    {
        TextureLogTest::SetUp();
        ASSERT_NE(nullptr, GetAsyncUploadManager());
        // The process id and the test name in the path keep test processes that run side by side
        // from sharing a file.
        m_Path = ::testing::TempDir() + "async_upload_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Eight images, 512 bytes: an offset of up to kImageBytes * 7 leaves a whole image to
        // read.
        m_Bytes.resize(kImageBytes * 8);
        // i * 7 alone repeats every 256 bytes, which would make images 0 and 4 equal. The i / 251
        // term sets them apart: byte 0 is 0, byte 256 is 1792 + 1, stored as 1.
        for (size_t i = 0; i < m_Bytes.size(); ++i)
            m_Bytes[i] = uint8_t(i * 7 + i / 251);
        WriteFile(m_Path, m_Bytes);
    }
    void TearDown() override
    {
        // Whatever a test left in flight completes before the next one starts.
        Drain();
        // Only after the drain, because a read still queued needs the file.
        std::remove(m_Path.c_str());
        TextureLogTest::TearDown();
    }
    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        // A fatal assertion in a helper leaves only the helper; the test that called it goes on.
        ASSERT_NE(nullptr, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    AsyncUploadManager& Manager() { return *GetAsyncUploadManager(); }

    // Queues one upload of a single unit and returns its fence; nothing is uploaded until a pass
    // or a fence wait runs. The path goes in as a bare pointer, and the tests keep its string
    // alive until the fence is reached.
    AsyncFence Queue(TextureID id, const std::string& path, uint64_t offset, uint32_t size = kImageBytes, const char* name = "tex",
                     int width = kSide)
    {
        FileTextureUploadInstruction* instruction = Manager().GetFreeInstruction();
        EXPECT_NE(nullptr, instruction);
        instruction->textureID = id;
        instruction->unitSize = size;
        instruction->unitCount = 1;
        instruction->width = width;
        // Derived from the byte count at 4 bytes a pixel: 64 / (4 * 4) = 4 rows, and 6 MiB at
        // width 1024 gives 6291456 / 4096 = 1536. The size should be a whole number of rows.
        instruction->height = int(size / (width * 4));
        instruction->format = kTexFormatRGBA32;
        instruction->filterMode = 1;
        instruction->uploadFlags = 2;
        instruction->fileOffset = offset;
        instruction->filePath = path.c_str();
        instruction->name = name;
        return Manager().QueueUploadInstruction(*instruction);
    }
    // Passes until every fence is reached; false after ten seconds.
    bool PassUntilReached(const std::vector<AsyncFence>& fences, int sliceMs = 1000, int bufferMB = 4)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Checked before each pass, so fences already reached, or an empty list, return true
            // without running one.
            bool all = true;
            for (const AsyncFence& fence : fences)
                all = all && Manager().IsFenceDifferent(fence);
            if (all)
                return true;
            Manager().ScheduleAsyncCommands(m_Device, sliceMs, bufferMB);
            std::this_thread::yield();
        }
        return false;
    }
    // Runs at least one pass even with nothing queued, since the counts go back to zero in a pass
    // that finds nothing in flight. It gives up silently after ten seconds, so a stuck upload
    // cannot hang the test run.
    void Drain()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do
            Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
        while (Manager().GetQueuedCount() != 0 && std::chrono::steady_clock::now() < deadline);
    }
    // The range must lie inside m_Bytes; it is not checked here.
    std::vector<uint8_t> FileBytes(size_t offset, size_t size) const
    {
        return std::vector<uint8_t>(m_Bytes.begin() + offset, m_Bytes.begin() + offset + size);
    }
    // Reads the texture ids back out of the recorded call texts. The prefix is 16 characters long,
    // so substr(16) starts at the id and stoi stops at the first character that is not a digit: a
    // text starting with UploadTexture2D(501 gives 501. Uploads made on another device do not show
    // up.
    std::vector<TextureID> UploadOrder() const
    {
        std::vector<TextureID> order;
        for (const std::string& call : m_Device.calls)
            if (call.rfind("UploadTexture2D(", 0) == 0)
                order.push_back(TextureID(std::stoi(call.substr(16))));
        return order;
    }

    UploadKeepingDevice m_Device{"glcore45"};
    std::string m_Path;
    std::vector<uint8_t> m_Bytes;
};
}

TEST_F(AsyncUploadManagerTest, UploadsTheFilesPixelsInQueueOrderAndGoesIdleWhenDrained)
{
    // A braced list is evaluated left to right, so the queue order is 501, 502, 503. The offsets
    // 192, 0 and 320 are not in file order, which tells queue order from an order by offset.
    const std::vector<AsyncFence> fences = {Queue(501, m_Path, kImageBytes * 3), Queue(502, m_Path, 0), Queue(503, m_Path, kImageBytes * 5)};
    // No pass has run yet, so none of the fences can have been reached.
    for (const AsyncFence& fence : fences)
        EXPECT_FALSE(Manager().IsFenceDifferent(fence));
    ASSERT_TRUE(PassUntilReached(fences));

    EXPECT_EQ((std::vector<TextureID>{501, 502, 503}), UploadOrder());
    EXPECT_EQ(FileBytes(kImageBytes * 3, kImageBytes), m_Device.uploaded[501]);
    EXPECT_EQ(FileBytes(0, kImageBytes), m_Device.uploaded[502]);
    EXPECT_EQ(FileBytes(kImageBytes * 5, kImageBytes), m_Device.uploaded[503]);
    EXPECT_EQ(1u, m_Device.CallsFor("SetTextureParams", 502).size());
    EXPECT_TRUE(Messages().empty());

    // Nothing left in flight: the next pass frees the buffer and starts the counts again.
    Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
    EXPECT_EQ(0u, Manager().GetBufferCapacity());
    EXPECT_EQ(0u, Manager().GetQueuedCount());
    EXPECT_EQ(0u, Manager().GetIssuedCount());
    EXPECT_EQ(0u, Manager().GetCompletedCount());
}

TEST_F(AsyncUploadManagerTest, WithoutATimeSliceNothingUploadsUntilAFenceWaitPumps)
{
    const AsyncFence fence = Queue(601, m_Path, kImageBytes);
    for (int pass = 0; pass < 50; ++pass)
    {
        // A slice of 0 still sets up the buffer, as the capacity check below shows, but uploads
        // nothing however often it runs.
        Manager().ScheduleAsyncCommands(m_Device, 0, 4);
        std::this_thread::yield();
    }
    EXPECT_TRUE(UploadOrder().empty());
    EXPECT_FALSE(Manager().IsFenceDifferent(fence));
    // The buffer size is given in megabytes: 4 << 20 is 4194304 bytes.
    EXPECT_EQ(4u << 20, Manager().GetBufferCapacity());

    WaitOnAsyncFence(m_Device, fence, 4);
    EXPECT_TRUE(Manager().IsFenceDifferent(fence));
    EXPECT_EQ(FileBytes(kImageBytes, kImageBytes), m_Device.uploaded[601]);
}

TEST_F(AsyncUploadManagerTest, AFailedReadReachesItsFenceWithoutAnUploadAndLaterTexturesStillUpload)
{
    struct Case
    {
        const char* what;
        std::string path;
        uint64_t offset;
    };
    // The second range starts at 512 - 32 = 480, so only 32 of its 64 bytes exist: a short read
    // has to count as a failure just like a missing file.
    const Case cases[] = {
        {"missing file", m_Path + ".missing", 0},
        {"range past the end", m_Path, m_Bytes.size() - kImageBytes / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both cases share the log and the call list, so each starts with them empty.
        s_Callbacks.clear();
        m_Device.calls.clear();
        // The failing request is queued first, so the good one has to get past it.
        const AsyncFence failed = Queue(701, c.path, c.offset, kImageBytes, "Broken");
        const AsyncFence good = Queue(702, m_Path, kImageBytes * 2);
        // The failed request's fence must be reached too, or a caller waiting for it would never
        // return.
        ASSERT_TRUE(PassUntilReached({failed, good}));
        EXPECT_EQ(std::vector<TextureID>{702}, UploadOrder());
        EXPECT_EQ(FileBytes(kImageBytes * 2, kImageBytes), m_Device.uploaded[702]);
        const std::vector<std::string> messages = Messages();
        EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "async texture load: failed to load Broken from " + c.path));
    }
}

TEST_F(AsyncUploadManagerTest, ARequestLargerThanTheBufferWaitsForItToGrow)
{
    // 6 MiB, more than the 4 MiB buffer the passes ask for.
    const uint32_t large = 6u << 20;
    std::vector<uint8_t> big(large);
    // The value changes every 4096 bytes, which is one row at width 1024, so rows out of place
    // show up.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i >> 12);
    const std::string bigPath = m_Path + ".big";
    WriteFile(bigPath, big);

    const AsyncFence fence = Queue(801, bigPath, 0, large, "Big", 1024);
    // A single pass creates the 4 MiB buffer and notes the size needed, but cannot issue the read
    // yet.
    Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
    EXPECT_EQ(4u << 20, Manager().GetBufferCapacity());
    EXPECT_EQ(size_t(large), Manager().GetRequestedBufferSize());
    EXPECT_EQ(0u, Manager().GetIssuedCount());

    // These passes still ask for 4 MB, so the growth has to come from the size the manager noted.
    ASSERT_TRUE(PassUntilReached({fence}));
    EXPECT_EQ(std::vector<TextureID>{801}, UploadOrder());
    EXPECT_TRUE(m_Device.uploaded[801] == big);
    // TearDown removes only m_Path.
    std::remove(bigPath.c_str());
}

TEST_F(AsyncUploadManagerTest, WithARenderThreadUploadsRunThereEachFrameAndFenceWaitsBlockUntilDone)
{
    ThreadNotingDevice* real = TOLVA_NEW(ThreadNotingDevice, kMemGfxDevice)();
    GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(real, kGfxCreateThreaded);
    ASSERT_TRUE(client->IsThreaded());

    // The fence wait: the main thread blocks while the render thread reads and uploads.
    const AsyncFence waited = Queue(901, m_Path, kImageBytes * 4);
    WaitOnAsyncFence(*client, waited, 4);
    EXPECT_TRUE(Manager().IsFenceDifferent(waited));

    // The frame's pass goes to the render thread as a command.
    const AsyncFence framed = Queue(902, m_Path, kImageBytes * 6);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Manager().IsFenceDifferent(framed) && std::chrono::steady_clock::now() < deadline)
    {
        ExecuteAsyncUploads(*client, 1000, 4);
        // Waits for the render thread, so passes do not pile up in its command queue while this
        // loop polls the fence.
        client->FinishRendering();
        std::this_thread::yield();
    }
    EXPECT_TRUE(Manager().IsFenceDifferent(framed));
    client->FinishRendering();

    // Copied while the render thread is idle and before the client is deleted; real is not touched
    // after that.
    const std::map<TextureID, std::vector<uint8_t>> uploaded = real->uploaded;
    const std::map<TextureID, std::thread::id> threads = real->uploadThreads;
    TOLVA_DELETE(client, kMemGfxDevice);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    // TearDown's drain runs on the main thread with m_Device, so direct mode and this device have
    // to be in place before the test ends.
    SetGfxDevice(&m_Device);
    ASSERT_EQ(2u, uploaded.size());
    EXPECT_EQ(FileBytes(kImageBytes * 4, kImageBytes), uploaded.at(901));
    EXPECT_EQ(FileBytes(kImageBytes * 6, kImageBytes), uploaded.at(902));
    for (const auto& entry : threads)
        EXPECT_NE(std::this_thread::get_id(), entry.second) << "texture " << entry.first;
    EXPECT_TRUE(m_Device.uploaded.empty()) << "nothing went to the main thread's device";
}
