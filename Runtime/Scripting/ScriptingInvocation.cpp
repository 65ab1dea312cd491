/*
 * Funnels the class-based managed calls through InvokeWithArguments, which brackets the call with
 * a profiler sample and then sorts out the exception. The base class passes no argument array,
 * while the derived one passes its own list in the runtime's form. Check and the Invoke that takes
 * an exception pointer are virtual, so the checked and typed variants written once in the base
 * also use the derived checks and arguments. Plain Invoke skips Check, leaving method and target
 * to the caller. InvokeThroughThunk does without an invocation object and keeps the same order of
 * sample, call and log.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/PerThreadProfiler.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The value of a boxed bool or int result; 0 when there is none (a void method, a failed check or
// an exception).
template<class T>
T UnboxedResult(ScriptingObjectPtr result)
{
    if (result == nullptr)
        return T();
    // The read takes sizeof(T) bytes whatever the method returns, so T must have the width of the
    // boxed value.
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(result) + scripting_layout().boxedValueOffset);
}
}

// Delegates with a null method so that the defaults live in one constructor; Check refuses such an
// invocation until a method is set.
ScriptingInvocationNoArgs::ScriptingInvocationNoArgs()
    : ScriptingInvocationNoArgs(ScriptingMethodMono{nullptr})
{
}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethodMono method_)
    : method(method_)
    , object(nullptr)
    , contextInstanceID(0)
    , profilerClass(nullptr)
    , profileWithObject(true)
    , logExceptions(true)
    , lastException(nullptr)
{
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeWithArguments(void** arguments, ScriptingObjectPtr sampleObject,
                                                                  ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    const int sample = mono_profiler_begin(method, profilerClass, sampleObject);
    ScriptingObjectPtr result = scripting_method_invoke(method, object, arguments, exception);
    // The sample ends before the exception is looked at, so begin and end stay paired on both
    // outcomes and the logging is not counted as the method's time.
    mono_profiler_end(sample);
    if (*exception == nullptr)
        return result;
    lastException = *exception;
    if (logExceptions)
        Scripting::LogException(*exception, contextInstanceID, "");
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingExceptionPtr* exception)
{
    // Clearing profileWithObject only takes the target out of the sample; the call itself still
    // runs on object.
    return InvokeWithArguments(nullptr, profileWithObject ? object : nullptr, exception);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke()
{
    ScriptingExceptionPtr exception = nullptr;
    // Dispatches to the override, so a ScriptingInvocation sends its arguments from here too. The
    // local exception is lost on return, but lastException keeps it.
    return Invoke(&exception);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    return Invoke();
}

bool ScriptingInvocationNoArgs::InvokeBoolean()
{
    return UnboxedResult<uint8_t>(InvokeChecked()) != 0;
}

int ScriptingInvocationNoArgs::InvokeInt()
{
    return UnboxedResult<int32_t>(InvokeChecked());
}

bool ScriptingInvocationNoArgs::Check()
{
    // Must come first: the later tests ask the method for its kind and its name.
    if (scripting_method_is_empty(method))
    {
        ErrorStringObject("Failed to call function because it was null", contextInstanceID);
        return false;
    }
    const bool isInstance = scripting_method_is_instance(method);
    if (isInstance && object == nullptr)
    {
        ErrorStringObject(Format("Failed to call instance function %s because the no object was provided",
                                 scripting_method_get_name(method)).c_str(),
                          contextInstanceID);
        return false;
    }
    if (!isInstance && object != nullptr)
    {
        ErrorStringObject(Format("Failed to call static function %s because an object was provided",
                                 scripting_method_get_name(method)).c_str(),
                          contextInstanceID);
        return false;
    }
    return true;
}

ScriptingInvocation::ScriptingInvocation()
{
}

ScriptingInvocation::ScriptingInvocation(ScriptingMethodMono method_)
    : ScriptingInvocationNoArgs(method_)
{
}

// A null target gives a null method instead of a class lookup on null, so Check then reports the
// missing method, not the missing object. The -1 accepts any parameter count, so it does not
// choose between overloads.
ScriptingInvocation::ScriptingInvocation(ScriptingObjectPtr target, const char* methodName)
    : ScriptingInvocationNoArgs(target != nullptr
                                    ? scripting_class_get_method_from_name(scripting_object_get_class(target), methodName, -1)
                                    : ScriptingMethodMono{nullptr})
{
    // Set in the body because object belongs to the base, whose constructor has just made it null.
    object = target;
}

ScriptingInvocation::ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocationNoArgs(GetOptionalScriptingMethod(assemblyName, nameSpace, className, methodName))
{
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* exception)
{
    return InvokeWithArguments(arguments.InMonoFormat(), object, exception);
}

bool ScriptingInvocation::Check()
{
    // The base's checks go first because the arguments can only be compared with a method that
    // exists.
    if (!ScriptingInvocationNoArgs::Check())
        return false;
    return arguments.CheckArgumentsAgainstMethod(method);
}

ScriptingObjectPtr InvokeStaticWithObject(ScriptingMethodMono method, Object* object)
{
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(Scripting::ScriptingWrapperFor(object));
    // Check is not run, so the method must be non-null, static and take one parameter.
    return invocation.Invoke();
}

ScriptingExceptionPtr InvokeThroughThunk(MonoVoidInstanceThunk thunk, ScriptingMethodMono method, ScriptingObjectPtr target,
                                         int contextInstanceID)
{
    // Every frame's callbacks come here: while nothing records, not even the sampling is called.
    const int sample = PerThreadProfiler::AnyRecorderActive() ? mono_profiler_begin(method, nullptr, target) : -1;
    ScriptingExceptionPtr exception = CallThunk(thunk, target);
    // Tests the sample and not the recorder again: recording may start or stop during the call,
    // and a sample must end exactly when one was begun.
    if (sample >= 0)
        mono_profiler_end(sample);
    if (exception != nullptr)
        Scripting::LogException(exception, contextInstanceID, "");
    return exception;
}
