/*
 * Runs whole profiler frames on a clock that the tests advance themselves, and checks what reaches
 * the player connection, the profile log and the console. RunFrame makes a frame; the frame cycle
 * sends it two frames later, RecordingTransport stores the message and SentFrames parses it. In
 * the other direction, ReceiveMessage plays the editor's mode words and its memory and
 * instrumentation requests, from peers added as authenticated or not. The later tests set a
 * graphics device of their own, one that replays profiler commands on a second thread and one with
 * scripted timer results. Profiler, providers, instrumentation mask and device are process-wide,
 * so set-up and tear-down bring them back to a known state.
 */
#include "Runtime/Profiler/ProfilerFrames.h"

#include "Runtime/GfxDevice/GfxNullDevice.h"
#include "Runtime/Logging/TestFixtures/TempFiles.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Profiler/InstrumentationManager.h"
#include "Runtime/Profiler/ProfilerConnectionServices.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/Statistics/ProfilerEditorConnection.h"
#include "Runtime/Profiler/Statistics/ProfilerProviders.h"
#include "Runtime/Profiler/TestFixtures/ProfilerFixture.h"
#include "Runtime/Profiler/TestFixtures/ProfilerFrameReader.h"
#include "Runtime/Profiler/Statistics/TestFixtures/MemoryReportReader.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Threads/TestFixtures/ThreadTestSupport.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <vector>

namespace
{
const ProfilerInformation kWork("Test.Work", kProfilerScripts);
const ProfilerInformation kRenderWork("Render.Work", kProfilerRender);

// Records every message the player connection sends.
class RecordingTransport : public PlayerConnectionTransport
{
public:
    struct Message
    {
        uint32_t id;
        uint32_t peer;
        std::vector<uint8_t> bytes;
    };
    // Copies the payload, because the tests look at it long after the sender's buffer may have
    // gone.
    void Send(uint32_t messageID, const void* data, size_t size, uint32_t peer) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        sent.push_back({messageID, peer, std::vector<uint8_t>(bytes, bytes + size)});
    }
    // Returns copies in sending order, so the result stays usable while further messages are
    // recorded.
    std::vector<Message> Of(uint32_t id) const
    {
        std::vector<Message> found;
        for (const Message& message : sent)
            if (message.id == id)
                found.push_back(message);
        return found;
    }
    std::vector<Message> sent;
};

