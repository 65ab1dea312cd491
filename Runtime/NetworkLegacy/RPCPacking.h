#pragma once

// A script RPC's arguments between managed values and bits. An outgoing call is checked against
// the declaration of the method in every script of the game object that declares it (with the RPC
// attribute) and packed once; an arriving call runs the method of that name in each such script,
// in component order, each reading the same bits. Parameters may be bool, int, float, string,
// NetworkPlayer, NetworkViewID, Vector3, Quaternion and one-dimensional arrays of bool, byte, int,
// float and those four structs; a trailing NetworkMessageInfo is filled on arrival and never sent.
// Main thread only.

#include "External/RakNet/RakNetTypes.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>

namespace RakNet { class BitStream; }
namespace Tolva { class Component; class GameObject; }
class MonoBehaviour;
class Object;
struct NetworkViewID;

// What scripts get as their NetworkMessageInfo (the managed struct's layout).
struct ScriptNetworkMessageInfo
{
    double timestamp;
    int32_t sender;
    uint32_t viewID[3];         // level prefix, ID, type
};

// 1 found, 0 not declared in this script, -1 an error (logged).
int  FindRPCMethod(Tolva::Component& component, const char* name, ScriptingMethodMono& method);
bool PackRPC(Tolva::GameObject& gameObject, const char* name, RakNet::BitStream& stream, ScriptingArrayPtr arguments,
             const Object* context);
// With write false the arguments are only checked against the declaration.
bool PackRPCParameters(MonoBehaviour& script, ScriptingMethodMono method, RakNet::BitStream& stream,
                       ScriptingArrayPtr arguments, const Object* context, bool write);
bool UnpackAndInvokeRPC(Tolva::GameObject& gameObject, const char* name, RakNet::BitStream& stream,
                        const RakNet::SystemAddress& sender, uint64_t remoteTimestamp, const NetworkViewID& viewID,
                        const Object* context);
// True when the method ran without a managed exception.
bool UnpackAndInvokeRPCMethod(MonoBehaviour& script, ScriptingMethodMono method, RakNet::BitStream& stream,
                              const RakNet::SystemAddress& sender, uint64_t remoteTimestamp, const NetworkViewID& viewID,
                              const Object* context);
bool IsSupportedRPCArrayElement(ScriptingClassPtr elementClass);
