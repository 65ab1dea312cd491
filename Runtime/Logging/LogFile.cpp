/*
 * Puts the log into a file by redirecting descriptors 1 and 2, so text written through either
 * standard stream lands there too. GetLogFile opens the file on its first call and afterwards
 * answers from an atomic pointer without locking, while the path and the saved descriptors change
 * under the mutex. A saved descriptor of 0 or more means the redirect is in place, and it is what
 * closing or moving the log puts back. The path has to be set before the first write: later,
 * SetLogFilePath changes the stored path but not the open file.
 */
#include "Runtime/Logging/LogFile.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogTargetFile.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
    // Set up and torn down by the main thread while any thread may be writing: the path and the
    // descriptors change under the mutex; writers only read the stream pointer. Never destroyed,
    // so messages logged during process exit still find it.
    struct LogFileState
    {
        Mutex mutex;
        TolvaStr path;
        // -1 while nothing is saved; otherwise a duplicate of the original descriptor, owned here
        // and closed when it is restored.
        int savedStdout = -1;
        int savedStderr = -1;
        // Not reset by CloseLogFile, so the log moves at most once per process.
        bool movedToStandardError = false;
    };

    LogFileState& State()
    {
        static LogFileState* state = new LogFileState;
        return *state;
    }

    // Null means not opened yet, or closed: the next GetLogFile then decides anew where the log
    // goes.
    std::atomic<std::FILE*> gLogStream{nullptr};
    std::atomic<bool> gPlayerLogFileUsed{true};

    // Leaves saved at -1, so a second call does nothing.
    void RestoreDescriptor(int& saved, int target)
    {
        if (saved < 0)
            return;
        dup2(saved, target);
        close(saved);
        saved = -1;
    }

    void RestoreStandardStreams(LogFileState& state)
    {
        // Buffered text still belongs to the log file; flushed after the swap it would come out on
        // the original streams.
        std::fflush(stdout);
        std::fflush(stderr);
        RestoreDescriptor(state.savedStdout, STDOUT_FILENO);
        RestoreDescriptor(state.savedStderr, STDERR_FILENO);
    }

    // The caller holds the mutex. Each way out stores a stream, so a path that failed to open is
    // not tried again on each write.
    void OpenLogFileLocked(LogFileState& state)
    {
        // A path holding a NUL would open a shorter path than the one chosen.
        if (state.path.empty() || state.savedStdout >= 0 || HasEmbeddedNul(state.path))
        {
            gLogStream.store(stdout);
            return;
        }

        // Each step runs only if the one before succeeded, and a failure ends as fd -1, which
        // leads to the one fallback below.
        state.savedStdout = dup(STDOUT_FILENO);
        state.savedStderr = state.savedStdout >= 0 ? dup(STDERR_FILENO) : -1;
        int fd = state.savedStderr >= 0 ? OpenLogTarget(state.path.c_str(), O_CREAT | O_APPEND) : -1;
        bool redirected = false;
        if (fd >= 0)
        {
            // Text buffered so far was meant for the original output, so it goes out before the
            // descriptors change.
            std::fflush(stdout);
            std::fflush(stderr);
            redirected = dup2(fd, STDOUT_FILENO) >= 0 && dup2(STDOUT_FILENO, STDERR_FILENO) >= 0;
            close(fd);
        }
        if (redirected)
        {
            std::setvbuf(stdout, nullptr, _IONBF, 0);
            std::setvbuf(stderr, nullptr, _IONBF, 0);
        }
        else
        {
            // Also undoes a half-made redirect: a descriptor that was saved is put back, one still
            // at -1 is skipped.
            RestoreStandardStreams(state);
            state.path.clear();
        }
        gLogStream.store(stdout);
    }
}

TolvaStr GetLogFilePathFromEnvironment()
{
    const char* value = std::getenv("TOLVA_LOG_FILE");
    return value != nullptr ? TolvaStr(value) : TolvaStr();
}

TolvaStr ResolveLogFilePath(const TolvaStr& path)
{
    // Answered before the environment is read, so the variable cannot turn on a log that was not
    // asked for.
    if (path.empty())
        return path;
    TolvaStr fromEnvironment = GetLogFilePathFromEnvironment();
    return fromEnvironment.empty() ? path : fromEnvironment;
}

