#pragma once

// The one way native code calls managed methods: an invocation names the method and its target,
// runs the call inside a profiler sample, catches the managed exception, keeps it for the caller
// and, unless told not to, logs it with its managed stack trace. Invocations are short-lived
// values on the caller's stack; they run on the main thread or on a thread attached to the
// runtime.

#include "Runtime/Scripting/Backend/Mono/MonoCallbackThunkSlot.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingApi.h"

class Object;

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(ScriptingMethodMono method);
    virtual ~ScriptingInvocationNoArgs() {}

    // Calls the method; the managed exception (null when none) goes to exception and to
    // lastException, and is logged when logExceptions is set; the result is null after an
    // exception. Does not call Check.
    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception);
    // Logs why the call cannot be made and answers false: no method, an instance method without
    // target, or a static method with one.
    virtual bool Check();

    ScriptingObjectPtr Invoke();                                // with a local exception
    ScriptingObjectPtr InvokeChecked();                         // null without calling when Check fails
    bool               InvokeBoolean();                         // checked; false after an exception or for no result
    int                InvokeInt();                             // checked; 0 after an exception or for no result

    ScriptingMethodMono   method;
    ScriptingObjectPtr    object;              // the target; null for a static call
    int                   contextInstanceID;   // the logged exception's context object
    ScriptingClassPtr     profilerClass;       // names the profiler sample when set
    bool                  profileWithObject;   // the sample names the target
    bool                  logExceptions;
    ScriptingExceptionPtr lastException;

protected:
    ScriptingObjectPtr InvokeWithArguments(void** arguments, ScriptingObjectPtr sampleObject, ScriptingExceptionPtr* exception);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation();
    explicit ScriptingInvocation(ScriptingMethodMono method);
    // The method of that name (any parameter count) of the target's class or its bases.
    ScriptingInvocation(ScriptingObjectPtr target, const char* methodName);
    // A static method found by assembly file name, namespace, class and method name.
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);

    using ScriptingInvocationNoArgs::Invoke;
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* exception) override;
    // The base's checks, then the arguments against the method.
    bool               Check() override;

    ScriptingArguments arguments;
};

// Calls a static method with one argument, the engine object's managed wrapper; an exception is
// logged.
ScriptingObjectPtr InvokeStaticWithObject(ScriptingMethodMono method, Object* object);

// Calls a parameterless void instance method on target through its resolved thunk, as a
// ScriptingInvocationNoArgs of the method on target with the context would: inside the
// method's profiler sample naming the target, the exception logged with the context. Returns the
// exception, null when none.
ScriptingExceptionPtr InvokeThroughThunk(MonoVoidInstanceThunk thunk, ScriptingMethodMono method, ScriptingObjectPtr target,
                                         int contextInstanceID);

// The thunk's call on target alone: no profiler sample, nothing logged. Returns the exception,
// null when none.
inline ScriptingExceptionPtr CallThunk(MonoVoidInstanceThunk thunk, ScriptingObjectPtr target)
{
    MonoObject* thrown = nullptr;
    thunk(target, &thrown);
    return reinterpret_cast<ScriptingExceptionPtr>(thrown);
}
