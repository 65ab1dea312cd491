/*
 * Checks the stack walker first on made-up data and then on live stacks. Formatting, text cutting
 * and the frame-pointer chain are tested with hand-written frames and addresses, where each result
 * can be worked out. The later tests walk the real stack through GetStacktrace or drive a
 * RecordingWalker, which stores the reports instead of printing them. Resolver and log provider
 * are process-wide, so the tests that install them also remove them, before the first check that
 * could end the test early.
 */
#include "PlatformDependent/Win/StackTraceText.h"
#include "PlatformDependent/Win/StackWalker.h"
#include "Runtime/Logging/Stacktrace.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Outside the anonymous namespace: only exported functions have names in a trace.
void CaptureTraceProbe(TolvaStr& output, int skip);

__attribute__((noinline)) void CaptureTraceProbe(TolvaStr& output, int skip)
{
    GetStacktrace(output, skip);
    // Leaves something to do after the call, so the compiler cannot turn it into a tail jump,
    // which would remove this function's frame from the trace.
    asm volatile("" ::: "memory");
}

TolvaStr LogTraceProbe(int skip);

__attribute__((noinline)) TolvaStr LogTraceProbe(int skip)
{
    // This overload comes from the log's side and reaches the walker through the installed
    // provider, unlike the two-argument one used above.
    TolvaStr trace = GetStacktrace(skip);
    asm volatile("" ::: "memory");
    return trace;
}

namespace
{
// Each line keeps its newline, so "a\nb\n" gives "a\n" and "b\n". Text after the last newline is
// dropped.
std::vector<std::string> SplitLines(const TolvaStr& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != TolvaStr::npos; start = end + 1)
        lines.emplace_back(text.substr(start, end - start + 1).c_str());
    return lines;
}

// Records what the walker reports, and hands walks a given frame entry.
class RecordingWalker : public StackWalker
{
public:
    explicit RecordingWalker(int options, const char* extra = nullptr) : StackWalker(options, extra, getpid()) {}
    std::vector<std::string> frames;
    std::vector<int> kinds;
    int modules = 0;

protected:
    // Copies the name, because the walker reuses the frame for the next address. The closing entry
    // is recorded among the kinds but adds no name, so kinds ends up one longer than frames.
    void ReportFrame(FrameKind kind, const StackWalkerFrame& frame) override
    {
        kinds.push_back(kind);
        if (kind != kLastEntry)
            frames.emplace_back(frame.undecoratedFullName);
    }
    void ReportModuleLoaded(const char*, const char*, uint64_t, uint32_t, int, const char*, const char*, uint64_t) override
    {
        ++modules;
    }
};

// Claims whatever address it is given, so no frame of a walk gets as far as the native symbol
// lookup.
class ClaimEverything : public ManagedFrameResolver
{
public:
    bool ResolveManagedFrame(uint64_t, StackWalkerFrame& frame) override
    {
        FillManagedFrame(frame, "Run", "Tests.Probe:Run ()", "Assets/Probe.cs", 12);
        return true;
    }
};
} // namespace

TEST(StackWalker, FormatsFrameLinesWithAndWithoutSourceAndUnknownModules)
{
    struct Case
    {
        const char* module;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        { "libgame.so", "Player.cpp", "0x00000000DEADBEEF (libgame.so) [Player.cpp:42] Player::Run(int) \n" },
        { "libgame.so", "", "0x00000000DEADBEEF (libgame.so) Player::Run(int)\n" },
        { "", "", "0x00000000DEADBEEF ((<unknown>)) Player::Run(int)\n" },
    };
    for (const Case& c : cases)
    {
        StackWalkerFrame frame = {};
        frame.address = 0xDEADBEEF;
        frame.lineNumber = 42;
        CopyFrameText(frame.moduleName, c.module);
        CopyFrameText(frame.undecoratedFullName, "Player::Run(int)");
        char line[kStackWalkerTextSize];
        const int length = FormatStackFrameLine(frame, c.file, line, sizeof(line));
        // Building the string from the returned length checks that number along with the text.
        EXPECT_EQ(std::string(c.expected), std::string(line, length));
    }
}

