#include "Runtime/Misc/PlayerLogSetup.h"

#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/EndedProcessFiles.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    TolvaStr ChosenLogPath(const TolvaStr& dataFolder)
    {
        if (HasARGV("nolog"))
            return TolvaStr();
        const TolvaStr chosen = GetFirstValueForARGV("logfile");
        if (!chosen.empty())
            return chosen;
        if (dataFolder.empty())
            return "output_log.txt";
        return dataFolder.back() == '/' ? dataFolder + "output_log.txt" : dataFolder + "/output_log.txt";
    }

    // The advisory lock on the log this process writes, held while it runs: another player
    // started on the same data folder sees it and writes a log of its own.
    int gLogLock = -1;

    void ReleaseLogLock()
    {
        if (gLogLock >= 0)
            close(gLogLock);
        gLogLock = -1;
    }

    // Takes the lock of the log at path; false when another process holds it. A path that cannot
    // be opened is left to the log's own checks.
    bool TakeLogLock(const TolvaStr& path)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            close(fd);
            return false;
        }
        gLogLock = fd;
        return true;
    }

    // Where a log of one process goes in: its path with "_<pid>" before the extension.
    size_t ProcessSuffixPlace(const TolvaStr& path)
    {
        const size_t slash = path.rfind('/');
        const size_t dot = path.rfind('.');
        const bool hasExtension = dot != TolvaStr::npos && (slash == TolvaStr::npos || dot > slash + 1);
        return hasExtension ? dot : path.size();
    }

    TolvaStr PathOfThisProcess(const TolvaStr& path)
    {
        const size_t place = ProcessSuffixPlace(path);
        return path.substr(0, place) + Format("_%d", static_cast<int>(getpid())) + path.substr(place);
    }

    // Of the logs "<stem>_<pid><extension>" that players wrote beside the path while another held
    // it, those of ended players beyond the newest kKeptEndedLogs are removed.
    const size_t kKeptEndedLogs = 10;

    void RemoveLogsOfEndedPlayers(const TolvaStr& path)
    {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == TolvaStr::npos ? "." : slash == 0 ? "/" : std::string(path.c_str(), slash);
        const size_t place = ProcessSuffixPlace(path);
        const size_t nameStart = slash == TolvaStr::npos ? 0 : slash + 1;
        const std::string stem = std::string(path.c_str() + nameStart, place - nameStart) + "_";
        const std::string extension = path.c_str() + place;
        const auto owner = [&](const std::string& name) -> pid_t {
            if (name.size() <= stem.size() + extension.size() || name.compare(0, stem.size(), stem) != 0
                || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
                return 0;
            return ProcessIdInName(name, stem.size(), name.size() - extension.size());
        };
        std::vector<std::pair<time_t, std::string>> ended;
        for (const std::string& name : FindFilesOfEndedProcesses(folder, owner))
        {
            struct stat status = {};
            if (lstat((folder + "/" + name).c_str(), &status) == 0 && S_ISREG(status.st_mode))
                ended.emplace_back(status.st_mtime, name);
        }
        if (ended.size() <= kKeptEndedLogs)
            return;
        std::sort(ended.begin(), ended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = kKeptEndedLogs; i < ended.size(); ++i)
            unlink((folder + "/" + ended[i].second).c_str());
    }
}

TolvaStr SetupPlayerLog(const TolvaStr& dataFolder)
{
    TolvaStr cleanedLog = GetFirstValueForARGV("cleanedLogFile");
    if (!cleanedLog.empty())
    {
        if (std::FILE* stream = OpenCleanedLogFile(cleanedLog.c_str()))
            SetCleanedLogFile(stream);
    }

    // The path is checked before the log may use it: the warning of a refusal must not open the
    // refused file.
    TolvaStr path = ResolveLogFilePath(ChosenLogPath(dataFolder));
    // A log another running player writes is never emptied: this player writes its own, named
    // after its process (the environment's path is taken as it is).
    ReleaseLogLock();
    TolvaStr sharedPath;
    if (!path.empty() && GetLogFilePathFromEnvironment().empty() && !TakeLogLock(path))
    {
        sharedPath = path;
        path = PathOfThisProcess(path);
        TakeLogLock(path);
    }
    if (!path.empty())
        RemoveLogsOfEndedPlayers(sharedPath.empty() ? path : sharedPath);
    if (!path.empty() && !ResetLogFile(path))
        path.clear();
    const TolvaStr effective = SetLogFilePath(path);
    if (!sharedPath.empty())
        printf_console("Another running player writes the log '%s'; this one writes '%s'.\n", sharedPath.c_str(), effective.c_str());
    return effective;
}
