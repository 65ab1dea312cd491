// The engine's calls of a script component's methods: directly with the exception logged, only
// while active, by name, with one optional argument converted to the parameter's type (starting a
// coroutine when the method returns IEnumerator), and the delivery of engine messages.

#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptArgumentConversion.h"
#include "Runtime/Mono/ScriptModuleInterfaces.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunks.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/Prefetch.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Runtime type codes of parameters.
enum
{
    kTypeBoolean = 2,
    kTypeDouble = 13,
    kTypeString = 14,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeObject = 28
};

// The method-table entry of the message of that name; -1 without the message handler or message.
int MessageEntry(const char* name)
{
    if (!Tolva::GameObject::HasMessageHandler())
        return -1;
    const int messageID = Tolva::GameObject::GetMessageHandler().MessageNameToID(name);
    return messageID < 0 ? -1 : kScriptMethodMessageBase + messageID;
}

// Adds the message's data as the call's argument; false when it cannot be passed.
bool ConvertMessageArgument(const MessageData& data, ScriptingArguments& arguments, ScriptingMethodMono method)
{
    switch (data.parameterType)
    {
    case kNoParameter:
        return true;
    case kIntParameter:
        arguments.AddInt(data.GetInt());
        return true;
    case kBoolParameter:
        arguments.AddBoolean(data.GetBool());
        return true;
    case kFloatParameter:
        arguments.AddFloat(data.GetFloat());
        return true;
    case kScriptParameter:
    {
        ScriptingObjectPtr object = data.scriptParameter;
        if (object != nullptr && scripting_method_get_argument_count(method) > 0)
        {
            ScriptingClassPtr parameter = scripting_type_get_class(scripting_method_get_nth_argumenttype(method, 0));
            ScriptingClassPtr given = scripting_object_get_class(object);
            if (parameter != nullptr && !scripting_class_is_subclass_of(given, parameter))
            {
                ErrorString(Format("%s couldn't be called because the expected parameter %s doesn't match %s.",
                                   scripting_method_get_name(method), scripting_class_get_name(parameter),
                                   scripting_class_get_name(given)).c_str());
                return false;
            }
        }
        arguments.AddObject(object);
        return true;
    }
    case kCollisionParameter:
    case kCollision2DParameter:
    {
        // Collision records become managed objects through their physics module; null without it.
        IScriptCollisions* collisions = data.parameterType == kCollisionParameter ? GetScriptCollisions() : GetScriptCollisions2D();
        arguments.AddObject(collisions != nullptr ? collisions->ConvertCollisionToScripting(data.GetPointer<void>()) : nullptr);
        return true;
    }
    default:
        // Other record types carry no engine object.
        if (data.parameterType >= kIntParameter)
            arguments.AddObject(nullptr);
        else
            arguments.AddObject(Scripting::ScriptingWrapperFor(data.GetPointer<Object>()));
        return true;
    }
}

// A pass's direct call of an update callback: the thunk on the instance, as InvokeThroughThunk
// makes it while no profiler recorder is active. With a recorder active, changed entry points or
// an instance whose object is gone, the behaviour's own callback decides. Every check is inline
// and reads only the entry, three globals and the instance's native pointer, a field just past
// the object header that the thunk reads anyway.
inline bool DirectUpdateRouteHolds(const BehaviourDirectCall& call)
{
    return call.tag == GetMonoFunctionsGeneration() && !PerThreadProfiler::AnyRecorderActive() &&
           MonoBehaviour::IsInstanceAlive(static_cast<ScriptingObjectPtr>(call.target));
}

// Out of the loop's way: a callback that throws is the rare case.
__attribute__((noinline, cold)) void LogUpdateException(ScriptingExceptionPtr exception, int contextInstanceID)
{
    Scripting::LogException(exception, contextInstanceID, "");
}

// The call's fields are taken by value: the call may destroy the behaviour, and a nested pass may
// move the array holding the entry.
inline void CallUpdateThunk(ScriptingObjectPtr instance, void (*function)(), int contextInstanceID)
{
    if (ScriptingExceptionPtr exception = CallThunk(reinterpret_cast<MonoVoidInstanceThunk>(function), instance))
        LogUpdateException(exception, contextInstanceID);
}

bool CallUpdateDirectly(const BehaviourDirectCall& call, Tolva::Behaviour&)
{
    if (!DirectUpdateRouteHolds(call))
        return false;
    CallUpdateThunk(static_cast<ScriptingObjectPtr>(call.target), call.function, call.contextInstanceID);
    return true;
}

