#pragma once

#include <cstddef>
#include <cstdint>

#include <ucontext.h>

// Turns a thread's call stack into text lines. Return addresses come from the unwinder for the
// calling thread, or from the frame-pointer chain of a given processor context (a crash);
// symbols come from the dynamic linker's tables, demangled. Addresses inside code the scripting
// runtime compiled are resolved through the managed-frame resolver installed from above. Every
// result goes through the overridable report operations; the base class writes to the standard
// error only while a debugger is attached. A walker is used by one thread at a time.

const size_t kStackWalkerTextSize = 2048;   // every text field holds at most 2,047 characters

// One resolved frame, handed to ReportFrame. Every text is empty at the start of each frame.
struct StackWalkerFrame
{
    uint64_t    address;
    char        name[kStackWalkerTextSize];                 // symbol name as linked
    char        undecoratedName[kStackWalkerTextSize];      // demangled, name only
    char        undecoratedFullName[kStackWalkerTextSize];  // demangled with parameters
    uint64_t    offsetFromSymbol;
    uint32_t    offsetFromLine;
    uint32_t    lineNumber;
    char        lineFileName[kStackWalkerTextSize];
    int         symbolType;
    const char* symbolTypeText;                             // constant text or null
    char        moduleName[kStackWalkerTextSize];
    uint64_t    baseOfImage;
    char        loadedImageName[kStackWalkerTextSize];
};

// Resolves an address inside managed compiled code: fills the symbol name, the full name, the
// module "Mono JIT Code" (FillManagedFrame) and the source position when known; false when the
// address is not managed code. The scripting runtime installs one; none is installed before it.
class ManagedFrameResolver
{
public:
    virtual ~ManagedFrameResolver() = default;
    virtual bool ResolveManagedFrame(uint64_t address, StackWalkerFrame& frame) = 0;
};

void                    SetManagedFrameResolver(ManagedFrameResolver* resolver);   // null removes it
ManagedFrameResolver*   GetManagedFrameResolver();
// Fills the managed parts of a frame: names, module "Mono JIT Code", and the position when
// file is not null.
void                    FillManagedFrame(StackWalkerFrame& frame, const char* methodName, const char* fullName,
                                         const char* file, uint32_t line);

// The user's name, from the account database; in signal-safe mode (where that lookup may
// allocate and load libraries) from the environment. Empty when it cannot be read.
void    ReadUserName(char* name, size_t size, bool signalSafe);

// Copies text into a frame field, cut at 2,047 characters.
void    CopyFrameText(char (&field)[kStackWalkerTextSize], const char* text);
// The line of one frame: "0x<address> (<module>) [<file>:<line>] <name> \n" with a source file,
// else "0x<address> (<module>) <name>\n"; an empty module name prints "(<unknown>)". The
// address is written as 16 hexadecimal digits. Returns the length written (cut to the buffer).
int     FormatStackFrameLine(const StackWalkerFrame& frame, const char* fileName, char* buffer, size_t size);

// Walks a frame-pointer chain from ip and fp: records ip, then reads the next frame pointer at fp
// and the return address at fp + 8, until the return address is 0, maxFrames are recorded, or
// a frame pointer is not readable, not aligned or not above the one before (a damaged stack
// stops the walk instead of faulting). Safe in a signal handler. Returns the count recorded.
int     WalkFramePointers(uintptr_t ip, uintptr_t fp, uintptr_t* addresses, int maxFrames);
// The return addresses of a processor context, its instruction pointer first. A crash's context
// handed to a signal handler on the same thread is unwound through the signal frame (which
// also covers code built without frame pointers); any other context is followed by its
// frame-pointer chain. Returns the count recorded.
int     CaptureContextFrames(const ucontext_t& context, uintptr_t* addresses, int maxFrames);

class StackWalker
{
public:
    enum Options
    {
        kRetrieveSymbol      = 1,   // accepted; symbols are always looked up
        kRetrieveLine        = 2,   // accepted; lines are always looked up
        kRetrieveModuleInfo  = 4,   // accepted; module data is always looked up
        kRetrieveFileVersion = 8,   // shared objects carry no version resource: always 0
        kSymBuildPath        = 16,
        kSymUseSymSrv        = 32,
        kOptionsAll          = 63
    };
    enum FrameKind { kFirstEntry = 0, kNextEntry = 1, kLastEntry = 2 };

    StackWalker(int options, const char* extraSymbolPath, int processId);
    virtual ~StackWalker();

    bool            LoadModuleSymbols();            // registers every module of the process; true once done
    // Captures up to maxFrames addresses (from context when given, else the calling thread's own,
    // beginning with the walker's frames), resolves and reports them. False when none was captured.
    bool            PrintCallstack(const ucontext_t* context, int maxFrames);
    // The symbol search path text for the options (empty without kSymBuildPath), each part
    // ended by ";". No library is loaded from it: kept for the report.
    const char*     GetSymbolSearchPath() const { return m_SearchPath; }
    // In signal-safe mode (a walk inside a crash handler) names stay as linked, not demangled,
    // and the user name comes from the environment: nothing allocates or loads a library.
    void            SetSignalSafe(bool signalSafe) { m_SignalSafe = signalSafe; }

protected:
    virtual void    ReportSymbolInit(const char* searchPath, int symbolOptions, const char* userName);
    virtual void    ReportModuleLoaded(const char* imagePath, const char* moduleName, uint64_t base, uint32_t size,
                                       int result, const char* symbolType, const char* pdbName, uint64_t fileVersion);
    virtual void    ReportFrame(FrameKind kind, const StackWalkerFrame& frame);
    virtual void    ReportError(const char* function, int errorCode, uint64_t address);
    virtual void    WriteText(const char* text);
    virtual bool    LookupManagedFrame(uint64_t address, StackWalkerFrame& frame);

private:
    void            BuildSearchPath(const char* extraSymbolPath);
    void            ResolveFrame(uint64_t address, StackWalkerFrame& frame);

    int             m_Options;
    int             m_ProcessId;        // the process whose modules are listed: the player passes its own
    bool            m_ModulesLoaded;
    bool            m_DebuggerAttached;
    bool            m_SignalSafe;
    char            m_SearchPath[4096];
    StackWalkerFrame m_Frame;
};

// The walker that prints a crash's stack: every line goes straight to the standard error, and
// errors print their system text ("  ERROR: <function>, GetLastError: '<text>' (Address: ...)").
// It runs in signal-safe mode.
class ConsoleStackWalker : public StackWalker
{
public:
    explicit ConsoleStackWalker(int processId);

protected:
    void            ReportError(const char* function, int errorCode, uint64_t address) override;
    void            WriteText(const char* text) override;
};
