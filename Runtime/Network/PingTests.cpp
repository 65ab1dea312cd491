#include "Runtime/Network/Ping.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// Answers with a fixed time (or none) and keeps what it was asked.
class FakeEcho : public IcmpEcho
{
public:
    explicit FakeEcho(int answer) : m_Answer(answer) {}
    int Echo(uint32_t address, const uint8_t* payload, size_t size, int timeoutMs) override
    {
        m_Address = address;
        m_Payload.assign(payload, payload + size);
        m_TimeoutMs = timeoutMs;
        return m_Answer;
    }

    int m_Answer;
    uint32_t m_Address = 0;
    std::vector<uint8_t> m_Payload;
    int m_TimeoutMs = 0;
};

class PingTest : public LogCapture
{
protected:
    void TearDown() override
    {
        SetIcmpEcho(nullptr);
        LogCapture::TearDown();
    }
};

TEST_F(PingTest, AReplySetsDoneAndTheRoundTrip)
{
    FakeEcho echo(12);
    SetIcmpEcho(&echo);
    Ping* ping = new Ping("192.0.2.33");
    ping->Retain();                             // the thread's reference
    std::thread worker([ping] { RunPing(*ping); });
    worker.join();
    EXPECT_TRUE(ping->GetIsDone());
    EXPECT_EQ(ping->GetTime(), 12);
    EXPECT_EQ(echo.m_Address, inet_addr("192.0.2.33"));
    EXPECT_EQ(echo.m_Payload, std::vector<uint8_t>(56, 'X'));
    EXPECT_EQ(echo.m_TimeoutMs, 1000);
    ping->Release();
}

TEST_F(PingTest, NoReplyLeavesTheTimeUnsetAndSaysSo)
{
    struct Case
    {
        int answer;
        const char* line;
    };
    const Case cases[] = {
        {-1, "Ping: Error performing ICMP transmission. Possibly because of a timeout"},
        {-2, "Ping: Error creating icmp handle"},
    };
    for (const Case& test : cases)
    {
        FakeEcho echo(test.answer);
        SetIcmpEcho(&echo);
        Ping* ping = new Ping("192.0.2.33");
        ping->Retain();
        RunPing(*ping);
        EXPECT_FALSE(ping->GetIsDone());
        EXPECT_EQ(ping->GetTime(), -1);
        EXPECT_EQ(ConsoleLinesContaining(test.line), 1u);
        ping->Release();
        s_Console.clear();
    }
}

TEST_F(PingTest, LoopbackAnswersTheSystemsEcho)
{
    Ping* ping = new Ping("127.0.0.1");
    ping->Retain();
    RunPing(*ping);
    ASSERT_EQ(ConsoleLinesContaining("Ping: Error creating icmp handle"), 0u) << "no ICMP socket on this machine";
    EXPECT_TRUE(ping->GetIsDone());
    EXPECT_GE(ping->GetTime(), 0);
    ping->Release();
}
}
