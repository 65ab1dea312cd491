#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The player's crash reporting: one crash handler for the run ("Tolva Player", the engine
// version, report folders beside the executable) with the output log attached as "Output log
// file" and copied into each report folder, silent when dialogs are suppressed; behind it the
// process's crash filter, which prints the crash's stack and forwards the crash to the handler.

// Start-up, once the log is open (logPath may be empty: no log to attach).
void    InstallPlayerCrashHandler(const TolvaStr& logPath);
// Shutdown: the handler is uninstalled and destroyed.
void    RemovePlayerCrashHandler();
