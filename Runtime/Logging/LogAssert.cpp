#include "Runtime/Logging/LogAssert.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Logging/Stacktrace.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/StringEdit.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <tuple>

namespace
{
    std::atomic<int> gStackTraceLogType{StackTraceLogType_ScriptOnly};
    std::atomic<LogPreprocessHook> gPreprocessHook{nullptr};

    // 1 while this thread is inside WriteLogMessage: what it logs meanwhile (a callback's or a
    // printer's own message) waits in the thread's queue and is written once the message is.
    thread_local bool gInsideWriteLogMessage = false;

    struct PendingMessage
    {
        std::string message, callbackStacktrace, fileStacktrace, file;
        bool hasFileStacktrace;
        int errorNum, line, mode;
    };
    // At most this many wait behind one message; a sink that logs for every message it writes
    // would otherwise never end. The rest are counted and the count is written.
    const size_t kMaxPendingMessages = 32;
    thread_local std::deque<PendingMessage> gPendingMessages;
    thread_local size_t gDroppedMessages = 0;

    // Messages LogStringOnce has logged, ordered by instance ID, mode, then text.
    struct OnceSet
    {
        Mutex mutex;
        std::set<std::tuple<int, int, TolvaStr>> seen;
    };
    RuntimeStatic<OnceSet> gOnceSet(kMemUtility, "LogMessages");

    void WriteConsoleLine(LogType consoleType, const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteConsoleLine(LogType consoleType, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        WriteToConsole(consoleType, format, args);
        va_end(args);
    }

    // Clears the thread's recursion flag when a write ends.
    struct RecursionGuard
    {
        ~RecursionGuard() { gInsideWriteLogMessage = false; }
    };
}

LogType LogTypeFromMode(int mode)
{
    if (mode & 0x20000)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & 0x200002)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

LogType ConsoleLogTypeFromMode(int mode)
{
    if (mode & 0x404)
        return LogType_Log;
    if (mode & 0x280)
        return LogType_Warning;
    if (mode & 0x200002)
        return LogType_Assert;
    return LogType_Error;
}

void SetStackTraceLogType(StackTraceLogType type)
{
    gStackTraceLogType.store(type, std::memory_order_relaxed);
}

StackTraceLogType GetStackTraceLogType()
{
    int type = gStackTraceLogType.load(std::memory_order_relaxed);
    if (type == StackTraceLogType_None || type == StackTraceLogType_Full)
        return static_cast<StackTraceLogType>(type);
    return StackTraceLogType_ScriptOnly;
}

void SetLogPreprocessHook(LogPreprocessHook hook)
{
    gPreprocessHook.store(hook, std::memory_order_release);
}

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode, int instanceID,
                       int identifier, CppLogEntryCallback callback)
{
    if (file == nullptr)
        file = "";
    // The sink's own strings belong to no allocation root.
    AutoHideAllocationRoot hideRoot;
    TolvaStr callbackStacktrace;
    TolvaStr fileStacktrace;
    TolvaStr fileName;
    if (LogPreprocessHook hook = gPreprocessHook.load(std::memory_order_acquire))
    {
        fileName = file;
        TolvaStr messageCopy = message;
        hook(messageCopy, callbackStacktrace, fileStacktrace, errorNum, fileName, &line, mode, instanceID);
        file = fileName.c_str();
    }

    switch (GetStackTraceLogType())
    {
        case StackTraceLogType_None:
            fileStacktrace.clear();
            callbackStacktrace.clear();
            break;
        case StackTraceLogType_Full:
            callbackStacktrace += GetStacktrace(0);
            fileStacktrace = callbackStacktrace;
            break;
        case StackTraceLogType_ScriptOnly:
            break;
    }

    WriteLogMessage(message, callbackStacktrace.c_str(), fileStacktrace.c_str(), errorNum, file, line, mode,
                    instanceID, identifier, callback);
}