std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
{
    // Bytes that don't fill a last word are dropped: 7 bytes give one word. A test that cares
    // about this compares the byte count separately.
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

class ProfilerFramesTest : public ProfilerFixture
{
protected:
    void SetUp() override
    {
        ProfilerFixture::SetUp();
        // Fetched after the base set-up, since the cycle belongs to the profiler currently
        // initialized.
        m_Cycle = GetProfilerFrameCycle();
        m_Cycle->SetRequestedMode(kProfilerEnabled | kProfilerGame);
        // The connection sends through m_Transport, a member of the fixture, which therefore
        // outlives it.
        m_Connection = new PlayerConnection(&m_Transport);
        RegisterProfilerConnectionHandlers(*m_Connection);
        InstallProfilerProviders();
        // Instrumented functions and the mask are global. They are cleared here as well as in
        // TearDown, so what ran before has no influence.
        ResetInstrumentedFunctions();
        SetAutoInstrumentMask(0);
    }
    void TearDown() override
    {
        ResetInstrumentedFunctions();
        SetAutoInstrumentMask(0);
        RemoveProfilerProviders();
        // The handlers are unregistered while the connection still exists; it is deleted only
        // afterwards.
        UnregisterProfilerConnectionHandlers(*m_Connection);
        delete m_Connection;
        profiler_cleanup_frames();
        ProfilerFixture::TearDown();
    }

    // One player-loop frame with one sample of workUS inside an active time of activeUS.
    void RunFrame(uint64_t workUS = 5000, uint64_t activeUS = 8000)
    {
        profiler_begin_frame(kProfilerGame);
        profiler_begin(&kWork);
        // The clock advances in nanoseconds, so the default 5000 us become 5,000,000.
        Advance(workUS * 1000);
        profiler_end();
        // The rest of the active time, 3000 us by default, passes outside any sample. activeUS
        // must not be less than workUS, because the unsigned difference would wrap to a huge time.
        Advance((activeUS - workUS) * 1000);
        profiler_end_frame(kProfilerGame);
    }
    std::vector<ReadFrame> SentFrames() const
    {
        // A message that can't be parsed stays in the list with valid unset, so the number of
        // frames still equals the number of messages.
        std::vector<ReadFrame> frames;
        for (const RecordingTransport::Message& message : m_Transport.Of(kProfilerMessageFrame))
            frames.push_back(ProfilerFrameReader(Words(message.bytes)).Read());
        return frames;
    }

    ProfilerFrameCycle* m_Cycle = nullptr;
    RecordingTransport m_Transport;
    PlayerConnection* m_Connection = nullptr;
};

// At file scope because the callback is a plain function that receives just the index. A test that
// uses it has to clear it first.
std::vector<int> gCollectedIndices;

void RecordCollected(int frameIndex)
{
    gCollectedIndices.push_back(frameIndex);
}

TEST_F(ProfilerFramesTest, FramesAreCollectedFromIndexTwoAndSentTwoFramesLater)
{
    gCollectedIndices.clear();
    m_Cycle->SetFrameCollectedCallback(RecordCollected);
    m_Connection->AddPeer(7, true);
    RunFrame();
    EXPECT_EQ(m_Cycle->GetLastCollectedFrameIndex(), 2);
    EXPECT_EQ(gCollectedIndices, std::vector<int>{2});
    RunFrame();
    // The second frame sends nothing yet. Frame 2 goes out with the third, when two later frames
    // have followed it.
    EXPECT_TRUE(m_Transport.sent.empty());
    RunFrame();
    ASSERT_EQ(m_Transport.Of(kProfilerMessageFrame).size(), 1u);
    EXPECT_EQ(m_Transport.sent[0].peer, 7u);

    const std::vector<uint32_t> words = Words(m_Transport.sent[0].bytes);
    EXPECT_EQ(words.front(), 1u);
    // The version and the end mark are written out as numbers, so changing the constants in
    // ProfilerFrameData fails here.
    EXPECT_EQ(words[1], 0x20140726u);
    EXPECT_EQ(words.back(), 0xAFAFAFAFu);
    const ReadFrame frame = SentFrames()[0];
    ASSERT_TRUE(frame.valid);
    ASSERT_EQ(frame.threads.size(), 1u);
    EXPECT_EQ(frame.threads[0].threadName, "Main Thread");
    EXPECT_EQ(frame.threads[0].groupName, "");
    // The root, the work sample and the overhead, whose times add up: 5000 + 3000 = 8000 us.
    ASSERT_EQ(frame.threads[0].samples.size(), 3u);
    const ReadFrameSample& root = frame.threads[0].samples[0];
    EXPECT_EQ(root.marker, "");
    EXPECT_EQ(root.elapsedUS, 8000u);
    EXPECT_EQ(root.childCount, 2u);
    EXPECT_EQ(frame.threads[0].samples[1].marker, "Test.Work");
    // The lower half of the word is zero because kWork carries no warning flag.
    EXPECT_EQ(frame.threads[0].samples[1].markerWord, kProfilerScripts * 65536u);
    EXPECT_EQ(frame.threads[0].samples[1].elapsedUS, 5000u);
    // The 3 ms that no top-level sample covers are shown as overhead.
    EXPECT_EQ(frame.threads[0].samples[2].marker, "Overhead");
    EXPECT_EQ(frame.threads[0].samples[2].elapsedUS, 3000u);
}

TEST_F(ProfilerFramesTest, FrameWithOnlyTheRootIsNotCollectedAndNothingIsLogged)
{
    profiler_begin_frame(kProfilerGame);
    // A whole second passes, so it is the absence of samples, not a short duration, that keeps the
    // frame out.
    Advance(1000000);
    profiler_end_frame(kProfilerGame);
    // The index stands at 1 before the first collected frame, which gets 2.
    EXPECT_EQ(m_Cycle->GetLastCollectedFrameIndex(), 1);
    EXPECT_TRUE(s_Console.empty());
}

TEST_F(ProfilerFramesTest, SteadyFramesReuseTheirFrameObjects)
{
    m_Connection->AddPeer(3, true);
    for (int i = 0; i < 12; i++)
        RunFrame();
    EXPECT_EQ(CountLog("No slots free"), 0);
    // Twelve frames are collected, and the last two are still waiting for their successors.
    EXPECT_EQ(m_Transport.Of(kProfilerMessageFrame).size(), 10u);
    for (const ReadFrame& frame : SentFrames())
        EXPECT_TRUE(frame.valid);
}

TEST_F(ProfilerFramesTest, DisabledProfilerCollectsNothing)
{
    m_Cycle->SetEnabled(false);
    EXPECT_FALSE(profiler_begin_frame(kProfilerGame));
    // The end call comes without a frame having begun, and it must not collect one either.
    profiler_end_frame(kProfilerGame);
    EXPECT_EQ(m_Cycle->GetLastCollectedFrameIndex(), 1);
}

// --- editor connection: only authenticated peers command the profiler and read its data ---

class FakeMemoryProvider : public MemorySnapshotProvider
{
public:
    void TakeSnapshot(dynamic_array<uint8_t>& bytes) override { bytes.push_back(0xAB); }
    void GetMemoryOverview(dynamic_array<uint32_t>& words) override { words.push_back(41); }
};

TEST_F(ProfilerFramesTest, UnauthenticatedPeersNeitherCommandNorReadTheProfiler)
{
    FakeMemoryProvider memory;
    // Takes the place of the provider that SetUp installed, so the replies have contents known in
    // advance.
    SetMemorySnapshotProvider(&memory);
    // This word lacks kProfilerEnabled, so taking it would switch the profiler off.
    const uint32_t disable = kProfilerGame;
    const uint32_t enable = kProfilerEnabled | kProfilerGame;

    m_Connection->AddPeer(1, false);
    EXPECT_EQ(GetProfilerEditorPeer(), kNoProfilerPeer);
    m_Connection->ReceiveMessage(kProfilerMessageSetMode, &disable, 4, 1);
    // The mode is still the one from SetUp, so the word from peer 1 had no effect.
    EXPECT_EQ(m_Cycle->GetRequestedMode(), enable);
    m_Connection->ReceiveMessage(kProfilerMessageMemorySnapshot, nullptr, 0, 1);
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationList, nullptr, 0, 1);
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationSetting, &enable, 4, 1);
    EXPECT_TRUE(m_Transport.sent.empty());
    EXPECT_EQ(GetAutoInstrumentMask(), 0u);

    m_Connection->AddPeer(2, true);
    EXPECT_EQ(GetProfilerEditorPeer(), 2u);
    // A newer peer, authenticated or not, does not take over by connecting or by enabling.
    m_Connection->AddPeer(4, true);
    m_Connection->AddPeer(5, false);
    // Peer 5 sends this word and is not authenticated; peer 4 has merely connected.
    m_Connection->ReceiveMessage(kProfilerMessageSetMode, &enable, 4, 5);
    EXPECT_EQ(GetProfilerEditorPeer(), 2u);

    m_Connection->ReceiveMessage(kProfilerMessageMemorySnapshot, nullptr, 0, 2);
    m_Connection->ReceiveMessage(kProfilerMessageMemoryOverview, nullptr, 0, 2);
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationList, nullptr, 0, 2);
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationSetting, &enable, 4, 2);
    // Four messages but three replies: the instrumentation setting is stored without an answer,
    // and its effect is checked through the mask.
    ASSERT_EQ(m_Transport.sent.size(), 3u);
    EXPECT_EQ(m_Transport.sent[0].id, kProfilerMessageMemorySnapshotReply);
    EXPECT_EQ(m_Transport.sent[0].bytes, std::vector<uint8_t>{0xAB});
    EXPECT_EQ(m_Transport.sent[1].id, kProfilerMessageMemoryOverviewReply);
    EXPECT_EQ(m_Transport.sent[2].id, kProfilerMessageInstrumentationReply);
    EXPECT_EQ(GetAutoInstrumentMask(), enable);

    // Three frames are the fewest that get one sent, which gives the loop below a message to
    // check.
    for (int i = 0; i < 3; i++)
        RunFrame();
    for (const RecordingTransport::Message& message : m_Transport.Of(kProfilerMessageFrame))
        EXPECT_EQ(message.peer, 2u);

    // The authenticated editor's mode word is taken; its disable stops the collection.
    m_Connection->ReceiveMessage(kProfilerMessageSetMode, &disable, 4, 2);
    EXPECT_EQ(m_Cycle->GetRequestedMode(), disable);
    // The provider is a local of this test, so the global pointer to it must not outlive it.
    SetMemorySnapshotProvider(nullptr);
}

