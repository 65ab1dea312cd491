// The configuration wrappers' further fields: every connection setting, the topology's special
// configurations and pools, the reactor's message limits, and the connection simulator's record.

#include "Runtime/Networking/TransportBindings.h"

#include "Runtime/Networking/TransportBindingSupport.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Threads/Thread.h"

#include <iterator>

namespace
{
using namespace TransportBinding;

// The connection settings scripts set one by one, each stored as its field's type.
#define QNET_CONNECTION_FIELD(field)                                                   \
    void ConnectionConfigInternal_Init##field(ScriptingObjectPtr self, int value)      \
    {                                                                                   \
        SCRIPTINGAPI_THREAD_CHECK("Init" #field);                                       \
        if (ConnectionConfig* config = RecordOf<ConnectionConfig>(self))                \
            config->m_##field = decltype(config->m_##field)(value);                     \
    }
// One list feeds three expansions: the setters, their script names and their function pointers.
// Adding X(Name) therefore adds all three at matching positions, provided ConnectionConfig has a
// member m_Name. Only spaces separate the entries, so an expansion that builds an array has to
// bring its own comma.
#define QNET_CONNECTION_FIELDS(X)                                                                                 \
    X(ResendTimeout) X(DisconnectTimeout) X(ConnectTimeout) X(MinUpdateTimeout) X(PingTimeout) X(ReducedPingTimeout) \
    X(AllCostTimeout) X(NetworkDropThreshold) X(OverflowDropThreshold) X(MaxConnectionAttempt) X(AckDelay)             \
    X(MaxCombinedReliableMessageSize) X(MaxCombinedReliableMessageCount) X(MaxSentMessageQueueSize)
// X(AckDelay), for example, becomes ConnectionConfigInternal_InitAckDelay, which converts the
// script's int to the type of m_AckDelay before storing it. When RecordOf gives null nothing is
// stored.
QNET_CONNECTION_FIELDS(QNET_CONNECTION_FIELD)
#undef QNET_CONNECTION_FIELD

void ConnectionConfigInternal_InitIsAcksLong(ScriptingObjectPtr self, ManagedBool isLong)
{
    SCRIPTINGAPI_THREAD_CHECK("InitIsAcksLong");
    // Goes through SetIsAcksLong, while the other settings write their member directly. Comparing
    // with 0 turns any nonzero ManagedBool into true.
    if (ConnectionConfig* config = RecordOf<ConnectionConfig>(self))
        config->SetIsAcksLong(isLong != 0);
}

void ConnectionConfigInternal_InitUsePlatformSpecificProtocols(ScriptingObjectPtr self, ManagedBool use)
{
    SCRIPTINGAPI_THREAD_CHECK("InitUsePlatformSpecificProtocols");
    if (ConnectionConfig* config = RecordOf<ConnectionConfig>(self))
        config->m_UsePlatformSpecificProtocols = use != 0;
}

// Returns what AddSpecialConnectionConfig answers for the new entry. A missing record on either
// side adds nothing: without a topology the answer is 0, without a configuration it is the present
// number of special configurations, so a topology that holds 2 of them answers 2.
int HostTopologyInternal_AddSpecialConnectionConfigWrapper(ScriptingObjectPtr self, ScriptingObjectPtr config)
{
    SCRIPTINGAPI_THREAD_CHECK("AddSpecialConnectionConfigWrapper", 0);
    // Both records are fetched as plain pointers instead of through RecordOf, because a null one
    // has its own return value here.
    HostTopology* topology = static_cast<HostTopology*>(Scripting::GetNativeRecordPointer(self));
    const ConnectionConfig* special = static_cast<const ConnectionConfig*>(Scripting::GetNativeRecordPointer(config));
    // Has to come before the call below, which dereferences both pointers.
    if (topology == nullptr || special == nullptr)
        return topology == nullptr ? 0 : int(topology->m_SpecialConfigs.size());
    return topology->AddSpecialConnectionConfig(*special);
}

// The cast keeps 16 bits, so sizes from 0 to 65535 arrive in the topology as given. The sent pool
// and the two reactor limits are stored the same way.
void HostTopologyInternal_InitReceivedPoolSize(ScriptingObjectPtr self, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("InitReceivedPoolSize");
    if (HostTopology* topology = RecordOf<HostTopology>(self))
        topology->m_ReceivedPoolSize = uint16_t(size);
}

void HostTopologyInternal_InitSentMessagePoolSize(ScriptingObjectPtr self, int size)
{
    SCRIPTINGAPI_THREAD_CHECK("InitSentMessagePoolSize");
    if (HostTopology* topology = RecordOf<HostTopology>(self))
        topology->m_SentMessagePoolSize = uint16_t(size);
}

// Unlike the pool sizes, the factor is a float and is stored without conversion.
void HostTopologyInternal_InitMessagePoolSizeGrowthFactor(ScriptingObjectPtr self, float factor)
{
    SCRIPTINGAPI_THREAD_CHECK("InitMessagePoolSizeGrowthFactor");
    if (HostTopology* topology = RecordOf<HostTopology>(self))
        topology->m_MessagePoolSizeGrowthFactor = factor;
}

// Writes to the GlobalConfig record, not to a topology; nothing changes when there is no record.
void GlobalConfigInternal_InitReactorMaximumReceivedMessages(ScriptingObjectPtr self, int count)
{
    SCRIPTINGAPI_THREAD_CHECK("InitReactorMaximumReceivedMessages");
    if (GlobalConfig* config = RecordOf<GlobalConfig>(self))
        config->m_ReactorMaximumReceivedMessages = uint16_t(count);
}

void GlobalConfigInternal_InitReactorMaximumSentMessages(ScriptingObjectPtr self, int count)
{
    SCRIPTINGAPI_THREAD_CHECK("InitReactorMaximumSentMessages");
    if (GlobalConfig* config = RecordOf<GlobalConfig>(self))
        config->m_ReactorMaximumSentMessages = uint16_t(count);
}

// Builds the native record that ConnectWithSimulator later reads and ties it to the script object,
// which holds the only pointer to it kept here; Dispose deletes it.
void ConnectionSimulatorConfig_CUSTOM_ctor(ScriptingObjectPtr self, int outMinDelay, int outAvgDelay, int inMinDelay, int inAvgDelay,
                                           float packetLoss)
{
    SCRIPTINGAPI_THREAD_CHECK(".ctor");
    // The loss test is written as a negated range so that NaN is refused too: each comparison with
    // NaN is false, and the negation makes that a failure. 0 and 100 are accepted, 100.5 is not.
    // Negative delays must stop here because the casts below would turn -1 into 4294967295.
    if (outMinDelay < 0 || outAvgDelay < 0 || inMinDelay < 0 || inAvgDelay < 0 || !(packetLoss >= 0.0f && packetLoss <= 100.0f))
    {
        Scripting::RaiseArgumentException("The simulator's delays cannot be negative and its loss is a percentage from 0 to 100");
        return;
    }
    // A constructor run again on the same object replaces its record, so the old one is deleted
    // first; on a new object the pointer is null and delete does nothing. The arguments were
    // checked before this, so a refused call leaves an existing record in place.
    delete static_cast<ConnectionSimulatorConfig*>(Scripting::GetNativeRecordPointer(self));
    Scripting::SetNativeRecordPointer(self, new ConnectionSimulatorConfig(uint32_t(outMinDelay), uint32_t(outAvgDelay), uint32_t(inMinDelay),
                                                                          uint32_t(inAvgDelay), packetLoss));
}

void ConnectionSimulatorConfig_Dispose(ScriptingObjectPtr self)
{
    // Clearing the pointer after the delete makes a second Dispose harmless, since deleting null
    // does nothing, and keeps a later constructor call from deleting the same record twice.
    delete static_cast<ConnectionSimulatorConfig*>(Scripting::GetNativeRecordPointer(self));
    Scripting::SetNativeRecordPointer(self, nullptr);
}

// QNET_CALL(HostTopologyInternal, InitReceivedPoolSize) gives
// "TolvaEngine.Networking.HostTopologyInternal::InitReceivedPoolSize". The method is turned into
// text as it stands, which is why .ctor can be passed although it is no C++ identifier.
#define QNET_CALL(className, method) "TolvaEngine.Networking." #className "::" #method
#define QNET_CONNECTION_FIELD_NAME(field) QNET_CALL(ConnectionConfigInternal, Init##field),
// Names and functions are paired by position, so an entry added, moved or removed here needs the
// same change in kTransportConfigFunctions.
const char* const kTransportConfigNames[] = {
    QNET_CONNECTION_FIELDS(QNET_CONNECTION_FIELD_NAME)
    QNET_CALL(ConnectionConfigInternal, InitIsAcksLong),
    QNET_CALL(ConnectionConfigInternal, InitUsePlatformSpecificProtocols),
    QNET_CALL(HostTopologyInternal, AddSpecialConnectionConfigWrapper),
    QNET_CALL(HostTopologyInternal, InitReceivedPoolSize),
    QNET_CALL(HostTopologyInternal, InitSentMessagePoolSize),
    QNET_CALL(HostTopologyInternal, InitMessagePoolSizeGrowthFactor),
    QNET_CALL(GlobalConfigInternal, InitReactorMaximumReceivedMessages),
    QNET_CALL(GlobalConfigInternal, InitReactorMaximumSentMessages),
    QNET_CALL(ConnectionSimulatorConfig, .ctor),
    QNET_CALL(ConnectionSimulatorConfig, Dispose),
    nullptr};
#undef QNET_CONNECTION_FIELD_NAME
#undef QNET_CALL

#define QNET_CONNECTION_FIELD_FUNCTION(field) SCRIPTING_ICALL(ConnectionConfigInternal_Init##field),
const void* const kTransportConfigFunctions[] = {
    QNET_CONNECTION_FIELDS(QNET_CONNECTION_FIELD_FUNCTION)
    SCRIPTING_ICALL(ConnectionConfigInternal_InitIsAcksLong),
    SCRIPTING_ICALL(ConnectionConfigInternal_InitUsePlatformSpecificProtocols),
    SCRIPTING_ICALL(HostTopologyInternal_AddSpecialConnectionConfigWrapper),
    SCRIPTING_ICALL(HostTopologyInternal_InitReceivedPoolSize),
    SCRIPTING_ICALL(HostTopologyInternal_InitSentMessagePoolSize),
    SCRIPTING_ICALL(HostTopologyInternal_InitMessagePoolSizeGrowthFactor),
    SCRIPTING_ICALL(GlobalConfigInternal_InitReactorMaximumReceivedMessages),
    SCRIPTING_ICALL(GlobalConfigInternal_InitReactorMaximumSentMessages),
    SCRIPTING_ICALL(ConnectionSimulatorConfig_CUSTOM_ctor),
    SCRIPTING_ICALL(ConnectionSimulatorConfig_Dispose),
};
#undef QNET_CONNECTION_FIELD_FUNCTION
#undef QNET_CONNECTION_FIELDS
// The names end with a nullptr that has no function, hence the + 1: 24 functions stand beside 25
// name entries. Only the lengths are compared; two entries swapped in one array would still
// compile.
static_assert(std::size(kTransportConfigNames) == std::size(kTransportConfigFunctions) + 1, "one function for each name");
}

void RegisterTransportConfigBindings()
{
    RegisterNewInternalCalls(kTransportConfigNames, kTransportConfigFunctions);
}
