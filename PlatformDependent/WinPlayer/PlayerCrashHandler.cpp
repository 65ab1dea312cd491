#include "PlatformDependent/WinPlayer/PlayerCrashHandler.h"

#include "External/Win32/CursorClip.h"
#include "PlatformDependent/Win/CrashHandler.h"
#include "PlatformDependent/Win/SignalSafeFormat.h"
#include "PlatformDependent/Win/WinUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace
{
CrashHandler* gPlayerCrashHandler = nullptr;
// The log's path and file name, kept in fixed buffers for the crash callback.
char gLogPath[PATH_MAX] = "";
const char* gLogFileName = gLogPath;

TolvaStr ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return TolvaStr(".");
    path[length] = '\0';
    TolvaStr folder(path);
    return folder.substr(0, folder.rfind('/'));
}

// Inside the crash: the cursor is let go and shown, the crash is said in the log (standard
// output is the log while it is redirected), then the output log is copied into the report
// folder. System calls only, and fixed buffers.
void PlayerCrashCallback(const char* folderPath)
{
    ClipCursor(nullptr);
    ShowCursor(TRUE);
    static const char kCrashLine[] = "**** Crash! ****\n";
    SafeWriteAll(STDOUT_FILENO, kCrashLine, sizeof(kCrashLine) - 1);
    if (gLogPath[0] == '\0')
        return;
    char target[PATH_MAX];
    SafeFormat(target, sizeof(target), "%s%s", folderPath, gLogFileName);
    const int source = open(gLogPath, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    const int copy = open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (copy >= 0)
    {
        char chunk[4096];
        for (;;)
        {
            const ssize_t count = read(source, chunk, sizeof(chunk));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0 || !SafeWriteAll(copy, chunk, static_cast<size_t>(count)))
                break;
        }
        close(copy);
    }
    close(source);
}

// The product the executable is: its file name without extension (the handler is made before the
// player settings are read).
TolvaStr ExecutableProductName()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return TolvaStr("Unknown");
    path[length] = '\0';
    TolvaStr name(path);
    name = name.substr(name.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    return dot == TolvaStr::npos || dot == 0 ? name : name.substr(0, dot);
}

bool PlayerCrashHandlerInstalled()
{
    return gPlayerCrashHandler != nullptr && gPlayerCrashHandler->IsInstalled();
}

bool ProcessPlayerCrash(EXCEPTION_POINTERS* exception)
{
    return gPlayerCrashHandler != nullptr && gPlayerCrashHandler->ProcessCrash(exception);
}
} // namespace

TolvaStr PlayerCrashInfoText(const TolvaStr& productName)
{
    return productName + " " TOLVA_ENGINE_VERSION "_" TOLVA_BUILD_HASH;
}

void InstallPlayerCrashHandler(const TolvaStr& logPath)
{
    if (gPlayerCrashHandler != nullptr)
        return;
    gPlayerCrashHandler = new CrashHandler(nullptr, "Tolva Player", PlayerCrashInfoText(ExecutableProductName()).c_str(),
                                           ExecutableFolder().c_str());
    if (!logPath.empty() && logPath.size() < sizeof(gLogPath))
    {
        SafeFormat(gLogPath, sizeof(gLogPath), "%s", logPath.c_str());
        const size_t slash = logPath.rfind('/');
        gLogFileName = gLogPath + (slash == TolvaStr::npos ? 0 : slash + 1);
        gPlayerCrashHandler->AttachFile(gLogPath, "Output log file");
    }
    gPlayerCrashHandler->SetCrashCallback(&PlayerCrashCallback, winutils::AreDialogsSuppressed());
    gPlayerCrashHandler->Install();
    winutils::SetCrashReporter(&PlayerCrashHandlerInstalled, &ProcessPlayerCrash);
    winutils::InstallCrashFilter();
}

void RemovePlayerCrashHandler()
{
    winutils::SetCrashReporter(nullptr, nullptr);
    delete gPlayerCrashHandler;
    gPlayerCrashHandler = nullptr;
    gLogPath[0] = '\0';
}
