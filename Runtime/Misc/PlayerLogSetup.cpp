#include "Runtime/Misc/PlayerLogSetup.h"

#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/StringFormat.h"

#include <fcntl.h>
#include <sys/file.h>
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

    // The path with "_<pid>" before its extension.
    TolvaStr PathOfThisProcess(const TolvaStr& path)
    {
        const size_t slash = path.rfind('/');
        const size_t dot = path.rfind('.');
        const bool hasExtension = dot != TolvaStr::npos && (slash == TolvaStr::npos || dot > slash + 1);
        const TolvaStr suffix = Format("_%d", static_cast<int>(getpid()));
        return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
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
    if (!path.empty() && !ResetLogFile(path))
        path.clear();
    const TolvaStr effective = SetLogFilePath(path);
    if (!sharedPath.empty())
        printf_console("Another running player writes the log '%s'; this one writes '%s'.\n", sharedPath.c_str(), effective.c_str());
    return effective;
}