TEST(StackWalker, FrameTextIsCutAt2047Characters)
{
    StackWalkerFrame frame = {};
    // Well over the field size, so 2,048 - 1 = 2,047 characters must remain, with the terminator
    // in the last byte.
    const std::string longName(5000, 'x');
    CopyFrameText(frame.name, longName.c_str());
    EXPECT_EQ(kStackWalkerTextSize - 1, std::strlen(frame.name));
}

// A synthetic stack: words laid out as frame pointer / return address pairs.
TEST(StackWalker, FramePointerChainStopsAtZeroReturnMaximumAndBadPointers)
{
    uintptr_t stack[16] = {};
    auto at = [&](int i) { return reinterpret_cast<uintptr_t>(&stack[i]); };
    stack[0] = at(4); stack[1] = 0x1001;    // frame 0 -> frame at 4
    stack[4] = at(8); stack[5] = 0x1002;
    stack[8] = at(12); stack[9] = 0;        // return address 0 ends the chain
    uintptr_t addresses[16];
    // The walk records 0x1000 from the argument, 0x1001 beside slot 0 and 0x1002 beside slot 4,
    // then stops at the zero beside slot 8: three addresses.
    ASSERT_EQ(3, WalkFramePointers(0x1000, at(0), addresses, 16));
    EXPECT_EQ(0x1000u, addresses[0]);
    EXPECT_EQ(0x1001u, addresses[1]);
    EXPECT_EQ(0x1002u, addresses[2]);

    EXPECT_EQ(2, WalkFramePointers(0x1000, at(0), addresses, 2));

    // A frame pointer into unmapped memory ends the walk without a fault.
    const long page = sysconf(_SC_PAGESIZE);
    void* hole = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, hole);
    stack[8] = reinterpret_cast<uintptr_t>(hole); stack[9] = 0x1003;
    // The fourth address is 0x1003: the return address stored next to a bad frame pointer is still
    // recorded, and only the step after it is refused.
    EXPECT_EQ(4, WalkFramePointers(0x1000, at(0), addresses, 16));
    munmap(hole, page);

    // A chain that points back down (a loop) or is misaligned stops.
    stack[8] = at(0);
    EXPECT_EQ(4, WalkFramePointers(0x1000, at(0), addresses, 16));
    // A starting frame pointer that is misaligned or zero is refused at once, leaving just the
    // instruction pointer.
    EXPECT_EQ(1, WalkFramePointers(0x1000, at(0) + 1, addresses, 16));
    EXPECT_EQ(1, WalkFramePointers(0x1000, 0, addresses, 16));
}

TEST(StackWalker, TraceNamesTheCallersAndSkipsInnermostFrames)
{
    // Walks the same stack twice, once in full and once with two frames skipped, so the second
    // trace must equal the first without its two innermost lines. Those are PrintCallstack and
    // Capture, and the shorter trace begins at GetStacktrace.
    TolvaStr traces[2];
    const int skips[2] = { 0, 2 };
    // One call site, so that the outer frames are identical: the volatile count keeps the
    // loop from being unrolled into two.
    for (volatile int i = 0; i < 2; i = i + 1)
        CaptureTraceProbe(traces[i], skips[i]);
    const std::vector<std::string> full = SplitLines(traces[0]);
    const std::vector<std::string> skipped = SplitLines(traces[1]);
    ASSERT_GE(full.size(), 4u);
    ASSERT_EQ(full.size() - 2, skipped.size());
    EXPECT_TRUE(std::equal(skipped.begin(), skipped.end(), full.begin() + 2));
    for (const std::string& line : full)
        EXPECT_EQ(0, line.compare(0, 2, "0x")) << line;
    const bool namesProbe = std::any_of(full.begin(), full.end(), [](const std::string& line) {
        return line.find("CaptureTraceProbe(") != std::string::npos;
    });
    EXPECT_TRUE(namesProbe) << traces[0];
    // The process's start-up code, which calls main, lives in the C library, so finding it shows
    // that the walk got out past the test framework.
    EXPECT_NE(std::string::npos, traces[0].find("(libc.so.6)")) << traces[0];
}

