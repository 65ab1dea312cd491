/*
 * Checks the simulator's delay formula, loss, timing, order and size limit with seeded generators,
 * so that results repeat. The clock is a plain number passed in, and nothing sleeps. Tests that
 * follow datagrams through the wheel call Delay first and then RunOutgoing, which records when
 * each one leaves.
 */
#include "Runtime/Transport/QNETNetworkSimulator.h"

#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Math/Random/Rand.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cmath>
#include <vector>

namespace
{
class TransportSimulatorTest : public LogCapture
{
protected:
    TransportSimulatorTest() { m_Address.sin_family = AF_INET; m_Address.sin_port = htons(9); m_Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK); }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&m_Address); }

    struct Released { QNETTime time; uint8_t first; };
    // Runs the outgoing wheel ms by ms and notes when each datagram leaves.
    static std::vector<Released> RunOutgoing(QNETNetworkSimulator& simulator, QNETTime from, QNETTime to)
    {
        std::vector<Released> out;
        // Steps of one ms make the recorded time the first at which the datagram can leave. The
        // data pointer leads into a pooled packet that is reused after the callback, so the first
        // byte is copied.
        for (QNETTime now = from; now <= to; ++now)
            simulator.ReleaseOutgoing(now, [&](QNETSimulatedKind, const uint8_t* data, size_t, const sockaddr*, unsigned) { out.push_back({now, data[0]}); });
        return out;
    }
    sockaddr_in m_Address{};
};

// Recomputes each draw from a second generator with the same seed; the two stay in step only while
// DrawDelay takes exactly one number per call.
TEST_F(TransportSimulatorTest, DelayDrawIsExponentialAboveTheMinimumCappedAtTheMaximum)
{
    Rand rand(77), reference(77);
    QNETNetworkSimulator simulator(10, 1000, 1500, 0, rand);
    for (int i = 0; i < 200; ++i)
    {
        const double u = double(reference.Get()) / 4294967295.0;
        const double expected = std::min(1000.0, std::round(20.0 - std::log(1.0 - u) * (120.0 - 20.0)));
        EXPECT_EQ(uint32_t(expected), simulator.DrawDelay(20, 120)) << i;
    }
}

// A draw is always below 100, so a loss of 100 drops every datagram in both directions. Delay
// still returns true, since a dropped datagram counts as taken.
TEST_F(TransportSimulatorTest, FullLossDeliversNothing)
{
    Rand rand(5);
    QNETNetworkSimulator simulator(10, 500, 1500, 0, rand);
    ConnectionSimulatorConfig config(20, 40, 20, 40, 100.0f);
    const uint8_t datagram[8] = {1};
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_TRUE(simulator.Delay(kSimulatedOutgoing, config, datagram, sizeof(datagram), Address(), sizeof(m_Address), 0));
        EXPECT_TRUE(simulator.Delay(kSimulatedUserPacket, config, datagram, sizeof(datagram), Address(), sizeof(m_Address), 0));
    }
    // Covers the incoming wheels too, which RunOutgoing does not turn.
    EXPECT_EQ(0u, simulator.GetDelayedCount());
    EXPECT_TRUE(RunOutgoing(simulator, 0, 600).empty());
}

// With the average equal to the minimum the spread is 0, so the logarithm drops out and the delay
// is 50 for any u below 1.
TEST_F(TransportSimulatorTest, EqualMinimumAndAverageDelayExactlyByTheMinimum)
{
    Rand rand(9);
    QNETNetworkSimulator simulator(10, 500, 1500, 0, rand);
    ConnectionSimulatorConfig config(50, 50, 50, 50, 0.0f);
    // Sent at 100 (mid-tick: the wheel has turned through 90 by then).
    simulator.ReleaseOutgoing(100, [](QNETSimulatedKind, const uint8_t*, size_t, const sockaddr*, unsigned) {});
    const uint8_t datagram[4] = {42};
    ASSERT_TRUE(simulator.Delay(kSimulatedOutgoing, config, datagram, sizeof(datagram), Address(), sizeof(m_Address), 100));
    const std::vector<Released> out = RunOutgoing(simulator, 101, 400);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(42, out[0].first);
    EXPECT_EQ(151u, out[0].time);   // five ticks on: the slot of tick 150 runs once 150 has passed
}

// One datagram per ms, a 10 ms minimum and widely spread delays: without the release time kept by
// Delay, a later short draw could leave first.
TEST_F(TransportSimulatorTest, LaterPacketsNeverOvertakeEarlierOnes)
{
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        Rand rand(seed);
        QNETNetworkSimulator simulator(10, 2000, 1500, 0, rand);
        ConnectionSimulatorConfig config(10, 400, 10, 400, 0.0f);
        // Doubles as the payload, so the datagram released at position i must carry the byte i.
        uint8_t sent = 0;
        for (QNETTime now = 0; now < 50; ++now)
        {
            const uint8_t datagram[1] = {sent};
            if (simulator.Delay(kSimulatedOutgoing, config, datagram, 1, Address(), sizeof(m_Address), now))
                ++sent;
            else
                ADD_FAILURE() << "a delay below one tick";
        }
        const std::vector<Released> out = RunOutgoing(simulator, 0, 4000);
        ASSERT_EQ(size_t(sent), out.size()) << seed;
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(i, out[i].first) << seed;
    }
}

TEST_F(TransportSimulatorTest, SameSeedSameFate)
{
    auto fate = [&](uint32_t seed) {
        Rand rand(seed);
        QNETNetworkSimulator simulator(10, 1000, 1500, 0, rand);
        ConnectionSimulatorConfig config(20, 200, 20, 200, 30.0f);
        std::vector<int> taken;
        for (QNETTime now = 0; now < 100; ++now)
        {
            const uint8_t datagram[1] = {uint8_t(now)};
            // The result can be ignored: a minimum of 20 is two ticks, so each datagram is either
            // dropped or stored.
            simulator.Delay(kSimulatedOutgoing, config, datagram, 1, Address(), sizeof(m_Address), now);
        }
        // Packs time and payload into one int; the payload stays below 100, so the two cannot mix.
        for (const Released& r : RunOutgoing(simulator, 0, 2000))
            taken.push_back(int(r.time) * 256 + r.first);
        return taken;
    };
    const std::vector<int> first = fate(3);
    EXPECT_EQ(first, fate(3));
    EXPECT_NE(first, fate(4));
    EXPECT_GT(first.size(), 40u);   // about 70 of 100 survive a 30% loss
    EXPECT_LT(first.size(), 95u);
}

// One byte over the limit is enough: Delay logs the error and returns before it makes any random
// draw.
TEST_F(TransportSimulatorTest, OversizedDatagramGoesAtOnce)
{
    Rand rand(1);
    QNETNetworkSimulator simulator(10, 500, 100, 0, rand);
    ConnectionSimulatorConfig config(50, 50, 50, 50, 0.0f);
    std::vector<uint8_t> datagram(101);
    EXPECT_FALSE(simulator.Delay(kSimulatedOutgoing, config, datagram.data(), datagram.size(), Address(), sizeof(m_Address), 0));
    EXPECT_EQ(std::vector<std::string>({"packet length to big; packet length {101}, max length {100}"}), Errors());
}
} // namespace
