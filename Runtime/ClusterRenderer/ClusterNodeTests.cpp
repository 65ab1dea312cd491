/*
 * Runs real master and slave nodes against each other over the loopback address, with
 * NumberedFrames standing in for the frame state on both sides. Because a master's and a slave's
 * Step block on one another, the master steps on a second thread whenever both take part, and
 * results are checked after the join. The cases cover ordered delivery, time-outs on either side,
 * an oversized message and nodes that never open.
 */
#include "Runtime/ClusterRenderer/ClusterFrameState.h"
#include "Runtime/ClusterRenderer/ClusterNode.h"
#include "Runtime/Logging/LogCapture.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Frame states of given sizes, each byte the frame's number; the slave side keeps what it applied.
class NumberedFrames : public ClusterFrameState
{
public:
    explicit NumberedFrames(std::vector<size_t> sizes = {}) : m_Sizes(std::move(sizes)) {}

    void Write(std::vector<uint8_t>& state) override
    {
        // Sizes beyond the given list fall back to 1, so a default-constructed object writes
        // one-byte states. With sizes 10, 200, 3000, 1 the third call writes 3000 bytes of value
        // 3.
        const size_t size = m_Written < m_Sizes.size() ? m_Sizes[m_Written] : 1;
        state.assign(size, uint8_t(m_Written + 1));
        ++m_Written;
    }
    bool Apply(const uint8_t* data, size_t size) override
    {
        // The bytes are copied because data points into the slave's receive buffer, which the next
        // frame overwrites.
        m_Applied.emplace_back(data, data + size);
        return true;
    }
    void RunAlone() override { ++m_RunAloneCalls; }

    std::vector<std::vector<uint8_t>> m_Applied;
    int m_RunAloneCalls = 0;

private:
    std::vector<size_t> m_Sizes;
    size_t m_Written = 0;
};

class ClusterNodeTest : public LogCapture
{
protected:
    static ClusterAddress Loopback()
    {
        ClusterAddress address;
        address.ip = "127.0.0.1";
        // Port 0 lets the system pick a free port, so tests do not collide. AddressOf reads the
        // chosen one back, which is why each master is built before its slave.
        address.port = 0;
        return address;
    }
    static std::string AddressOf(const ClusterMasterNode& master)
    {
        return "127.0.0.1:" + std::to_string(master.GetNetwork().GetPort());
    }
    static size_t LoggedContaining(LogType type, const char* text)
    {
        // The master's thread may be logging too, so the list is read under its lock.
        std::lock_guard<std::mutex> lock(s_Mutex);
        size_t count = 0;
        for (const Callback& callback : s_Callbacks)
            count += callback.type == type && callback.message.find(text) != TolvaStr::npos;
        return count;
    }
};

