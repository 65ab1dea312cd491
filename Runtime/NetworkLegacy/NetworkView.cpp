#include "Runtime/NetworkLegacy/NetworkView.h"

#include "External/RakNet/BitStream.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"
#include "Runtime/NetworkLegacy/RPCPacking.h"
#include "Runtime/Scripting/MonoScriptCache.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <vector>

namespace
{
const uint32_t kGroupCount = 32;
const size_t kModeBits = 3;

void AddNetworkViewRegistration(void*)
{
    AddCoreClassRegistration(&NetworkView::RegisterClassCallbacks);
}

InitCleanupRegistration gNetworkViewRegistration(AddNetworkViewRegistration, nullptr);
}

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
}

void NetworkView::InitializeClass()
{
    Object::MarkDeprecated(GetClassIDStatic());
    SetRPCRegistrationCallback(&NetworkView::RegisterRPCName);
}

void NetworkView::CleanupClass()
{
    SetRPCRegistrationCallback(nullptr);
}

void NetworkView::RegisterRPCName(const char* name)
{
    NetworkManager::RegisterScriptRPC(name, &NetworkView::ReceiveRPC);
}

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    // A prefab's view is on the network only in its copies.
    if (manager == nullptr || IsPersistent())
        return;
    manager->AddToAllViews(*this);
    if ((mode & 1) != 0 && m_ViewID.m_Type == NetworkViewID::kSceneID)
        m_ViewID.m_LevelPrefix = manager->GetLevelPrefix();
}

void NetworkView::MainThreadCleanup()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveView(*this);
    Super::MainThreadCleanup();
}

void NetworkView::Reset()
{
    Super::Reset();
    if (m_Observed.GetInstanceID() == 0 && GetGameObjectPtr() != nullptr)
        SetObserved(GetGameObjectPtr()->QueryComponentTransform());
}

void NetworkView::AddToManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->AddEnabledView(*this, m_StateSynchronization != kNoStateSynch);
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveEnabledView(*this);
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    char oldText[128], newText[128];
    NetLogFull(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString(oldText), id.ToString(newText));
    NetworkManager* manager = GetNetworkManagerPtr();
    m_Owner = RakNet::SystemAddress();
    if (manager != nullptr)
    {
        if (manager->WasViewIdAllocatedByMe(id))
            m_Owner = manager->GetOwnInternalAddress();
        else if (manager->IsServer())
            m_Owner = manager->GetPlayerAddress(manager->GetViewIDOwner(id));
    }
    m_ViewID = id;
}

Tolva::Component* NetworkView::GetObserved() const
{
    return m_Observed;
}

void NetworkView::SetObserved(Tolva::Component* component)
{
    m_Observed = component;
}

