#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The engine's log sink: every message, warning, error, assertion and exception goes through
// DebugStringToFile to the log-message callbacks, the log printers, the log file and the
// console-write hook (see LogConsole.h and LogFile.h); printf_console writes plain progress text.
// Any thread may log; a message logged from inside the sink on the same thread is dropped.

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_Console = 5,
};

// How much stack trace a message carries; the words "None", "ScriptOnly", "Full" name them.
enum StackTraceLogType : int
{
    StackTraceLogType_None = 0,
    StackTraceLogType_ScriptOnly = 1,
    StackTraceLogType_Full = 2,
};

// Mode bits the engine's callers pass.
enum
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeScriptingError = 0x100,      // adds file and line to the log-file line
    kLogModeWarning = 0x200,             // adds file and line to the log-file line
    kLogModeScriptingLog = 0x400,
    kLogModeNoSourcePosition = 0x4000,   // the pre-process hook adds no source position
    kLogModeException = 0x20000,
    kLogModeNoScriptStacktrace = 0x40000, // the pre-process hook extracts no managed stack
    kLogModeScriptingAssert = 0x200000,
};

struct CppLogEntry;
typedef void (*CppLogEntryCallback)(const CppLogEntry& entry);

// Lets the scripting runtime attach a managed stack trace before a message is written: it may
// fill both stack traces and change the file name and line; the message is a copy.
typedef void (*LogPreprocessHook)(TolvaStr& message, TolvaStr& callbackStacktrace, TolvaStr& fileStacktrace,
                                  int errorNum, TolvaStr& file, int* line, int mode, int instanceID);

// Classifies and writes one message, with the stack traces the hook and StackTraceLogType give.
// The identifier and callback are accepted for callers and not used.
void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int instanceID = 0, int identifier = 0, CppLogEntryCallback callback = nullptr);
// Writes one message with the caller's stack traces; fileStacktrace may be null.
void WriteLogMessage(const char* message, const char* callbackStacktrace, const char* fileStacktrace, int errorNum,
                     const char* file, int line, int mode, int instanceID = 0, int identifier = 0,
                     CppLogEntryCallback callback = nullptr);
// Logs a message the first time this (message, mode, instance ID) is seen; every time while the
// once-set does not exist (before the registry's init pass or after its cleanup).
void LogStringOnce(const TolvaStr& message, int mode, int instanceID = 0);

// Plain console text of type LogType_Console; the text supplies its own line end.
void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log type a message of these mode bits is classified as for callbacks and printers.
LogType LogTypeFromMode(int mode);
// The type the log-file line and the console-write hook get for these mode bits.
LogType ConsoleLogTypeFromMode(int mode);

// Sets the stack-trace type; values other than None and Full act as ScriptOnly.
void SetStackTraceLogType(StackTraceLogType type);
// The stack-trace type, initially ScriptOnly.
StackTraceLogType GetStackTraceLogType();
// Installs the pre-process hook, or removes it with null.
void SetLogPreprocessHook(LogPreprocessHook hook);

#define ErrorString(message)   DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeError)
#define WarningString(message) DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeWarning)
#define LogString(message)     DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeLog)
#define AssertString(message)  DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeAssert)
#define ErrorStringObject(message, instanceID) \
    DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeError, (instanceID))
