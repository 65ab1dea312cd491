// NetworkTransport's calls on one host's connections: connecting to an end point, through the
// simulator or a relay, the host's relay registration, multicast, the connection statistics and
// the peer's address. Ids a script gives are checked against the ranges the host takes.

#include "Runtime/Networking/TransportBindings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/TransportBindingSupport.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <iterator>

namespace
{
using namespace TransportBinding;

// Both ends are included: with a limit of 65535, 0 and 65535 pass while -1 and 65536 fail.
bool InRange(int value, int limit)
{
    return value >= 0 && value <= limit;
}

// A port and the ids of a new connection within the 16 bits they travel in; false, logged, else.
bool CheckConnectionValues(const char* binding, int port, int specialConnectionId, int nodeId = 0)
{
    // A caller without a node id leaves nodeId at 0, which passes. Values have to be tested as
    // int, before the casts to uint16_t, since 65536 would become 0 there and look valid.
    if (InRange(port, 65535) && InRange(specialConnectionId, 65535) && InRange(nodeId, 65535))
        return true;
    // Only logs; each caller sets its own error code and returns.
    ErrorString(Format("%s: port {%d}, special connection {%d} and node {%d} should be between 0 and 65535", binding, port,
                       specialConnectionId, nodeId).c_str());
    return false;
}

// The host's answer to operation(host, id); 0 with error 2 for a connection id outside 0..65535.
template<class Operation>
int ConnectionQuery(int hostId, int connectionId, uint8_t* error, Operation operation)
{
    // Shared path of the calls that ask about one connection. The manager is looked up before the
    // id is tested, so without a manager the error byte is not written here.
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return 0;
    if (!InRange(connectionId, 65535))
    {
        *error = kWrongConnection;
        return 0;
    }
    // Stays 0 if the operation is not run, so 0 can mean either a real answer or a failure, and
    // the caller has to look at the error. The operation's result is converted to int, which lets
    // the same helper serve operations that return bool.
    int answer = 0;
    manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) { answer = int(operation(host, uint16_t(connectionId))); });
    return answer;
}

// Gives an empty string whatever object is passed; the argument is not used.
ScriptingStringPtr NetworkTransport_GetAssetId(ScriptingObjectPtr)
{
    SCRIPTINGAPI_THREAD_CHECK("GetAssetId", nullptr);
    return scripting_string_new("");
}

// Connects to an address given as raw bytes instead of text and port. Returns the connection id
// from the host, or 0 when a check fails.
int NetworkTransport_Internal_ConnectEndPoint(int hostId, ScriptingArrayPtr address, int size, int specialConnectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_ConnectEndPoint", 0);
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return 0;
    const uint8_t* bytes = ArrayBytes(address, size, "ConnectEndPoint", error);
    if (bytes == nullptr)
        return 0;
    // The port is part of the address bytes, so 0 is passed in its place and only the special
    // connection id is really tested.
    if (!CheckConnectionValues("ConnectEndPoint", 0, specialConnectionId))
    {
        *error = kBadMessage;
        return 0;
    }
    int connection = 0;
    // The lambda captures by reference, and the result is read as soon as WithHost returns. If the
    // host is not reached, connection keeps its 0.
    manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) {
        connection = host.ConnectEndPoint(reinterpret_cast<const sockaddr*>(bytes), size, uint16_t(specialConnectionId), *error);
    });
    return connection;
}

int NetworkTransport_ConnectWithSimulator(int hostId, ICallString address, int port, int specialConnectionId, uint8_t* error,
                                          ScriptingObjectPtr simulator)
{
    SCRIPTINGAPI_THREAD_CHECK("ConnectWithSimulator", 0);
    QNETManager* manager = ManagerOrRaise();
    // The simulator's record is asked for only when there is a manager, so one null test covers
    // both. Past that test *config can be dereferenced.
    const ConnectionSimulatorConfig* config = manager != nullptr ? RecordOf<ConnectionSimulatorConfig>(simulator) : nullptr;
    if (config == nullptr)
        return 0;
    if (!CheckConnectionValues("ConnectWithSimulator", port, specialConnectionId))
    {
        *error = kBadMessage;
        return 0;
    }
    // Held in a local because the lambda takes text.c_str(); a pointer into a temporary string
    // would be invalid by the time the host uses it.
    const TolvaStr text = address.AsUTF8();
    int connection = 0;
    manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) {
        connection = host.ConnectWithSimulator(text.c_str(), uint16_t(port), uint16_t(specialConnectionId), *config, *error);
    });
    return connection;
}