TEST_F(ProfilerFramesTest, TheInstalledProvidersAnswerTheEditorsMemoryRequests)
{
    m_Connection->AddPeer(3, true);
    ASSERT_EQ(GetProfilerEditorPeer(), 3u);
    const uint32_t mask = 7;
    m_Connection->ReceiveMessage(kProfilerMessageMemorySnapshot, nullptr, 0, 3);
    m_Connection->ReceiveMessage(kProfilerMessageMemoryOverview, nullptr, 0, 3);
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationList, nullptr, 0, 3);
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationSetting, &mask, 4, 3);
    ASSERT_EQ(m_Transport.sent.size(), 3u);
    std::string fault;
    MemoryReportReader::Snapshot snapshot;
    EXPECT_EQ(m_Transport.sent[0].id, kProfilerMessageMemorySnapshotReply);
    EXPECT_TRUE(MemoryReportReader::ReadSnapshot(m_Transport.sent[0].bytes.data(), m_Transport.sent[0].bytes.size(), snapshot, fault)) << fault;
    MemoryReportReader::Overview overview;
    const std::vector<uint32_t> words = Words(m_Transport.sent[1].bytes);
    EXPECT_EQ(m_Transport.sent[1].id, kProfilerMessageMemoryOverviewReply);
    // Words would silently drop a partial word at the end, so the size in bytes has to be compared
    // as well.
    EXPECT_EQ(m_Transport.sent[1].bytes.size(), words.size() * 4);
    EXPECT_TRUE(MemoryReportReader::ReadOverview(words.data(), words.size(), overview, fault)) << fault;
    EXPECT_GE(overview.entries.size(), snapshot.objects.size() + 4);
    // No method has been compiled: the full list ("") has no entries.
    EXPECT_EQ(m_Transport.sent[2].id, kProfilerMessageInstrumentationReply);
    // The empty name takes one zero word, and the last word is the number of entries, also zero.
    EXPECT_EQ(Words(m_Transport.sent[2].bytes), (std::vector<uint32_t>{1, 2, 0, 0}));
    EXPECT_EQ(GetAutoInstrumentMask(), mask);
    for (const RecordingTransport::Message& message : m_Transport.sent)
        EXPECT_EQ(message.peer, 3u);
}

