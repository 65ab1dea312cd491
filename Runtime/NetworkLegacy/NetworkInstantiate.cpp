// Network instantiation and destruction: a prefab copied on every peer with its network views
// under the same view IDs, and a view's game object destroyed everywhere. The prefabs are known
// by the GUID of their asset, from the table stored with the manager.

#include "Runtime/NetworkLegacy/NetworkManager.h"

#include "External/RakNet/GetTime.h"
#include "External/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectOperations.h"
#include "Runtime/NetworkLegacy/InstantiateMessage.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/NetworkLegacy/NetworkView.h"
#include "Runtime/NetworkLegacy/RPCPacking.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <string>

namespace
{
// Profiler marker sampled while a received or local message is turned into objects.
const ProfilerInformation gInstantiateMarker("Network.Instantiate", kProfilerNetwork);
// Both peers look the calls up by these strings, so the sender and the receiver have to register
// the same names.
const char* const kInstantiateRPC = "__RPCNetworkInstantiate";
const char* const kDestroyRPC = "__RPCNetworkDestroy";
// The call goes to everyone and is buffered, so a player admitted later is sent it as well. The
// same flags serve the first send and the server's relay, which keeps the two alike.
const int kInstantiateModeFlags = NetworkManager::kRPCAll | NetworkManager::kRPCBuffered;

// Every game object of the hierarchy, parents before children.
template<class Visit>
void ForEachInHierarchy(Tolva::GameObject& gameObject, const Visit& visit)
{
    // The object itself comes before its children. CollectNetworkViews depends on this order,
    // because view IDs are matched to views by position.
    visit(gameObject);
    // An object without a transform has no children to walk, so the loop ends at once and only the
    // object itself is visited.
    const Transform* transform = gameObject.QueryComponentTransform();
    for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        if (Tolva::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            ForEachInHierarchy(*child, visit);
    }
}

// The network views of the hierarchy: parents before children, each game object's in component order.
std::vector<NetworkView*> CollectNetworkViews(Tolva::GameObject& root)
{
    // The position in this list is what ties a view to its ID: the sender lists the views of the
    // prefab, the receiver those of the clone, and entry i of one belongs to entry i of the other.
    // Changing the walk order on one peer would give views the wrong IDs.
    std::vector<NetworkView*> views;
    ForEachInHierarchy(root, [&views](Tolva::GameObject& gameObject) {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            // The cast yields null for other component types, so they take no place in the
            // numbering.
            if (NetworkView* view = dynamic_cast<NetworkView*>(&gameObject.GetComponentAtIndex(i)))
                views.push_back(view);
        }
    });
    return views;
}

// Calls the kNetworkInstantiate method on the scripts of one game object. InstantiateFromMessage
// runs it over the whole clone after the view IDs are set and the clone has been awakened.
void CallNetworkInstantiate(Tolva::GameObject& gameObject, const ScriptNetworkMessageInfo& info)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The class ID is compared first because the static_cast below does no check of its own.
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::GetClassIDStatic())
            continue;
        MonoBehaviour& script = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
        const MonoScript* scriptAsset = script.GetScript();
        if (scriptAsset == nullptr)
        {
            // A missing script is reported against the game object, and the loop goes on so that
            // the remaining scripts still get their call.
            DebugStringToFile(("Network instantiated object, " + std::string(gameObject.GetName()) +
                               ", has a missing script component attached").c_str(),
                              0, __FILE__, __LINE__, kLogModeError, gameObject.GetInstanceID());
            continue;
        }
        const ScriptingMethodMono method = script.GetMethod(kNetworkInstantiate);
        ScriptingObjectPtr instance = script.GetInstance();
        // A script without a managed instance, or one that does not define the method, is passed
        // over silently.
        if (instance == nullptr || scripting_method_is_empty(method))
            continue;
        // The argument is handed over by pointer, so each script gets its own copy; a change made
        // by one script does not reach the next.
        ScriptNetworkMessageInfo argument = info;
        void* arguments[1] = {&argument};
        ScriptingExceptionPtr exception = nullptr;
        scripting_method_invoke(method, instance, arguments, &exception);
        // An exception is logged against the script that raised it and does not stop the calls to
        // the other scripts.
        if (exception != nullptr)
            Scripting::LogException(exception, script.GetInstanceID(), "");
    }
}
}

// Run from the constructor once m_Peer exists. The handlers capture this, so the peer must not
// deliver calls after the manager is gone; the destructor destroys the peer for that reason too.
void NetworkManager::RegisterInstantiateRPCs()
{
    m_Peer->RegisterAsRemoteProcedureCall(kInstantiateRPC, [this](RakNet::RPCParameters& call) { ReceiveNetworkInstantiate(call); });
    m_Peer->RegisterAsRemoteProcedureCall(kDestroyRPC, [this](RakNet::RPCParameters& call) { ReceiveNetworkDestroy(call); });
}