// Connects through a relay to another node of a network. ownNodeId arrives as an int and is range
// checked with the port, while targetNodeId is already 16 bits wide and needs no test.
int NetworkTransport_ConnectToNetworkPeer(int hostId, ICallString relayAddress, int port, int specialConnectionId, int ownNodeId,
                                          uint64_t networkId, uint64_t sourceId, uint16_t targetNodeId, int bytesPerSecond,
                                          float bucketSizeFactor, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("ConnectToNetworkPeer", 0);
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return 0;
    if (!CheckConnectionValues("ConnectToNetworkPeer", port, specialConnectionId, ownNodeId))
    {
        *error = kBadMessage;
        return 0;
    }
    // Must precede the cast to uint32_t, in which -1 would become a rate of 4294967295 bytes a
    // second. 0 is let through to the host.
    if (bytesPerSecond < 0)
    {
        ErrorString(Format("ConnectToNetworkPeer: bytes a second {%d} cannot be negative", bytesPerSecond).c_str());
        *error = kBadMessage;
        return 0;
    }
    const TolvaStr text = relayAddress.AsUTF8();
    int connection = 0;
    manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) {
        connection = host.ConnectToNetworkPeer(text.c_str(), uint16_t(port), uint16_t(specialConnectionId), uint16_t(ownNodeId), networkId,
                                               sourceId, targetNodeId, uint32_t(bytesPerSecond), bucketSizeFactor, *error);
    });
    return connection;
}

// Makes the host known at a relay under a network and node id. There is no connection id to
// return, so the outcome is reported through error alone.
void NetworkTransport_ConnectAsNetworkHost(int hostId, ICallString relayAddress, int port, uint64_t networkId, uint64_t sourceId,
                                           uint16_t nodeId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("ConnectAsNetworkHost");
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return;
    // This call has no special connection, so 0 stands in for it and only the port can fail.
    // nodeId is not passed because its type already limits it to 16 bits.
    if (!CheckConnectionValues("ConnectAsNetworkHost", port, 0))
    {
        *error = kBadMessage;
        return;
    }
    const TolvaStr text = relayAddress.AsUTF8();
    manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) {
        *error = host.ConnectAsNetworkHost(text.c_str(), uint16_t(port), networkId, sourceId, nodeId);
    });
}

// Takes no relay address or network id: the host object itself has to know which registration to
// end.
void NetworkTransport_DisconnectNetworkHost(int hostId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("DisconnectNetworkHost");
    if (QNETManager* manager = ManagerOrRaise())
        manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) { *error = host.DisconnectNetworkHost(); });
}

int NetworkTransport_ReceiveRelayEventFromHost(int hostId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("ReceiveRelayEventFromHost", int(kNothing));
    // kNothing is also the answer when there is no manager or the host is not reached, so a
    // polling script sees the same value as for no event; error tells the cases apart.
    int type = int(kNothing);
    if (QNETManager* manager = ManagerOrRaise())
        manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) { type = int(host.ReceiveRelayEvent()); });
    return type;
}

// First of three multicast calls. The channel and the message are given once here, SendMulticast
// then names one connection at a time without repeating them, and FinishSendMulticast ends the
// sequence.
ManagedBool NetworkTransport_StartSendMulticast(int hostId, int channelId, ScriptingArrayPtr buffer, int size, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("StartSendMulticast", 0);
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return 0;
    const uint8_t* bytes = ArrayBytes(buffer, size, "StartSendMulticast", error);
    if (bytes == nullptr)
        return 0;
    // Channel ids fit in 8 bits and sizes in 16, the widths they are cast to below. A channel of
    // 256 would otherwise turn into channel 0.
    if (!InRange(channelId, 255) || size > 65535)
    {
        // When both values are out of range the size decides the code: 70000 bytes on channel 300
        // reports kMessageTooLong, and kWrongChannel is used only if the size fits.
        ErrorString(Format("StartSendMulticast: a message of {%d} bytes on channel {%d} cannot be sent", size, channelId).c_str());
        *error = size > 65535 ? kMessageTooLong : kWrongChannel;
        return 0;
    }
    bool started = false;
    manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) {
        started = host.StartSendMulticast(uint8_t(channelId), bytes, uint16_t(size), *error);
    });
    return started;
}