// Method names come bounded by the payload: one without its zero byte ends at the payload's end.
TEST_F(ProfilerFramesTest, CalleeQueriesAreAnsweredToTheEditorOnly)
{
    m_Connection->AddPeer(3, true);
    m_Connection->AddPeer(4, false);
    ASSERT_EQ(GetProfilerEditorPeer(), 3u);
    // Two more characters follow the name but lie outside the size of 5 that is sent. If the reply
    // contained x or y, the handler would have read past the payload.
    const char name[] = {'A', '.', 'B', '(', ')', 'x', 'y'};
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationQuery, name, 5, 4);
    EXPECT_TRUE(m_Transport.sent.empty());
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationQuery, name, 5, 3);
    // Here the zero byte comes before the payload's end. The name stops there and zz is ignored,
    // so the reply equals the previous one.
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationQuery, "A.B()\0zz", 8, 3);
    // A null payload of size 0 counts as the empty name and is still answered.
    m_Connection->ReceiveMessage(kProfilerMessageInstrumentationQuery, nullptr, 0, 3);
    ASSERT_EQ(m_Transport.sent.size(), 3u);
    // 1, 2, "A.B()" in two little-endian words ("A.B(", ")"), no callees; then the empty name.
    const std::vector<uint32_t> named = {1, 2, 0x28422E41u, 0x29u, 0};
    EXPECT_EQ(Words(m_Transport.sent[0].bytes), named);
    EXPECT_EQ(Words(m_Transport.sent[1].bytes), named);
    EXPECT_EQ(Words(m_Transport.sent[2].bytes), (std::vector<uint32_t>{1, 2, 0, 0}));
    for (const RecordingTransport::Message& message : m_Transport.sent)
    {
        EXPECT_EQ(message.id, kProfilerMessageInstrumentationReply);
        EXPECT_EQ(message.peer, 3u);
    }
}

