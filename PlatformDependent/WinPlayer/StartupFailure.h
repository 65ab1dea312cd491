#pragma once

// Start-up failures, said where the person who started the player looks: in the log and on the
// process's own standard error (also while the log has it redirected onto the log file).

// The text as a line of the log and of standard error.
void ReportStartupFailure(const char* text);
// The error text collected so far (already in the log) on standard error, the fatal text in both,
// then the fatal end: the error dialog unless dialogs are suppressed, exit code 1.
[[noreturn]] void FailStartup(const char* fatalText);
