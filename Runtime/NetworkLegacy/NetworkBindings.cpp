// The internal calls of the managed Network, NetworkView, NetworkViewID, NetworkPlayer,
// NetworkMessageInfo, BitStream, Ping and MasterServer over the network manager, the views, the
// state packer, the pings and the master-server interface. View IDs cross by address as their
// three fields, players as their index. Calls needing the manager do nothing (and answer the
// disconnected values) when the game has none.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/NetworkLegacy/BitstreamPacker.h"
#include "Runtime/NetworkLegacy/MasterServerInterface.h"
#include "Runtime/NetworkLegacy/NetworkLogging.h"
#include "Runtime/NetworkLegacy/NetworkManager.h"
#include "Runtime/NetworkLegacy/NetworkView.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A managed bool crosses as one byte. Arguments are tested with != 0 and results are written as
// exactly 1 or 0, so a byte such as 2 coming in still counts as true and no other value goes out.
typedef uint8_t ManagedBool;

// Copies a managed string into an owned std::string, so the result does not depend on the
// temporary converter. A null reference becomes an empty string, which means the callers below
// cannot tell null from empty. The copy is made from a C string and ends at the first zero
// character.
std::string Utf8(ScriptingStringPtr text)
{
    return text != nullptr ? std::string(scripting_cpp_string_for(text).c_str()) : std::string();
}

// The counterpart of Utf8. The byte count is passed along with the text, so the length comes from
// the std::string and not from a search for the terminator.
ScriptingStringPtr Managed(const std::string& text)
{
    return scripting_string_new(text.c_str(), unsigned(text.size()));
}

// Opens a binding: the thread check comes first, then the manager lookup, then an early return
// with the fallback value. It declares manager in the caller's own scope, so it cannot be wrapped
// in a block and can appear once per function. In void functions the fallback is left out:
// ##__VA_ARGS__ drops the comma before it and the macro ends in a plain return. The closing
// semicolon comes from the place of use.
#define MANAGER_OR(name, ...)                                   \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);             \
    NetworkManager* manager = GetNetworkManagerPtr();           \
    if (manager == nullptr)                                     \
        return __VA_ARGS__

// Network.

int Network_InitializeServer(int connections, int listenPort, ManagedBool useNat)
{
    // Without a manager the script gets kStartupFailed, a start-up error code like those it must
    // already handle from a real attempt, so the missing manager needs no separate test in managed
    // code.
    MANAGER_OR("InitializeServer", NetworkManager::kStartupFailed);
    return manager->InitializeServer(connections, listenPort, useNat != 0);
}

// The older two-argument form. It shares InitializeServer with the form above and fixes NAT use to
// false, so a change to the server start reaches both.
int Network_Internal_InitializeServerDeprecated(int connections, int listenPort)
{
    MANAGER_OR("Internal_InitializeServerDeprecated", NetworkManager::kStartupFailed);
    return manager->InitializeServer(connections, listenPort, false);
}

void Network_InitializeSecurity()
{
    MANAGER_OR("InitializeSecurity");
    manager->InitializeSecurity();
}

int Network_Internal_ConnectToSingleIP(ScriptingStringPtr ip, int remotePort, int localPort, ScriptingStringPtr password)
{
    MANAGER_OR("Internal_ConnectToSingleIP", NetworkManager::kStartupFailed);
    // Both strings go through Utf8, so a null password from the script arrives as an empty one.
    return manager->Connect(Utf8(ip), remotePort, localPort, Utf8(password));
}

// Tries several addresses for one server. The managed string array is first copied into native
// strings, so the manager receives a plain vector and does not handle managed memory. Order is
// kept, and a null element becomes an empty string in its place.
int Network_Internal_ConnectToIPs(ScriptingArrayPtr ips, int remotePort, int localPort, ScriptingStringPtr password)
{
    MANAGER_OR("Internal_ConnectToIPs", NetworkManager::kStartupFailed);
    std::vector<std::string> addresses;
    // The elements are references, so the stride is the size of a pointer and the slot is read as
    // a ScriptingStringPtr before conversion.
    for (size_t i = 0; i < scripting_array_length_safe(ips); ++i)
        addresses.push_back(Utf8(*static_cast<ScriptingStringPtr*>(scripting_array_element_ptr(ips, i, sizeof(void*)))));
    return manager->ConnectToIPs(addresses, remotePort, localPort, Utf8(password));
}

int Network_Internal_ConnectToGuid(ScriptingStringPtr guidText, ScriptingStringPtr password)
{
    MANAGER_OR("Internal_ConnectToGuid", NetworkManager::kStartupFailed);
    RakNet::RakNetGUID guid;
    // The text must parse as a GUID before the manager sees it. On failure the offending text is
    // logged and the script receives kStartupFailed, so no connection attempt is begun with a
    // half-filled guid.
    if (!guid.FromString(Utf8(guidText).c_str()))
    {
        NetErrorLog(manager, "Failed to connect: '%s' is no server GUID.", Utf8(guidText).c_str());
        return NetworkManager::kStartupFailed;
    }
    return manager->ConnectToGuid(guid, 0, Utf8(password));
}

void Network_Disconnect(int timeoutMs)
{
    MANAGER_OR("Disconnect");
    // The managed call carries only the timeout; the second argument is fixed to true here and
    // scripts cannot choose it.
    manager->Disconnect(timeoutMs, true);
}

void Network_CloseConnection(int player, ManagedBool sendNotification)
{
    MANAGER_OR("CloseConnection");
    manager->CloseConnection(player, sendNotification != 0);
}

// Builds a managed NetworkPlayer array from the indices of the connected players. It uses the bare
// thread check and not MANAGER_OR because a missing manager should give an empty array that
// scripts can loop over. Null is returned when the thread check fails or when the NetworkPlayer
// class cannot be found.
ScriptingArrayPtr Network_get_connections()
{
    SCRIPTINGAPI_THREAD_CHECK("get_connections", nullptr);
    ScriptingClassPtr playerClass = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "NetworkPlayer");
    if (playerClass == nullptr)
        return nullptr;
    std::vector<int> players;
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->GetConnectedPlayers(players);
    // NetworkPlayer is a value type made of its index, so the elements are plain ints lying side
    // by side and not references. Players 1 and 3 give an array of length 2 whose 4-byte slots
    // hold 1 and 3. Because no references are stored, no write barrier is needed. A further field
    // in the managed struct would break this element size.
    ScriptingArrayPtr array = scripting_array_new(playerClass, sizeof(int), players.size());
    for (size_t i = 0; i < players.size(); ++i)
        *static_cast<int*>(scripting_array_element_ptr(array, i, sizeof(int))) = players[i];
    return array;
}

int Network_Internal_GetPlayer()
{
    // -1 stands for no player, as 0 could be mistaken for a real index.
    MANAGER_OR("Internal_GetPlayer", -1);
    return manager->GetPlayerID();
}

// The result goes back through a pointer. The slot is set to a default NetworkViewID before the
// manager check, because MANAGER_OR may return early and the managed caller would otherwise read
// whatever its variable held.
void Network_Internal_AllocateViewID(NetworkViewID* id)
{
    *id = NetworkViewID();
    MANAGER_OR("Internal_AllocateViewID");
    *id = manager->AllocateViewID();
}