TEST(StackWalker, ManagedFramesComeFromTheInstalledResolver)
{
    ClaimEverything resolver;
    SetManagedFrameResolver(&resolver);
    TolvaStr trace;
    GetStacktrace(trace, 0);
    // Removed before the first assertion, since a failing ASSERT returns at once and would leave
    // the global pointing at a destroyed local.
    SetManagedFrameResolver(nullptr);
    const std::vector<std::string> lines = SplitLines(trace);
    ASSERT_FALSE(lines.empty());
    // The resolver gave "Assets/Probe.cs"; the text walker keeps only the last path component.
    for (const std::string& line : lines)
        EXPECT_NE(std::string::npos, line.find(" (Mono JIT Code) [Probe.cs:12] Tests.Probe:Run () \n")) << line;
}

TEST(StackWalker, WalkOfAContextReportsFramesAndEndsWithTheLastEntry)
{
    RecordingWalker walker(StackWalker::kOptionsAll);
    ucontext_t context = {};
    // A function's entry address is not a return address on this thread's stack, so the search in
    // the unwound frames finds no match and the frame-pointer walk takes over. The value 0x10 is
    // aligned and passes that check, but reading it fails, which leaves exactly one frame.
    context.uc_mcontext.gregs[REG_RIP] = reinterpret_cast<greg_t>(&CaptureTraceProbe);
    context.uc_mcontext.gregs[REG_RBP] = 0x10;   // damaged: not readable
    ASSERT_TRUE(walker.PrintCallstack(&context, 1024));
    EXPECT_GT(walker.modules, 1);
    ASSERT_EQ(1u, walker.frames.size());
    EXPECT_NE(std::string::npos, walker.frames[0].find("CaptureTraceProbe("));
    EXPECT_EQ((std::vector<int>{ StackWalker::kFirstEntry, StackWalker::kLastEntry }), walker.kinds);
    // A limit of zero is refused before anything is captured or reported.
    EXPECT_FALSE(walker.PrintCallstack(&context, 0));
}

TEST(StackWalker, SearchPathListsTheFoldersAndSystemEntries)
{
    // The search path is built in the constructor, so the environment has to be arranged before
    // any walker is made.
    setenv("SYSTEMROOT", "C:\\Windows", 1);
    unsetenv("SYSTEMDRIVE");
    unsetenv("_NT_SYMBOL_PATH");
    unsetenv("_NT_ALTERNATE_SYMBOL_PATH");
    char cwd[1024];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
    char exe[1024] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
    *std::strrchr(exe, '/') = '\0';
    const std::string folders = std::string(".;") + cwd + ";" + exe + ";C:\\Windows;C:\\Windows\\system32;";

    EXPECT_EQ(folders, RecordingWalker(StackWalker::kSymBuildPath).GetSymbolSearchPath());
    // Options 0 would build no path; the extra folder alone switches it on, and goes first.
    EXPECT_EQ("extra;" + folders, RecordingWalker(0, "extra").GetSymbolSearchPath());
    EXPECT_EQ(folders + "SRV*c:\\websymbols*https://debuginfod.debian.net;",
              RecordingWalker(StackWalker::kSymBuildPath | StackWalker::kSymUseSymSrv).GetSymbolSearchPath());
    // The server option without kSymBuildPath yields nothing.
    EXPECT_STREQ("", RecordingWalker(StackWalker::kSymUseSymSrv).GetSymbolSearchPath());
    unsetenv("SYSTEMROOT");
}

// With the walker installed, the log's full stack traces come from it, beginning with the
// caller of GetStacktrace.
TEST(StackWalker, LogStackTracesComeFromTheInstalledWalker)
{
    InstallNativeStacktraceProvider();
    const TolvaStr trace = LogTraceProbe(0);
    const TolvaStr skipped = LogTraceProbe(1);
    SetNativeStacktraceProvider(nullptr);
    const std::vector<std::string> lines = SplitLines(trace);
    ASSERT_GE(lines.size(), 2u) << trace;
    // The first line must already be the probe: the provider's own frame and the three of the walk
    // have to be skipped exactly. One more or one fewer function on that route would shift this
    // line.
    EXPECT_NE(std::string::npos, lines[0].find(" (WinTests) LogTraceProbe")) << trace;
    EXPECT_EQ(0, lines[0].compare(0, 2, "0x"));
    const std::vector<std::string> outer = SplitLines(skipped);
    // Skipping one more frame removes the probe and nothing else.
    ASSERT_EQ(lines.size() - 1, outer.size()) << skipped;
    EXPECT_EQ(std::string::npos, skipped.find("LogTraceProbe")) << skipped;
}
