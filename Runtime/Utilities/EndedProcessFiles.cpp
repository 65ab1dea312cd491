/*
 * Finds, and on request unlinks, the entries of a folder whose owner, as told by the caller's
 * function, is a process that no longer exists.
 */
#include "Runtime/Utilities/EndedProcessFiles.h"

#include <cerrno>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

pid_t ProcessIdInName(const std::string& name, size_t begin, size_t end)
{
    // Nine digits at most keep the value within a 32-bit pid_t. The result 0 means no id, which
    // HasProcessEnded never reports as ended.
    if (begin >= end || end > name.size() || end - begin > 9)
        return 0;
    pid_t pid = 0;
    for (size_t i = begin; i < end; ++i)
    {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

bool HasProcessEnded(pid_t pid)
{
    // Signal 0 only probes. A process that may not be signalled fails with EPERM yet still exists,
    // so ESRCH alone counts; 0 and negative ids would address process groups.
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

std::vector<std::string> FindFilesOfEndedProcesses(const std::string& folder, const FileOwnerFunction& owner)
{
    std::vector<std::string> ended;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return ended;
    while (dirent* entry = readdir(listing))
    {
        if (HasProcessEnded(owner(entry->d_name)))
            ended.push_back(entry->d_name);
    }
    closedir(listing);
    return ended;
}

void RemoveFilesOfEndedProcesses(const std::string& folder, const FileOwnerFunction& owner)
{
    // The names are collected first, so nothing is unlinked while the folder is being read.
    for (const std::string& name : FindFilesOfEndedProcesses(folder, owner))
        unlink((folder + "/" + name).c_str());
}