// Shares TestConnection with the NAT form below; the first argument tells them apart, false here
// and true there. Without a manager both answer -2, and forceTest is passed on unchanged.
int Network_TestConnection(ManagedBool forceTest)
{
    MANAGER_OR("TestConnection", -2);
    return manager->TestConnection(false, forceTest != 0);
}

int Network_TestConnectionNAT(ManagedBool forceTest)
{
    MANAGER_OR("TestConnectionNAT", -2);
    return manager->TestConnection(true, forceTest != 0);
}

ScriptingStringPtr Network_get_connectionTesterIP()
{
    MANAGER_OR("get_connectionTesterIP", Managed(""));
    char text[22];
    return Managed(manager->GetConnTesterAddress().ToString(false, text));
}

// Starts from the manager's current address and not from a blank one, because address and port
// live in one SystemAddress and the setter replaces the whole of it. A blank start would lose the
// port set earlier.
void Network_set_connectionTesterIP(ScriptingStringPtr ip)
{
    MANAGER_OR("set_connectionTesterIP");
    RakNet::SystemAddress address = manager->GetConnTesterAddress();
    // The change is made on the local copy. When the text does not parse, the error is logged and
    // the function leaves before SetConnTesterAddress, so the manager keeps its former address.
    if (!address.SetBinaryAddress(Utf8(ip).c_str()))
    {
        NetErrorLog(manager, "The connection tester address '%s' is no IPv4 address.", Utf8(ip).c_str());
        return;
    }
    manager->SetConnTesterAddress(address);
}

// A service's address with the IPv4 part or the port a script gave; false (logged) when it is none.
bool WithIP(NetworkManager* manager, RakNet::SystemAddress& address, ScriptingStringPtr ip, const char* service)
{
    // Writes into the caller's copy of the address. The result decides whether the caller stores
    // that copy back; on false the copy must be dropped, as the callers below do, and the
    // manager's own address stays as it was.
    if (address.SetBinaryAddress(Utf8(ip).c_str()))
        return true;
    NetErrorLog(manager, "The %s address '%s' is no IPv4 address.", service, Utf8(ip).c_str());
    return false;
}

// Checks the range while the port is still an int, because the narrowing below would hide a bad
// value: 65536 would turn into 0 and -1 into 65535. Both ends, 0 and 65535, are accepted. On
// failure the address is left untouched and the message names the service, so one helper serves
// the facilitator and the proxy.
bool WithPort(NetworkManager* manager, RakNet::SystemAddress& address, int port, const char* service)
{
    if (port < 0 || port > 65535)
    {
        NetErrorLog(manager, "The %s port %d is outside 0 to 65535.", service, port);
        return false;
    }
    address.port = uint16_t(port);
    return true;
}

// Reads the facilitator address with the same false argument as the setters and the port getter,
// so the four accessors work on the same stored value. Only the IP part is turned into text.
ScriptingStringPtr Network_get_natFacilitatorIP()
{
    MANAGER_OR("get_natFacilitatorIP", Managed(""));
    char text[22];
    return Managed(manager->GetFacilitatorAddress(false).ToString(false, text));
}

void Network_set_natFacilitatorIP(ScriptingStringPtr ip)
{
    MANAGER_OR("set_natFacilitatorIP");
    RakNet::SystemAddress address = manager->GetFacilitatorAddress(false);
    // The store happens only after a successful parse, so a mistyped address is logged and the
    // earlier facilitator stays in use.
    if (WithIP(manager, address, ip, "NAT facilitator"))
        manager->SetFacilitatorAddress(address);
}

int Network_get_natFacilitatorPort()
{
    MANAGER_OR("get_natFacilitatorPort", 0);
    return manager->GetFacilitatorAddress(false).port;
}

// Changes the port and keeps the IP by reading the whole address, altering one part and storing it
// again. A script may set IP and port in either order, since each setter starts from what the
// other one stored.
void Network_set_natFacilitatorPort(int port)
{
    MANAGER_OR("set_natFacilitatorPort");
    RakNet::SystemAddress address = manager->GetFacilitatorAddress(false);
    if (WithPort(manager, address, port, "NAT facilitator"))
        manager->SetFacilitatorAddress(address);
}

ManagedBool Network_get_useProxy()
{
    MANAGER_OR("get_useProxy", 0);
    return manager->GetUseProxy() ? 1 : 0;
}

void Network_set_useProxy(ManagedBool useProxy)
{
    MANAGER_OR("set_useProxy");
    manager->SetUseProxy(useProxy != 0);
}

ScriptingStringPtr Network_get_proxyIP()
{
    MANAGER_OR("get_proxyIP", Managed(""));
    char text[22];
    return Managed(manager->GetProxyAddress(false).ToString(false, text));
}

// Follows the same read, alter and store pattern as the facilitator, with the proxy address. A
// text that does not parse leaves the proxy unchanged and is logged under the name "proxy".
void Network_set_proxyIP(ScriptingStringPtr ip)
{
    MANAGER_OR("set_proxyIP");
    RakNet::SystemAddress address = manager->GetProxyAddress(false);
    if (WithIP(manager, address, ip, "proxy"))
        manager->SetProxyAddress(address);
}

int Network_get_proxyPort()
{
    MANAGER_OR("get_proxyPort", 0);
    return manager->GetProxyAddress(false).port;
}

void Network_set_proxyPort(int port)
{
    MANAGER_OR("set_proxyPort");
    RakNet::SystemAddress address = manager->GetProxyAddress(false);
    // An out-of-range port, for example 70000, is logged and not stored, so a later read still
    // gives the former port.
    if (WithPort(manager, address, port, "proxy"))
        manager->SetProxyAddress(address);
}

ScriptingStringPtr Network_get_proxyPassword()
{
    MANAGER_OR("get_proxyPassword", Managed(""));
    return Managed(manager->GetProxyPassword());
}

// A null password from the script is stored as an empty string, since Utf8 makes no difference
// between them.
void Network_set_proxyPassword(ScriptingStringPtr password)
{
    MANAGER_OR("set_proxyPassword");
    manager->SetProxyPassword(Utf8(password));
}

int Network_get_connectionTesterPort()
{
    MANAGER_OR("get_connectionTesterPort", 0);
    return manager->GetConnTesterAddress().port;
}

void Network_set_connectionTesterPort(int port)
{
    MANAGER_OR("set_connectionTesterPort");
    RakNet::SystemAddress address = manager->GetConnTesterAddress();
    address.port = uint16_t(port);
    manager->SetConnTesterAddress(address);
}

// Asks CheckForPublicAddress directly and needs no manager, so a script gets a real answer even in
// a game that has none. Only the thread check can force the 0.
ManagedBool Network_HavePublicAddress()
{
    SCRIPTINGAPI_THREAD_CHECK("HavePublicAddress", 0);
    return CheckForPublicAddress() ? 1 : 0;
}

