#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The player's crash reporting: one crash handler for the run ("Tolva Player", the info text of
// PlayerCrashInfoText for the executable's name, report folders beside the executable) with the
// output log attached as "Output log file", silent when dialogs are suppressed. Its callback
// releases and shows the cursor, logs "**** Crash! ****" and copies the log into the report
// folder. Behind it the process's crash filter prints the crash's stack and forwards the crash to
// the handler.

// The report's version text: the product name, a blank, the engine version, "_" and the build's
// source revision.
TolvaStr PlayerCrashInfoText(const TolvaStr& productName);

// Start-up, once the log is open (logPath may be empty: no log to attach).
void    InstallPlayerCrashHandler(const TolvaStr& logPath);
// Shutdown: the handler is uninstalled and destroyed.
void    RemovePlayerCrashHandler();
