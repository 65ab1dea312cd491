/*
 * Checks which slot the timing wheel picks for a delay, what happens to an entry armed twice, and
 * when and in which order due entries run. FindSlot exposes the placement, Recorder collects the
 * handler calls with their times, and LogCapture supplies the logged errors. Time is passed in as
 * plain numbers, so no test waits for a clock.
 */
#include "Runtime/Transport/QNETTimer.h"

#include "Runtime/Logging/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Owners must be zero-terminated strings here, because Name turns them straight into the recorded
// text.
class Recorder : public QNETTimerHandler
{
public:
    std::vector<std::string> calls;
    std::vector<QNETTime> times;
    void OnConnectDue(void* owner, QNETTime now) override    { calls.push_back("connect " + Name(owner)); times.push_back(now); }
    void OnPingDue(void* owner, QNETTime now) override       { calls.push_back("ping " + Name(owner)); times.push_back(now); }
    void OnRetransmitDue(void* owner, QNETTime now) override { calls.push_back("resend " + Name(owner)); times.push_back(now); }
    static std::string Name(void* owner) { return static_cast<const char*>(owner); }
};

class TransportTimerTest : public LogCapture {};

TEST_F(TransportTimerTest, DelaysPastTheSpanGoToTheFarthestSlot)
{
    struct Case { uint32_t delay; int slot; bool fitted; };
    // Tick 10, span 2000: 201 slots.
    for (const Case& c : {Case{2009, 200, true}, Case{2010, 200, false}, Case{5, 1, true}, Case{0, 1, true}, Case{25, 2, true}})
    {
        s_Callbacks.clear();
        // A new timer for each case starts at slot 0, so the slot index equals the number of
        // ticks.
        QNETTimer timer(10, 2000, 0);
        ASSERT_EQ(201u, timer.GetSlotCount());
        QNETTimerNode node;
        EXPECT_EQ(c.fitted, timer.AddPing(node, c.delay, 4)) << c.delay;
        EXPECT_EQ(c.slot, timer.FindSlot(node)) << c.delay;
        const std::vector<std::string> errors = Errors();
        if (c.fitted)
            EXPECT_TRUE(errors.empty());
        else
            EXPECT_EQ(std::vector<std::string>({"Requested timeout for ping is to big: {2010}"}), errors);
    }
}

TEST_F(TransportTimerTest, ArmingALinkedEntryKeepsTheFirstDeadline)
{
    QNETTimer timer(10, 1000, 0);
    QNETTimerNode node;
    node.owner = const_cast<char*>("a");
    EXPECT_TRUE(timer.AddPing(node, 30, 7));
    EXPECT_FALSE(timer.AddPing(node, 500, 7));
    EXPECT_EQ(std::vector<std::string>({"AddPing: Connection {7} has already in the list"}), Errors());
    // Still slot 3, from the first delay of 30; the refused 500 changed nothing.
    EXPECT_EQ(3, timer.FindSlot(node));
    // A node can be in one list only, so arming it for another kind is refused as well.
    EXPECT_FALSE(timer.AddConnection(node, 10, 7));
    EXPECT_FALSE(timer.AddRetransmission(node, 10));
    EXPECT_EQ(3u, Errors().size());
}

TEST_F(TransportTimerTest, DueSlotsRunConnectThenPingThenResendAndMayReArm)
{
    QNETTimer timer(10, 100, 0);
    QNETTimerNode connect, ping, resend;
    connect.owner = const_cast<char*>("c");
    ping.owner = const_cast<char*>("p");
    resend.owner = const_cast<char*>("r");
    // Armed in the reverse of the expected order, so the result shows that the kind decides and
    // not the order of arming.
    timer.AddRetransmission(resend, 20);
    timer.AddPing(ping, 20, 1);
    timer.AddConnection(connect, 20, 1);
    Recorder recorder;
    timer.Process(20, recorder);        // ticks at 0 and 10 pass: slots 0 and 1
    EXPECT_TRUE(recorder.calls.empty());
    timer.Process(21, recorder);        // tick 20: slot 2
    EXPECT_EQ(std::vector<std::string>({"connect c", "ping p", "resend r"}), recorder.calls);
    EXPECT_FALSE(ping.IsLinked());

    // An entry re-armed from its handler into the farthest slot waits a whole turn.
    struct ReArm : Recorder
    {
        QNETTimer* timer;
        QNETTimerNode* node;
        // The wheel has 11 slots. Slot 4 runs first, the index is then 5, and 10 ticks on is slot
        // 4 again, which next runs a whole turn later.
        void OnPingDue(void* owner, QNETTime now) override { Recorder::OnPingDue(owner, now); timer->AddPing(*node, 100, 1); }
    } rearm;
    rearm.timer = &timer;
    rearm.node = &ping;
    timer.AddPing(ping, 10, 1);
    // Steps of 1 ms make each recorded time the first moment at which the entry was due.
    for (QNETTime now = 22; now <= 600; ++now)
        timer.Process(now, rearm);
    // Ticks at 30, 40, ...: the slot 10 ms ahead of 21 runs once 40 has passed; the index has
    // moved past the running slot when a handler re-arms, so each 100 ms re-arm runs 110 ms on.
    EXPECT_EQ(std::vector<QNETTime>({41, 151, 261, 371, 481, 591}), rearm.times);
}
} // namespace