// Creates a networked copy of a prefab and returns the managed wrapper of the new object. Position
// and rotation come by address because they are structs. The manager check runs before the prefab
// check, so without a manager even a null prefab quietly gives null and raises nothing.
ScriptingObjectPtr Network_INTERNAL_CALL_Instantiate(ScriptingObjectPtr prefab, const Vector3f* position, const Quaternionf* rotation, int group)
{
    MANAGER_OR("Instantiate", nullptr);
    Object* source = Scripting::NativeOf<Object>(prefab);
    // The manager takes the source by reference, so a missing native object has to be caught
    // before the dereference below. The managed object itself is passed to the exception helper.
    // The return is still needed to leave the function after the raise.
    if (source == nullptr)
    {
        Scripting::RaiseNullExceptionObject(prefab);
        return nullptr;
    }
    return Scripting::ScriptingWrapperFor(manager->Instantiate(*source, *position, *rotation, group));
}

// The view ID arrives as a pointer to the three fields of the managed struct, which must match the
// layout of the native NetworkViewID; the same holds for the other bindings that take or fill an
// ID by address.
void Network_INTERNAL_CALL_Destroy(const NetworkViewID* id)
{
    MANAGER_OR("Destroy");
    manager->Destroy(*id);
}

void Network_DestroyPlayerObjects(int player)
{
    MANAGER_OR("DestroyPlayerObjects");
    manager->DestroyPlayerObjects(player);
}

// Narrows the removal by three values at once: the player, the view ID and a mask of groups. All
// of them go to the manager unchanged, so whatever wildcard values it accepts can be used from
// scripts.
void Network_INTERNAL_CALL_Internal_RemoveRPCs(int player, const NetworkViewID* id, uint32_t groupMask)
{
    MANAGER_OR("Internal_RemoveRPCs");
    manager->RemoveRPCs(player, *id, groupMask);
}

ManagedBool Network_get_isClient()
{
    MANAGER_OR("get_isClient", 0);
    return manager->IsClient() ? 1 : 0;
}

ManagedBool Network_get_isServer()
{
    MANAGER_OR("get_isServer", 0);
    return manager->IsServer() ? 1 : 0;
}

int Network_get_peerType()
{
    MANAGER_OR("get_peerType", 0);
    return manager->GetPeerType();
}

void Network_SetLevelPrefix(int prefix)
{
    MANAGER_OR("SetLevelPrefix");
    // The managed side has a signed int and the manager an unsigned one. No range check is made
    // here, and a negative prefix arrives as a large number: -1 becomes 4294967295.
    manager->SetLevelPrefix(uint32_t(prefix));
}

// Answers -1 when there is no manager, a value that cannot be taken for a measured time.
int Network_GetLastPing(int player)
{
    MANAGER_OR("GetLastPing", -1);
    return manager->GetLastPing(player);
}

float Network_get_sendRate()
{
    MANAGER_OR("get_sendRate", 0.0f);
    return manager->GetSendRate();
}

void Network_set_sendRate(float rate)
{
    MANAGER_OR("set_sendRate");
    manager->SetSendRate(rate);
}

ManagedBool Network_get_isMessageQueueRunning()
{
    MANAGER_OR("get_isMessageQueueRunning", 0);
    return manager->GetMessageQueueRunning() ? 1 : 0;
}

void Network_set_isMessageQueueRunning(ManagedBool running)
{
    MANAGER_OR("set_isMessageQueueRunning");
    manager->SetMessageQueueRunning(running != 0);
}

void Network_SetReceivingEnabled(int player, int group, ManagedBool enabled)
{
    MANAGER_OR("SetReceivingEnabled");
    manager->SetReceivingEnabled(player, group, enabled != 0);
}

// Switches sending for a group without naming a player. The next binding does the same for one
// player and reaches a different manager method, so the global and the per-player switches are
// separate calls and not one call with a special player index.
void Network_Internal_SetSendingGlobal(int group, ManagedBool enabled)
{
    MANAGER_OR("Internal_SetSendingGlobal");
    manager->SetSendingGlobal(group, enabled != 0);
}

void Network_Internal_SetSendingSpecific(int player, int group, ManagedBool enabled)
{
    MANAGER_OR("Internal_SetSendingSpecific");
    manager->SetSendingEnabled(player, group, enabled != 0);
}

// The time is a double returned through a pointer. Zero is written first so that an early return
// from MANAGER_OR leaves a defined time in the caller's variable.
void Network_Internal_GetTime(double* time)
{
    *time = 0.0;
    MANAGER_OR("Internal_GetTime");
    *time = manager->GetTime();
}

int Network_get_minimumAllocatableViewIDs()
{
    MANAGER_OR("get_minimumAllocatableViewIDs", 0);
    return manager->GetMinimumAllocatableViewIDs();
}

void Network_set_minimumAllocatableViewIDs(int count)
{
    MANAGER_OR("set_minimumAllocatableViewIDs");
    manager->SetMinimumAllocatableViewIDs(count);
}

ManagedBool Network_get_useNat()
{
    MANAGER_OR("get_useNat", 0);
    return manager->GetUseNat() ? 1 : 0;
}

void Network_set_useNat(ManagedBool useNat)
{
    MANAGER_OR("set_useNat");
    manager->SetUseNat(useNat != 0);
}

int Network_get_maxConnections()
{
    MANAGER_OR("get_maxConnections", 0);
    return manager->GetMaxConnections();
}

void Network_set_maxConnections(int connections)
{
    MANAGER_OR("set_maxConnections");
    manager->SetMaxConnections(connections);
}

ScriptingStringPtr Network_get_incomingPassword()
{
    // Without a manager this answers null, while the proxy password getter answers an empty
    // string. Managed code reading this property has to allow for null.
    MANAGER_OR("get_incomingPassword", nullptr);
    return Managed(manager->GetIncomingPassword());
}

void Network_set_incomingPassword(ScriptingStringPtr password)
{
    MANAGER_OR("set_incomingPassword");
    manager->SetIncomingPassword(Utf8(password));
}

int Network_get_logLevel()
{
    MANAGER_OR("get_logLevel", 0);
    return manager->GetDebugLevel();
}

void Network_set_logLevel(int level)
{
    MANAGER_OR("set_logLevel");
    manager->SetDebugLevel(level);
}

// NetworkView.

void NetworkView_Internal_RPC(ScriptingObjectPtr self, ScriptingStringPtr name, int mode, ScriptingArrayPtr arguments)
{
    SELF_BINDING(NetworkView, view, "Internal_RPC");
    // The temporary string lives until the end of this statement, so the name pointer is valid for
    // the whole of RPCCall but not after it returns.
    view->RPCCall(Utf8(name).c_str(), mode, arguments);
}

void NetworkView_Internal_RPC_Target(ScriptingObjectPtr self, ScriptingStringPtr name, int target, ScriptingArrayPtr arguments)
{
    SELF_BINDING(NetworkView, view, "Internal_RPC_Target");
    view->RPCCallSpecificTarget(Utf8(name).c_str(), target, arguments);
}