void NetworkView::SetGroup(unsigned group)
{
    if (group >= kGroupCount)
    {
        ErrorString("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

bool NetworkView::MaySendRPC(const char* name) const
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || manager->GetPeerType() == NetworkManager::kDisconnected)
    {
        NetErrorLog(this, "Can't send RPC function since no connection was started.");
        return false;
    }
    if (!manager->IsSendingGroupEnabled(int(m_Group)))
    {
        NetLog(this, "RPC %s is ignored since the group of its network view is disabled.", name);
        return false;
    }
    return GetGameObjectPtr() != nullptr;
}

void NetworkView::RPCCall(const char* name, int mode, ScriptingArrayPtr arguments)
{
    if (!MaySendRPC(name))
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    RakNet::BitStream stream;
    if (!m_ViewID.Pack(stream))
        return;
    const uint8_t modeBits = uint8_t(mode & 7);
    stream.WriteBits(&modeBits, kModeBits);
    const size_t header = stream.GetNumberOfBitsUsed();
    if (!PackRPC(*gameObject, name, stream, arguments, this))
        return;
    // The local call may destroy the view: what the send needs is taken first.
    const NetworkViewID viewID = m_ViewID;
    const int group = int(m_Group);
    if ((mode & NetworkManager::kRPCModeMask) == NetworkManager::kRPCAll)
    {
        stream.SetReadOffset(header);
        UnpackAndInvokeRPC(*gameObject, name, stream, manager->GetOwnInternalAddress(), manager->GetTimestamp(), viewID, this);
    }
    manager->SendRPC(name, mode, stream, viewID, group);
}

void NetworkView::RPCCallSpecificTarget(const char* name, int target, ScriptingArrayPtr arguments)
{
    if (!MaySendRPC(name))
        return;
    NetworkManager* manager = GetNetworkManagerPtr();
    RakNet::BitStream stream;
    if (!m_ViewID.Pack(stream))
        return;
    const uint8_t modeBits = NetworkManager::kRPCSpecific;
    stream.WriteBits(&modeBits, kModeBits);
    const NetworkPlayerRecord* destination = manager->FindPlayer(target);
    if (destination != nullptr)
        stream.Write(false);
    else if (manager->IsClient() && (destination = manager->FindPlayer(0)) != nullptr)
    {
        stream.Write(true);
        stream.Write(int32_t(target));
    }
    else
    {
        NetErrorLog(this, "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    const NetworkPlayerRecord player = *destination;
    const int group = int(m_Group);
    if (PackRPC(*GetGameObjectPtr(), name, stream, arguments, this))
        manager->SendRPCToPlayer(name, player, stream, group);
}

void NetworkView::ReceiveRPC(RakNet::RPCParameters& call)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr || call.functionName == nullptr)
        return;
    const char* name = call.functionName;
    RakNet::BitStream stream;
    if (call.input != nullptr)
        stream.WriteBits(call.input, call.numberOfBitsOfData, false);
    NetworkViewID viewID;
    uint8_t mode = 0;
    if (!viewID.Unpack(stream) || !stream.ReadBits(&mode, kModeBits))
    {
        NetErrorLog(nullptr, "Received RPC '%s' without its network view ID and mode.", name);
        return;
    }
    char senderText[22], idText[128];
    NetLogFull(nullptr, "Received RPC '%s'- mode %d - sender %s", name, mode & NetworkManager::kRPCModeMask,
               call.sender.ToString(true, senderText));
    if ((mode & NetworkManager::kRPCModeMask) == NetworkManager::kRPCSpecific)
    {
        bool relayed = false;
        if (!stream.Read(relayed))
        {
            NetErrorLog(nullptr, "Received RPC '%s' without its relay bit.", name);
            return;
        }
        if (relayed)
        {
            int32_t target = -1;
            if (!manager->IsServer() || !stream.Read(target))
            {
                NetErrorLog(nullptr, "Received RPC '%s' to relay, which only a server relays.", name);
                return;
            }
            NetLogFull(nullptr, "Relaying RPC '%s' to player %d", name, int(target));
            RakNet::BitStream forward;
            viewID.Pack(forward);
            forward.WriteBits(&mode, kModeBits);
            forward.Write(false);
            std::vector<uint8_t> rest((stream.GetNumberOfUnreadBits() + 7) / 8);
            const size_t restBits = stream.GetNumberOfUnreadBits();
            if (restBits > 0 && stream.ReadBits(rest.data(), restBits, false))
                forward.WriteBits(rest.data(), restBits, false);
            manager->RelayRPCToPlayer(name, forward, target);
            return;
        }
    }
    NetworkView* view = manager->ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetErrorLog(nullptr, "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name, viewID.ToString(idText));
        return;
    }
    if (!manager->MayReceiveFrom(call.sender, int(view->m_Group)))
    {
        NetLog(view, "RPC %s is ignored since the group of the network view is disabled.", name);
        return;
    }
    manager->PerformRPCRelay(name, mode, viewID, int(view->m_Group), call.sender, call.remoteTimestamp, stream);
    if (Tolva::GameObject* gameObject = view->GetGameObjectPtr())
        UnpackAndInvokeRPC(*gameObject, name, stream, call.sender, call.remoteTimestamp, viewID, view);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(NetworkView)