TEST_F(ProfilerFramesTest, AnAuthenticatedEditorThatEnablesBecomesTheEditor)
{
    // The GPU flag makes this word differ from the mode set in SetUp, so the check below can tell
    // that it was taken.
    const uint32_t enable = kProfilerEnabled | kProfilerGame | kProfilerGPU;
    m_Connection->AddPeer(2, true);
    m_Connection->AddPeer(9, true);
    m_Connection->ReceiveMessage(kProfilerMessageSetMode, &enable, 4, 9);
    EXPECT_EQ(GetProfilerEditorPeer(), 9u);
    EXPECT_EQ(m_Cycle->GetRequestedMode(), enable);
    // Peer 2 is still connected but doesn't inherit the role, so the three frames that follow are
    // sent to nobody.
    m_Connection->RemovePeer(9);
    RunFrame();
    RunFrame();
    RunFrame();
    EXPECT_TRUE(m_Transport.Of(kProfilerMessageFrame).empty());
}

// --- the profile log ---

TEST_F(ProfilerFramesTest, TextLogRatesEveryFrameAndBinaryLogStoresRecords)
{
    TempFiles files;
    const TolvaStr path = files.Path("profile.log");
    // Called for its effect on files, as the result is dropped: the binary log is a second file
    // beside the text log.
    files.Path("profile.log.data");
    m_Cycle->SetLogFile(path);
    // Setting the same path again must not open the files a second time, hence the counts of 1.
    m_Cycle->SetLogFile(path);
    EXPECT_EQ(CountLog("Opening profile log at"), 1);
    EXPECT_EQ(CountLog("Opening profile log data at"), 1);
    m_Cycle->SetBinaryLogEnabled(true);

    // Active time decides the rating: 1,000,000 / 16666 is about 60 frames per second, 50000 us
    // give 20 and 200000 us give 5. The last two frames only push the first three out to the log.
    RunFrame(1000, 16666);
    RunFrame(1000, 50000);
    RunFrame(1000, 200000);
    RunFrame(1000, 16666);
    RunFrame(1000, 16666);
    m_Cycle->SetLogFile("");

    std::ifstream text(path.c_str());
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(text, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " -- Frame 1 Framerate: 60.0 [Very Good Framerate]");
    EXPECT_EQ(lines[1], " -- Frame 2 Framerate: 20.0 [Okay Framerate]");
    EXPECT_EQ(lines[2], " -- Frame 3 Framerate: 5.0 [Very Low Framerate]");

    std::ifstream data((path + ".data").c_str(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(data)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> words = Words(bytes);
    size_t records = 0;
    // Each record is a header of four words followed by its payload. The condition keeps the
    // header reads inside the file, and the step of 4 + payloadWords leads to the next header.
    for (size_t at = 0; at + 4 <= words.size(); records++)
    {
        ASSERT_EQ(words[at], 1u);
        ASSERT_EQ(words[at + 1], 0x20140726u);
        // The header gives the payload's size in bytes, while the walk counts in words.
        const uint32_t payloadWords = words[at + 2] / 4;
        EXPECT_EQ(words[at + 3], 1u);
        // Has to hold before the payload is copied, or the iterators would run past the end of
        // words.
        ASSERT_LE(at + 4 + payloadWords, words.size());
        std::vector<uint32_t> payload(words.begin() + at + 4, words.begin() + at + 4 + payloadWords);
        // The payload by itself is a complete serialized frame, the same form that is sent to the
        // editor.
        EXPECT_TRUE(ProfilerFrameReader(payload).Read().valid);
        at += 4 + payloadWords;
    }
    EXPECT_EQ(records, 3u);
}

TEST_F(ProfilerFramesTest, LogThatCannotBeOpenedIsReported)
{
    m_Cycle->SetLogFile("/nonexistent-folder/profile.log");
    EXPECT_EQ(CountLog("Failed to open '/nonexistent-folder/profile.log'"), 1);
    EXPECT_EQ(CountLog("Failed to open '/nonexistent-folder/profile.log.data'"), 1);
    // Three frames bring the first one to the point where it would be logged, which has to work
    // without an open file.
    RunFrame();
    RunFrame();
    RunFrame();
}

// --- other threads: a threaded device replays the profiler commands on its render thread ---

class FakeThreadedDevice : public GfxNullDevice
{
public:
    // The thread starts in the constructor's body, when the mutex, the queue and the flags it uses
    // have all been constructed.
    FakeThreadedDevice() { m_Thread.Run(RenderThread, this); }
    ~FakeThreadedDevice() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Set under the lock, so the render thread can't miss it between testing its wait
            // condition and going to sleep.
            m_Quit = true;
        }
        m_Changed.notify_all();
        // Joins the thread before the members it still uses are destroyed.
        m_Thread.WaitForExit();
    }
    GfxTimerQuery* CreateTimerQuery() override { return nullptr; }
    void DeleteTimerQuery(GfxTimerQuery*) override {}
    void BeginTimerQueries() override {}
    void EndTimerQueries() override {}
    // Only queues the command, keeping the order in which commands arrive; the render thread
    // carries it out later.
    void ProfileControl(GfxProfilerCommand kind, int value) override
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Commands.push_back({kind, value});
        }
        m_Changed.notify_all();
    }
    // Waits until the render thread has replayed every command sent so far.
    bool WaitIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // An empty queue is not enough, because a command leaves it before it has been carried
        // out; m_Busy covers that gap. After ten seconds the wait gives up and returns false, so a
        // stuck thread fails the test instead of hanging it.
        return m_Changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_Commands.empty() && !m_Busy; });
    }

