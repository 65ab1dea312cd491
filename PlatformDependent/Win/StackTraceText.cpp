/*
 * Collects a native stack walk into a string. GetStacktrace takes the mutex and has the shared
 * walker's Capture run PrintCallstack, which calls back into ReportFrame; that drops the skipped
 * frames and appends the others to the string behind m_Output. AppendNativeStacktrace offers the
 * same to the log. The skip counts rely on the real call depth, so the functions they count must
 * keep frames of their own, hence noinline.
 */
#include "PlatformDependent/Win/StackTraceText.h"

#include "Runtime/Logging/Stacktrace.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace
{
std::mutex gStackTraceMutex;
const int kMaxTraceFrames = 1024;
// The walk's own frames above its caller: PrintCallstack, Capture and GetStacktrace.
const int kWalkFrames = 3;

// The log's provider: its own frame is one more to leave out.
__attribute__((noinline)) void AppendNativeStacktrace(TolvaStr& output, int skipFrames)
{
    // GetStacktrace empties its argument, so a local keeps the log's earlier text intact. With
    // skipFrames 0, 3 + 1 = 4 frames are dropped.
    TolvaStr trace;
    GetStacktrace(trace, kWalkFrames + 1 + skipFrames);
    output += trace;
}
}

StackTraceTextWalker::StackTraceTextWalker()
    : StackWalker(kOptionsAll, nullptr, static_cast<int>(getpid()))
    , m_SkipFrames(0)
    , m_Output(nullptr)
{
}

__attribute__((noinline)) void StackTraceTextWalker::Capture(TolvaStr& output, int skipFrames)
{
    output.clear();
    m_Output = &output;
    m_SkipFrames = skipFrames;
    PrintCallstack(nullptr, kMaxTraceFrames);
    m_Output = nullptr;
}

void StackTraceTextWalker::ReportFrame(FrameKind kind, const StackWalkerFrame& frame)
{
    if (m_SkipFrames > 0)
    {
        --m_SkipFrames;
        return;
    }
    if (kind == kLastEntry || frame.address == 0 || m_Output == nullptr)
        return;
    // The source file shows only its last path component, with either separator.
    TolvaStr file(frame.lineFileName);
    std::replace(file.begin(), file.end(), '\\', '/');
    const size_t slash = file.rfind('/');
    if (slash != TolvaStr::npos)
        file.erase(0, slash + 1);
    char line[kStackWalkerTextSize];
    const int length = FormatStackFrameLine(frame, file.c_str(), line, sizeof(line));
    m_Output->append(line, static_cast<size_t>(length));
}

__attribute__((noinline)) TolvaStr& GetStacktrace(TolvaStr& output, int skipFrames)
{
    std::lock_guard<std::mutex> lock(gStackTraceMutex);
    // Created under the lock and not deleted, so it can still serve traces while the process
    // exits.
    static StackTraceTextWalker* walker = new StackTraceTextWalker();
    walker->Capture(output, skipFrames);
    return output;
}

void InstallNativeStacktraceProvider()
{
    SetNativeStacktraceProvider(&AppendNativeStacktrace);
}
