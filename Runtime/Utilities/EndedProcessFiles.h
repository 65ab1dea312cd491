#pragma once

// Files a process names after its own id ("<unit>.reg.<pid>.tmp", "<key>.<pid>.<n>.tmp",
// "output_log_<pid>.txt") outlive it when it is killed; these find the ones whose process has
// ended. A file of a running process, or of one this user may not signal, may be in mid-write
// and is never among them.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The process that named a file, 0 for a name no process makes so.
typedef std::function<pid_t(const std::string& name)> FileOwnerFunction;

// The id written as the characters [begin, end) of name: 1 to 9 decimal digits; 0 otherwise.
pid_t   ProcessIdInName(const std::string& name, size_t begin, size_t end);
// No process has the id any more (a process this user may not signal still runs).
bool    HasProcessEnded(pid_t pid);
// The names in folder whose owner has ended, in the listing's order; none for a folder that
// cannot be read.
std::vector<std::string> FindFilesOfEndedProcesses(const std::string& folder, const FileOwnerFunction& owner);
// Removes those files.
void    RemoveFilesOfEndedProcesses(const std::string& folder, const FileOwnerFunction& owner);
