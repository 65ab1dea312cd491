#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/TestFixtures/ClientDeviceTestSupport.h"
#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TimerQueryTest : public ClientDeviceFixture
{
protected:

    // A client over a recording device with timer queries; the device's log starts empty.
    GfxClientDevice* MakeClient(uint32_t flags, const char* capsProfile = "glcore45")
    {
        m_Device = TOLVA_NEW(RecordingGfxDevice, kMemGfxDevice)(capsProfile);
        m_Device->RecordTimerQueries();
        GfxClientDevice* client = CreateGfxClientDeviceWithRealDevice(m_Device, flags);
        m_Device->calls.clear();
        return client;
    }
    std::vector<std::string> DeviceCalls(GfxClientDevice& client) { return CallsWhenFinished(client, *m_Device); }

    RecordingGfxDevice* m_Device = nullptr;
};
} // namespace

// A query measured and read with and without a render thread: the real query sees the same
// calls, and a result once resolved is answered without asking the device again.
TEST_F(TimerQueryTest, AMeasurementReachesTheRealQueryWithAndWithoutARenderThread)
{
    const std::vector<std::string> expected = {"CreateTimerQuery() = #1", "Issue(#1)", "GetElapsed(#1, 1)", "DeleteTimerQuery(#1)"};
    for (uint32_t flags : {uint32_t(kGfxCreateThreaded), uint32_t(0)})
    {
        GfxClientDevice* client = MakeClient(flags);
        GfxTimerQuery* query = client->CreateTimerQuery();
        ASSERT_NE(nullptr, query);
        query->Issue();
        EXPECT_EQ(1000, query->GetElapsed(true)) << flags;
        if (flags != 0)
        {
            EXPECT_EQ(1000, query->GetElapsed(false));
        }
        client->DeleteTimerQuery(query);
        EXPECT_EQ(expected, DeviceCalls(*client)) << flags;
        TOLVA_DELETE(client, kMemGfxDevice);
    }
}

TEST_F(TimerQueryTest, APendingResultIsNotWaitedForUnlessAsked)
{
    GfxClientDevice* client = MakeClient(kGfxCreateThreaded);
    GfxTimerQuery* query = client->CreateTimerQuery();
    query->Issue();
    EXPECT_EQ(kTimerQueryNotReady, query->GetElapsed(false));
    EXPECT_EQ(kTimerQueryNotReady, query->GetElapsed(false));
    EXPECT_EQ(1000, query->GetElapsed(true));
    client->DeleteTimerQuery(query);
    TOLVA_DELETE(client, kMemGfxDevice);
}

// Results resolve in the order the measurements were issued: waiting for the second resolves
// the first before it, and the first then answers from its record.
TEST_F(TimerQueryTest, WaitingForALaterQueryResolvesTheEarlierOnesFirst)
{
    GfxClientDevice* client = MakeClient(kGfxCreateThreaded);
    GfxTimerQuery* first = client->CreateTimerQuery();
    GfxTimerQuery* second = client->CreateTimerQuery();
    first->Issue();
    second->Issue();
    EXPECT_EQ(2000, second->GetElapsed(true));
    EXPECT_EQ(1000, first->GetElapsed(false));
    EXPECT_EQ((std::vector<std::string>{"CreateTimerQuery() = #1", "CreateTimerQuery() = #2", "Issue(#1)", "Issue(#2)",
                                        "GetElapsed(#1, 1)", "GetElapsed(#2, 1)"}),
              DeviceCalls(*client));
    client->DeleteTimerQuery(first);
    client->DeleteTimerQuery(second);
    TOLVA_DELETE(client, kMemGfxDevice);
}

// A query deleted while its measurement is pending leaves the render thread's queue with it:
// later resolving never asks the deleted query.
TEST_F(TimerQueryTest, AQueryDeletedWhilePendingIsTakenOutOfTheQueue)
{
    GfxClientDevice* client = MakeClient(kGfxCreateThreaded);
    GfxTimerQuery* deleted = client->CreateTimerQuery();
    GfxTimerQuery* kept = client->CreateTimerQuery();
    deleted->Issue();
    kept->Issue();
    client->DeleteTimerQuery(deleted);
    EXPECT_EQ(2000, kept->GetElapsed(true));
    EXPECT_EQ((std::vector<std::string>{"CreateTimerQuery() = #1", "CreateTimerQuery() = #2", "Issue(#1)", "Issue(#2)",
                                        "DeleteTimerQuery(#1)", "GetElapsed(#2, 1)"}),
              DeviceCalls(*client));
    client->DeleteTimerQuery(kept);
    TOLVA_DELETE(client, kMemGfxDevice);
}

// The start of a frame's queries resolves every result already there, without waiting.
TEST_F(TimerQueryTest, BeginningTheQueriesResolvesTheReadyResults)
{
    GfxClientDevice* client = MakeClient(kGfxCreateThreaded);
    GfxTimerQuery* query = client->CreateTimerQuery();
    query->Issue();
    m_Device->SetTimerQueriesReady(true);
    client->BeginTimerQueries();
    EXPECT_EQ((std::vector<std::string>{"CreateTimerQuery() = #1", "Issue(#1)", "BeginTimerQueries()", "GetElapsed(#1, 0)"}),
              DeviceCalls(*client));
    EXPECT_EQ(1000, query->GetElapsed(false));
    EXPECT_EQ(4u, DeviceCalls(*client).size());   // answered from the record
    client->DeleteTimerQuery(query);
    TOLVA_DELETE(client, kMemGfxDevice);
}

TEST_F(TimerQueryTest, NoQueryWithoutTimerQueryCapability)
{
    GfxClientDevice* client = MakeClient(kGfxCreateThreaded, "null");
    EXPECT_EQ(nullptr, client->CreateTimerQuery());
    TOLVA_DELETE(client, kMemGfxDevice);
}
