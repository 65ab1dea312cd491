// The internal calls of the managed default log handler: script messages and exceptions into the
// engine's log, with a context object. Any thread: the log guards itself against re-entry per
// thread.

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"

#include <iterator>

namespace
{
// The log mode of each managed log type: error, assert, warning, log, exception; any other type
// logs as an assert.
int DebugLogModeOfType(int type)
{
    static const int kModes[] = {kLogModeScriptingError, kLogModeScriptingAssert, kLogModeWarning, kLogModeScriptingLog,
                                 kLogModeException};
    const int mode = type >= 0 && type < static_cast<int>(std::size(kModes)) ? kModes[type] : kLogModeScriptingAssert;
    return mode | kLogModeNoSourcePosition;
}

int DebugContextInstanceID(ScriptingObjectPtr context)
{
    return context != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(context) : 0;
}

void DebugLogHandler_Internal_Log(int type, ScriptingStringPtr message, ScriptingObjectPtr context)
{
    const TolvaStr text = message != nullptr ? scripting_cpp_string_for(message) : TolvaStr();
    DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, DebugLogModeOfType(type), DebugContextInstanceID(context));
}

void DebugLogHandler_Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context)
{
    Scripting::LogException(exception, DebugContextInstanceID(context), TolvaStr());
}

const char* const kDebugLogHandlerNames[] = {
    "TolvaEngine.DebugLogHandler::Internal_Log",
    "TolvaEngine.DebugLogHandler::Internal_LogException",
    nullptr,
};

const void* const kDebugLogHandlerFunctions[] = {
    SCRIPTING_ICALL(DebugLogHandler_Internal_Log),
    SCRIPTING_ICALL(DebugLogHandler_Internal_LogException),
};

SCRIPTING_BINDINGS_TABLE(kDebugBindings, RegisterDebugLogHandlerBindings, kDebugLogHandlerNames, kDebugLogHandlerFunctions);
}