// SELF_BINDING resolves the managed self into view and supplies the early return value, null here.
// The observed component is then turned back into its managed wrapper.
ScriptingObjectPtr NetworkView_get_observed(ScriptingObjectPtr self)
{
    SELF_BINDING(NetworkView, view, "get_observed", nullptr);
    return Scripting::ScriptingWrapperFor(view->GetObserved());
}

void NetworkView_set_observed(ScriptingObjectPtr self, ScriptingObjectPtr component)
{
    SELF_BINDING(NetworkView, view, "set_observed");
    // Unlike Instantiate, this makes no null check on the component: whatever NativeOf yields is
    // passed straight to SetObserved.
    view->SetObserved(Scripting::NativeOf<Tolva::Component>(component));
}

int NetworkView_get_stateSynchronization(ScriptingObjectPtr self)
{
    SELF_BINDING(NetworkView, view, "get_stateSynchronization", 0);
    return view->GetStateSynchronization();
}

void NetworkView_set_stateSynchronization(ScriptingObjectPtr self, int mode)
{
    SELF_BINDING(NetworkView, view, "set_stateSynchronization");
    view->SetStateSynchronization(mode);
}

// The slot is reset before SELF_BINDING for the same reason as in Internal_AllocateViewID: the
// macro can leave the function early, and the caller must then find a default ID and not stale
// fields.
void NetworkView_Internal_GetViewID(ScriptingObjectPtr self, NetworkViewID* id)
{
    *id = NetworkViewID();
    SELF_BINDING(NetworkView, view, "Internal_GetViewID");
    *id = view->GetViewID();
}

void NetworkView_INTERNAL_CALL_Internal_SetViewID(ScriptingObjectPtr self, const NetworkViewID* id)
{
    SELF_BINDING(NetworkView, view, "Internal_SetViewID");
    view->SetViewID(*id);
}

int NetworkView_get_group(ScriptingObjectPtr self)
{
    SELF_BINDING(NetworkView, view, "get_group", 0);
    return int(view->GetGroup());
}

// The group is unsigned natively and signed in managed code. The casts here and in get_group
// mirror each other, so group 5 goes in and comes back as 5. No upper limit is checked in this
// function.
void NetworkView_set_group(ScriptingObjectPtr self, int group)
{
    SELF_BINDING(NetworkView, view, "set_group");
    view->SetGroup(unsigned(group));
}

// The result of SetPlayerScope is passed back to the script as 1 or 0; 0 is also the answer when
// the view cannot be resolved.
ManagedBool NetworkView_SetScope(ScriptingObjectPtr self, int player, ManagedBool inScope)
{
    SELF_BINDING(NetworkView, view, "SetScope", 0);
    return view->SetPlayerScope(player, inScope != 0) ? 1 : 0;
}

// A static lookup, so there is no self and the manager does the search from ID to view. The view
// found is returned as its managed wrapper.
ScriptingObjectPtr NetworkView_INTERNAL_CALL_Find(const NetworkViewID* id)
{
    MANAGER_OR("Find", nullptr);
    return Scripting::ScriptingWrapperFor(manager->ViewIDToNetworkView(*id));
}

// NetworkViewID.

void NetworkViewID_INTERNAL_get_unassigned(NetworkViewID* id)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_get_unassigned");
    *id = NetworkViewID::GetUnassigned();
}

// Ownership is a question for the manager, which hands out the IDs. Without one, no ID counts as
// the caller's own.
ManagedBool NetworkViewID_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* id)
{
    MANAGER_OR("Internal_IsMine", 0);
    return manager->WasViewIdAllocatedByMe(*id) ? 1 : 0;
}

// The owner is written as a plain player index. It starts as -1, so a game without a manager
// reports no owner and not player 0.
void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* id, int* player)
{
    *player = -1;
    MANAGER_OR("Internal_GetOwner");
    *player = manager->GetViewIDOwner(*id);
}

// Compares the two IDs by value through the native operator and asks no manager, so managed
// equality works before networking has started.
ManagedBool NetworkViewID_INTERNAL_CALL_Internal_Compare(const NetworkViewID* a, const NetworkViewID* b)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Compare", 0);
    return *a == *b ? 1 : 0;
}

ScriptingStringPtr NetworkViewID_INTERNAL_CALL_Internal_GetString(const NetworkViewID* id)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetString", nullptr);
    // ToString writes into this stack buffer, and the managed string is made from it before the
    // function returns, so no pointer into the stack escapes.
    char text[128];
    return scripting_string_new(id->ToString(text));
}

// NetworkPlayer.

ScriptingStringPtr NetworkPlayer_Internal_GetIPAddress(int player)
{
    MANAGER_OR("Internal_GetIPAddress", Managed(""));
    return Managed(manager->GetIPAddress(player));
}

int NetworkPlayer_Internal_GetPort(int player)
{
    MANAGER_OR("Internal_GetPort", 0);
    return manager->GetPort(player);
}

ScriptingStringPtr NetworkPlayer_Internal_GetExternalIP()
{
    MANAGER_OR("Internal_GetExternalIP", Managed(""));
    return Managed(manager->GetExternalIP());
}

int NetworkPlayer_Internal_GetExternalPort()
{
    MANAGER_OR("Internal_GetExternalPort", 0);
    return manager->GetExternalPort();
}

int NetworkPlayer_Internal_GetLocalPort()
{
    MANAGER_OR("Internal_GetLocalPort", 0);
    return manager->GetLocalPort();
}

// Gives the same number as Network's Internal_GetPlayer, through the same GetPlayerID and with the
// same -1 fallback. The two should be changed together, or scripts would see two different local
// players.
int NetworkPlayer_Internal_GetPlayerIndex()
{
    MANAGER_OR("Internal_GetPlayerIndex", -1);
    return manager->GetPlayerID();
}

ScriptingStringPtr NetworkPlayer_Internal_GetGUID(int player)
{
    MANAGER_OR("Internal_GetGUID", Managed(""));
    return Managed(manager->GetGUID(player));
}

ScriptingStringPtr NetworkPlayer_Internal_GetLocalGUID()
{
    MANAGER_OR("Internal_GetLocalGUID", Managed(""));
    return Managed(manager->GetLocalGUID());
}

// Uses the free function GetLocalIP and not the manager, so the address is available without one.
// Null is returned only when the thread check fails.
ScriptingStringPtr NetworkPlayer_Internal_GetLocalIP()
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_GetLocalIP", nullptr);
    return Managed(GetLocalIP().c_str());
}

// BitStream: the packer of the OnSerializeNetworkView call running now.

#define PACKER_OR(name, ...)                                                                        \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                                                 \
    BitstreamPacker* packer = static_cast<BitstreamPacker*>(Scripting::GetNativeRecordPointer(self)); \
    if (packer == nullptr)                                                                          \
    {                                                                                               \
        Scripting::RaiseNullException("CHECK_PTR");                                                 \
        return __VA_ARGS__;                                                                         \
    }

