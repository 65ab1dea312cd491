// The upload manager driven by a scripted file reader and a clock of the test's own: time
// slices, the ring buffer's growth for a 64 MB texture, and crunched textures decoded by jobs
// with and without job workers.

#include "Runtime/Graphics/AsyncUpload/AsyncUploadManager.h"

#include "External/Crunch/CrunchWriter.h"
#include "Runtime/Graphics/AsyncUpload/AsyncUploadDevice.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Files held in memory; reads finish when the test says so, or at once when asked.
struct ScriptedReader
{
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<AsyncReadCommand*> pending;
    bool finishAtOnce = false;

    static void Finish(AsyncReadCommand& command)
    {
        const auto found = gReader->files.find(command.fileName.c_str());
        const bool inside = found != gReader->files.end() && command.offset + command.size <= found->second.size();
        if (inside)
            std::memcpy(command.buffer, found->second.data() + command.offset, command.size);
        command.status.store(inside ? kAsyncReadDone : kAsyncReadFailed, std::memory_order_release);
    }
    static void Request(AsyncReadCommand& command)
    {
        command.status.store(kAsyncReadPending, std::memory_order_release);
        if (gReader->finishAtOnce)
            Finish(command);
        else
            gReader->pending.push_back(&command);
    }
    static void Wait(AsyncReadCommand& command)
    {
        if (command.status.load(std::memory_order_acquire) == kAsyncReadPending)
            Finish(command);
    }
    void FinishAll()
    {
        for (AsyncReadCommand* command : pending)
            Finish(*command);
        pending.clear();
    }
    static ScriptedReader* gReader;
};
ScriptedReader* ScriptedReader::gReader = nullptr;

// Every look at the clock moves it on by the step.
struct SteppingClock
{
    static double Seconds()
    {
        const double now = gNow;
        gNow += gStep;
        return now;
    }
    static double gNow;
    static double gStep;
};
double SteppingClock::gNow = 0.0;
double SteppingClock::gStep = 0.0;

// A device that keeps a digest of each upload's bytes, 2D and cube, instead of the bytes.
class DigestDevice : public RecordingGfxDevice
{
public:
    DigestDevice() : RecordingGfxDevice("glcore45") { SetGfxDevice(this); }
    ~DigestDevice() override { SetGfxDevice(nullptr); }

    static uint64_t Digest(const uint8_t* data, size_t size)
    {
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 1099511628211ull;
        return hash;
    }
    void UploadTexture2D(TextureID id, TextureDimension dim, const uint8_t* data, int dataSize, int width, int height, int format,
                         int mipCount, uint32_t uploadFlags, int skipMipLevels, int colorSpace) override
    {
        RecordingGfxDevice::UploadTexture2D(id, dim, data, dataSize, width, height, format, mipCount, uploadFlags, skipMipLevels, colorSpace);
        digests[id] = Digest(data, size_t(dataSize));
        order.push_back(id);
    }
    void UploadTextureCube(TextureID id, const uint8_t* data, int dataSize, int faceDataSize, int size, int format, int mipCount,
                           uint32_t uploadFlags, int colorSpace) override
    {
        RecordingGfxDevice::UploadTextureCube(id, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
        digests[id] = Digest(data, size_t(dataSize));
        order.push_back(id);
    }
    std::map<TextureID, uint64_t> digests;
    std::vector<TextureID> order;
};

class AsyncUploadScriptedTest : public TextureLogTest
{
protected:
    void SetUp() override
    {
        TextureLogTest::SetUp();
        ASSERT_NE(nullptr, GetAsyncUploadManager());
        ScriptedReader::gReader = &m_Reader;
        SteppingClock::gNow = 0.0;
        SteppingClock::gStep = 0.0;
        Manager().SetServices({ScriptedReader::Request, ScriptedReader::Wait, SteppingClock::Seconds});
    }
    void TearDown() override
    {
        m_Reader.finishAtOnce = true;
        m_Reader.FinishAll();
        for (int pass = 0; pass < 100 && Manager().GetQueuedCount() != 0; ++pass)
            Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
        Manager().SetServices(AsyncUploadManager::kDefaultServices);
        ScriptedReader::gReader = nullptr;
        TextureLogTest::TearDown();
    }
    AsyncUploadManager& Manager() { return *GetAsyncUploadManager(); }

