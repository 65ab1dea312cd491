/*
 * Runs one frame's exchange for each kind of node, on top of the network ends. The first Step
 * makes the connection and later ones only swap a state for an acknowledgement, so both sides stay
 * in lockstep as long as each calls Step once per frame.
 */
#include "Runtime/ClusterRenderer/ClusterNode.h"

#include "Runtime/ClusterRenderer/ClusterFrameState.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <vector>

ClusterMasterNode::ClusterMasterNode(const ClusterAddress& address, int slaveCount, int ackTimeoutMs, ClusterFrameState& frame)
    : ClusterNode(true, -1)
    , m_Network(address, slaveCount)
    , m_Frame(frame)
    , m_Started(false)
    , m_SlaveCount(slaveCount)
    , m_AckTimeoutMs(ackTimeoutMs)
{
}

void ClusterMasterNode::Step()
{
    // Without its socket the master has no slaves to wait for.
    if (!m_Network.IsOpen())
        return;
    if (!m_Started)
    {
        m_Network.WaitForSubscribers(size_t(m_SlaveCount));
        m_Network.SendStart();
        m_Started = true;
    }
    std::vector<uint8_t> state;
    m_Frame.Write(state);
    m_Network.Publish(state);
    m_Network.ReadAcknowledgements(m_AckTimeoutMs);
}

ClusterSlaveNode::ClusterSlaveNode(int nodeIndex, const std::string& masterAddress, const ClusterAddress& localAddress, int timeoutMs,
                                   ClusterFrameState& frame)
    : ClusterNode(false, nodeIndex)
    , m_Network(masterAddress, localAddress)
    , m_Frame(frame)
    , m_TimeoutMs(timeoutMs)
    , m_Disconnected(!m_Network.IsOpen())
    , m_Started(false)
{
}

ClusterSlaveNode::~ClusterSlaveNode()
{
    // A connection is certain only after WaitForStart has returned. A slave that timed out later
    // still has m_Started set and disconnects here.
    if (m_Started)
        m_Network.Disconnect();
}

void ClusterSlaveNode::Step()
{
    if (m_Disconnected)
        return;
    if (!m_Started)
    {
        m_Network.WaitForStart();
        m_Started = true;
    }
    if (!m_Network.ReceiveFrame(m_TimeoutMs))
    {
        WarningString(Format("Cluster Renderer : no frame from the master within %d ms; this node runs on its own from now on.", m_TimeoutMs).c_str());
        m_Disconnected = true;
        m_Frame.RunAlone();
        return;
    }
    // Acknowledging first lets the master go on while this node applies the state. Sending does
    // not poll, so the frame data in the network's buffer is still intact for Apply.
    m_Network.SendAcknowledgement();
    m_Frame.Apply(m_Network.GetFrameData(), m_Network.GetFrameSize());
}
