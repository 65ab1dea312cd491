#pragma once

// A coroutine: a managed enumerator that its behaviour steps over several frames. Each step calls
// MoveNext; what Current then holds (a yield instruction) decides when the next step runs, through
// a delayed call, the finish of another coroutine or the completion of an asynchronous operation. The record is reference counted: the
// creation, every pending continuation (an operation's included), a wait for another coroutine and
// each running step hold one. At zero it leaves its behaviour's list; the record itself stays while a managed Coroutine
// object points at it and is freed when that object is finalised. Main thread only, except the
// finaliser's release, which is queued for the main thread.

#include "Runtime/BaseClasses/DelayedCallHandle.h"
#include "Runtime/Containers/ListElement.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class AwaitableOperation;
class MonoBehaviour;
class Object;

class Coroutine : public ListElement
{
public:
    Coroutine() = default;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    // Steps once: MoveNext, then the yield instruction of Current, or the waiting coroutine when
    // this one finished.
    void Run();
    // Drops one reference; at zero the coroutine ends (see the file comment).
    void Release();
    // Leaves the behaviour's list and drops the references of what it waits for; a pending
    // delayed continuation must have been cancelled first.
    void Stop();

    // The callbacks of the continuations: Run when the object is still the coroutine's behaviour;
    // Release as their clean-up.
    static void Continue(Object* object, void* userData);
    static void ReleaseCallback(void* userData);
    // The managed Coroutine object let go of the record (its finaliser, on the runtime's
    // finaliser thread): queued for the main thread, where the record is freed unless a
    // reference is still held.
    static void ReleaseFromManaged(Coroutine* coroutine);

    // The coroutine's method name, "" when started from an enumerator.
    const char* GetMethodName() const;

    // Joins the end of its behaviour's list, where it is also found by its enumerator.
    void JoinBehaviourList();
    // The first coroutine of the behaviour's list that steps this enumerator, if any.
    static Coroutine* FirstListed(const MonoBehaviour& owner, ScriptingObjectPtr enumerator);
    // The handles of the last delayed continuations of the listed coroutines of the behaviour that
    // step this enumerator, in the order their calls are due.
    static void ContinuationsOfListed(const MonoBehaviour& owner, ScriptingObjectPtr enumerator, dynamic_array<DelayedCallHandle>& handles);

    ScriptingObjectPtr  enumerator = nullptr;
    ScriptingGCHandle   enumeratorHandle = 0;
    ScriptingMethodMono method{nullptr};
    ScriptingMethodMono moveNext{nullptr};
    ScriptingMethodMono current{nullptr};
    MonoBehaviour*      behaviour = nullptr;     // null once stopped
    int                 refCount = 0;
    bool                referencedByManaged = false;
    bool                finished = false;
    uint64_t            joinedSerial = 0;            // orders the coroutines by when they joined their lists
    Coroutine*          waitingCoroutine = nullptr;  // resumed when this one finishes
    Coroutine*          awaitedCoroutine = nullptr;  // the one this one waits for
    AwaitableOperation* asyncOperation = nullptr;    // the last operation yielded; retained
    DelayedCallHandle   continuation;                // the last delayed continuation scheduled

private:
    void LeaveBehaviourList();
    void ProcessCurrent();
    void HandleYieldInstruction(ScriptingObjectPtr yielded);
    // Waits for the operation's completion, or the next frame when it is missing or done.
    void AwaitOperation(AwaitableOperation* operation);
    // Schedules a delayed continuation for a reference the caller took.
    void ScheduleContinuation(float delay, int mode);
    int  BehaviourInstanceID() const;
    static void ReleaseFromManagedOnMainThread(void* coroutine);
};

// Whether the method's declared return class is exactly the non-generic IEnumerator.
bool ReturnsEnumerator(ScriptingMethodMono method);
// Starts a coroutine from a method's result when the method returns IEnumerator; else null.
Coroutine* TryStartCoroutine(MonoBehaviour& behaviour, ScriptingMethodMono method, ScriptingObjectPtr returned);
