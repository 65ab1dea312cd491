#pragma once

// One node of a display cluster. Every frame the master publishes its frame state to its
// slaves and waits for each one's acknowledgement; every slave blocks until it has the state,
// acknowledges it and applies it before it runs its frame. Main thread only (the frame hook).

#include "Runtime/ClusterRenderer/ClusterNetwork.h"

#include <memory>
#include <string>

class ClusterFrameState;

class ClusterNode
{
public:
    virtual ~ClusterNode() {}
    virtual void Step() = 0;                    // the frame's exchange
    virtual bool IsDisconnected() const = 0;

    bool IsMaster() const                       { return m_IsMaster; }
    int  GetNodeIndex() const                   { return m_NodeIndex; }
    void SetNodeIndex(int index)                { m_NodeIndex = index; }

protected:
    ClusterNode(bool isMaster, int nodeIndex) : m_IsMaster(isMaster), m_NodeIndex(nodeIndex) {}

private:
    bool m_IsMaster;
    int  m_NodeIndex;                           // -1 for the master
};

class ClusterMasterNode : public ClusterNode
{
public:
    static const int kDefaultAckTimeoutMs = 1000;

    // frame: the state it publishes; not owned.
    ClusterMasterNode(const ClusterAddress& address, int slaveCount, int ackTimeoutMs, ClusterFrameState& frame);

    // The first step waits for every slave (without a time-out) and sends them the start.
    void Step() override;
    bool IsDisconnected() const override        { return false; }

    const ClusterNetworkMaster& GetNetwork() const { return m_Network; }

private:
    ClusterNetworkMaster m_Network;
    ClusterFrameState& m_Frame;
    bool m_Started;
    int  m_SlaveCount;
    int  m_AckTimeoutMs;
};

class ClusterSlaveNode : public ClusterNode
{
public:
    static const int kDefaultTimeoutMs = 1000;

    ClusterSlaveNode(int nodeIndex, const std::string& masterAddress, const ClusterAddress& localAddress, int timeoutMs,
                     ClusterFrameState& frame);
    ~ClusterSlaveNode() override;               // disconnects from the master

    // The first step connects and waits (without a time-out) for the start. A frame that does not
    // come within the time-out disconnects the node for good: it then runs on its own.
    void Step() override;
    bool IsDisconnected() const override        { return m_Disconnected; }

private:
    ClusterNetworkSlave m_Network;
    ClusterFrameState& m_Frame;
    int  m_TimeoutMs;
    bool m_Disconnected;
    bool m_Started;
};