// Each Serialize binding works in both directions: the value goes in by address, the packer either
// writes it out or overwrites it, and the slot is stored again. PACKER_OR reads the packer from
// the variable named self, so a function using the macro must have a parameter of that name. A
// null record raises a null exception and leaves the value untouched.
void BitStream_Serializeb(ScriptingObjectPtr self, int32_t* value)
{
    PACKER_OR("Serializeb");
    // The flag crosses as a 32-bit int, not as ManagedBool, while the packer wants a real bool.
    // The local is filled from the slot first because a writing packer takes its input from it.
    // The slot ends as 1 or 0: a 5 that is written comes back as 1.
    bool flag = *value != 0;
    packer->Serialize(flag);
    *value = flag ? 1 : 0;
}

void BitStream_Serializec(ScriptingObjectPtr self, uint16_t* value)
{
    PACKER_OR("Serializec");
    // A managed char has 16 bits and the packer's char overload takes one byte, so only the low
    // byte travels: 0x0141 is sent as 0x41, and the slot then holds 0x0041.
    char byte = char(*value & 0xFF);
    packer->Serialize(byte);
    *value = uint8_t(byte);
}

// The pointer type selects the packer's overload: int16_t here and int32_t in the next binding.
// Changing a type would change what goes into the stream, and the reading and writing peers must
// use the same one.
void BitStream_Serializes(ScriptingObjectPtr self, int16_t* value)
{
    PACKER_OR("Serializes");
    packer->Serialize(*value);
}

void BitStream_Serializei(ScriptingObjectPtr self, int32_t* value)
{
    PACKER_OR("Serializei");
    packer->Serialize(*value);
}

