#pragma once

#include "Runtime/Utilities/TolvaString.h"

#include <cstdio>

// The log file: the process's standard output and standard error redirected, in append mode,
// onto a path the player's start-up chooses or "TOLVA_LOG_FILE" names. An empty path means
// standard output. The file is opened by the first console write.

// The path the log would store for path: a non-empty path gives way to a set, non-empty
// "TOLVA_LOG_FILE".
TolvaStr ResolveLogFilePath(const TolvaStr& path);
// Stores ResolveLogFilePath(path). Returns the stored path.
TolvaStr SetLogFilePath(const TolvaStr& path);
// The stored path ("" for none).
TolvaStr GetLogFilePath();
// "TOLVA_LOG_FILE", or "" when it is unset or empty.
TolvaStr GetLogFilePathFromEnvironment();
// Starts a new log at path: empties a previous log of ours; leaves a missing one to be made by
// the first write; refuses (and logs) links, directories, files not ours and paths holding a NUL.
bool ResetLogFile(const TolvaStr& path);

// Whether the log goes to the file (the player settings' "usePlayerLog"; true until start-up
// installs the settings). Without it the log stream is standard output.
void SetPlayerLogFileUsed(bool used);
bool IsPlayerLogFileUsed();

// The log stream, opening the log file unless the player settings turned it off.
std::FILE* GetLogFile();
// Redirects standard output and error onto the path; any failure leaves standard output as is.
void OpenLogFile();
// Restores standard output and error and empties the path.
void CloseLogFile();

// After a write to the log file failed (a full disk, a size limit): the first time, standard
// output and error are restored, the failure is reported once on standard error and the log goes
// on there; answers the new log stream. Null when the log was not on a file or was moved before.
std::FILE* MoveLogToStandardError();
// Writes the text to the process's own standard error, also while the log has it redirected.
void WriteToOriginalStandardError(const char* text);
