#pragma once

#include "Runtime/Utilities/TolvaString.h"

// The player's start-up choice of its logs, after the command line is stored: "-cleanedLogFile"
// opens the cleaned log at its first value; the log path is none for "-nolog", the first value
// of "-logfile" when it has one, else "output_log.txt" in the data folder ("TOLVA_LOG_FILE" replacing a
// non-empty choice). The process holds an advisory lock on its log while it runs: when another
// running player holds the lock of the chosen path, this one logs to the path with "_<pid>"
// before its extension instead, and says so in its log. Of such logs beside the path, those of
// players that have ended are removed beyond the newest ten. A previous log at the path is emptied.
// Returns the log path, "" for standard output.
TolvaStr SetupPlayerLog(const TolvaStr& dataFolder);
