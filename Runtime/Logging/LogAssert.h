#pragma once

// The engine's log sink: every message, warning, error, assertion and exception goes through
// DebugStringToFile; printf_console writes plain progress text.

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_Console = 5,
};

// Mode bits the engine's native callers pass.
enum
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeWarning = 0x200,
};

struct CppLogEntry;
typedef void (*CppLogEntryCallback)(const CppLogEntry& entry);

// Classifies and writes one message. The identifier and callback are accepted for callers.
void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int instanceID = 0, int identifier = 0, CppLogEntryCallback callback = nullptr);

// Plain console text; the text supplies its own line end.
void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The log type a message of these mode bits is classified as.
LogType LogTypeFromMode(int mode);

#define ErrorString(message)   DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeError)
#define WarningString(message) DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeWarning)
#define LogString(message)     DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeLog)
#define AssertString(message)  DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeAssert)
#define ErrorStringObject(message, instanceID) \
    DebugStringToFile((message), 0, __FILE__, __LINE__, kLogModeError, (instanceID))
