// The internal calls of the transport's script classes: the configuration wrappers, whose first
// field m_Ptr holds their native record, and the static NetworkTransport over the process-wide
// transport manager. Byte arrays arrive as arrays, so every size a script gives is checked
// against the array it goes with.

#include "Runtime/Networking/TransportBindings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Networking/QNETModule.h"
#include "Runtime/Networking/TransportBindingSupport.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transport/QNETManager.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <iterator>

namespace
{
using namespace TransportBinding;

// Configuration records.

void ConnectionConfigInternal_InitWrapper(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InitWrapper");
    Scripting::SetNativeRecordPointer(self, new ConnectionConfig());
}

uint8_t ConnectionConfigInternal_AddChannel(ScriptingObjectPtr self, int qos)
{
    SCRIPTINGAPI_THREAD_CHECK("AddChannel", 0);
    ConnectionConfig* config = RecordOf<ConnectionConfig>(self);
    if (config == nullptr)
        return 0;
    if (qos < 0 || qos >= kQosTypeCount)
    {
        Scripting::RaiseArgumentException("Channel type {%d} is not a quality of service", qos);
        return 0;
    }
    return config->AddChannel(uint8_t(qos));
}

int ConnectionConfigInternal_GetChannel(ScriptingObjectPtr self, int index)
{
    SCRIPTINGAPI_THREAD_CHECK("GetChannel", 0);
    ConnectionConfig* config = RecordOf<ConnectionConfig>(self);
    if (config == nullptr)
        return 0;
    if (index < 0 || index >= config->GetChannelCount())
    {
        Scripting::RaiseOutOfRangeException("requested channel greater than channel size");
        return 0;
    }
    return config->GetChannel(uint8_t(index));
}

int ConnectionConfigInternal_get_ChannelSize(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_ChannelSize", 0);
    ConnectionConfig* config = RecordOf<ConnectionConfig>(self);
    return config == nullptr ? 0 : config->GetChannelCount();
}

void ConnectionConfigInternal_InitPacketSize(ScriptingObjectPtr self, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("InitPacketSize");
    ConnectionConfig* config = RecordOf<ConnectionConfig>(self);
    if (config != nullptr && (size < 0 || size > 65535 || !config->SetPacketSize(uint16_t(size))))
        Scripting::RaiseOutOfRangeException("PacketSize is too small");
}

void ConnectionConfigInternal_InitFragmentSize(ScriptingObjectPtr self, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("InitFragmentSize");
    if (ConnectionConfig* config = RecordOf<ConnectionConfig>(self))
        config->m_FragmentSize = uint16_t(size);
}

void ConnectionConfigInternal_Dispose(ScriptingObjectPtr self)
{
    delete static_cast<ConnectionConfig*>(Scripting::GetNativeRecordPointer(self));
    Scripting::SetNativeRecordPointer(self, nullptr);
}

void HostTopologyInternal_InitWrapper(ScriptingObjectPtr self, ScriptingObjectPtr config, int maxDefaultConnections)
{
    SCRIPTINGAPI_THREAD_CHECK("InitWrapper");
    ConnectionConfig* defaultConfig = RecordOf<ConnectionConfig>(config);
    if (defaultConfig == nullptr)
        return;
    if (maxDefaultConnections < 1 || maxDefaultConnections > 65534)
    {
        Scripting::RaiseArgumentException("Max default connections {%d} should be between 1 and 65534", maxDefaultConnections);
        return;
    }
    Scripting::SetNativeRecordPointer(self, new HostTopology(*defaultConfig, uint16_t(maxDefaultConnections)));
}

void HostTopologyInternal_Dispose(ScriptingObjectPtr self)
{
    delete static_cast<HostTopology*>(Scripting::GetNativeRecordPointer(self));
    Scripting::SetNativeRecordPointer(self, nullptr);
}

void GlobalConfigInternal_InitWrapper(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("InitWrapper");
    Scripting::SetNativeRecordPointer(self, new GlobalConfig());
}

void GlobalConfigInternal_InitThreadAwakeTimeout(ScriptingObjectPtr self, int milliseconds)
{
    SCRIPTINGAPI_THREAD_CHECK("InitThreadAwakeTimeout");
    if (GlobalConfig* config = RecordOf<GlobalConfig>(self))
        config->m_ThreadAwakeTimeout = uint32_t(milliseconds < 1 ? 1 : milliseconds);
}

void GlobalConfigInternal_InitReactorModel(ScriptingObjectPtr self, int model)
{
    SCRIPTINGAPI_THREAD_CHECK("InitReactorModel");
    if (GlobalConfig* config = RecordOf<GlobalConfig>(self))
        config->m_ReactorModel = uint8_t(model < 0 || model > 2 ? 0 : model);
}

void GlobalConfigInternal_InitMaxPacketSize(ScriptingObjectPtr self, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("InitMaxPacketSize");
    GlobalConfig* config = RecordOf<GlobalConfig>(self);
    if (config == nullptr)
        return;
    if (size < kMinPacketSize || size > 65535)
    {
        Scripting::RaiseArgumentException("MaxPacketSize {%d} should be between %d and 65535", size, int(kMinPacketSize));
        return;
    }
    config->m_MaxPacketSize = uint16_t(size);
}

void GlobalConfigInternal_Dispose(ScriptingObjectPtr self)
{
    delete static_cast<GlobalConfig*>(Scripting::GetNativeRecordPointer(self));
    Scripting::SetNativeRecordPointer(self, nullptr);
}

// NetworkTransport.

void NetworkTransport_InitWithNoParameters()
{
    SCRIPTINGAPI_THREAD_CHECK("InitWithNoParameters");
    StartScriptTransport(nullptr);
}

void NetworkTransport_InitWithParameters(ScriptingObjectPtr config)
{
    SCRIPTINGAPI_THREAD_CHECK("InitWithParameters");
    if (const GlobalConfig* global = RecordOf<GlobalConfig>(config))
        StartScriptTransport(global);
}

void NetworkTransport_Shutdown()
{
    SCRIPTINGAPI_THREAD_CHECK("Shutdown");
    StopScriptTransport();
}

ManagedBool NetworkTransport_get_IsStarted()
{
    SCRIPTINGAPI_THREAD_CHECK("get_IsStarted", 0);
    const QNETManager* manager = GetTransportManager();
    return manager != nullptr && manager->IsStarted();
}

int gNextSceneId = 1;

void NetworkTransport_AddSceneId(int id)
{
    SCRIPTINGAPI_THREAD_CHECK("AddSceneId");
    if (id >= gNextSceneId)
        gNextSceneId = id + 1;
}

int NetworkTransport_GetNextSceneId()
{
    SCRIPTINGAPI_THREAD_CHECK("GetNextSceneId", 0);
    return gNextSceneId++;
}

int AddHost(ScriptingObjectPtr topology, const char* ip, int port, int minTimeout, int maxTimeout)
{
    QNETManager* manager = ManagerOrRaise();
    const HostTopology* native = manager != nullptr ? RecordOf<HostTopology>(topology) : nullptr;
    if (native == nullptr)
        return -1;
    if (minTimeout < 0 || maxTimeout < 0)
    {
        ErrorString("network simulation timeout parameters are wrong; it should be: 0 < minTimeout < maxTimeout ");
        return -1;
    }
    return manager->AddHost(native, port, ip, uint32_t(minTimeout), uint32_t(maxTimeout));
}

int NetworkTransport_AddHostWrapper(ScriptingObjectPtr topology, ICallString ip, int port, int minTimeout, int maxTimeout)
{
    SCRIPTINGAPI_THREAD_CHECK("AddHostWrapper", -1);
    const TolvaStr address = ip.AsUTF8();
    return AddHost(topology, address.c_str(), port, minTimeout, maxTimeout);
}

int NetworkTransport_AddHostWrapperWithoutIp(ScriptingObjectPtr topology, int port, int minTimeout, int maxTimeout)
{
    SCRIPTINGAPI_THREAD_CHECK("AddHostWrapperWithoutIp", -1);
    return AddHost(topology, nullptr, port, minTimeout, maxTimeout);
}

int AddWsHost(ScriptingObjectPtr topology, const char* ip, int port)
{
    QNETManager* manager = ManagerOrRaise();
    const HostTopology* native = manager != nullptr ? RecordOf<HostTopology>(topology) : nullptr;
    return native == nullptr ? -1 : manager->AddWsHost(native, ip, port);
}

int NetworkTransport_AddWsHostWrapper(ScriptingObjectPtr topology, ICallString ip, int port)
{
    SCRIPTINGAPI_THREAD_CHECK("AddWsHostWrapper", -1);
    const TolvaStr address = ip.AsUTF8();
    return AddWsHost(topology, address.c_str(), port);
}

int NetworkTransport_AddWsHostWrapperWithoutIp(ScriptingObjectPtr topology, int port)
{
    SCRIPTINGAPI_THREAD_CHECK("AddWsHostWrapperWithoutIp", -1);
    return AddWsHost(topology, nullptr, port);
}

ManagedBool NetworkTransport_RemoveHost(int hostId)
{
    SCRIPTINGAPI_THREAD_CHECK("RemoveHost", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager != nullptr && manager->RemoveHost(hostId);
}

int NetworkTransport_Connect(int hostId, ICallString address, int port, int specialConnectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("Connect", 0);
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return 0;
    const TolvaStr text = address.AsUTF8();
    return manager->Connect(hostId, text.c_str(), port, specialConnectionId, *error);
}

ManagedBool NetworkTransport_Disconnect(int hostId, int connectionId, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("Disconnect", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager != nullptr && manager->Disconnect(hostId, connectionId, *error);
}

ManagedBool NetworkTransport_SendWrapper(int hostId, int connectionId, int channelId, ScriptingArrayPtr buffer, int size, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("SendWrapper", 0);
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return 0;
    const uint8_t* bytes = ArrayBytes(buffer, size, "Send", error);
    if (bytes == nullptr && size != 0)
        return 0;
    return manager->Send(hostId, connectionId, channelId, bytes, size, *error);
}

int Deliver(const QNETManagerEvent& event, int* connectionId, int* channelId, int* receivedSize, uint8_t* error)
{
    *connectionId = event.connectionId;
    *channelId = event.channelId;
    *receivedSize = event.receivedSize;
    *error = event.error;
    return int(event.type);
}

int NetworkTransport_Receive(int* hostId, int* connectionId, int* channelId, ScriptingArrayPtr buffer, int bufferSize,
                             int* receivedSize, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("Receive", int(kNothing));
    *hostId = -1;
    *connectionId = *channelId = *receivedSize = 0;
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return int(kNothing);
    uint8_t* bytes = ArrayBytes(buffer, bufferSize, "Receive", error);
    if (bytes == nullptr && bufferSize != 0)
        return int(kNothing);
    const QNETManagerEvent event = manager->Receive(bytes, bufferSize);
    *hostId = event.hostId;
    return Deliver(event, connectionId, channelId, receivedSize, error);
}

int NetworkTransport_ReceiveFromHost(int hostId, int* connectionId, int* channelId, ScriptingArrayPtr buffer, int bufferSize,
                                     int* receivedSize, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("ReceiveFromHost", int(kNothing));
    *connectionId = *channelId = *receivedSize = 0;
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return int(kNothing);
    uint8_t* bytes = ArrayBytes(buffer, bufferSize, "ReceiveFromHost", error);
    if (bytes == nullptr && bufferSize != 0)
        return int(kNothing);
    return Deliver(manager->ReceiveFromHost(hostId, bytes, bufferSize), connectionId, channelId, receivedSize, error);
}

int NetworkTransport_GetMaxPacketSize()
{
    SCRIPTINGAPI_THREAD_CHECK("GetMaxPacketSize", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager == nullptr ? 0 : manager->GetMaxPacketSize();
}

int NetworkTransport_GetCurrentIncomingMessageAmount()
{
    SCRIPTINGAPI_THREAD_CHECK("GetCurrentIncomingMessageAmount", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager == nullptr ? 0 : int(manager->GetCurrentIncomingMessageAmount());
}

int NetworkTransport_GetCurrentOutgoingMessageAmount()
{
    SCRIPTINGAPI_THREAD_CHECK("GetCurrentOutgoingMessageAmount", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager == nullptr ? 0 : int(manager->GetCurrentOutgoingMessageAmount());
}

int NetworkTransport_GetNetIOTimeuS()
{
    SCRIPTINGAPI_THREAD_CHECK("GetNetIOTimeuS", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager == nullptr ? 0 : int(manager->GetNetIOTimeuS());
}

int NetworkTransport_GetNetworkTimestamp()
{
    SCRIPTINGAPI_THREAD_CHECK("GetNetworkTimestamp", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager == nullptr ? 0 : int(manager->GetNetworkTimestamp());
}

void NetworkTransport_SetPacketStat(int direction, int id, int value, int)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPacketStat");
    if (QNETManager* manager = ManagerOrRaise())
        manager->SetPacketStat(direction, id, value);
}

ManagedBool NetworkTransport_StartBroadcastDiscovery(int hostId, int port, int key, int version, int subversion, ScriptingArrayPtr buffer,
                                                     int size, int interval, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("StartBroadcastDiscovery", 0);
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return 0;
    const uint8_t* bytes = ArrayBytes(buffer, size, "StartBroadcastDiscovery", error);
    if (bytes == nullptr && size != 0)
        return 0;
    return manager->StartBroadcastDiscovery(hostId, port, key, version, subversion, bytes, size, interval, *error);
}

void NetworkTransport_StopBroadcastDiscovery()
{
    SCRIPTINGAPI_THREAD_CHECK("StopBroadcastDiscovery");
    if (QNETManager* manager = ManagerOrRaise())
        manager->StopBroadcastDiscovery();
}

ManagedBool NetworkTransport_IsBroadcastDiscoveryRunning()
{
    SCRIPTINGAPI_THREAD_CHECK("IsBroadcastDiscoveryRunning", 0);
    QNETManager* manager = ManagerOrRaise();
    return manager != nullptr && manager->IsBroadcastDiscoveryRunning();
}

void NetworkTransport_SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("SetBroadcastCredentials");
    if (QNETManager* manager = ManagerOrRaise())
        manager->SetBroadcastCredentials(hostId, key, version, subversion, *error);
}

ScriptingStringPtr NetworkTransport_GetBroadcastConnectionInfo(int hostId, int* port, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBroadcastConnectionInfo", nullptr);
    *port = 0;
    QNETManager* manager = ManagerOrRaise();
    char address[256] = {};
    if (manager == nullptr || !manager->GetBroadcastConnectionInfo(hostId, address, sizeof(address), *port, *error))
        return scripting_string_new("");
    return scripting_string_new(address);
}

void NetworkTransport_GetBroadcastConnectionMessage(int hostId, ScriptingArrayPtr buffer, int bufferSize, int* receivedSize, uint8_t* error)
{
    SCRIPTINGAPI_THREAD_CHECK("GetBroadcastConnectionMessage");
    *receivedSize = 0;
    QNETManager* manager = ManagerOrRaise();
    if (manager == nullptr)
        return;
    uint8_t* bytes = ArrayBytes(buffer, bufferSize, "GetBroadcastConnectionMessage", error);
    if (bytes == nullptr && bufferSize != 0)
        return;
    *receivedSize = manager->GetBroadcastConnectionMessage(hostId, bytes, bufferSize, *error);
}

#define QNET_CALL(className, method) "TolvaEngine.Networking." #className "::" #method
const char* const kTransportNames[] = {
    QNET_CALL(ConnectionConfigInternal, InitWrapper),
    QNET_CALL(ConnectionConfigInternal, AddChannel),
    QNET_CALL(ConnectionConfigInternal, GetChannel),
    QNET_CALL(ConnectionConfigInternal, get_ChannelSize),
    QNET_CALL(ConnectionConfigInternal, InitPacketSize),
    QNET_CALL(ConnectionConfigInternal, InitFragmentSize),
    QNET_CALL(ConnectionConfigInternal, Dispose),
    QNET_CALL(HostTopologyInternal, InitWrapper),
    QNET_CALL(HostTopologyInternal, Dispose),
    QNET_CALL(GlobalConfigInternal, InitWrapper),
    QNET_CALL(GlobalConfigInternal, InitThreadAwakeTimeout),
    QNET_CALL(GlobalConfigInternal, InitReactorModel),
    QNET_CALL(GlobalConfigInternal, InitMaxPacketSize),
    QNET_CALL(GlobalConfigInternal, Dispose),
    QNET_CALL(NetworkTransport, InitWithNoParameters),
    QNET_CALL(NetworkTransport, InitWithParameters),
    QNET_CALL(NetworkTransport, Shutdown),
    QNET_CALL(NetworkTransport, get_IsStarted),
    QNET_CALL(NetworkTransport, AddSceneId),
    QNET_CALL(NetworkTransport, GetNextSceneId),
    QNET_CALL(NetworkTransport, AddHostWrapper),
    QNET_CALL(NetworkTransport, AddHostWrapperWithoutIp),
    QNET_CALL(NetworkTransport, AddWsHostWrapper),
    QNET_CALL(NetworkTransport, AddWsHostWrapperWithoutIp),
    QNET_CALL(NetworkTransport, RemoveHost),
    QNET_CALL(NetworkTransport, Connect),
    QNET_CALL(NetworkTransport, Disconnect),
    QNET_CALL(NetworkTransport, SendWrapper),
    QNET_CALL(NetworkTransport, Receive),
    QNET_CALL(NetworkTransport, ReceiveFromHost),
    QNET_CALL(NetworkTransport, GetMaxPacketSize),
    QNET_CALL(NetworkTransport, GetCurrentIncomingMessageAmount),
    QNET_CALL(NetworkTransport, GetCurrentOutgoingMessageAmount),
    QNET_CALL(NetworkTransport, GetNetIOTimeuS),
    QNET_CALL(NetworkTransport, GetNetworkTimestamp),
    QNET_CALL(NetworkTransport, SetPacketStat),
    QNET_CALL(NetworkTransport, StartBroadcastDiscovery),
    QNET_CALL(NetworkTransport, StopBroadcastDiscovery),
    QNET_CALL(NetworkTransport, IsBroadcastDiscoveryRunning),
    QNET_CALL(NetworkTransport, SetBroadcastCredentials),
    QNET_CALL(NetworkTransport, GetBroadcastConnectionInfo),
    QNET_CALL(NetworkTransport, GetBroadcastConnectionMessage),
    nullptr};
#undef QNET_CALL

const void* const kTransportFunctions[] = {
    SCRIPTING_ICALL(ConnectionConfigInternal_InitWrapper),
    SCRIPTING_ICALL(ConnectionConfigInternal_AddChannel),
    SCRIPTING_ICALL(ConnectionConfigInternal_GetChannel),
    SCRIPTING_ICALL(ConnectionConfigInternal_get_ChannelSize),
    SCRIPTING_ICALL(ConnectionConfigInternal_InitPacketSize),
    SCRIPTING_ICALL(ConnectionConfigInternal_InitFragmentSize),
    SCRIPTING_ICALL(ConnectionConfigInternal_Dispose),
    SCRIPTING_ICALL(HostTopologyInternal_InitWrapper),
    SCRIPTING_ICALL(HostTopologyInternal_Dispose),
    SCRIPTING_ICALL(GlobalConfigInternal_InitWrapper),
    SCRIPTING_ICALL(GlobalConfigInternal_InitThreadAwakeTimeout),
    SCRIPTING_ICALL(GlobalConfigInternal_InitReactorModel),
    SCRIPTING_ICALL(GlobalConfigInternal_InitMaxPacketSize),
    SCRIPTING_ICALL(GlobalConfigInternal_Dispose),
    SCRIPTING_ICALL(NetworkTransport_InitWithNoParameters),
    SCRIPTING_ICALL(NetworkTransport_InitWithParameters),
    SCRIPTING_ICALL(NetworkTransport_Shutdown),
    SCRIPTING_ICALL(NetworkTransport_get_IsStarted),
    SCRIPTING_ICALL(NetworkTransport_AddSceneId),
    SCRIPTING_ICALL(NetworkTransport_GetNextSceneId),
    SCRIPTING_ICALL(NetworkTransport_AddHostWrapper),
    SCRIPTING_ICALL(NetworkTransport_AddHostWrapperWithoutIp),
    SCRIPTING_ICALL(NetworkTransport_AddWsHostWrapper),
    SCRIPTING_ICALL(NetworkTransport_AddWsHostWrapperWithoutIp),
    SCRIPTING_ICALL(NetworkTransport_RemoveHost),
    SCRIPTING_ICALL(NetworkTransport_Connect),
    SCRIPTING_ICALL(NetworkTransport_Disconnect),
    SCRIPTING_ICALL(NetworkTransport_SendWrapper),
    SCRIPTING_ICALL(NetworkTransport_Receive),
    SCRIPTING_ICALL(NetworkTransport_ReceiveFromHost),
    SCRIPTING_ICALL(NetworkTransport_GetMaxPacketSize),
    SCRIPTING_ICALL(NetworkTransport_GetCurrentIncomingMessageAmount),
    SCRIPTING_ICALL(NetworkTransport_GetCurrentOutgoingMessageAmount),
    SCRIPTING_ICALL(NetworkTransport_GetNetIOTimeuS),
    SCRIPTING_ICALL(NetworkTransport_GetNetworkTimestamp),
    SCRIPTING_ICALL(NetworkTransport_SetPacketStat),
    SCRIPTING_ICALL(NetworkTransport_StartBroadcastDiscovery),
    SCRIPTING_ICALL(NetworkTransport_StopBroadcastDiscovery),
    SCRIPTING_ICALL(NetworkTransport_IsBroadcastDiscoveryRunning),
    SCRIPTING_ICALL(NetworkTransport_SetBroadcastCredentials),
    SCRIPTING_ICALL(NetworkTransport_GetBroadcastConnectionInfo),
    SCRIPTING_ICALL(NetworkTransport_GetBroadcastConnectionMessage),
};
static_assert(std::size(kTransportNames) == std::size(kTransportFunctions) + 1, "one function for each name");

const ScriptingInternalCallSetRegistrar gTransportInternalCallSet(&RegisterTransportBindings);
} // namespace

void RegisterTransportBindings()
{
    RegisterNewInternalCalls(kTransportNames, kTransportFunctions);
    RegisterTransportConfigBindings();
    RegisterTransportConnectionBindings();
}
