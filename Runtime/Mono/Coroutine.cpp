/*
 * Runs managed enumerators as coroutines of a MonoBehaviour: each step calls MoveNext, then reads
 * Current and decides from the yielded object when the next step comes. Creating a coroutine runs
 * its first step at once; later steps come from a delayed call, an asynchronous operation or the
 * end of a coroutine it waited for. A reference count holds the record: a pending continuation or
 * wait owns one reference, and the last Release takes the coroutine off its lists and frees it
 * unless a managed object still refers to it. Stopping cancels delayed calls first and then calls
 * Stop.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/AssetBundles/BackgroundJobQueue.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/AwaitableOperation.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace
{
const int kNextFrame = kDelayedCallPerFrame | kDelayedCallNotThisFrame;

// The value of the object's field of that name, read as T; value when the class lacks it.
template<class T>
T ReadField(ScriptingObjectPtr object, const char* name, T value)
{
    ScriptingFieldPtr field = scripting_class_get_field_from_name(scripting_object_get_class(object), name);
    // Copies sizeof(T) bytes straight from the object's memory, so T must have the field's exact
    // size and layout.
    if (field != nullptr)
        std::memcpy(&value, reinterpret_cast<const char*>(object) + scripting_field_get_offset(field), sizeof(T));
    return value;
}

bool IsOfClass(ScriptingClassPtr klass, ScriptingClassPtr yieldClass)
{
    return yieldClass != nullptr && scripting_class_has_parent(klass, yieldClass);
}

bool HasMethodName(void* userData, void* name)
{
    return std::strcmp(static_cast<Coroutine*>(userData)->GetMethodName(), static_cast<const char*>(name)) == 0;
}

// The coroutines listed by their behaviours, by enumerator, so that one is stopped by its
// enumerator without a walk over its behaviour's. Main thread only.
typedef std::unordered_multimap<ScriptingObjectPtr, Coroutine*> ListedByEnumerator;
// Kept in step with the behaviours' own lists by JoinBehaviourList and LeaveBehaviourList. One
// enumerator may have several entries, also of different behaviours, hence the owner test in
// ForEachListed.
ListedByEnumerator gListedByEnumerator;
uint64_t gNextJoinedSerial = 0;

// Calls visit(coroutine) for each listed coroutine of the behaviour that steps the enumerator.
template<class Visit>
void ForEachListed(const MonoBehaviour& owner, ScriptingObjectPtr enumerator, Visit visit)
{
    const std::pair<ListedByEnumerator::iterator, ListedByEnumerator::iterator> found = gListedByEnumerator.equal_range(enumerator);
    for (ListedByEnumerator::iterator entry = found.first; entry != found.second; ++entry)
    {
        if (entry->second->behaviour == &owner)
            visit(*entry->second);
    }
}
}

// Stepping.

void Coroutine::Run()
{
    // This reference keeps the record alive while script code runs, since MoveNext may stop this
    // very coroutine.
    ++refCount;
    ScriptingInvocationNoArgs invocation(moveNext);
    invocation.object = enumerator;
    invocation.contextInstanceID = BehaviourInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    const bool advanced = exception == nullptr && result != nullptr && *static_cast<const uint8_t*>(mono_object_unbox(result)) != 0;

    // The count is read before Release, which may delete the record. A value of 2 means the
    // caller's reference and this step's own; 1 means the caller's was given back during MoveNext,
    // so no member may be touched afterwards.
    const int remembered = refCount;
    Release();
    // Only this step held it: it was stopped while stepping (and may be gone).
    if (remembered == 1 || exception != nullptr)
        return;
    if (advanced)
    {
        if (behaviour != nullptr)
            ProcessCurrent();
        return;
    }
    if (Coroutine* waiter = waitingCoroutine)
    {
        // MoveNext returned false, so the waiter resumes at once. Both links are cut before it
        // runs, because its step may begin to wait for another coroutine; the Release after it
        // gives back the reference the waiter took when it began to wait for this one.
        waitingCoroutine = nullptr;
        waiter->awaitedCoroutine = nullptr;
        if (waiter->behaviour != nullptr)
            waiter->Run();
        waiter->Release();
    }
}

void Coroutine::ProcessCurrent()
{
    ScriptingInvocationNoArgs invocation(current);
    invocation.object = enumerator;
    invocation.contextInstanceID = BehaviourInstanceID();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr yielded = invocation.Invoke(&exception);
    // Current is script code too: it may have stopped this coroutine.
    if (exception != nullptr || behaviour == nullptr)
        return;
    if (yielded == nullptr)
    {
        ++refCount;
        ScheduleContinuation(0.0f, kNextFrame);
        return;
    }
    HandleYieldInstruction(yielded);
}

void Coroutine::ScheduleContinuation(float delay, int mode)
{
    DelayedCallManager* delayedCalls = GetDelayedCallManager();
    if (delayedCalls == nullptr)
    {
        // The caller has already taken a reference for the continuation. With no manager to hold
        // it, it is given back at once, which may delete this record, so callers do nothing with
        // the record after this call.
        Release();
        return;
    }
    continuation =
        delayedCalls->CallDelayed(&Coroutine::Continue, PPtr<Object>(behaviour), delay, this, 0.0f, &Coroutine::ReleaseCallback, mode);
}

void Coroutine::HandleYieldInstruction(ScriptingObjectPtr yielded)
{
    // Branches that will be resumed later take a reference before they register anything. Types
    // that match nothing, such as a boxed number, wait for the next frame like null.
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = scripting_object_get_class(yielded);
    if (IsOfClass(klass, core.waitForSeconds))
    {
        ++refCount;
        // An m_Seconds of 2.5 gives a delay of 2.5; a class without the field gives 0 and a wait
        // like that for null.
        ScheduleContinuation(ReadField(yielded, "m_Seconds", 0.0f), kNextFrame);
    }
    else if (IsOfClass(klass, core.waitForFixedUpdate))
    {
        ++refCount;
        ScheduleContinuation(0.0f, kDelayedCallFixedStep);
    }
    else if (IsOfClass(klass, core.waitForEndOfFrame))
    {
        ++refCount;
        ScheduleContinuation(-1.0f, kDelayedCallEndOfFrame);
    }
    else if (manager != nullptr && manager->GetCommonClasses().iEnumerator != nullptr &&
             scripting_class_is_subclass_of(klass, manager->GetCommonClasses().iEnumerator))
    {
        ++refCount;
        // The nested coroutine runs its first step inside this call. Null means that it already
        // ended or could not start, so there is nothing left to wait for and this coroutine goes
        // on next frame.
        Coroutine* nested = behaviour->CreateCoroutine(yielded, ScriptingMethodMono{nullptr});
        if (nested != nullptr)
        {
            nested->waitingCoroutine = this;
            awaitedCoroutine = nested;
        }
        else
        {
            ScheduleContinuation(0.0f, kNextFrame);
        }
    }
    else if (IsOfClass(klass, core.coroutine) && ReadField<Coroutine*>(yielded, "m_Ptr", nullptr) != nullptr)
    {
        Coroutine* other = ReadField<Coroutine*>(yielded, "m_Ptr", nullptr);
        if (other->finished)
        {
            // A finished coroutine will call nobody back, so this one steps on immediately, inside
            // the current step. No reference is taken because nothing is left pending.
            Continue(behaviour, this);
        }
        else if (other->waitingCoroutine != nullptr)
        {
            DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!",
                              0, __FILE__, __LINE__, kLogModeLog, BehaviourInstanceID());
        }
        else
        {
            ++refCount;
            // The two pointers are set and cleared as a pair, so that either side can cut the link
            // when it ends first; waitingCoroutine has room for one waiter only.
            other->waitingCoroutine = this;
            awaitedCoroutine = other;
        }
    }
    else if (IsOfClass(klass, core.asyncOperation))
    {
        ++refCount;
        AwaitOperation(ReadField<AwaitableOperation*>(yielded, "m_Ptr", nullptr));
    }
    else
    {
        ++refCount;
        ScheduleContinuation(0.0f, kNextFrame);
    }
}

void Coroutine::AwaitOperation(AwaitableOperation* operation)
{
    if (operation == nullptr || operation->IsDone())
    {
        ScheduleContinuation(0.0f, kNextFrame);
        return;
    }
    if (operation->HasCoroutineCallback())
    {
        ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can only be "
                          "yielded once.",
                          BehaviourInstanceID());
        ScheduleContinuation(0.0f, kNextFrame);
        return;
    }
    // The operation holds this step's reference until it resumes the coroutine or lets it go.
    operation->SetCoroutineCallback(&Coroutine::Continue, behaviour, this, &Coroutine::ReleaseCallback);
    // The new operation is retained before the old one is released, which keeps it alive when both
    // are the same object. The pointer stays set after the operation has completed, so Stop also
    // asks whether a callback is still registered.
    operation->Retain();
    if (asyncOperation != nullptr)
        asyncOperation->Release();
    asyncOperation = operation;
}

// Ending.

void Coroutine::Release()
{
    if (--refCount > 0)
        return;
    // A record that managed code still refers to outlives this point, and finished then tells a
    // later yield on it not to wait.
    finished = true;
    if (Coroutine* waiter = waitingCoroutine)
    {
        waitingCoroutine = nullptr;
        waiter->awaitedCoroutine = nullptr;
        // The waiter is not resumed here, only its reference is returned: when the awaited
        // coroutine throws or is stopped, the coroutine waiting for it ends as well.
        waiter->Release();
    }
    if (awaitedCoroutine != nullptr)
    {
        awaitedCoroutine->waitingCoroutine = nullptr;
        awaitedCoroutine = nullptr;
    }
    // Must come before enumerator is cleared, since the map entry is found by that key.
    LeaveBehaviourList();
    if (AwaitableOperation* operation = asyncOperation)
    {
        asyncOperation = nullptr;
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    if (enumeratorHandle != 0)
        scripting_gchandle_free(enumeratorHandle);
    enumeratorHandle = 0;
    enumerator = nullptr;
    if (!referencedByManaged)
        delete this;
}

void Coroutine::Stop()
{
    LeaveBehaviourList();
    behaviour = nullptr;
    // The reference of a wait on another coroutine or an operation is released here. That of a
    // delayed call is not, so callers cancel the call before Stop. Release may delete the record
    // and is therefore the last step.
    if (Coroutine* awaited = awaitedCoroutine)
    {
        awaited->waitingCoroutine = nullptr;
        awaitedCoroutine = nullptr;
        Release();
    }
    else if (asyncOperation != nullptr && asyncOperation->HasCoroutineCallback())
    {
        // The operation's continuation is cleared before its reference goes, so a completion
        // after the stop resumes nothing.
        asyncOperation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        Release();
    }
}

void Coroutine::Continue(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (object != nullptr && object == static_cast<Object*>(coroutine->behaviour))
        coroutine->Run();
    else
        ErrorString("Coroutine continue failure");
}

void Coroutine::ReleaseCallback(void* userData)
{
    static_cast<Coroutine*>(userData)->Release();
}

void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    // The count and the lists are unguarded, so they are touched on the main thread only; a call
    // from any other thread is queued for it.
    if (Thread::CurrentThreadIsMainThread())
        ReleaseFromManagedOnMainThread(coroutine);
    else
        GetBackgroundJobQueue().AddMainThreadCallback(&Coroutine::ReleaseFromManagedOnMainThread, coroutine);
}

void Coroutine::ReleaseFromManagedOnMainThread(void* record)
{
    Coroutine* coroutine = static_cast<Coroutine*>(record);
    if (!coroutine->referencedByManaged)
        return;
    if (coroutine->refCount != 0)
    {
        // The coroutine is still in use: clearing the flag leaves the deletion to the last
        // Release. With a count of 0, that Release has already run and spared the record, so it is
        // deleted below.
        coroutine->referencedByManaged = false;
        return;
    }
    if (coroutine->IsInList())
        ErrorString("coroutine->IsInList()");
    coroutine->LeaveBehaviourList();
    delete coroutine;
}

void Coroutine::JoinBehaviourList()
{
    // The behaviour and enumerator have to be set already. The rising serial records the start
    // order, which the hash map does not keep.
    joinedSerial = gNextJoinedSerial++;
    behaviour->GetActiveCoroutines().push_back(*this);
    gListedByEnumerator.emplace(enumerator, this);
}

void Coroutine::LeaveBehaviourList()
{
    if (!IsInList())
        return;
    RemoveFromList();
    const std::pair<ListedByEnumerator::iterator, ListedByEnumerator::iterator> found = gListedByEnumerator.equal_range(enumerator);
    for (ListedByEnumerator::iterator entry = found.first; entry != found.second; ++entry)
    {
        if (entry->second == this)
        {
            gListedByEnumerator.erase(entry);
            return;
        }
    }
}

Coroutine* Coroutine::FirstListed(const MonoBehaviour& owner, ScriptingObjectPtr enumerator)
{
    Coroutine* first = nullptr;
    ForEachListed(owner, enumerator, [&first](Coroutine& coroutine) {
        // Of the serials 7 and 3 the coroutine with 3 wins, the one that joined first.
        if (first == nullptr || coroutine.joinedSerial < first->joinedSerial)
            first = &coroutine;
    });
    return first;
}

void Coroutine::ContinuationsOfListed(const MonoBehaviour& owner, ScriptingObjectPtr enumerator, dynamic_array<DelayedCallHandle>& handles)
{
    ForEachListed(owner, enumerator, [&handles](Coroutine& coroutine) { handles.push_back(coroutine.continuation); });
    std::sort(handles.begin(), handles.end());
}

const char* Coroutine::GetMethodName() const
{
    return scripting_method_is_empty(method) ? "" : scripting_method_get_name(method);
}

int Coroutine::BehaviourInstanceID() const
{
    return behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}

bool ReturnsEnumerator(ScriptingMethodMono method)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || scripting_method_is_empty(method))
        return false;
    ScriptingClassPtr iEnumerator = manager->GetCommonClasses().iEnumerator;
    // The declared return type has to be IEnumerator itself: a method declared to return a class
    // that implements it does not start a coroutine here.
    return iEnumerator != nullptr && scripting_type_get_class(scripting_method_get_returntype(method)) == iEnumerator;
}

Coroutine* TryStartCoroutine(MonoBehaviour& behaviour, ScriptingMethodMono method, ScriptingObjectPtr returned)
{
    return ReturnsEnumerator(method) ? behaviour.CreateCoroutine(returned, method) : nullptr;
}

// The behaviour's coroutine operations.

Coroutine* MonoBehaviour::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodMono method)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethodMono moveNext{nullptr};
    ScriptingMethodMono current{nullptr};
    if (manager != nullptr && enumerator != nullptr)
    {
        moveNext = scripting_object_get_virtual_method(enumerator, manager->GetCommonClasses().iEnumeratorMoveNext);
        current = scripting_object_get_virtual_method(enumerator, manager->GetCommonClasses().iEnumeratorGetCurrent);
    }
    if (scripting_method_is_empty(moveNext) || scripting_method_is_empty(current))
    {
        const TolvaStr message = scripting_method_is_empty(method)
                                     ? TolvaStr("Coroutine couldn't be started!")
                                     : Format("Coroutine '%s' couldn't be started!", scripting_method_get_name(method));
        DebugStringToFile(message.c_str(), 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return nullptr;
    }
    Coroutine* coroutine = new Coroutine();
    coroutine->enumerator = enumerator;
    // The handle keeps the enumerator alive while only native code refers to it.
    coroutine->enumeratorHandle = scripting_gchandle_new(enumerator);
    coroutine->method = method;
    coroutine->moveNext = moveNext;
    coroutine->current = current;
    coroutine->behaviour = this;
    coroutine->refCount = 1;
    coroutine->JoinBehaviourList();
    coroutine->Run();
    // The reference set above belongs to this function and keeps the record readable after Run. A
    // count of 2 now means that something will resume the coroutine; 1 means that nothing will,
    // for instance because it ended in its first step, and the last Release then ends it. The
    // returned pointer carries no reference of its own.
    if (coroutine->refCount > 1)
    {
        coroutine->Release();
        return coroutine;
    }
    coroutine->Release();
    return nullptr;
}

namespace
{
// The managed Coroutine object of a started coroutine, which from now on keeps the record.
ScriptingObjectPtr ManagedCoroutineFor(Coroutine* coroutine)
{
    ScriptingClassPtr klass = GetCoreScriptingClasses().coroutine;
    ScriptingFieldPtr pointer = klass != nullptr ? scripting_class_get_field_from_name(klass, "m_Ptr") : nullptr;
    if (coroutine == nullptr || pointer == nullptr)
        return nullptr;
    ScriptingObjectPtr object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    // Set only once the object exists, as from here the record waits for ReleaseFromManaged before
    // it is deleted.
    coroutine->referencedByManaged = true;
    std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(pointer), &coroutine, sizeof(coroutine));
    return object;
}
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineManaged(ScriptingObjectPtr enumerator)
{
    if (!IsActive())
    {
        ErrorStringObject(Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()).c_str(),
                          GetInstanceID());
        return nullptr;
    }
    // Null also comes back when the coroutine ended within its first step, without any error.
    return ManagedCoroutineFor(CreateCoroutine(enumerator, ScriptingMethodMono{nullptr}));
}

Coroutine* MonoBehaviour::StartCoroutineByName(const char* name, ScriptingObjectPtr argument)
{
    if (!IsActive())
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!", name, GetName()).c_str(),
                          GetInstanceID());
        return nullptr;
    }
    const ScriptingMethodMono method = FindMethod(name);
    if (scripting_method_is_empty(method))
    {
        ErrorStringObject(Format("Coroutine '%s' couldn't be started!", name).c_str(), GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, argument);
}

ScriptingObjectPtr MonoBehaviour::StartCoroutineByNameManaged(const char* name, ScriptingObjectPtr argument)
{
    return ManagedCoroutineFor(StartCoroutineByName(name, argument));
}

void MonoBehaviour::StopCoroutineByName(const char* name)
{
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(PPtr<Object>(this), &Coroutine::Continue, &HasMethodName, const_cast<char*>(name));
    for (Coroutine& coroutine : m_ActiveCoroutines)
    {
        if (std::strcmp(coroutine.GetMethodName(), name) == 0)
        {
            // Stop unlinks the coroutine from the list being walked, so the loop has to end here;
            // later ones of the same name stay unless cancelled above.
            coroutine.Stop();
            return;
        }
    }
}

void MonoBehaviour::StopCoroutineByEnumerator(ScriptingObjectPtr enumerator)
{
    if (enumerator == nullptr)
        return;
    // Only listed coroutines of this behaviour have continuations of this behaviour's. Their
    // cancels may end them; then the first of them still listed stops.
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
    {
        // The handles are copied out first, since a cancel can release a coroutine and so change
        // the map.
        dynamic_array<DelayedCallHandle> continuations(kMemTempAlloc);
        Coroutine::ContinuationsOfListed(*this, enumerator, continuations);
        for (const DelayedCallHandle& continuation : continuations)
            delayedCalls->CancelCall(continuation);
    }
    if (Coroutine* coroutine = Coroutine::FirstListed(*this, enumerator))
        coroutine->Stop();
}

void MonoBehaviour::StopCoroutine(Coroutine* coroutine)
{
    // Only a coroutine of this behaviour has continuations of this behaviour's, at most one
    // delayed: the one it scheduled last, when still pending.
    if (coroutine == nullptr || coroutine->behaviour != this)
        return;
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCall(coroutine->continuation);
    coroutine->Stop();
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->CancelCallDelayed(PPtr<Object>(this), &Coroutine::Continue, nullptr, nullptr);
    // Each Stop takes the front coroutine off the list, so the loop ends.
    while (!m_ActiveCoroutines.empty())
        m_ActiveCoroutines.front().Stop();
}