namespace
{
void WriteOneMessage(const char* message, const char* callbackStacktrace, const char* fileStacktrace, int errorNum, const char* file,
                     int line, int mode)
{
    LogType logType = LogTypeFromMode(mode);
    const TolvaStr messageText = message;
    const TolvaStr callbackStack = callbackStacktrace;
    GlobalCallbacks::Get().logMessage.Invoke(messageText, callbackStack, logType, Thread::CurrentThreadIsMainThread());

    TolvaStr fileText = messageText;
    if (fileStacktrace != nullptr)
    {
        fileText += '\n';
        fileText += fileStacktrace;
    }

    if (errorNum != 0)
        CallLogPrinters(logType, "%s (Error: %d)\n\n", message, errorNum);
    else
        CallLogPrinters(logType, "%s\n\n", message);

    LogType consoleType = ConsoleLogTypeFromMode(mode);
    ReplaceString(fileText, "\r\n", "\n");
    bool multiLine = fileText.find('\n') != TolvaStr::npos;
    if (errorNum != 0)
    {
        WriteConsoleLine(consoleType,
                         multiLine ? "%s \n(Error: %i Filename: %s Line: %i)\n\n" : "%s (Error: %i Filename: %s Line: %i)\n",
                         fileText.c_str(), errorNum, file, line);
    }
    else if ((mode & 0x300) != 0 || GetStackTraceLogType() != StackTraceLogType_None)
    {
        WriteConsoleLine(consoleType, multiLine ? "%s \n(Filename: %s Line: %i)\n\n" : "%s (Filename: %s Line: %i)\n",
                         fileText.c_str(), file, line);
    }
    else
    {
        WriteConsoleLine(consoleType, "%s\n", message);
    }
}
}

void WriteLogMessage(const char* message, const char* callbackStacktrace, const char* fileStacktrace, int errorNum,
                     const char* file, int line, int mode, int /*instanceID*/, int /*identifier*/,
                     CppLogEntryCallback /*callback*/)
{
    if (file == nullptr)
        file = "";
    if (gInsideWriteLogMessage)
    {
        if (gPendingMessages.size() < kMaxPendingMessages)
            gPendingMessages.push_back({message, callbackStacktrace != nullptr ? callbackStacktrace : "",
                                        fileStacktrace != nullptr ? fileStacktrace : "", file, fileStacktrace != nullptr, errorNum, line,
                                        mode});
        else
            ++gDroppedMessages;
        return;
    }
    gInsideWriteLogMessage = true;
    RecursionGuard guard;
    WriteOneMessage(message, callbackStacktrace, fileStacktrace, errorNum, file, line, mode);
    // What was logged meanwhile follows, in order; what that logs joins the queue, within its bound.
    size_t written = 0;
    while (!gPendingMessages.empty() && written < kMaxPendingMessages)
    {
        const PendingMessage next = std::move(gPendingMessages.front());
        gPendingMessages.pop_front();
        ++written;
        WriteOneMessage(next.message.c_str(), next.callbackStacktrace.c_str(), next.hasFileStacktrace ? next.fileStacktrace.c_str() : nullptr,
                        next.errorNum, next.file.c_str(), next.line, next.mode);
    }
    gDroppedMessages += gPendingMessages.size();
    gPendingMessages.clear();
    if (gDroppedMessages != 0)
    {
        const std::string note = std::to_string(gDroppedMessages) + " log messages made while messages were written were dropped.";
        gDroppedMessages = 0;
        WriteOneMessage(note.c_str(), "", nullptr, 0, "", 0, kLogModeWarning);
    }
    gPendingMessages.clear();   // what writing the count logged
}

void LogStringOnce(const TolvaStr& message, int mode, int instanceID)
{
    if (OnceSet* onceSet = gOnceSet.Get())
    {
        Mutex::AutoLock lock(onceSet->mutex);
        if (!onceSet->seen.emplace(instanceID, mode, message).second)
            return;
    }
    DebugStringToFile(message.c_str(), 0, "", 0, mode, instanceID, 0, nullptr);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteToConsole(LogType_Console, format, args);
    va_end(args);
}
