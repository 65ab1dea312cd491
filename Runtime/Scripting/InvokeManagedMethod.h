#pragma once

// Native calls of managed methods, measured by the profiler as samples of the called method.

#include "Runtime/Scripting/ScriptingApi.h"

// Calls method on object (null for static methods) with the runtime's argument array and returns
// the result; its managed exception goes to exception. On a thread the runtime does not know,
// logs "Thread is not attached to scripting runtime" and returns null without calling.
ScriptingObjectPtr InvokeManagedMethodProfiled(ScriptingMethodMono method, ScriptingObjectPtr object, void** arguments,
                                               ScriptingExceptionPtr* exception, ScriptingClassPtr profilerClass);
