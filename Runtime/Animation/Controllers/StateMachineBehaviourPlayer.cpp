/*
 * Turns a message about a state or state machine into calls on the script behaviours attached to
 * it. Both public Fire methods build a (path hash, layer) key; the private one finds the key's
 * range in the source's table, takes each position there to an instance ID and then to a live
 * MonoBehaviour, and invokes the method named after the message. Scripts can change the controller
 * while they run, so the loop works on copies and asks the source again before each behaviour.
 */
#include "Runtime/Animation/Controllers/StateMachineBehaviourPlayer.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

namespace BehaviourPlayerDetail
{
const char* MethodName(uint32_t message)
{
    switch (message)
    {
        case kinetra::kStateMessageEnter:         return "OnStateEnter";
        case kinetra::kStateMessageExit:          return "OnStateExit";
        case kinetra::kStateMessageUpdate:        return "OnStateUpdate";
        case kinetra::kStateMessageMove:          return "OnStateMove";
        case kinetra::kStateMessageIK:            return "OnStateIK";
        case kinetra::kStateMachineMessageEnter:  return "OnStateMachineEnter";
        case kinetra::kStateMachineMessageExit:   return "OnStateMachineExit";
        default:                                  return nullptr;
    }
}
} // namespace BehaviourPlayerDetail

using namespace BehaviourPlayerDetail;

// The parentheses are needed: without them the leading :: would join onto StateRange and be read
// as a member of it.
StateRange (::StateMachineBehaviourPlayer::FindRange)(const StateKey& key) const
{
    const StateMachineBehaviourVectorDescription* map = m_Source.GetBehaviourMap();
    return map != nullptr ? map->FindRange(key) : StateRange();
}

void ::StateMachineBehaviourPlayer::SendMessage(uint32_t message, uint32_t fullPathID, int32_t layer)
{
    // The result is dropped, as the base class's interface returns nothing.
    FireStateMachineMessage(fullPathID, layer, message);
}

bool ::StateMachineBehaviourPlayer::FireStateMessage(const AnimatorStateInfo& info, int32_t layer, uint32_t message)
{
    StateKey key;
    // The signed field scripts see and the unsigned key hold the same 32 bits; -2147483648 becomes
    // 0x80000000.
    key.m_StateID = uint32_t(info.m_FullPath);
    key.m_LayerIndex = layer;
    return Fire(key, message, &info, 0);
}

bool ::StateMachineBehaviourPlayer::FireStateMachineMessage(uint32_t pathHash, int32_t layer, uint32_t message)
{
    StateKey key;
    key.m_StateID = pathHash;
    key.m_LayerIndex = layer;
    return Fire(key, message, nullptr, pathHash);
}

bool ::StateMachineBehaviourPlayer::Fire(const StateKey& key, uint32_t message, const AnimatorStateInfo* info, uint32_t pathHash)
{
    const StateMachineBehaviourVectorDescription* map = m_Source.GetBehaviourMap();
    if (map == nullptr)
        return false;
    const StateRange range = map->FindRange(key);
    if (range.m_Count == 0)
        return false;
    // Copied: a behaviour may change the controller (and so the table) during its call.
    const std::vector<uint32_t> indices(map->m_StateMachineBehaviourIndices.begin() + range.m_StartIndex,
                                        map->m_StateMachineBehaviourIndices.begin() + range.m_StartIndex + range.m_Count);
    // A copy as well, so positions stay matched to the same instances if a call alters the
    // source's list.
    const std::vector<int32_t> instances = m_Source.GetBehaviourInstances();
    const char* name = MethodName(message);
    // Relies on the numbering: state messages go up to kStateMessageIK, and the state machine's
    // (32 and 64) lie above it.
    const bool stateMessage = message <= kinetra::kStateMessageIK;
    const int messageArguments = stateMessage ? 3 : 2;
    AnimatorStateInfo machineInfo;
    // Stands in when no state info was passed, with only the path filled in.
    machineInfo.m_FullPath = int32_t(pathHash);
    const AnimatorStateInfo& stateInfo = info != nullptr ? *info : machineInfo;
    bool delivered = false;
    for (uint32_t position : indices)
    {
        // An earlier behaviour's call may have shut the source down; the rest of the range is then
        // dropped.
        if (!m_Source.IsInitialized())
            break;
        if (position >= instances.size())
            continue;
        // Resolved by ID on each pass, so a behaviour destroyed by an earlier one is skipped.
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instances[position]));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || behaviour->GetClass() == nullptr)
            continue;
        // Tested inside the loop, so the warning comes once per live behaviour: message 3 on a
        // state with three of them logs three lines.
        if (name == nullptr)
        {
            DebugStringToFile(Format("Unknow Message ID: %x", message).c_str(), 0, __FILE__, __LINE__, kLogModeWarning,
                              m_Animator != nullptr ? m_Animator->GetInstanceID() : 0);
            continue;
        }
        const ScriptingMethodMono method =
            scripting_class_find_method_below(name, behaviour->GetClass(), GetCoreScriptingClasses().stateMachineBehaviour);
        // A behaviour that does not implement this message is skipped and does not count as
        // delivered.
        if (scripting_method_is_empty(method))
            continue;
        ScriptingInvocation invocation(method);
        invocation.object = behaviour->GetInstance();
        // The exception is handed back instead, to be logged below under the behaviour's own ID.
        invocation.logExceptions = false;
        invocation.arguments.AddObject(m_Animator != nullptr ? Scripting::ScriptingWrapperFor(m_Animator) : nullptr);
        if (stateMessage)
        {
            invocation.arguments.AddStruct(const_cast<AnimatorStateInfo*>(&stateInfo));
            invocation.arguments.AddInt(key.m_LayerIndex);
        }
        else
            invocation.arguments.AddInt(int(key.m_StateID));
        // The optional last parameter: a state method with 4 parameters or a state-machine method
        // with 3 gets the playable too. It must be added last, as arguments go in declaration
        // order.
        if (scripting_method_get_argument_count(method) == messageArguments + 1)
            invocation.arguments.AddObject(static_cast<ScriptingObjectPtr>(Playable::GetScriptObject(m_Playable)));
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        // One throwing behaviour does not end the loop, and the result stays true if any other
        // call succeeded.
        if (exception != nullptr)
            Scripting::LogException(exception, behaviour->GetInstanceID(), TolvaStr());
        else
            delivered = true;
    }
    return delivered;
}