// Carries no data of its own, so StartSendMulticast has to come first on the same host.
// ConnectionQuery returns the host's bool as 0 or 1, and the comparison turns it back.
ManagedBool NetworkTransport_SendMulticast(int hostId, int connectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("SendMulticast", 0);
    return ConnectionQuery(hostId, connectionId, error,
                           [error](QNETVirtualUserHost& host, uint16_t id) { return host.SendMulticast(id, *error); }) != 0;
}

// Works on the host as a whole and takes no connection id, so it does not go through
// ConnectionQuery.
ManagedBool NetworkTransport_FinishSendMulticast(int hostId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("FinishSendMulticast", 0);
    bool finished = false;
    if (QNETManager* manager = ManagerOrRaise())
        manager->WithHost(hostId, *error, [&](QNETVirtualUserHost& host) { finished = host.FinishSendMulticast(*error); });
    return finished;
}

// The statistics calls below share this shape: ConnectionQuery checks the id and finds the host,
// and the lambda picks the figure. For connection 70000 the lambda is not run, error becomes
// kWrongConnection and the result is 0.
int NetworkTransport_GetCurrentRtt(int hostId, int connectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetCurrentRtt", 0);
    return ConnectionQuery(hostId, connectionId, error,
                           [error](QNETVirtualUserHost& host, uint16_t id) { return host.GetCurrentRtt(id, *error); });
}

int NetworkTransport_GetNetworkLostPacketNum(int hostId, int connectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetNetworkLostPacketNum", 0);
    // The host's method is named GetLostPackets, unlike the script's name for it.
    return ConnectionQuery(hostId, connectionId, error,
                           [error](QNETVirtualUserHost& host, uint16_t id) { return host.GetLostPackets(id, *error); });
}

int NetworkTransport_GetPacketSentRate(int hostId, int connectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPacketSentRate", 0);
    return ConnectionQuery(hostId, connectionId, error,
                           [error](QNETVirtualUserHost& host, uint16_t id) { return host.GetPacketSentRate(id, *error); });
}

int NetworkTransport_GetPacketReceivedRate(int hostId, int connectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetPacketReceivedRate", 0);
    return ConnectionQuery(hostId, connectionId, error,
                           [error](QNETVirtualUserHost& host, uint16_t id) { return host.GetPacketReceivedRate(id, *error); });
}

int NetworkTransport_GetRemotePacketReceivedRate(int hostId, int connectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRemotePacketReceivedRate", 0);
    return ConnectionQuery(hostId, connectionId, error,
                           [error](QNETVirtualUserHost& host, uint16_t id) { return host.GetRemotePacketReceivedRate(id, *error); });
}

// Passes the host a time received from the peer together with the local timestamp, from which the
// host works out the delay.
int NetworkTransport_GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRemoteDelayTimeMS", 0);
    // Uses GetTransportManager, not ManagerOrRaise, since ConnectionQuery makes that check itself.
    // Without a manager now is 0, but the lambda that would read it is not run.
    QNETManager* manager = GetTransportManager();
    const QNETTime now = manager != nullptr ? manager->GetNetworkTimestamp() : 0;
    return ConnectionQuery(hostId, connectionId, error, [error, remoteTime, now](QNETVirtualUserHost& host, uint16_t id) {
        return host.GetRemoteDelayTime(id, QNETTime(remoteTime), now, *error);
    });
}