private:
    struct Command
    {
        GfxProfilerCommand kind;
        int value;
    };
    static void* RenderThread(void* data)
    {
        FakeThreadedDevice* device = static_cast<FakeThreadedDevice*>(data);
        // Registers this thread with the profiler, which raises the thread count that the test
        // waits for.
        profiler_initialize_thread("", "Render Thread");
        for (;;)
        {
            Command command;
            {
                std::unique_lock<std::mutex> lock(device->m_Mutex);
                device->m_Changed.wait(lock, [device] { return device->m_Quit || !device->m_Commands.empty(); });
                // The wait ends with an empty queue only when quitting, so commands still queued
                // at shutdown are replayed first.
                if (device->m_Commands.empty())
                    break;
                command = device->m_Commands.front();
                device->m_Commands.pop_front();
                // Set under the same lock as the removal, so WaitIdle never sees an empty queue
                // with the last command unmarked.
                device->m_Busy = true;
            }
            if (command.kind == kGfxProfilerBeginFrame)
                profiler_begin_thread_frame(static_cast<uint32_t>(command.value));
            else if (command.kind == kGfxProfilerEndFrame)
                profiler_hand_in_thread_frame(command.value);
            else
            {
                profiler_set_thread_active(command.value != 0);
                if (command.value != 0)
                {
                    // Sampled after the thread was made active, so each activation leaves one
                    // Render.Work sample.
                    profiler_begin(&kRenderWork);
                    profiler_end();
                }
            }
            {
                std::lock_guard<std::mutex> lock(device->m_Mutex);
                device->m_Busy = false;
            }
            // Wakes WaitIdle, which shares the condition variable with the render thread; hence
            // notify_all here and above.
            device->m_Changed.notify_all();
        }
        // Runs on the render thread itself, matching the registration at its start.
        profiler_cleanup_thread();
        return nullptr;
    }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<Command> m_Commands;
    bool m_Busy = false;
    bool m_Quit = false;
    Thread m_Thread;
};

TEST_F(ProfilerFramesTest, RenderThreadSamplesJoinTheFrameTheyBelongTo)
{
    m_Connection->AddPeer(2, true);
    // Frame objects made while only the main thread was registered are recycled once the render
    // thread has joined: the frame grows its thread array before the render thread copies in.
    for (int i = 0; i < 4; i++)
        RunFrame();
    const size_t sentBefore = m_Transport.Of(kProfilerMessageFrame).size();
    {
        FakeThreadedDevice device;
        SetGfxDevice(&device);
        // Without this wait the first frames could begin before the render thread is registered
        // and would lack its samples.
        ASSERT_TRUE(WaitUntil([] { return GetProfilerPointer()->GetThreadCount() == 2; }));
        for (int i = 0; i < 6; i++)
        {
            RunFrame();
            // Lets the render thread hand in its part before the next frame begins, so the counts
            // below don't depend on timing.
            ASSERT_TRUE(device.WaitIdle());
        }
        // Cleared before the closing brace destroys the device.
        SetGfxDevice(nullptr);
    }
    const std::vector<ReadFrame> frames = SentFrames();
    // Two frames were still waiting when the device was set, so each of the six new frames sends
    // exactly one.
    ASSERT_EQ(frames.size(), sentBefore + 6);
    // The first two frames sent then were collected before the render thread existed.
    int framesWithRenderSamples = 0;
    for (size_t i = sentBefore + 2; i < frames.size(); i++)
    {
        ASSERT_TRUE(frames[i].valid);
        ASSERT_EQ(frames[i].threads.size(), 2u);
        const ReadFrameThread& render = frames[i].threads[1];
        // The fake device samples once each time main-thread sampling resumes.
        bool onlyRenderWork = render.samples.size() >= 2 && render.samples[0].marker.empty();
        for (size_t s = 1; s < render.samples.size(); s++)
            onlyRenderWork = onlyRenderWork && render.samples[s].marker == "Render.Work";
        if (render.threadName == "Render Thread" && onlyRenderWork)
            framesWithRenderSamples++;
    }
    // Six frames were sent with the device present; less the two collected before it, four remain.
    EXPECT_EQ(framesWithRenderSamples, 4);
}
}

