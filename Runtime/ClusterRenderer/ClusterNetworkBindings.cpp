/*
 * Exposes the cluster renderer's state to scripts as four internal calls. Each looks up the
 * renderer afresh and has a fixed answer for when there is none. The names and functions sit in
 * two parallel tables that are registered together.
 */
#include "Runtime/ClusterRenderer/ClusterNetworkBindings.h"

#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// Gives the boolean results a fixed width of one byte.
typedef uint8_t ManagedBool;

ManagedBool ClusterNetwork_get_isMasterOfCluster()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isMasterOfCluster", false);
    IClusterRenderer* renderer = GetIClusterRenderer();
    // Without a renderer the answer is false, whereas a ClusterRendererInterface that has no node
    // answers true.
    return renderer != nullptr && renderer->IsMasterOfCluster();
}

ManagedBool ClusterNetwork_get_isDisconnected()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isDisconnected", true);
    IClusterRenderer* renderer = GetIClusterRenderer();
    return renderer == nullptr || renderer->IsDisconnected();
}

int ClusterNetwork_get_nodeIndex()
{
    SCRIPTINGAPI_THREAD_CHECK("get_nodeIndex", -1);
    IClusterRenderer* renderer = GetIClusterRenderer();
    // -1 is ambiguous to the script: it is also the index a master node starts with.
    return renderer != nullptr ? renderer->GetNodeIndex() : -1;
}

void ClusterNetwork_set_nodeIndex(int index)
{
    SCRIPTINGAPI_THREAD_CHECK("set_nodeIndex");
    // Without a renderer the index is dropped silently.
    if (IClusterRenderer* renderer = GetIClusterRenderer())
        renderer->SetNodeIndex(index);
}

const char* const kClusterNetworkNames[] = {
    "TolvaEngine.ClusterNetwork::get_isMasterOfCluster",
    "TolvaEngine.ClusterNetwork::get_isDisconnected",
    "TolvaEngine.ClusterNetwork::get_nodeIndex",
    "TolvaEngine.ClusterNetwork::set_nodeIndex",
    nullptr};

// Entry i belongs to name i above, so both tables must be changed in the same order. Only the
// names end in a null.
const void* const kClusterNetworkFunctions[] = {
    SCRIPTING_ICALL(ClusterNetwork_get_isMasterOfCluster),
    SCRIPTING_ICALL(ClusterNetwork_get_isDisconnected),
    SCRIPTING_ICALL(ClusterNetwork_get_nodeIndex),
    SCRIPTING_ICALL(ClusterNetwork_set_nodeIndex),
};

// The runtime's start registers the calls, also when it starts before the modules load.
const ScriptingInternalCallSetRegistrar gClusterNetworkInternalCallSet(&RegisterClusterNetworkBindings);
}

void RegisterClusterNetworkBindings()
{
    RegisterNewInternalCalls(kClusterNetworkNames, kClusterNetworkFunctions);
}