// How many entries ahead of its call a run starts loading an instance.
const size_t kInstancesAhead = 16;

// The direct calls of a run of a pass's entries (BehaviourDirectCall::InvokeRun), each checked
// as CallUpdateDirectly checks it, without a return to the pass between them.
size_t CallUpdatesDirectly(BehaviourSlots& slots, size_t index)
{
    for (; index < slots.entries.size(); ++index)
    {
        const BehaviourSlots::Entry* const entries = slots.entries.data();
        if (index + kInstancesAhead < slots.entries.size())
            PrefetchLine(entries[index + kInstancesAhead].direct.target);
        const BehaviourSlots::Entry& entry = entries[index];
        if (entry.node == nullptr)
            continue;
        if (entry.direct.run != &CallUpdatesDirectly || !DirectUpdateRouteHolds(entry.direct))
            break;
        CallUpdateThunk(static_cast<ScriptingObjectPtr>(entry.direct.target), entry.direct.function, entry.direct.contextInstanceID);
    }
    return index;
}
}

ScriptingMethodMono MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr)
        return ScriptingMethodMono{nullptr};
    return scripting_class_find_method_in_hierarchy(GetClass(), name, kScriptingMethodInstanceOnly);
}

bool MonoBehaviour::CallMethodByName(const char* name)
{
    const ScriptingMethodMono method = scripting_class_find_method_in_hierarchy(GetClass(), name, kScriptingMethodNoParameters);
    if (scripting_method_is_empty(method))
        return false;
    CallMethodDirect(method);
    return true;
}

bool MonoBehaviour::CallMethodDirect(ScriptingMethodMono method)
{
    if (scripting_method_is_empty(method))
        return true;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = scripting_method_is_instance(method) ? GetInstance() : nullptr;
    invocation.contextInstanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

void MonoBehaviour::CallMethodIfActive(int index)
{
    CallMethodIfActive(index, nullptr);
}

void MonoBehaviour::CallMethodIfActive(int index, BehaviourListNode* pass)
{
    const ScriptingMethodMono method = GetMethod(index);
    if (scripting_method_is_empty(method) || !IsActive())
        return;
    // The update callbacks, every frame, through the script cache's thunk of their entry.
    ScriptingObjectPtr instance = GetInstance();
    MonoVoidInstanceThunk thunk = index <= kFixedUpdate
                                      ? GetVoidInstanceThunk(m_ScriptCache->updateThunks[index], method.monoMethod, instance)
                                      : nullptr;
    if (thunk == nullptr)
    {
        CallMethodDirect(method);
        return;
    }
    if (pass != nullptr && !m_ScriptCache->isStateMachineBehaviour)
    {
        BehaviourDirectCall direct;
        direct.invoke = &CallUpdateDirectly;
        direct.run = &CallUpdatesDirectly;
        direct.target = instance;
        direct.function = reinterpret_cast<void (*)()>(thunk);
        direct.tag = GetMonoFunctionsGeneration();
        direct.contextInstanceID = GetInstanceID();
        pass->SetDirectCall(direct);
    }
    InvokeThroughThunk(thunk, method, instance, GetInstanceID());
}

Coroutine* MonoBehaviour::InvokeMethodOrCoroutineChecked(ScriptingMethodMono method, ScriptingObjectPtr argument)
{
    if (scripting_method_is_empty(method))
        return nullptr;
    ScriptingObjectPtr instance = GetInstance();
    const int instanceID = GetInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = InvokeWithOptionalArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        Scripting::LogException(exception, instanceID, "");
        return nullptr;
    }
    if (result == nullptr || !IsInstanceAlive(instance))
        return nullptr;
    return TryStartCoroutine(*this, method, result);
}

