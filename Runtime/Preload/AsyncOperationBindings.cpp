// The internal calls of the managed AsyncOperation: a script follows an engine operation's
// completion, progress, priority and scene activation. The managed object owns one reference on
// the operation and gives it back from its finaliser (any thread); the other calls are main
// thread only.

#include "Runtime/Preload/AsyncOperation.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
typedef uint8_t ManagedBool;

// The handle's operation; a null handle or one already released raises "GetRef".
AwaitableOperation* OperationOf(ScriptingObjectPtr self)
{
    return static_cast<AwaitableOperation*>(Scripting::GetNativeRecordOrRaise(self));
}

// The engine operation of a handle: every operation handed to scripts is one, but a record of
// another kind answers the defaults rather than being misread.
AsyncOperation* AsyncOperationOf(ScriptingObjectPtr self)
{
    return dynamic_cast<AsyncOperation*>(OperationOf(self));
}

// The pointer leaves the handle before the reference is dropped, so a second call raises instead
// of releasing the operation again.
void AsyncOperation_InternalDestroy(ScriptingObjectPtr self)
{
    AwaitableOperation* operation = OperationOf(self);
    if (operation == nullptr)
        return;
    Scripting::SetNativeRecordPointer(self, nullptr);
    operation->Release();
}

ManagedBool AsyncOperation_get_isDone(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_isDone", false);
    AwaitableOperation* operation = OperationOf(self);
    return operation != nullptr && operation->IsDone();
}

float AsyncOperation_get_progress(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_progress", 0.0f);
    AsyncOperation* operation = AsyncOperationOf(self);
    return operation != nullptr ? operation->GetProgress() : 0.0f;
}

int AsyncOperation_get_priority(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_priority", 0);
    AsyncOperation* operation = AsyncOperationOf(self);
    return operation != nullptr ? operation->GetPriority() : 0;
}

void AsyncOperation_set_priority(ScriptingObjectPtr self, int priority)
{
    SCRIPTINGAPI_THREAD_CHECK("set_priority");
    if (AsyncOperation* operation = AsyncOperationOf(self))
        SetAsyncOperationPriorityFromScript(*operation, priority);
}

ManagedBool AsyncOperation_get_allowSceneActivation(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("get_allowSceneActivation", false);
    AsyncOperation* operation = AsyncOperationOf(self);
    return operation != nullptr && operation->GetAllowSceneActivation();
}

void AsyncOperation_set_allowSceneActivation(ScriptingObjectPtr self, ManagedBool allow)
{
    SCRIPTINGAPI_THREAD_CHECK("set_allowSceneActivation");
    if (AsyncOperation* operation = AsyncOperationOf(self))
        operation->SetAllowSceneActivation(allow != 0);
}

const char* const kAsyncOperationNames[] = {
    "TolvaEngine.AsyncOperation::InternalDestroy",
    "TolvaEngine.AsyncOperation::get_isDone",
    "TolvaEngine.AsyncOperation::get_progress",
    "TolvaEngine.AsyncOperation::get_priority",
    "TolvaEngine.AsyncOperation::set_priority",
    "TolvaEngine.AsyncOperation::get_allowSceneActivation",
    "TolvaEngine.AsyncOperation::set_allowSceneActivation",
    nullptr,
};

const void* const kAsyncOperationFunctions[] = {
    SCRIPTING_ICALL(AsyncOperation_InternalDestroy),
    SCRIPTING_ICALL(AsyncOperation_get_isDone),
    SCRIPTING_ICALL(AsyncOperation_get_progress),
    SCRIPTING_ICALL(AsyncOperation_get_priority),
    SCRIPTING_ICALL(AsyncOperation_set_priority),
    SCRIPTING_ICALL(AsyncOperation_get_allowSceneActivation),
    SCRIPTING_ICALL(AsyncOperation_set_allowSceneActivation),
};

SCRIPTING_BINDINGS_TABLE(kAsyncOperationBindings, RegisterAsyncOperationBindings, kAsyncOperationNames, kAsyncOperationFunctions);
}