// Rebuilds the reverse table from m_AssetToPrefab. Instantiate needs prefab to asset for sending,
// InstantiateFromMessage needs asset to prefab for receiving, and only the latter table is the
// source.
void NetworkManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Without the clear, prefabs dropped from the table would still be found by their old instance
    // IDs.
    m_PrefabToAsset.clear();
    // If two assets name the same prefab, the entry visited last decides which GUID is sent for
    // it.
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabToAsset[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::SetAssetToPrefab(const AssetToPrefab& prefabs)
{
    m_AssetToPrefab = prefabs;
    // Goes through the load path so that the reverse table is rebuilt together with the new one.
    AwakeFromLoad(kDefaultAwakeFromLoad);
}

// Checks the prefab, gives its views fresh IDs, sends the message, and then builds the local copy
// by reading back that same message. The local and the remote objects therefore come from one code
// path. The result is the clone of what was passed in: a component for a component, a game object
// for a game object. Null means nothing was created.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetErrorLog(this, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    Tolva::GameObject* gameObject = dynamic_cast<Tolva::GameObject*>(&prefab);
    // kGameObjectIndex is a marker meaning the game object itself was passed and not one of its
    // components.
    uint8_t componentIndex = InstantiateMessage::kGameObjectIndex;
    if (Tolva::Component* component = dynamic_cast<Tolva::Component*>(&prefab))
    {
        gameObject = component->GetGameObjectPtr();
        // The search stops below kGameObjectIndex, since a component at that index could not be
        // told apart from the marker.
        for (int i = 0; gameObject != nullptr && i < gameObject->GetComponentCount() && i < InstantiateMessage::kGameObjectIndex; ++i)
        {
            if (&gameObject->GetComponentAtIndex(i) == component)
                componentIndex = uint8_t(i);
        }
        // The component has no index that can be sent, so the reference is refused by the null
        // check that follows.
        if (componentIndex == InstantiateMessage::kGameObjectIndex)
            gameObject = nullptr;
    }
    if (gameObject == nullptr)
    {
        NetErrorLog(this, "The prefab '%s' reference must be a component or game object.", prefab.GetName());
        return nullptr;
    }
    // The lookup is by instance ID, so an object that is merely a copy of a prefab in the scene is
    // not found and is refused.
    const auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NetErrorLog(this, "The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    const std::vector<NetworkView*> views = CollectNetworkViews(*gameObject);
    InstantiateMessage message;
    message.group = group;
    message.asset = asset->second;
    message.componentIndex = componentIndex;
    message.position = position;
    message.rotation = rotation;
    // One ID per view, in list order. A prefab with three views takes three IDs, and one without
    // views sends an empty list.
    for (size_t i = 0; i < views.size(); ++i)
        message.viewIDs.push_back(AllocateViewID());
    RakNet::BitStream stream;
    // The message is packed before anything is sent or cloned, so a failure here leaves no object
    // on this peer or on others.
    if (!WriteInstantiateMessage(message, stream))
    {
        NetErrorLog(this, "Network.Instantiate failed because a view ID cannot be sent.");
        return nullptr;
    }
    // The first view's ID stands for the whole object in the RPC; a prefab without views uses the
    // unassigned ID.
    const NetworkViewID first = message.viewIDs.empty() ? NetworkViewID::GetUnassigned() : message.viewIDs.front();
    SendRPC(kInstantiateRPC, kInstantiateModeFlags, stream, first, group);
    // Rewound so that the local read starts at the first bit of what was just sent.
    stream.ResetReadPointer();
    // For the local copy this peer is the sender and the time is now, which is what the scripts
    // then see in their message info.
    return InstantiateFromMessage(stream, GetOwnInternalAddress(), RakNet::GetTime());
}

// Shared by the local call and the received one. The message, the asset and the component index
// are checked before anything is cloned, so these failures leave nothing behind to clean up.
Object* NetworkManager::InstantiateFromMessage(RakNet::BitStream& stream, const RakNet::SystemAddress& sender, uint64_t timestamp)
{
    ProfilerAutoSample sample(&gInstantiateMarker);
    InstantiateMessage message;
    if (!ReadInstantiateMessage(stream, message))
    {
        NetErrorLog(this, "Network.Instantiate received a message that is cut short or holds more view IDs than it has bits for.");
        return nullptr;
    }
    const auto found = m_AssetToPrefab.find(message.asset);
    if (found == m_AssetToPrefab.end())
    {
        NetErrorLog(this, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    Tolva::GameObject* prefab = found->second;
    // The GUID is known but its reference does not lead to an object.
    if (prefab == nullptr)
    {
        NetErrorLog(this, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (message.componentIndex != InstantiateMessage::kGameObjectIndex)
    {
        // The index comes from the sender, so it is checked against the component count of the
        // prefab as this peer has it. With four components, 0 to 3 pass and 4 is refused.
        if (message.componentIndex >= prefab->GetComponentCount())
        {
            NetErrorLog(this, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = &prefab->GetComponentAtIndex(message.componentIndex);
    }
    CloneRemapTable table;
    // The clones are not awakened yet; the table records them for AwakeClonedObjects below.
    Object* clone = InstantiateObject(*source, message.position, message.rotation, table);
    Tolva::GameObject* cloneObject = dynamic_cast<Tolva::GameObject*>(clone);
    // Cloning from a component gives back a component, so the game object is taken from it. The
    // views are collected from the game object in both cases.
    if (Tolva::Component* component = dynamic_cast<Tolva::Component*>(clone))
        cloneObject = component->GetGameObjectPtr();
    if (cloneObject == nullptr)
        return nullptr;
    const std::vector<NetworkView*> views = CollectNetworkViews(*cloneObject);
    // A mismatch is reported but does not end the call. Pairs are made up to the shorter list:
    // with three views and two IDs, the first two views are set and the third is left alone.
    if (views.size() != message.viewIDs.size())
        NetErrorLog(this, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    for (size_t i = 0; i < views.size() && i < message.viewIDs.size(); ++i)
        views[i]->SetViewID(message.viewIDs[i]);
    // Awakening comes after the IDs are set, so that the views and scripts wake with the IDs they
    // share with the other peers.
    AwakeClonedObjects(table);
    ScriptNetworkMessageInfo info;
    info.timestamp = TimestampToSeconds(timestamp);
    info.sender = GetPlayerIndexFromAddress(sender);
    const NetworkViewID first = message.viewIDs.empty() ? NetworkViewID::GetUnassigned() : message.viewIDs.front();
    info.viewID[0] = first.m_LevelPrefix;
    info.viewID[1] = first.m_ID;
    info.viewID[2] = first.m_Type;
    // Last step, because scripts may use the awakened object and its view IDs from inside this
    // call.
    ForEachInHierarchy(*cloneObject, [&info](Tolva::GameObject& gameObject) { CallNetworkInstantiate(gameObject, info); });
    return clone;
}

// Order of work: check the sender's group, on a server check the ownership of the view IDs, create
// the object here, then relay the call. The stream is read several times and has to be rewound
// before each new reader.
void NetworkManager::ReceiveNetworkInstantiate(RakNet::RPCParameters& call)
{
    // The length is given in bits and rounded up to whole bytes: 17 bits give (17 + 7) / 8 = 3
    // bytes, 16 bits give 2.
    RakNet::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    // The group comes first in the message and is read on its own, so that a disabled group is
    // dropped before the rest is parsed.
    int32_t group = 0;
    if (!stream.Read(group))
    {
        NetErrorLog(this, "Network.Instantiate received a message that is cut short or holds more view IDs than it has bits for.");
        return;
    }
    if (!MayReceiveFrom(call.sender, group))
    {
        NetLog(this, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.ResetReadPointer();
    // A client names new objects only with the view IDs of its own batches.
    if (m_PeerType == kServer)
    {
        InstantiateMessage message;
        const int sender = GetPlayerIndexFromAddress(call.sender);
        if (!ReadInstantiateMessage(stream, message))
        {
            NetErrorLog(this, "Network.Instantiate received a message that is cut short or holds more view IDs than it has bits for.");
            return;
        }
        for (const NetworkViewID& id : message.viewIDs)
        {
            // An unknown sender has the index -1 and is refused by the second test, so it cannot
            // match an owner that is also reported as -1.
            if (GetViewIDOwner(id) != sender || sender == -1)
            {
                char text[128];
                NetErrorLog(this, "Network.Instantiate from player %d refused: the view ID %s is not one of its own.", sender,
                            id.ToString(text));
                return;
            }
        }
        stream.ResetReadPointer();
    }
    InstantiateFromMessage(stream, call.sender, call.remoteTimestamp);
    stream.ResetReadPointer();
    // The relay carries the original sender and timestamp, not those of this peer.
    PerformRPCRelay(kInstantiateRPC, kInstantiateModeFlags, NetworkViewID::GetUnassigned(), group, call.sender,
                    call.remoteTimestamp, stream);
}

// Destroys the whole game object that holds the view, here first and then on the other peers
// through SendDestroy.
void NetworkManager::Destroy(const NetworkViewID& viewID)
{
    char text[128];
    if (m_DebugLevel >= 1)
        DebugStringToFile(("Destroying object with view ID '" + std::string(viewID.ToString(text)) + "'").c_str(), 0, __FILE__,
                          __LINE__, kLogModeLog, GetInstanceID());
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr || view->GetGameObjectPtr() == nullptr)
    {
        NetErrorLog(this, "Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read before the destruction, since the view goes away with its game object and SendDestroy
    // still needs the group.
    const int group = int(view->GetGroup());
    Scripting::DestroyObjectFromScripting(view->GetGameObjectPtr(), 0.0f);
    SendDestroy(viewID, group);
}

// A client tells only the server, which checks the owner and passes the message on; a server
// broadcasts directly. When disconnected nothing is sent, and the destruction stays local.
void NetworkManager::SendDestroy(const NetworkViewID& viewID, int group)
{
    RakNet::BitStream stream;
    viewID.Pack(stream);
    if (m_PeerType == kClient)
    {
        // On a client the first record is the server, added by OnServerInit.
        if (const NetworkPlayerRecord* server = m_Players.empty() ? nullptr : &m_Players.front())
            SendRPCToPlayer(kDestroyRPC, *server, stream, group);
    }
    else if (m_PeerType == kServer)
        BroadcastRPC(kDestroyRPC, stream, RakNet::HIGH_PRIORITY, RakNet::UNASSIGNED_SYSTEM_ADDRESS, 0, group);
}

void NetworkManager::ReceiveNetworkDestroy(RakNet::RPCParameters& call)
{
    RakNet::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    char text[128];
    if (!viewID.Unpack(stream))
    {
        NetErrorLog(this, "Network.Destroy received without the view ID of the object.");
        return;
    }
    // The argument is evaluated even when the debug level drops the line, so text is filled here
    // for the error messages further down.
    NetLogFull(this, "Network destroying view ID '%s'", viewID.ToString(text));
    NetworkView* view = ViewIDToNetworkView(viewID);
    // A server takes a client's destruction only of a view that client owns; a client only from the server.
    if (m_PeerType == kServer && GetViewIDOwner(viewID) != GetPlayerIndexFromAddress(call.sender))
    {
        NetErrorLog(this, "Network.Destroy of view ID '%s' refused: player %d does not own it.", text,
                    GetPlayerIndexFromAddress(call.sender));
        return;
    }
    if (m_PeerType == kClient && call.sender != m_ServerAddress)
    {
        NetErrorLog(this, "Network.Destroy of view ID '%s' refused: it did not come from the server.", text);
        return;
    }
    // Group 0 is used for the broadcast when the view, and with it the real group, cannot be
    // found.
    int group = 0;
    if (view != nullptr && view->GetGameObjectPtr() != nullptr)
    {
        group = int(view->GetGroup());
        Scripting::DestroyObjectFromScripting(view->GetGameObjectPtr(), 0.0f);
    }
    else
        NetErrorLog(this, "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.", text);
    // The server forwards the received bytes unchanged, even if it did not find the view itself,
    // because other peers may still have it.
    if (m_PeerType == kServer)
        BroadcastRPC(kDestroyRPC, RakNet::BitStream(call.input, (call.numberOfBitsOfData + 7) / 8), RakNet::HIGH_PRIORITY,
                     call.sender, 0, group);
}

// A server may name any player, a client only itself. The IDs are gathered first and then passed
// to Destroy one by one, which also informs the other peers.
void NetworkManager::DestroyPlayerObjects(int playerIndex)
{
    if (m_PeerType == kClient && playerIndex != m_PlayerID)
    {
        NetErrorLog(this, "A client can only destroy his own player objects, %d is a remote player", playerIndex);
        return;
    }
    NetLog(this, "Destroying objects belonging to player %d", playerIndex);
    // Destroying a view takes it out of the lists: they are walked over copies.
    std::vector<NetworkViewID> owned;
    for (const JoinOrderedSet<NetworkView>* list : {&m_SyncedViews, &m_NonSyncedViews})
    {
        for (const NetworkView* view : *list)
        {
            // Views without an ID are left out, as Destroy works by ID.
            if (!view->GetViewID().IsUnassigned() && GetViewIDOwner(view->GetViewID()) == playerIndex)
                owned.push_back(view->GetViewID());
        }
    }
    // Destroy looks each ID up again, so a view that went away with an earlier object shows up as
    // a failed lookup and not as a stale pointer.
    for (const NetworkViewID& id : owned)
        Destroy(id);
    if (owned.empty())
        DebugStringToFile(("No objects for the given player ID were deleted " + std::to_string(playerIndex)).c_str(), 0, __FILE__,
                          __LINE__, kLogModeLog, GetInstanceID());
}
