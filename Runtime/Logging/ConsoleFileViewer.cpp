/*
 * Shows the log file in a desktop viewer, but only when its path names a regular file without
 * execute permission. The launch goes through a replaceable launcher, which is asked to "open"
 * first and to "edit" if that fails.
 */
#include "Runtime/Logging/ConsoleFileViewer.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Utilities/StringFormat.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; the viewer inherits the environment through it.
extern char** environ;

namespace
{
    // Spawns a fixed viewer program with the path as its one file argument, no shell between:
    // "open" is the desktop's default viewer, "edit" a second one.
    class SpawnLauncher : public ConsoleFileLauncher
    {
    public:
        bool Launch(const char* verb, const char* path) override
        {
            // A path starting with "-" would read as an option.
            TolvaStr file = path[0] == '-' ? TolvaStr("./") + path : TolvaStr(path);
            const bool open = TolvaStr(verb) == "open";
            const char* openArgs[] = {"xdg-open", file.c_str(), nullptr};
            const char* editArgs[] = {"gio", "open", file.c_str(), nullptr};
            const char* const* args = open ? openArgs : editArgs;
            pid_t pid;
            if (posix_spawnp(&pid, args[0], nullptr, nullptr, const_cast<char* const*>(args), environ) != 0)
                return false;
            int status = 0;
            // Blocks until the spawned program ends. Only a normal exit with status 0 counts as
            // success, so a viewer that reports an error leads to the second verb.
            return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    };

    SpawnLauncher gSpawnLauncher;
    ConsoleFileLauncher* gLauncher = &gSpawnLauncher;
}

void SetConsoleFileLauncher(ConsoleFileLauncher* launcher)
{
    // The launcher is kept by pointer and must outlive its use; null restores the built-in one.
    gLauncher = launcher != nullptr ? launcher : &gSpawnLauncher;
}

void OpenConsoleFile()
{
    TolvaStr path = GetLogFilePath();
    struct stat info;
    // lstat does not follow a symbolic link, so a link is refused as not regular. The mode is read
    // only after lstat has filled it in.
    if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
    {
        TolvaStr message = Format("The log file '%s' is not a plain, non-executable file and is not shown.", path.c_str());
        ErrorString(message.c_str());
        return;
    }
    if (!gLauncher->Launch("open", path.c_str()))
        gLauncher->Launch("edit", path.c_str());
}
