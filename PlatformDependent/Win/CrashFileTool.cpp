#include "PlatformDependent/Win/CrashFileTool.h"

#include "External/Win32/CrashFilter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace tolva
{
bool DefaultExecutionEnvironment::IsDebuggerAttached()
{
    return IsDebuggerPresent() != 0;
}

namespace detail
{
int WindowsFileToolImpl::CreateFileUtf8(const char* path)
{
    int file;
    do
        file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (file < 0 && errno == EINTR);
    return file;
}

bool WindowsFileToolImpl::WriteToFile(int file, const void* bytes, size_t count, size_t* written)
{
    size_t done = 0;
    const char* data = static_cast<const char*>(bytes);
    while (done < count)
    {
        const ssize_t result = write(file, data + done, count - done);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        done += static_cast<size_t>(result);
    }
    if (written != nullptr)
        *written = done;
    return done == count;
}

void WindowsFileToolImpl::CloseFile(int file)
{
    if (file >= 0)
        close(file);
}

bool WindowsFileToolImpl::DeleteFileUtf8(const char* path)
{
    return unlink(path) == 0;
}

bool WindowsFileToolImpl::CreateDirectoryUtf8(const char* path)
{
    return mkdir(path, 0700) == 0;
}

bool WindowsFileToolImpl::RemoveDirectoryUtf8(const char* path)
{
    return rmdir(path) == 0;
}
} // namespace detail
} // namespace tolva

namespace
{
tolva::DefaultExecutionEnvironment gDefaultExecutionEnvironment;
tolva::DefaultCrashReporter gDefaultCrashReporter;
std::unique_ptr<tolva::WindowsFileTool> gFileToolOwner(new tolva::detail::WindowsFileToolImpl());
} // namespace

tolva::ExecutionEnvironment* gExecutionEnvironment = &gDefaultExecutionEnvironment;
tolva::CrashReporter* gCrashReporter = &gDefaultCrashReporter;
tolva::WindowsFileTool* gWindowsFileTool = gFileToolOwner.get();