TEST_F(ClusterNodeTest, TheSlaveAppliesEveryFrameTheMasterPublishesInOrder)
{
    // The second state is longer than the slave's first buffer of 64 bytes, the third longer than
    // a packet: each arrives whole.
    NumberedFrames published({10, 200, 3000, 1});
    NumberedFrames received;
    // Ten seconds on both sides keeps a slow machine from turning a delay into a dropped slave.
    ClusterMasterNode master(Loopback(), 1, 10000, published);
    ASSERT_TRUE(master.GetNetwork().IsOpen());
    ClusterSlaveNode slave(3, AddressOf(master), Loopback(), 10000, received);
    EXPECT_EQ(master.GetNodeIndex(), -1);
    EXPECT_EQ(slave.GetNodeIndex(), 3);

    // The first master step waits for the slave's connection and the slave's first step waits for
    // the start, so on a single thread neither would return.
    std::thread masterFrames([&] {
        for (int frame = 0; frame < 4; ++frame)
            master.Step();
    });
    for (int frame = 0; frame < 4; ++frame)
        slave.Step();
    masterFrames.join();

    ASSERT_EQ(received.m_Applied.size(), 4u);
    const size_t sizes[] = {10, 200, 3000, 1};
    for (size_t frame = 0; frame < 4; ++frame)
        EXPECT_EQ(received.m_Applied[frame], std::vector<uint8_t>(sizes[frame], uint8_t(frame + 1))) << "frame " << frame;
    EXPECT_FALSE(slave.IsDisconnected());
    EXPECT_FALSE(master.IsDisconnected());
    EXPECT_EQ(received.m_RunAloneCalls, 0);
    EXPECT_EQ(master.GetNetwork().GetSubscriberCount(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ClusterNodeTest, ASlaveWithoutFramesPastItsTimeoutRunsOnItsOwnForGood)
{
    NumberedFrames published;
    NumberedFrames received;
    ClusterMasterNode master(Loopback(), 1, 10000, published);
    ClusterSlaveNode slave(1, AddressOf(master), Loopback(), 100, received);

    std::thread masterFrame([&] { master.Step(); });
    slave.Step();
    masterFrame.join();
    ASSERT_EQ(received.m_Applied.size(), 1u);

    // The master runs no further frame: the slave gives up on the next one, and after that no
    // longer waits or applies anything.
    EXPECT_EQ(received.m_RunAloneCalls, 0);
    slave.Step();
    EXPECT_TRUE(slave.IsDisconnected());
    EXPECT_EQ(received.m_RunAloneCalls, 1);
    EXPECT_EQ(LoggedContaining(LogType_Warning, "no frame from the master within 100 ms"), 1u);
    // m_Disconnected makes this step return before it polls, so neither the warning nor RunAlone
    // is repeated.
    slave.Step();
    EXPECT_EQ(received.m_Applied.size(), 1u);
    EXPECT_EQ(received.m_RunAloneCalls, 1);
    EXPECT_EQ(LoggedContaining(LogType_Warning, "no frame from the master"), 1u);
}

TEST_F(ClusterNodeTest, TheMasterDropsASlaveThatStopsAcknowledging)
{
    NumberedFrames published;
    NumberedFrames received;
    ClusterMasterNode master(Loopback(), 1, 100, published);
    ClusterSlaveNode slave(1, AddressOf(master), Loopback(), 10000, received);

    std::thread masterFrame([&] { master.Step(); });
    slave.Step();
    masterFrame.join();
    ASSERT_EQ(master.GetNetwork().GetSubscriberCount(), 1u);

    // The slave runs no further frame: the master's next frame waits out its time-out and goes on
    // without it; the frame after does not wait for it at all.
    master.Step();
    // The slave object is still alive and connected here, so it is the missed 100 ms limit, not a
    // disconnection, that empties the list.
    EXPECT_EQ(master.GetNetwork().GetSubscriberCount(), 0u);
    // With no subscribers left, publishing sends nothing and the wait for acknowledgements ends
    // without a poll.
    master.Step();
    EXPECT_EQ(master.GetNetwork().GetSubscriberCount(), 0u);
}

TEST_F(ClusterNodeTest, ALongMessageFromASlaveDoesNotHoldBackItsAcknowledgement)
{
    NumberedFrames published;
    ClusterMasterNode master(Loopback(), 1, 2000, published);
    std::thread masterFrames([&] {
        master.Step();
        master.Step();
    });

    // A slave written against the transport alone: before acknowledging each frame it sends a
    // message longer than anything the master expects.
    GlobalConfig global;
    global.m_ThreadAwakeTimeout = 1;
    QNETManager peer(global);
    // The peer uses the same topology as the nodes, so its channel ids mean the same to the
    // master.
    const HostTopology topology = MakeClusterTopology(1);
    const int host = peer.AddHost(&topology, 0, "127.0.0.1", 0, 0);
    uint8_t error = kOk;
    const uint16_t connection = peer.Connect(host, "127.0.0.1", master.GetNetwork().GetPort(), 0, error);
    ASSERT_EQ(error, kOk);
    // 100 bytes exceed the master's first buffer of 64, so Poll grows it to 110 and reads again.
    // IsMessage then rejects the message for its size, and the real acknowledgement can follow.
    const std::vector<uint8_t> junk(100, 7);
    const uint8_t ack = 1;
    std::vector<uint8_t> buffer(4096);
    int frames = 0;
    // Bounds the peer's loop, so lost frames show up as a wrong count below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (frames < 2 && std::chrono::steady_clock::now() < deadline)
    {
        const QNETManagerEvent event = peer.ReceiveFromHost(host, buffer.data(), int(buffer.size()));
        // The connection event and the start message fall through unused; only frames are counted
        // and answered.
        if (event.type == kDataEvent && event.channelId == kClusterFrameChannel)
        {
            ++frames;
            EXPECT_TRUE(peer.Send(host, connection, kClusterAckChannel, junk.data(), int(junk.size()), error));
            EXPECT_TRUE(peer.Send(host, connection, kClusterAckChannel, &ack, 1, error));
        }
        else if (event.type == kNothing)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    masterFrames.join();
    EXPECT_EQ(frames, 2);
    // Had the long message blocked the queue, the master would have dropped this peer after its
    // 2000 ms.
    EXPECT_EQ(master.GetNetwork().GetSubscriberCount(), 1u);
}

TEST_F(ClusterNodeTest, AMasterThatCannotListenNeverWaits)
{
    // An address of no local interface (a documentation range): binding it fails, nothing is sent.
    NumberedFrames published;
    ClusterAddress foreign;
    foreign.ip = "203.0.113.1";
    ClusterMasterNode master(foreign, 1, 100, published);
    EXPECT_FALSE(master.GetNetwork().IsOpen());
    // Returns at the IsOpen check. Past it, WaitForSubscribers would block for a slave that cannot
    // come.
    master.Step();
    EXPECT_EQ(LoggedContaining(LogType_Error, "Master : Failed to open socket."), 1u);
}

TEST_F(ClusterNodeTest, ASlaveWithoutAValidMasterAddressStartsDisconnected)
{
    NumberedFrames received;
    // The master address lacks a port, so parsing fails and no host is opened. The constructor
    // turns that into m_Disconnected, and the step below returns without trying to connect.
    ClusterSlaveNode slave(1, "127.0.0.1", Loopback(), 100, received);
    EXPECT_TRUE(slave.IsDisconnected());
    slave.Step();
    EXPECT_TRUE(received.m_Applied.empty());
    EXPECT_EQ(LoggedContaining(LogType_Error, "Invalid IP format"), 1u);
    EXPECT_EQ(LoggedContaining(LogType_Error, "Slave : Failed to open socket."), 1u);
}
}
