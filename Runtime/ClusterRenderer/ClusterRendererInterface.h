#pragma once

// The cluster renderer that the player core sees: one node (null until the command line makes
// one) with the player's frame state.

#include "Runtime/ClusterRenderer/ClusterFrameState.h"
#include "Runtime/Misc/ModuleInterfaces.h"

class ClusterNode;

class ClusterRendererInterface : public IClusterRenderer
{
public:
    ClusterRendererInterface() = default;
    ~ClusterRendererInterface() override;
    ClusterRendererInterface(const ClusterRendererInterface&) = delete;
    ClusterRendererInterface& operator=(const ClusterRendererInterface&) = delete;

    // "-server <slaves> <address> [<ignored> [<ack time-out ms>]]" makes the master, else
    // "-client <index> <master address> <local address> [<time-out ms>]" a slave; a switch with
    // too few or malformed values is refused with a logged error and makes no node. Then the
    // arguments go to the console and the player keeps running in the background.
    void InitializeFromCommandLine() override;
    void Synchronize() override;
    bool IsMasterOfCluster() override;
    bool IsDisconnected() override;
    void DestroyNode() override;
    int  GetNodeIndex() override;
    void SetNodeIndex(int index) override;

    ClusterNode* GetNode() const            { return m_Node; }

private:
    PlayerClusterFrameState m_FrameState;
    ClusterNode* m_Node = nullptr;
};
