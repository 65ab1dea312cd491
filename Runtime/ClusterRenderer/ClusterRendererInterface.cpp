/*
 * Turns the command line into at most one cluster node and forwards the frame step and the state
 * queries to it. InitializeFromCommandLine replaces m_Node; a missing option or a bad value leaves
 * it null, and every other method accepts that as a player without a cluster. The node works on
 * m_FrameState by reference, so it must not outlive this object.
 */
#include "Runtime/ClusterRenderer/ClusterRendererInterface.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/ClusterRenderer/ClusterNode.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace
{
// A whole decimal number within [minimum, maximum]; false, logged, for anything else.
bool ParseNumber(const TolvaStr& text, const char* what, long minimum, long maximum, int& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    // The end pointer must reach the terminator: "12ms" stops at the "m" and is refused. On
    // failure value is left as it was.
    if (text.empty() || *end != '\0' || errno != 0 || number < minimum || number > maximum)
    {
        ErrorString(Format("Cluster Renderer : %s \"%s\" is not a number from %ld to %ld.", what, text.c_str(), minimum, maximum).c_str());
        return false;
    }
    value = int(number);
    return true;
}

const long kLongestTimeoutMs = 3600000;

ClusterNode* MakeMaster(const std::vector<TolvaStr>& values, ClusterFrameState& frame)
{
    if (values.size() < 2)
    {
        ErrorString("Cluster Renderer : -server needs the number of slaves and the address to listen on.");
        return nullptr;
    }
    int slaves = 0;
    int timeout = ClusterMasterNode::kDefaultAckTimeoutMs;
    ClusterAddress address;
    // The tests stop at the first failure, so one bad value is reported at a time. The time-out is
    // the fourth value, as for a slave; the third is accepted but not read. With fewer than four
    // values the default stays.
    if (!ParseNumber(values[0], "the number of slaves", 1, 65535, slaves) || !ParseClusterAddress(values[1].c_str(), address) ||
        (values.size() > 3 && !ParseNumber(values[3], "the acknowledgement time-out", 0, kLongestTimeoutMs, timeout)))
        return nullptr;
    return TOLVA_NEW(ClusterMasterNode, kMemClusterRenderer)(address, slaves, timeout, frame);
}

ClusterNode* MakeSlave(const std::vector<TolvaStr>& values, ClusterFrameState& frame)
{
    if (values.size() < 3)
    {
        ErrorString("Cluster Renderer : -client needs the node index, the master's address and the local address.");
        return nullptr;
    }
    int index = 0;
    int timeout = ClusterSlaveNode::kDefaultTimeoutMs;
    ClusterAddress local;
    if (!ParseNumber(values[0], "the node index", 0, 65535, index) || !ParseClusterAddress(values[2].c_str(), local) ||
        (values.size() > 3 && !ParseNumber(values[3], "the time-out", 0, kLongestTimeoutMs, timeout)))
        return nullptr;
    // The result is non-null even when the slave could not open its host; such a node reports
    // itself disconnected.
    return TOLVA_NEW(ClusterSlaveNode, kMemClusterRenderer)(index, values[1].c_str(), local, timeout, frame);
}
}

ClusterRendererInterface::~ClusterRendererInterface()
{
    // Has to happen in the destructor's body, while m_FrameState still exists. Deleting a started
    // slave also disconnects it from the master.
    DestroyNode();
}

void ClusterRendererInterface::InitializeFromCommandLine()
{
    // The old node goes first, so its socket is released before a new one may bind the same port.
    DestroyNode();
    // When both options are given, "server" wins and "client" is not looked at.
    if (HasARGV("server"))
        m_Node = MakeMaster(GetValuesForARGV("server"), m_FrameState);
    else if (HasARGV("client"))
        m_Node = MakeSlave(GetValuesForARGV("client"), m_FrameState);
    printf_console("Cluster Renderer Log : ARG list\n");
    PrintArguments();
    SetRunInBackground(true);
}

void ClusterRendererInterface::Synchronize()
{
    if (m_Node != nullptr)
        m_Node->Step();
}

bool ClusterRendererInterface::IsMasterOfCluster()
{
    // Without a node this is true, and so is IsDisconnected: a lone player is its own master.
    return m_Node == nullptr || m_Node->IsMaster();
}

bool ClusterRendererInterface::IsDisconnected()
{
    return m_Node == nullptr || m_Node->IsDisconnected();
}

void ClusterRendererInterface::DestroyNode()
{
    TOLVA_DELETE(m_Node, kMemClusterRenderer);
    // Cleared so that the destructor does not delete the same node again.
    m_Node = nullptr;
}

int ClusterRendererInterface::GetNodeIndex()
{
    return m_Node != nullptr ? m_Node->GetNodeIndex() : -1;
}

void ClusterRendererInterface::SetNodeIndex(int index)
{
    // Without a node the index is not remembered for one created later.
    if (m_Node != nullptr)
        m_Node->SetNodeIndex(index);
}
