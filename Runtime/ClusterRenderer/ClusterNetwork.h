#pragma once

// The two ends of a cluster's private transport: a transport manager of their own (reactor
// awake every millisecond) with one host of three reliable channels. Channel 0 carries the
// master's start message "S", channel 1 the slaves' acknowledgement (one byte, 1), channel 2 the
// frame state. Every wait polls the host on the calling (main) thread; a message longer than
// the end's buffer grows it, so none holds back the events behind it; transport errors are
// logged as "<what failed> QNET Error code: <code>" and the wait goes on.

#include "Runtime/ClusterRenderer/ClusterAddress.h"
#include "Runtime/Transport/QNETManager.h"

#include <cstdint>
#include <vector>

enum ClusterChannel : uint8_t
{
    kClusterStartChannel = 0,
    kClusterAckChannel = 1,
    kClusterFrameChannel = 2,
};

// The host configuration of both ends: the three channels, a 100-second disconnect time-out and
// a 1-millisecond update, for that many connections.
HostTopology MakeClusterTopology(int connections);

class ClusterNetworkMaster
{
public:
    // Listens on the address for up to slaveCount slaves; host id -1 ("Master : Failed to open
    // socket." logged) when the host cannot be opened.
    ClusterNetworkMaster(const ClusterAddress& address, int slaveCount);

    bool     IsOpen() const                 { return m_HostId >= 0; }
    uint16_t GetPort() const                { return m_Manager.GetHostPort(m_HostId); }
    size_t   GetSubscriberCount() const     { return m_Subscribers.size(); }

    // Blocks until count slaves have connected; a disconnection ends the wait at once.
    void     WaitForSubscribers(size_t count);
    void     SendStart();
    void     Publish(const std::vector<uint8_t>& state);
    // Blocks until every subscriber has acknowledged; a disconnected slave is dropped at once,
    // and after timeoutMs every slave that has not acknowledged.
    void     ReadAcknowledgements(int timeoutMs);

private:
    void     SendToSubscribers(ClusterChannel channel, const void* data, int size, const char* failure);

    QNETManager m_Manager;
    int         m_HostId;
    std::vector<uint8_t> m_Buffer;          // grows to the longest message a slave sent
    std::vector<uint16_t> m_Subscribers;    // connection ids
};

class ClusterNetworkSlave
{
public:
    // Binds the local address; host id -1 ("Slave : Failed to open socket." logged) when the host
    // cannot be opened or the master's address is not valid.
    ClusterNetworkSlave(const std::string& masterAddress, const ClusterAddress& localAddress);

    bool     IsOpen() const                 { return m_HostId >= 0; }

    // Connects and blocks until the master's start arrives; a refused or lost connection is made
    // again.
    void     WaitForStart();
    // Blocks until a frame state arrives (true, the state in the buffer) or, after timeoutMs or a
    // disconnection, gives up (false). A state longer than the buffer grows it.
    bool     ReceiveFrame(int timeoutMs);
    const uint8_t* GetFrameData() const     { return m_Buffer.data(); }
    size_t   GetFrameSize() const           { return m_FrameSize; }
    void     SendAcknowledgement();
    void     Disconnect();

private:
    void     Connect();

    QNETManager m_Manager;
    char        m_MasterAddress[128];       // as given, at most 127 characters
    ClusterAddress m_Master;
    std::vector<uint8_t> m_Buffer;          // starts at 64 bytes
    size_t      m_FrameSize;
    uint16_t    m_ConnectionId;
    int         m_HostId;
};