    // A file of the reader with bytes that differ from place to place.
    const std::vector<uint8_t>& AddFile(const std::string& path, size_t size)
    {
        std::vector<uint8_t>& bytes = m_Reader.files[path];
        bytes.resize(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(i * 7 + i / 251);
        return bytes;
    }
    AsyncFence Queue(TextureID id, const std::string& path, uint64_t offset, uint32_t size, int width, int height, TextureFormat format,
                     int mipCount = 1, TextureDimension dimension = kTexDim2D)
    {
        FileTextureUploadInstruction* instruction = Manager().GetFreeInstruction();
        EXPECT_NE(nullptr, instruction);
        instruction->textureID = id;
        instruction->dimension = dimension;
        instruction->unitSize = size;
        instruction->faceSize = dimension == kTexDimCube ? size / 6 : 0;
        instruction->unitCount = 1;
        instruction->width = width;
        instruction->height = height;
        instruction->format = format;
        instruction->mipCount = mipCount;
        instruction->uploadFlags = 2;
        instruction->fileOffset = offset;
        instruction->filePath = path.c_str();
        instruction->name = "tex";
        return Manager().QueueUploadInstruction(*instruction);
    }
    // Passes until every fence is reached (decoding jobs may still run on workers); false after
    // ten seconds.
    bool PassUntilReached(const std::vector<AsyncFence>& fences)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            bool all = true;
            for (const AsyncFence& fence : fences)
                all = all && Manager().IsFenceDifferent(fence);
            if (all)
                return true;
            Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
            std::this_thread::yield();
        }
        return false;
    }

    ScriptedReader m_Reader;
    DigestDevice m_Device;
};

const uint32_t kSmall = 4 * 4 * 4;  // a 4 x 4 RGBA32 level
}

// The clock moves 4 ms at each look: a pass with a 10 ms slice looks at its start and after each
// upload, so it starts uploads at 0, 4 and 8 ms and no more.
TEST_F(AsyncUploadScriptedTest, EachPassStartsUploadsOnlyWhileItsSliceLasts)
{
    AddFile("pixels", kSmall * 8);
    m_Reader.finishAtOnce = true;
    SteppingClock::gStep = 0.004;
    std::vector<AsyncFence> fences;
    for (TextureID id = 1; id <= 5; ++id)
        fences.push_back(Queue(100 + id, "pixels", kSmall * (id - 1), kSmall, 4, 4, kTexFormatRGBA32));

    Manager().ScheduleAsyncCommands(m_Device, 10, 4);   // reads issued (and finished)
    EXPECT_EQ(5u, Manager().GetIssuedCount());
    EXPECT_TRUE(m_Device.order.empty());
    Manager().ScheduleAsyncCommands(m_Device, 10, 4);
    EXPECT_EQ((std::vector<TextureID>{101, 102, 103}), m_Device.order);
    Manager().ScheduleAsyncCommands(m_Device, 10, 4);
    EXPECT_EQ((std::vector<TextureID>{101, 102, 103, 104, 105}), m_Device.order);
    for (size_t i = 0; i < fences.size(); ++i)
    {
        EXPECT_TRUE(Manager().IsFenceDifferent(fences[i])) << i;
        EXPECT_EQ(DigestDevice::Digest(m_Reader.files["pixels"].data() + kSmall * i, kSmall), m_Device.digests[TextureID(101 + i)]) << i;
    }
}

