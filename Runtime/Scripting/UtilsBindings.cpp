// The internal calls of Hash128 (parsing and printing), of the log writer that carries the
// scripts' console output to the player's log (any thread), and of the global event queue's
// address for native plug-ins (main thread only).

#include "Runtime/EventQueue/EventQueueBindings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Hash128.h"

namespace
{
void Hash128_INTERNAL_CALL_Parse(ScriptingStringPtr text, Hash128* hash)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_Parse");
    *hash = HexStringToHash128(ICallString{text}.ToUTF8());
}

// The hash arrives by value, as the managed struct's four 32-bit words.
ScriptingStringPtr Hash128_Internal_Hash128ToString(Hash128 hash)
{
    SCRIPTINGAPI_THREAD_CHECK("Internal_Hash128ToString", nullptr);
    return scripting_string_new(Hash128ToString(hash).c_str());
}

// A lone "\r" is dropped; "\r\n" ends a line as "\n".
void TolvaLogWriter_WriteStringToTolvaLog(ScriptingStringPtr text)
{
    if (text == nullptr)
        return;
    const TolvaStr utf8 = ICallString{text}.ToUTF8();
    if (utf8 == "\r")
        return;
    TolvaStr written;
    written.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        written += utf8[i];
    }
    printf_console("%s", written.c_str());
}

// Off the main thread the call logs and raises the same text, and answers null.
EventQueueInterface* TolvaEventQueueSystem_GetGlobalEventQueue_Binding()
{
    EventQueueInterface* queue = TolvaEventQueueSystem_GetGlobalEventQueue();
    if (queue == nullptr && !Thread::CurrentThreadIsMainThread())
        Scripting::RaiseArgumentException("%s", kGetGlobalEventQueueThreadError);
    return queue;
}

const char* const kUtilsNames[] = {
    "TolvaEngine.Hash128::INTERNAL_CALL_Parse",
    "TolvaEngine.Hash128::Internal_Hash128ToString",
    "TolvaEngine.TolvaLogWriter::WriteStringToTolvaLog",
    "TolvaEngine.TolvaEventQueueSystem::GetGlobalEventQueue",
    nullptr,
};

const void* const kUtilsFunctions[] = {
    SCRIPTING_ICALL(Hash128_INTERNAL_CALL_Parse),
    SCRIPTING_ICALL(Hash128_Internal_Hash128ToString),
    SCRIPTING_ICALL(TolvaLogWriter_WriteStringToTolvaLog),
    SCRIPTING_ICALL(TolvaEventQueueSystem_GetGlobalEventQueue_Binding),
};

SCRIPTING_BINDINGS_TABLE(kUtilsBindings, RegisterUtilsBindings, kUtilsNames, kUtilsFunctions);
}