ScriptingObjectPtr MonoBehaviour::InvokeWithOptionalArgument(ScriptingMethodMono method, ScriptingObjectPtr argument,
                                                             ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ScriptingInvocation invocation(method);
    invocation.object = scripting_method_is_instance(method) ? GetInstance() : nullptr;
    invocation.contextInstanceID = GetInstanceID();
    invocation.logExceptions = false;
    const int parameters = scripting_method_get_argument_count(method);
    if (parameters == 0)
        return invocation.Invoke(exception);

    const char* name = scripting_method_get_name(method);
    if (argument == nullptr || parameters > 1)
    {
        const TolvaStr detail = argument == nullptr
                                    ? Format("Calling function %s with no parameters but the function requires %d.", name, parameters)
                                    : Format("Calling function %s with 1 parameter but the function requires %d.", name, parameters);
        ErrorStringObject((Format("Failed to call function %s of class %s\n", name, GetScriptClassName().c_str()) + detail).c_str(),
                          GetInstanceID());
        return nullptr;
    }

    ScriptingTypePtr parameterType = scripting_method_get_nth_argumenttype(method, 0);
    const int code = scripting_type_get_type(parameterType);
    ScriptingClassPtr parameterClass = scripting_type_get_class(parameterType);
    ScriptingClassPtr argumentClass = scripting_object_get_class(argument);
    const ScriptingManager* manager = GetScriptingManagerPtr();
    bool passed = true;
    if (code >= kTypeBoolean && code <= kTypeDouble)
    {
        ScriptingObjectPtr converted = argumentClass == parameterClass ? argument : ConvertNumericArgument(argument, code);
        if (converted != nullptr)
            invocation.arguments.AddStruct(mono_object_unbox(converted));
        else
            passed = false;
    }
    else if (code == kTypeValueType && argumentClass == parameterClass)
        invocation.arguments.AddStruct(mono_object_unbox(argument));
    else if (code == kTypeClass && scripting_class_is_subclass_of(argumentClass, parameterClass))
        invocation.arguments.AddObject(argument);
    else if (code == kTypeString && manager != nullptr && argumentClass == manager->GetCommonClasses().stringClass)
        invocation.arguments.AddObject(argument);
    else if (code == kTypeObject)
        invocation.arguments.AddObject(argument);
    else
        passed = false;
    if (passed)
        return invocation.Invoke(exception);

    // The argument's type needs a conversion only reflection knows.
    ScriptingInvocation reflective(GetCoreScriptingClasses().invokeMember);
    reflective.contextInstanceID = GetInstanceID();
    reflective.logExceptions = false;
    reflective.arguments.AddObject(GetInstance());
    reflective.arguments.AddString(name);
    reflective.arguments.AddObject(argument);
    if (!reflective.Check())
        return nullptr;
    return reflective.Invoke(exception);
}

void MonoBehaviour::HandleMessage(void* receiver, int messageIndex, MessageData& data)
{
    MonoBehaviour& self = *static_cast<MonoBehaviour*>(receiver);
    ScriptingObjectPtr instance = self.GetInstance();
    const ScriptingMethodMono method = self.GetMethod(kScriptMethodMessageBase + messageIndex);
    if (self.IsStateMachineTemplate() || instance == nullptr || scripting_method_is_empty(method))
        return;
    const int options = Tolva::GameObject::GetMessageHandler().MessageIDToMessageIdentifier(messageIndex).options;
    if (!self.GetEnabled() && (options & kMessageSkipDisabledScripts) != 0)
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = self.GetInstanceID();
    if (!ConvertMessageArgument(data, invocation.arguments, method))
        return;
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (result != nullptr && exception == nullptr && IsInstanceAlive(instance))
        TryStartCoroutine(self, method, result);
}

bool MonoBehaviour::CanHandleMessage(void* receiver, int messageIndex, MessageData&)
{
    const MonoBehaviour& self = *static_cast<const MonoBehaviour*>(receiver);
    return self.GetInstance() != nullptr && !scripting_method_is_empty(self.GetMethod(kScriptMethodMessageBase + messageIndex));
}

uint32_t MonoBehaviour::CalculateSupportedMessages()
{
    if (GetInstance() == nullptr)
        return 0;
    struct Bit
    {
        const char* name;
        uint32_t bit;
    };
    static const Bit kBits[] = {
        {"OnCollisionEnter", 0x2},     {"OnCollisionExit", 0x2},     {"OnCollisionStay", 0x1},
        {"OnTriggerStay", 0x200},      {"OnWillRenderObject", 0x10}, {"OnAnimatorMove", 0x40},
        {"OnAnimatorIK", 0x80},        {"OnCollisionEnter2D", 0x100}, {"OnCollisionExit2D", 0x100},
        {"OnCollisionStay2D", 0x100},
    };
    uint32_t mask = 0;
    for (const Bit& entry : kBits)
    {
        const int index = MessageEntry(entry.name);
        if (index >= 0 && !scripting_method_is_empty(GetMethod(index)))
            mask |= entry.bit;
    }
    return mask;
}