// Without a slice nothing uploads from the frame's passes; a fence wait pumps 2 ms passes,
// each of which (with the clock's 4 ms steps) uploads one texture, until the waited one is on.
TEST_F(AsyncUploadScriptedTest, WithoutASliceOnlyAFenceWaitUploadsAndOnlyUpToItsFence)
{
    AddFile("pixels", kSmall * 4);
    m_Reader.finishAtOnce = true;
    SteppingClock::gStep = 0.004;
    const AsyncFence first = Queue(201, "pixels", 0, kSmall, 4, 4, kTexFormatRGBA32);
    const AsyncFence second = Queue(202, "pixels", kSmall, kSmall, 4, 4, kTexFormatRGBA32);
    const AsyncFence third = Queue(203, "pixels", kSmall * 2, kSmall, 4, 4, kTexFormatRGBA32);
    for (int frame = 0; frame < 5; ++frame)
        Manager().ScheduleAsyncCommands(m_Device, 0, 4);
    EXPECT_EQ(3u, Manager().GetIssuedCount());
    EXPECT_TRUE(m_Device.order.empty());

    WaitOnAsyncFence(m_Device, second, 4);
    EXPECT_TRUE(Manager().IsFenceDifferent(first));
    EXPECT_TRUE(Manager().IsFenceDifferent(second));
    EXPECT_FALSE(Manager().IsFenceDifferent(third));
    EXPECT_EQ((std::vector<TextureID>{201, 202}), m_Device.order);
}

// A 64 MB texture with a 4 MB buffer: the first pass makes 4 MB and the request waits while
// asking for 64 MB; with nothing in flight the next pass makes the buffer again at 64 MB and
// reads; once the queue drains the buffer is freed and the counts start again at 0.
TEST_F(AsyncUploadScriptedTest, ATextureLargerThanTheBufferGrowsItOnceNothingIsInFlight)
{
    const uint32_t large = 64u << 20;
    const std::vector<uint8_t>& blob = AddFile("blob", large);
    const AsyncFence fence = Queue(301, "blob", 0, large, 4096, 4096, kTexFormatRGBA32);

    Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
    EXPECT_EQ(size_t(4) << 20, Manager().GetBufferCapacity());
    EXPECT_EQ(size_t(large), Manager().GetRequestedBufferSize());
    EXPECT_EQ(0u, Manager().GetIssuedCount());

    Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
    EXPECT_EQ(size_t(large), Manager().GetBufferCapacity());
    EXPECT_EQ(1u, Manager().GetIssuedCount());
    ASSERT_EQ(1u, m_Reader.pending.size());
    EXPECT_EQ(uint64_t(large), m_Reader.pending[0]->size);

    Manager().ScheduleAsyncCommands(m_Device, 1000, 4);   // still reading
    EXPECT_FALSE(Manager().IsFenceDifferent(fence));
    m_Reader.FinishAll();
    Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
    EXPECT_TRUE(Manager().IsFenceDifferent(fence));
    EXPECT_EQ(DigestDevice::Digest(blob.data(), blob.size()), m_Device.digests[301]);

    Manager().ScheduleAsyncCommands(m_Device, 1000, 4);
    EXPECT_EQ(0u, Manager().GetBufferCapacity());
    EXPECT_EQ(0u, Manager().GetRequestedBufferSize());
    EXPECT_EQ(0u, Manager().GetIssuedCount());
    EXPECT_EQ(0u, Manager().GetCompletedCount());
}