namespace
{
// Timer queries whose elapsed times are scripted in the order the queries were made.
class ScriptedTimerQuery : public GfxTimerQuery
{
public:
    explicit ScriptedTimerQuery(int64_t elapsed) : m_Elapsed(elapsed) {}
    void Issue() override {}
    // Answers at once with the scripted value, whatever the argument, so results don't depend on a
    // real GPU.
    int64_t GetElapsed(bool) override { return m_Elapsed; }

private:
    int64_t m_Elapsed;
};

class ScriptedTimerDevice : public GfxNullDevice
{
public:
    GfxTimerQuery* CreateTimerQuery() override
    {
        // The n-th query gets the n-th scripted time, and queries beyond the script get 0.
        const int64_t elapsed = made < times.size() ? times[made] : 0;
        made++;
        return new ScriptedTimerQuery(elapsed);
    }
    void DeleteTimerQuery(GfxTimerQuery* query) override { delete query; }
    void BeginTimerQueries() override { started++; }
    void EndTimerQueries() override { stopped++; }
    void ProfileControl(GfxProfilerCommand, int) override {}

    std::vector<int64_t> times;
    size_t made = 0;
    int started = 0;
    int stopped = 0;
};

TEST_F(ProfilerFramesTest, GPUTimeIsTheTotalOfTheMeasuredTimePoints)
{
    ScriptedTimerDevice device;
    // The first point starts the count; -1 and -2 carry no time.
    device.times = {5000, 2000000, kTimerQueryNotReady, kTimerQueryDisjoint, 1000000};
    SetGfxDevice(&device);
    GetGraphicsCaps().hasTimerQuery = true;
    m_Cycle->SetRequestedMode(kProfilerEnabled | kProfilerGame | kProfilerGPU);
    m_Connection->AddPeer(2, true);

    profiler_begin_frame(kProfilerGame);
    profiler_begin(&kWork);
    for (int i = 0; i < 4; i++)
        gpu_time_sample();
    Advance(1000000);
    profiler_end();
    profiler_end_frame(kProfilerGame);
    // Takes the GPU flag away, so the two frames that push the measured one out start no timer
    // queries and started stays at 1.
    m_Cycle->SetRequestedMode(kProfilerEnabled | kProfilerGame);
    RunFrame();
    RunFrame();

    const std::vector<ReadFrame> frames = SentFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(device.started, 1);
    EXPECT_EQ(device.stopped, 1);
    // The scripted times are nanoseconds: 2,000,000 and 1,000,000 give 2000 + 1000 = 3000 us. The
    // first point's 5000 and the two negative results add nothing.
    EXPECT_EQ(frames[0].gpuTimeUS, 3000);
    EXPECT_EQ(frames[0].threads[0].gpuElapsedUS, (std::vector<int32_t>{0, 2000, -1, -1, 1000}));

    // The device is a local, so the profiler is taken down while the device is still set. It is
    // then initialized again without it, because TearDown needs a working profiler, and m_Cycle is
    // fetched anew since the old cycle went with the old profiler.
    profiler_cleanup_frames();
    profiler_cleanup();
    SetGfxDevice(nullptr);
    GetGraphicsCaps().hasTimerQuery = false;
    profiler_initialize();
    m_Cycle = GetProfilerFrameCycle();
}
}