// Returns the peer's address and fills port, network id and node id. The three outputs are zeroed
// first so that a failed call does not leave old values in them.
ScriptingStringPtr NetworkTransport_GetConnectionInfo(int hostId, int connectionId, int* port, uint64_t* networkId, uint16_t* nodeId,
                                                      uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetConnectionInfo", nullptr);
    *port = 0;
    *networkId = 0;
    *nodeId = 0;
    // Zero filled so that it is a valid empty string if the host writes nothing.
    char address[256] = {};
    // The answer is ignored: the results leave through the captured buffer and pointers, and error
    // carries the failure.
    ConnectionQuery(hostId, connectionId, error, [&](QNETVirtualUserHost& host, uint16_t id) {
        // Has to succeed before GetConnection is used, because the members of that connection are
        // read without a further check.
        if (!host.GetConnectionInfo(id, address, sizeof(address), *port, *error))
            return false;
        *networkId = host.GetConnection(id).networkId;
        *nodeId = host.GetConnection(id).targetNodeId;
        return true;
    });
    return scripting_string_new(address);
}

// The class name is fixed here because every entry belongs to NetworkTransport.
#define QNET_CALL(method) "TolvaEngine.Networking.NetworkTransport::" #method
// Paired by position with kTransportConnectionFunctions; keep the order of both the same.
const char* const kTransportConnectionNames[] = {
    QNET_CALL(GetAssetId),
    QNET_CALL(Internal_ConnectEndPoint),
    QNET_CALL(ConnectWithSimulator),
    QNET_CALL(ConnectToNetworkPeer),
    QNET_CALL(ConnectAsNetworkHost),
    QNET_CALL(DisconnectNetworkHost),
    QNET_CALL(ReceiveRelayEventFromHost),
    QNET_CALL(StartSendMulticast),
    QNET_CALL(SendMulticast),
    QNET_CALL(FinishSendMulticast),
    QNET_CALL(GetCurrentRtt),
    QNET_CALL(GetNetworkLostPacketNum),
    QNET_CALL(GetPacketSentRate),
    QNET_CALL(GetPacketReceivedRate),
    QNET_CALL(GetRemotePacketReceivedRate),
    QNET_CALL(GetRemoteDelayTimeMS),
    QNET_CALL(GetConnectionInfo),
    nullptr};
#undef QNET_CALL

// No terminating null here, unlike in the names, so there are 17 functions against 18 name
// entries.
const void* const kTransportConnectionFunctions[] = {
    SCRIPTING_ICALL(NetworkTransport_GetAssetId),
    SCRIPTING_ICALL(NetworkTransport_Internal_ConnectEndPoint),
    SCRIPTING_ICALL(NetworkTransport_ConnectWithSimulator),
    SCRIPTING_ICALL(NetworkTransport_ConnectToNetworkPeer),
    SCRIPTING_ICALL(NetworkTransport_ConnectAsNetworkHost),
    SCRIPTING_ICALL(NetworkTransport_DisconnectNetworkHost),
    SCRIPTING_ICALL(NetworkTransport_ReceiveRelayEventFromHost),
    SCRIPTING_ICALL(NetworkTransport_StartSendMulticast),
    SCRIPTING_ICALL(NetworkTransport_SendMulticast),
    SCRIPTING_ICALL(NetworkTransport_FinishSendMulticast),
    SCRIPTING_ICALL(NetworkTransport_GetCurrentRtt),
    SCRIPTING_ICALL(NetworkTransport_GetNetworkLostPacketNum),
    SCRIPTING_ICALL(NetworkTransport_GetPacketSentRate),
    SCRIPTING_ICALL(NetworkTransport_GetPacketReceivedRate),
    SCRIPTING_ICALL(NetworkTransport_GetRemotePacketReceivedRate),
    SCRIPTING_ICALL(NetworkTransport_GetRemoteDelayTimeMS),
    SCRIPTING_ICALL(NetworkTransport_GetConnectionInfo),
};
// Catches an entry missing from one array but not a different order, which would bind a script
// method to another function.
static_assert(std::size(kTransportConnectionNames) == std::size(kTransportConnectionFunctions) + 1, "one function for each name");
}

void RegisterTransportConnectionBindings()
{
    RegisterNewInternalCalls(kTransportConnectionNames, kTransportConnectionFunctions);
}