// The float is packed in place, and maxDelta goes with it to the packer unchanged. The quaternion
// and vector bindings follow the same form, with the value passed by address as a struct.
void BitStream_Serializef(ScriptingObjectPtr self, float* value, float maxDelta)
{
    PACKER_OR("Serializef");
    packer->Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializeq(ScriptingObjectPtr self, Quaternionf* value, float maxDelta)
{
    PACKER_OR("Serializeq");
    packer->Serialize(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializev(ScriptingObjectPtr self, Vector3f* value, float maxDelta)
{
    PACKER_OR("Serializev");
    packer->Serialize(*value, maxDelta);
}

// Packs a whole view ID, which is a struct of three fields, by way of the packer's own overload,
// so the packer and not this binding decides how an ID looks in the stream.
void BitStream_INTERNAL_CALL_Serializen(ScriptingObjectPtr self, NetworkViewID* value)
{
    PACKER_OR("Serializen");
    packer->Serialize(*value);
}

// The slot may be a field of a managed object: the collector is told of the new string.
void BitStream_Serialize(ScriptingObjectPtr self, ScriptingStringPtr* value)
{
    PACKER_OR("Serialize");
    // The managed string is converted only when writing. When reading, the old content of the slot
    // is of no use, so the packer gets an empty string to fill.
    std::string text = packer->IsWriting() ? Utf8(*value) : std::string();
    packer->Serialize(text);
    // The slot is replaced only when reading. When writing it keeps the very string object the
    // script passed in, with no new allocation.
    if (packer->IsReading())
        mono_gc_wbarrier_generic_store(value, reinterpret_cast<MonoObject*>(Managed(text)));
}

// Scripts use this and get_isWriting to choose between applying a received value and supplying
// one. Both ask the packer directly, and both raise when the stream has no packer.
ManagedBool BitStream_get_isReading(ScriptingObjectPtr self)
{
    PACKER_OR("get_isReading", 0);
    return packer->IsReading() ? 1 : 0;
}

ManagedBool BitStream_get_isWriting(ScriptingObjectPtr self)
{
    PACKER_OR("get_isWriting", 0);
    return packer->IsWriting() ? 1 : 0;
}

// Ping: the managed object holds one reference of its native ping, the manager another while
// the ping waits for or runs on its thread.

void Ping_CUSTOM_Ping(ScriptingObjectPtr self, ScriptingStringPtr address)
{
    SCRIPTINGAPI_THREAD_CHECK(".ctor");
    Ping* ping = new Ping(Utf8(address));
    Scripting::SetNativeRecordPointer(self, ping);
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->QueuePing(*ping);
}

// Also the finalizer's call, on the collector's thread: the reference count is thread-safe.
void Ping_DestroyPing(ScriptingObjectPtr self)
{
    Ping* ping = static_cast<Ping*>(Scripting::GetNativeRecordPointer(self));
    // The record is cleared before the release, so a second call finds null and does nothing. An
    // explicit destroy followed by the finalizer therefore drops the managed object's reference
    // once. A ping still held by the manager stays alive through the manager's own reference.
    Scripting::SetNativeRecordPointer(self, nullptr);
    if (ping != nullptr)
        ping->Release();
}

// Scripts poll this until the ping has finished. A destroyed ping has a null record and reads as
// not done, so a loop waiting on it would not end by itself.
ManagedBool Ping_get_isDone(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isDone", 0);
    const Ping* ping = static_cast<const Ping*>(Scripting::GetNativeRecordPointer(self));
    return ping != nullptr && ping->GetIsDone() ? 1 : 0;
}

int Ping_get_time(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_time", -1);
    const Ping* ping = static_cast<const Ping*>(Scripting::GetNativeRecordPointer(self));
    // -1 covers the ping that has been destroyed; for a live one the value comes from the ping
    // itself.
    return ping != nullptr ? ping->GetTime() : -1;
}

ScriptingStringPtr Ping_get_ip(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_ip", nullptr);
    const Ping* ping = static_cast<const Ping*>(Scripting::GetNativeRecordPointer(self));
    // A destroyed ping gives an empty string. Both branches must be std::string for the
    // conditional to compile, hence the explicit empty one.
    return Managed(ping != nullptr ? ping->GetIP() : std::string());
}

// NetworkMessageInfo.

ScriptingObjectPtr NetworkMessageInfo_NullNetworkView()
{
    SCRIPTINGAPI_THREAD_CHECK("NullNetworkView", nullptr);
    return nullptr;
}

// MasterServer.

#define MASTER_SERVER_OR(name, ...)                                     \
    SCRIPTINGAPI_THREAD_CHECK(name, ##__VA_ARGS__);                     \
    MasterServerInterface* masterServer = GetMasterServerInterfacePtr(); \
    if (masterServer == nullptr)                                        \
        return __VA_ARGS__

// MASTER_SERVER_OR works like MANAGER_OR, but looks up the master-server interface and names it
// masterServer. These bindings therefore depend on that interface being present and not on the
// network manager.
ScriptingStringPtr MasterServer_get_ipAddress()
{
    MASTER_SERVER_OR("get_ipAddress", Managed(""));
    return Managed(masterServer->GetIPAddress());
}

void MasterServer_set_ipAddress(ScriptingStringPtr ip)
{
    MASTER_SERVER_OR("set_ipAddress");
    masterServer->SetIPAddress(Utf8(ip));
}

int MasterServer_get_port()
{
    MASTER_SERVER_OR("get_port", 0);
    return masterServer->GetPort();
}

// The port is passed on as an int with no range check in this binding, unlike the facilitator and
// proxy ports, which go through WithPort.
void MasterServer_set_port(int port)
{
    MASTER_SERVER_OR("set_port");
    masterServer->SetPort(port);
}

// Only starts the request and returns nothing. The hosts are fetched separately with PollHostList,
// which scripts call later to see what has arrived.
void MasterServer_RequestHostList(ScriptingStringPtr gameType)
{
    MASTER_SERVER_OR("RequestHostList");
    masterServer->RequestHostList(Utf8(gameType));
}

// The address of a named field of a managed HostData; null when the class lacks it.
void* HostField(ScriptingObjectPtr host, const char* name)
{
    // The field is looked up by name on each call, so the native code needs no copy of the
    // HostData layout. The offset counts from the start of the object, which is why it is added to
    // the object pointer itself. Renaming a managed field does not fail the build: the lookup
    // gives null and the setters below skip the field.
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(host), name);
    return field != nullptr ? reinterpret_cast<char*>(host) + scripting_field_get_offset(field) : nullptr;
}

// Copies four bytes whatever type the managed field was declared with, so the name must belong to
// a 32-bit field. A narrower one would have its neighbour overwritten.
void SetHostInt(ScriptingObjectPtr host, const char* name, int value)
{
    if (void* address = HostField(host, name))
        std::memcpy(address, &value, sizeof(value));
}

// For fields that hold references. The store goes through the write barrier so that the collector
// learns of the new reference; the memcpy used for ints would hide it.
void SetHostReference(ScriptingObjectPtr host, const char* name, void* value)
{
    if (void* address = HostField(host, name))
        mono_gc_wbarrier_generic_store(address, static_cast<ScriptingObjectPtr>(value));
}

// Turns the hosts known so far into an array of managed HostData objects. A missing interface
// gives an empty array, since that case is handled below and not by MASTER_SERVER_OR, while a
// missing HostData class gives null.
ScriptingArrayPtr MasterServer_PollHostList()
{
    SCRIPTINGAPI_THREAD_CHECK("PollHostList", nullptr);
    ScriptingClassPtr hostClass = GetOptionalScriptingClass("TolvaEngine.dll", "TolvaEngine", "HostData");
    if (hostClass == nullptr)
        return nullptr;
    const MasterServerInterface* masterServer = GetMasterServerInterfacePtr();
    // A named empty vector gives the reference below something to bind to that lives as long as
    // the loop, so the case without an interface needs no code of its own.
    const std::vector<HostData> empty;
    const std::vector<HostData>& hosts = masterServer != nullptr ? masterServer->PollHostList() : empty;
    ScriptingArrayPtr array = scripting_array_new(hostClass, sizeof(ScriptingObjectPtr), hosts.size());
    for (size_t i = 0; i < hosts.size(); ++i)
    {
        const HostData& data = hosts[i];
        ScriptingObjectPtr host = scripting_object_new(hostClass);
        // The host goes into the array before its fields are filled. The strings and the address
        // array below allocate managed memory and may start a collection, and from here on the
        // array keeps the host reachable.
        Scripting::SetScriptingArrayElement(array, i, host);
        SetHostInt(host, "m_Nat", data.useNat);
        SetHostReference(host, "m_GameType", Managed(data.gameType));
        SetHostReference(host, "m_GameName", Managed(data.gameName));
        SetHostInt(host, "m_ConnectedPlayers", data.connectedPlayers);
        SetHostInt(host, "m_PlayerLimit", data.playerLimit);
        // One host can have several addresses, and m_IP is a managed string array. They are first
        // copied into TolvaStr values, the element type handed to StringVectorToScriptingArray. A
        // host without addresses gets the result for an empty vector.
        std::vector<TolvaStr> addresses;
        for (const std::string& address : data.IP)
            addresses.push_back(TolvaStr(address.c_str()));
        SetHostReference(host, "m_IP", Scripting::StringVectorToScriptingArray(addresses));
        SetHostInt(host, "m_Port", data.port);
        // The flag is widened to an int because SetHostInt writes a full four bytes.
        SetHostInt(host, "m_PasswordProtected", data.passwordProtected ? 1 : 0);
        SetHostReference(host, "m_Comment", Managed(data.comment));
        SetHostReference(host, "m_GUID", Managed(data.guid));
    }
    return array;
}

// A null comment or name from the script is registered as an empty string, since all three texts
// go through Utf8.
void MasterServer_RegisterHost(ScriptingStringPtr gameType, ScriptingStringPtr gameName, ScriptingStringPtr comment)
{
    MASTER_SERVER_OR("RegisterHost");
    masterServer->RegisterHost(Utf8(gameType), Utf8(gameName), Utf8(comment));
}

void MasterServer_UnregisterHost()
{
    MASTER_SERVER_OR("UnregisterHost");
    masterServer->UnregisterHost();
}

void MasterServer_ClearHostList()
{
    MASTER_SERVER_OR("ClearHostList");
    masterServer->ClearHostList();
}

int MasterServer_get_updateRate()
{
    MASTER_SERVER_OR("get_updateRate", 0);
    return masterServer->GetUpdateRate();
}

void MasterServer_set_updateRate(int seconds)
{
    MASTER_SERVER_OR("set_updateRate");
    masterServer->SetUpdateRate(seconds);
}

ManagedBool MasterServer_get_dedicatedServer()
{
    MASTER_SERVER_OR("get_dedicatedServer", 0);
    return masterServer->GetDedicatedServer() ? 1 : 0;
}

void MasterServer_set_dedicatedServer(ManagedBool dedicated)
{
    MASTER_SERVER_OR("set_dedicatedServer");
    masterServer->SetDedicatedServer(dedicated != 0);
}

// The managed names, in the form namespace, class and method. The list runs in parallel with
// kNetworkingFunctions: the entry at a position here is bound to the function at the same position
// there. An insertion or removal must be made in both at the same place, or the later names would
// call functions with other signatures. The closing null marks the end and has no partner in the
// other table.
const char* const kNetworkingNames[] = {
    "TolvaEngine.NetworkPlayer::Internal_GetIPAddress",
    "TolvaEngine.NetworkPlayer::Internal_GetPort",
    "TolvaEngine.NetworkPlayer::Internal_GetExternalIP",
    "TolvaEngine.NetworkPlayer::Internal_GetExternalPort",
    "TolvaEngine.NetworkPlayer::Internal_GetLocalPort",
    "TolvaEngine.NetworkPlayer::Internal_GetPlayerIndex",
    "TolvaEngine.NetworkPlayer::Internal_GetGUID",
    "TolvaEngine.NetworkPlayer::Internal_GetLocalGUID",
    "TolvaEngine.NetworkPlayer::Internal_GetLocalIP",
    "TolvaEngine.NetworkViewID::INTERNAL_get_unassigned",
    "TolvaEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine",
    "TolvaEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner",
    "TolvaEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare",
    "TolvaEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString",
    "TolvaEngine.BitStream::Serializeb",
    "TolvaEngine.BitStream::Serializec",
    "TolvaEngine.BitStream::Serializes",
    "TolvaEngine.BitStream::Serializei",
    "TolvaEngine.BitStream::Serializef",
    "TolvaEngine.BitStream::INTERNAL_CALL_Serializeq",
    "TolvaEngine.BitStream::INTERNAL_CALL_Serializev",
    "TolvaEngine.BitStream::INTERNAL_CALL_Serializen",
    "TolvaEngine.BitStream::Serialize",
    "TolvaEngine.BitStream::get_isReading",
    "TolvaEngine.BitStream::get_isWriting",
    "TolvaEngine.NetworkView::Internal_RPC",
    "TolvaEngine.NetworkView::Internal_RPC_Target",
    "TolvaEngine.NetworkView::get_observed",
    "TolvaEngine.NetworkView::set_observed",
    "TolvaEngine.NetworkView::get_stateSynchronization",
    "TolvaEngine.NetworkView::set_stateSynchronization",
    "TolvaEngine.NetworkView::Internal_GetViewID",
    "TolvaEngine.NetworkView::INTERNAL_CALL_Internal_SetViewID",
    "TolvaEngine.NetworkView::get_group",
    "TolvaEngine.NetworkView::set_group",
    "TolvaEngine.NetworkView::SetScope",
    "TolvaEngine.NetworkView::INTERNAL_CALL_Find",
    "TolvaEngine.Network::InitializeServer",
    "TolvaEngine.Network::Internal_InitializeServerDeprecated",
    "TolvaEngine.Network::InitializeSecurity",
    "TolvaEngine.Network::Internal_ConnectToSingleIP",
    "TolvaEngine.Network::Internal_ConnectToIPs",
    "TolvaEngine.Network::Internal_ConnectToGuid",
    "TolvaEngine.Network::Disconnect",
    "TolvaEngine.Network::CloseConnection",
    "TolvaEngine.Network::get_connections",
    "TolvaEngine.Network::Internal_GetPlayer",
    "TolvaEngine.Network::Internal_AllocateViewID",
    "TolvaEngine.Network::TestConnection",
    "TolvaEngine.Network::TestConnectionNAT",
    "TolvaEngine.Network::get_connectionTesterIP",
    "TolvaEngine.Network::set_connectionTesterIP",
    "TolvaEngine.Network::get_connectionTesterPort",
    "TolvaEngine.Network::set_connectionTesterPort",
    "TolvaEngine.Network::get_natFacilitatorIP",
    "TolvaEngine.Network::set_natFacilitatorIP",
    "TolvaEngine.Network::get_natFacilitatorPort",
    "TolvaEngine.Network::set_natFacilitatorPort",
    "TolvaEngine.Network::get_useProxy",
    "TolvaEngine.Network::set_useProxy",
    "TolvaEngine.Network::get_proxyIP",
    "TolvaEngine.Network::set_proxyIP",
    "TolvaEngine.Network::get_proxyPort",
    "TolvaEngine.Network::set_proxyPort",
    "TolvaEngine.Network::get_proxyPassword",
    "TolvaEngine.Network::set_proxyPassword",
    "TolvaEngine.Network::HavePublicAddress",
    "TolvaEngine.Network::INTERNAL_CALL_Instantiate",
    "TolvaEngine.Network::INTERNAL_CALL_Destroy",
    "TolvaEngine.Network::DestroyPlayerObjects",
    "TolvaEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs",
    "TolvaEngine.Network::get_isClient",
    "TolvaEngine.Network::get_isServer",
    "TolvaEngine.Network::get_peerType",
    "TolvaEngine.Network::SetLevelPrefix",
    "TolvaEngine.Network::GetLastPing",
    "TolvaEngine.Network::GetAveragePing",
    "TolvaEngine.Network::get_sendRate",
    "TolvaEngine.Network::set_sendRate",
    "TolvaEngine.Network::get_isMessageQueueRunning",
    "TolvaEngine.Network::set_isMessageQueueRunning",
    "TolvaEngine.Network::SetReceivingEnabled",
    "TolvaEngine.Network::Internal_SetSendingGlobal",
    "TolvaEngine.Network::Internal_SetSendingSpecific",
    "TolvaEngine.Network::Internal_GetTime",
    "TolvaEngine.Network::get_minimumAllocatableViewIDs",
    "TolvaEngine.Network::set_minimumAllocatableViewIDs",
    "TolvaEngine.Network::get_useNat",
    "TolvaEngine.Network::set_useNat",
    "TolvaEngine.Network::get_maxConnections",
    "TolvaEngine.Network::set_maxConnections",
    "TolvaEngine.Network::get_incomingPassword",
    "TolvaEngine.Network::set_incomingPassword",
    "TolvaEngine.Network::get_logLevel",
    "TolvaEngine.Network::set_logLevel",
    "TolvaEngine.NetworkMessageInfo::NullNetworkView",
    "TolvaEngine.Ping::.ctor",
    "TolvaEngine.Ping::DestroyPing",
    "TolvaEngine.Ping::get_isDone",
    "TolvaEngine.Ping::get_time",
    "TolvaEngine.Ping::get_ip",
    "TolvaEngine.MasterServer::get_ipAddress",
    "TolvaEngine.MasterServer::set_ipAddress",
    "TolvaEngine.MasterServer::get_port",
    "TolvaEngine.MasterServer::set_port",
    "TolvaEngine.MasterServer::RequestHostList",
    "TolvaEngine.MasterServer::PollHostList",
    "TolvaEngine.MasterServer::RegisterHost",
    "TolvaEngine.MasterServer::UnregisterHost",
    "TolvaEngine.MasterServer::ClearHostList",
    "TolvaEngine.MasterServer::get_updateRate",
    "TolvaEngine.MasterServer::set_updateRate",
    "TolvaEngine.MasterServer::get_dedicatedServer",
    "TolvaEngine.MasterServer::set_dedicatedServer",
    nullptr,
};

// The native side of the pairs, in the order of the names. Most functions are named after their
// class and method, which makes a shift easy to spot; the Ping constructor differs, pairing
// ".ctor" with Ping_CUSTOM_Ping. The compiler does not compare these signatures with the managed
// declarations, so a changed parameter must be changed on both sides by hand.
const void* const kNetworkingFunctions[] = {
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetIPAddress),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetPort),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetExternalIP),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetExternalPort),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetLocalPort),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetPlayerIndex),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetGUID),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetLocalGUID),
    SCRIPTING_ICALL(NetworkPlayer_Internal_GetLocalIP),
    SCRIPTING_ICALL(NetworkViewID_INTERNAL_get_unassigned),
    SCRIPTING_ICALL(NetworkViewID_INTERNAL_CALL_Internal_IsMine),
    SCRIPTING_ICALL(NetworkViewID_INTERNAL_CALL_Internal_GetOwner),
    SCRIPTING_ICALL(NetworkViewID_INTERNAL_CALL_Internal_Compare),
    SCRIPTING_ICALL(NetworkViewID_INTERNAL_CALL_Internal_GetString),
    SCRIPTING_ICALL(BitStream_Serializeb),
    SCRIPTING_ICALL(BitStream_Serializec),
    SCRIPTING_ICALL(BitStream_Serializes),
    SCRIPTING_ICALL(BitStream_Serializei),
    SCRIPTING_ICALL(BitStream_Serializef),
    SCRIPTING_ICALL(BitStream_INTERNAL_CALL_Serializeq),
    SCRIPTING_ICALL(BitStream_INTERNAL_CALL_Serializev),
    SCRIPTING_ICALL(BitStream_INTERNAL_CALL_Serializen),
    SCRIPTING_ICALL(BitStream_Serialize),
    SCRIPTING_ICALL(BitStream_get_isReading),
    SCRIPTING_ICALL(BitStream_get_isWriting),
    SCRIPTING_ICALL(NetworkView_Internal_RPC),
    SCRIPTING_ICALL(NetworkView_Internal_RPC_Target),
    SCRIPTING_ICALL(NetworkView_get_observed),
    SCRIPTING_ICALL(NetworkView_set_observed),
    SCRIPTING_ICALL(NetworkView_get_stateSynchronization),
    SCRIPTING_ICALL(NetworkView_set_stateSynchronization),
    SCRIPTING_ICALL(NetworkView_Internal_GetViewID),
    SCRIPTING_ICALL(NetworkView_INTERNAL_CALL_Internal_SetViewID),
    SCRIPTING_ICALL(NetworkView_get_group),
    SCRIPTING_ICALL(NetworkView_set_group),
    SCRIPTING_ICALL(NetworkView_SetScope),
    SCRIPTING_ICALL(NetworkView_INTERNAL_CALL_Find),
    SCRIPTING_ICALL(Network_InitializeServer),
    SCRIPTING_ICALL(Network_Internal_InitializeServerDeprecated),
    SCRIPTING_ICALL(Network_InitializeSecurity),
    SCRIPTING_ICALL(Network_Internal_ConnectToSingleIP),
    SCRIPTING_ICALL(Network_Internal_ConnectToIPs),
    SCRIPTING_ICALL(Network_Internal_ConnectToGuid),
    SCRIPTING_ICALL(Network_Disconnect),
    SCRIPTING_ICALL(Network_CloseConnection),
    SCRIPTING_ICALL(Network_get_connections),
    SCRIPTING_ICALL(Network_Internal_GetPlayer),
    SCRIPTING_ICALL(Network_Internal_AllocateViewID),
    SCRIPTING_ICALL(Network_TestConnection),
    SCRIPTING_ICALL(Network_TestConnectionNAT),
    SCRIPTING_ICALL(Network_get_connectionTesterIP),
    SCRIPTING_ICALL(Network_set_connectionTesterIP),
    SCRIPTING_ICALL(Network_get_connectionTesterPort),
    SCRIPTING_ICALL(Network_set_connectionTesterPort),
    SCRIPTING_ICALL(Network_get_natFacilitatorIP),
    SCRIPTING_ICALL(Network_set_natFacilitatorIP),
    SCRIPTING_ICALL(Network_get_natFacilitatorPort),
    SCRIPTING_ICALL(Network_set_natFacilitatorPort),
    SCRIPTING_ICALL(Network_get_useProxy),
    SCRIPTING_ICALL(Network_set_useProxy),
    SCRIPTING_ICALL(Network_get_proxyIP),
    SCRIPTING_ICALL(Network_set_proxyIP),
    SCRIPTING_ICALL(Network_get_proxyPort),
    SCRIPTING_ICALL(Network_set_proxyPort),
    SCRIPTING_ICALL(Network_get_proxyPassword),
    SCRIPTING_ICALL(Network_set_proxyPassword),
    SCRIPTING_ICALL(Network_HavePublicAddress),
    SCRIPTING_ICALL(Network_INTERNAL_CALL_Instantiate),
    SCRIPTING_ICALL(Network_INTERNAL_CALL_Destroy),
    SCRIPTING_ICALL(Network_DestroyPlayerObjects),
    SCRIPTING_ICALL(Network_INTERNAL_CALL_Internal_RemoveRPCs),
    SCRIPTING_ICALL(Network_get_isClient),
    SCRIPTING_ICALL(Network_get_isServer),
    SCRIPTING_ICALL(Network_get_peerType),
    SCRIPTING_ICALL(Network_SetLevelPrefix),
    SCRIPTING_ICALL(Network_GetLastPing),
    SCRIPTING_ICALL(Network_GetLastPing),
    SCRIPTING_ICALL(Network_get_sendRate),
    SCRIPTING_ICALL(Network_set_sendRate),
    SCRIPTING_ICALL(Network_get_isMessageQueueRunning),
    SCRIPTING_ICALL(Network_set_isMessageQueueRunning),
    SCRIPTING_ICALL(Network_SetReceivingEnabled),
    SCRIPTING_ICALL(Network_Internal_SetSendingGlobal),
    SCRIPTING_ICALL(Network_Internal_SetSendingSpecific),
    SCRIPTING_ICALL(Network_Internal_GetTime),
    SCRIPTING_ICALL(Network_get_minimumAllocatableViewIDs),
    SCRIPTING_ICALL(Network_set_minimumAllocatableViewIDs),
    SCRIPTING_ICALL(Network_get_useNat),
    SCRIPTING_ICALL(Network_set_useNat),
    SCRIPTING_ICALL(Network_get_maxConnections),
    SCRIPTING_ICALL(Network_set_maxConnections),
    SCRIPTING_ICALL(Network_get_incomingPassword),
    SCRIPTING_ICALL(Network_set_incomingPassword),
    SCRIPTING_ICALL(Network_get_logLevel),
    SCRIPTING_ICALL(Network_set_logLevel),
    SCRIPTING_ICALL(NetworkMessageInfo_NullNetworkView),
    SCRIPTING_ICALL(Ping_CUSTOM_Ping),
    SCRIPTING_ICALL(Ping_DestroyPing),
    SCRIPTING_ICALL(Ping_get_isDone),
    SCRIPTING_ICALL(Ping_get_time),
    SCRIPTING_ICALL(Ping_get_ip),
    SCRIPTING_ICALL(MasterServer_get_ipAddress),
    SCRIPTING_ICALL(MasterServer_set_ipAddress),
    SCRIPTING_ICALL(MasterServer_get_port),
    SCRIPTING_ICALL(MasterServer_set_port),
    SCRIPTING_ICALL(MasterServer_RequestHostList),
    SCRIPTING_ICALL(MasterServer_PollHostList),
    SCRIPTING_ICALL(MasterServer_RegisterHost),
    SCRIPTING_ICALL(MasterServer_UnregisterHost),
    SCRIPTING_ICALL(MasterServer_ClearHostList),
    SCRIPTING_ICALL(MasterServer_get_updateRate),
    SCRIPTING_ICALL(MasterServer_set_updateRate),
    SCRIPTING_ICALL(MasterServer_get_dedicatedServer),
    SCRIPTING_ICALL(MasterServer_set_dedicatedServer),
};

// Joins the two tables under the name RegisterNetworkingBindings. A function above that is missing
// from them cannot be reached from managed code through this table.
SCRIPTING_BINDINGS_TABLE(kNetworkingBindings, RegisterNetworkingBindings, kNetworkingNames, kNetworkingFunctions);
}