TolvaStr SetLogFilePath(const TolvaStr& path)
{
    TolvaStr resolved = ResolveLogFilePath(path);
    LogFileState& state = State();
    Mutex::AutoLock lock(state.mutex);
    state.path = resolved;
    return state.path;
}

TolvaStr GetLogFilePath()
{
    LogFileState& state = State();
    Mutex::AutoLock lock(state.mutex);
    return state.path;
}

bool ResetLogFile(const TolvaStr& path)
{
    if (HasEmbeddedNul(path))
    {
        WarningString("The log file path holds a NUL character and is refused.");
        return false;
    }
    // Without O_CREAT a missing file fails with ENOENT, which counts as success.
    int fd = OpenLogTarget(path.c_str(), 0);
    if (fd < 0 && errno == ENOENT)
        return true;
    // Ownership is checked on the open descriptor, so the file checked is the very one emptied,
    // even if the path is renamed meanwhile.
    bool emptied = fd >= 0 && IsOwnPlainFile(fd) && ftruncate(fd, 0) == 0;
    if (fd >= 0)
        close(fd);
    if (!emptied)
    {
        TolvaStr message = Format("The previous log file '%s' is not a plain file of this user and is left as it is.",
                                  path.c_str());
        WarningString(message.c_str());
    }
    return emptied;
}

void SetPlayerLogFileUsed(bool used)
{
    gPlayerLogFileUsed.store(used, std::memory_order_release);
}

bool IsPlayerLogFileUsed()
{
    return gPlayerLogFileUsed.load(std::memory_order_acquire);
}

std::FILE* GetLogFile()
{
    if (std::FILE* stream = gLogStream.load())
        return stream;
    LogFileState& state = State();
    Mutex::AutoLock lock(state.mutex);
    // Another thread may have opened the log while this one waited for the mutex.
    if (std::FILE* stream = gLogStream.load())
        return stream;
    // The setting is read only while no stream is stored, so changing it later has no effect until
    // CloseLogFile.
    if (!IsPlayerLogFileUsed())
        gLogStream.store(stdout);
    else
        OpenLogFileLocked(state);
    return gLogStream.load();
}

// Does not ask IsPlayerLogFileUsed; only GetLogFile does.
void OpenLogFile()
{
    LogFileState& state = State();
    Mutex::AutoLock lock(state.mutex);
    OpenLogFileLocked(state);
}

std::FILE* MoveLogToStandardError()
{
    // Taken first, because the lock, the flushes and dup2 may change errno before the message is
    // made.
    const int error = errno;
    LogFileState& state = State();
    Mutex::AutoLock lock(state.mutex);
    if (state.movedToStandardError || state.savedStderr < 0)
        return nullptr;
    state.movedToStandardError = true;
    const TolvaStr path = state.path;
    RestoreStandardStreams(state);
    // The failed write left its error flag on the stream, where it would stay after the descriptor
    // is restored.
    std::clearerr(stdout);
    std::clearerr(stderr);
    gLogStream.store(stderr);
    std::fprintf(stderr, "The log file '%s' cannot be written (%s); the log goes on on standard error.\n", path.c_str(),
                 std::strerror(error));
    std::fflush(stderr);
    return stderr;
}

void WriteToOriginalStandardError(const char* text)
{
    LogFileState& state = State();
    Mutex::AutoLock lock(state.mutex);
    // While the log is redirected, descriptor 2 is the log file and the saved duplicate is the
    // original.
    const int fd = state.savedStderr >= 0 ? state.savedStderr : STDERR_FILENO;
    size_t left = std::strlen(text);
    while (left > 0)
    {
        // A write may take only part of the text: 10 of 25 bytes leaves 15, and text moves on by
        // 10. An interrupted write is repeated; another error gives up quietly.
        const ssize_t written = write(fd, text, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void CloseLogFile()
{
    LogFileState& state = State();
    Mutex::AutoLock lock(state.mutex);
    // Threads that now see null wait in GetLogFile for the mutex, and by then the streams are
    // restored and the path is empty.
    gLogStream.store(nullptr);
    RestoreStandardStreams(state);
    state.path.clear();
}
