#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/NetworkLegacy/NetworkView.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
typedef void (*ScriptRPCHandler)(RakNet::RPCParameters&);

// Script classes load before and after the manager is made; their calls are kept here.
std::vector<std::pair<std::string, ScriptRPCHandler>>& ScriptRPCs()
{
    static std::vector<std::pair<std::string, ScriptRPCHandler>> calls;
    return calls;
}
}

void NetworkManager::RegisterScriptRPC(const char* name, ScriptRPCHandler handler)
{
    auto& calls = ScriptRPCs();
    if (std::any_of(calls.begin(), calls.end(), [name](const auto& call) { return call.first == name; }))
        return;
    calls.emplace_back(name, handler);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager != nullptr && manager->m_Peer != nullptr)
        manager->m_Peer->RegisterAsRemoteProcedureCall(name, handler);
}

void NetworkManager::RegisterScriptRPCs()
{
    for (const auto& call : ScriptRPCs())
        m_Peer->RegisterAsRemoteProcedureCall(call.first.c_str(), call.second);
}

void NetworkManager::AddToAllViews(NetworkView& view)
{
    m_AllViews.PushBack(&view);
}

void NetworkManager::AddEnabledView(NetworkView& view, bool synchronized)
{
    RemoveEnabledView(view);
    (synchronized ? m_SyncedViews : m_NonSyncedViews).PushBack(&view);
}

void NetworkManager::RemoveEnabledView(NetworkView& view)
{
    m_SyncedViews.Remove(&view);
    m_NonSyncedViews.Remove(&view);
}

void NetworkManager::RemoveView(NetworkView& view)
{
    RemoveEnabledView(view);
    m_AllViews.Remove(&view);
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id) const
{
    const auto found = std::find_if(m_AllViews.begin(), m_AllViews.end(), [&id](const NetworkView* view) { return view->GetViewID() == id; });
    return found != m_AllViews.end() ? *found : nullptr;
}

void NetworkManager::OpenScopeSlot(int slot)
{
    for (NetworkView* view : m_AllViews)
    {
        view->SetInitState(slot, false);
        view->SetScope(slot, true);
    }
}

void NetworkManager::SendViewStates()
{
    const TimeManager* time = GetTimeManager();
    if (!m_Peer->IsActive() || m_Players.empty() || time == nullptr || m_Sendrate <= 0.0f)
        return;
    const double now = time->GetRealtime();
    if (now <= m_LastSendTime + 1.0 / double(m_Sendrate))
        return;
    const RakNet::SystemAddress own = GetOwnInternalAddress();
    // A view's send may destroy views through its scripts: the list is copied first.
    const std::vector<NetworkView*> views(m_SyncedViews.begin(), m_SyncedViews.end());
    for (NetworkView* view : views)
    {
        if (!IsSendingGroupEnabled(int(view->GetGroup())))
            continue;
        if (IsServer())
            view->SendState();
        else if (IsClient() && view->GetOwnerAddress() == own)
            view->SendState(m_ServerAddress, false);
    }
    m_LastSendTime = now;
}
