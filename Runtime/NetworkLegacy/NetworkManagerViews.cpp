#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/RakPeerInterface.h"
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

void Unlink(std::vector<NetworkView*>& views, NetworkView& view)
{
    views.erase(std::remove(views.begin(), views.end(), &view), views.end());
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
    if (std::find(m_AllViews.begin(), m_AllViews.end(), &view) == m_AllViews.end())
        m_AllViews.push_back(&view);
}

void NetworkManager::AddEnabledView(NetworkView& view, bool synchronized)
{
    RemoveEnabledView(view);
    (synchronized ? m_SyncedViews : m_NonSyncedViews).push_back(&view);
}

void NetworkManager::RemoveEnabledView(NetworkView& view)
{
    Unlink(m_SyncedViews, view);
    Unlink(m_NonSyncedViews, view);
}

void NetworkManager::RemoveView(NetworkView& view)
{
    RemoveEnabledView(view);
    Unlink(m_AllViews, view);
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id) const
{
    const auto found = std::find_if(m_AllViews.begin(), m_AllViews.end(), [&id](const NetworkView* view) { return view->GetViewID() == id; });
    return found != m_AllViews.end() ? *found : nullptr;
}
