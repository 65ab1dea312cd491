/*
 * Runs a managed method between the begin and end of a profiler sample, after making sure that the
 * calling thread has a domain.
 */
#include "Runtime/Scripting/InvokeManagedMethod.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"

ScriptingObjectPtr InvokeManagedMethodProfiled(ScriptingMethodMono method, ScriptingObjectPtr object, void** arguments,
                                               ScriptingExceptionPtr* exception, ScriptingClassPtr profilerClass)
{
    // Cleared before the thread check, so a caller that gets null from the early return does not
    // read a stale exception.
    if (exception != nullptr)
        *exception = nullptr;
    // A thread the runtime does not know has no current domain.
    if (mono_domain_get() == nullptr)
    {
        DebugStringToFile("Thread is not attached to scripting runtime", 0, __FILE__, __LINE__,
                          kLogModeError | kLogModeNoScriptStacktrace);
        return nullptr;
    }
    const int sample = mono_profiler_begin(MakeScriptingMethod(method.monoMethod), profilerClass, object);
    ScriptingObjectPtr result = scripting_method_invoke(method, object, arguments, exception);
    // Reached after a managed exception as well when that comes back through the exception
    // argument.
    mono_profiler_end(sample);
    return result;
}