namespace
{
// A crunched container whose blocks tell their level and face (16 x level + face + 1); with the
// decoded layout (face after face, each face's chain from mip 0) beside it.
struct CrunchedFixture
{
    std::vector<uint8_t> stream;
    std::vector<uint8_t> decoded;
};

CrunchedFixture MakeCrunched(int side, int levels, int faces, uint32_t streamFormat)
{
    const size_t blockBytes = streamFormat == 0 ? 8 : 16;
    CrunchedFixture fixture;
    std::vector<uint8_t> payload;
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(side >> level, 1);
        const size_t bytes = size_t((w + 3) / 4) * size_t((w + 3) / 4) * blockBytes;
        for (int face = 0; face < faces; ++face)
            payload.insert(payload.end(), bytes, uint8_t(16 * level + face + 1));
    }
    for (int face = 0; face < faces; ++face)
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(side >> level, 1);
            fixture.decoded.insert(fixture.decoded.end(), size_t((w + 3) / 4) * size_t((w + 3) / 4) * blockBytes,
                                   uint8_t(16 * level + face + 1));
        }
    fixture.stream = CrunchWriteContainer(uint32_t(side), uint32_t(side), uint32_t(levels), uint32_t(faces), streamFormat, payload);
    return fixture;
}

class AsyncUploadCrunchTest : public AsyncUploadScriptedTest, public testing::WithParamInterface<unsigned>
{
protected:
    void SetUp() override
    {
        AsyncUploadScriptedTest::SetUp();
        CreateJobQueue("Tolva Job System", "Worker Thread", GetParam());
    }
    void TearDown() override
    {
        AsyncUploadScriptedTest::TearDown();
        DestroyJobSystem();
    }
};
}

TEST_P(AsyncUploadCrunchTest, CrunchedTexturesAreDecodedByJobsAndUploadInQueueOrder)
{
    const CrunchedFixture flat = MakeCrunched(8, 4, 1, 0);
    const CrunchedFixture cube = MakeCrunched(8, 4, 6, 2);
    m_Reader.files["flat"] = flat.stream;
    m_Reader.files["cube"] = cube.stream;
    m_Reader.files["broken"] = std::vector<uint8_t>(64, 0x5A);
    AddFile("plain", kSmall);
    m_Reader.finishAtOnce = true;

    const std::vector<AsyncFence> fences = {
        Queue(401, "flat", 0, uint32_t(flat.stream.size()), 8, 8, kTexFormatDXT1Crunched, 4),
        Queue(402, "cube", 0, uint32_t(cube.stream.size()), 8, 8, kTexFormatDXT5Crunched, 4, kTexDimCube),
        Queue(403, "broken", 0, 64, 8, 8, kTexFormatDXT1Crunched, 4),
        Queue(404, "plain", 0, kSmall, 4, 4, kTexFormatRGBA32)};
    ASSERT_TRUE(PassUntilReached(fences));

    // Each crunched texture reaches the device as the DXT blocks of its stream's format.
    EXPECT_EQ((std::vector<TextureID>{401, 402, 404}), m_Device.order);
    EXPECT_EQ(DigestDevice::Digest(flat.decoded.data(), flat.decoded.size()), m_Device.digests[401]);
    EXPECT_EQ(DigestDevice::Digest(cube.decoded.data(), cube.decoded.size()), m_Device.digests[402]);
    const std::vector<std::string> uploads2D = m_Device.CallsNamed("UploadTexture2D");
    ASSERT_EQ(2u, uploads2D.size());
    EXPECT_EQ(0u, uploads2D[0].find("UploadTexture2D(401, 2, " + std::to_string(flat.decoded.size()) + ", 8x8, 10, 4,"));
    const int cubeSize = int(cube.decoded.size());
    EXPECT_EQ((std::vector<std::string>{"UploadTextureCube(402, " + std::to_string(cubeSize) + ", " + std::to_string(cubeSize / 6) +
                                        ", 8, 12, 4, 2, 0)"}),
              m_Device.CallsNamed("UploadTextureCube"));
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "DoDeCruncherJob failed."));
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), "AsyncResourceUpload failed."));
}

INSTANTIATE_TEST_SUITE_P(Workers, AsyncUploadCrunchTest, testing::Values(0u, 3u),
                         [](const testing::TestParamInfo<unsigned>& info) { return std::to_string(info.param) + "Workers"; });
