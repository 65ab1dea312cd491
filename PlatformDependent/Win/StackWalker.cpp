/*
 * Captures return addresses, resolves each one to a symbol and module, and hands the results to
 * virtual report methods. PrintCallstack drives a walk: it gathers the addresses, registers the
 * modules through LoadModuleSymbols until that has succeeded once, fills m_Frame through
 * ResolveFrame and calls ReportFrame, closing with a zeroed kLastEntry. The base reports format
 * into stack buffers and end in WriteText, so a subclass can replace one kind of report or just
 * the output. Signal-safe mode has to be set before a walk, since both the user name lookup and
 * demangling depend on it.
 */
#include "PlatformDependent/Win/StackWalker.h"

#include "External/Win32/CrashFilter.h"
#include "PlatformDependent/Win/MemoryMappings.h"
#include "PlatformDependent/Win/SignalSafeFormat.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Not owned. A walk may be using the pointer it loaded, so a resolver has to outlive the walks
// that can reach it, and be removed before it is destroyed.
std::atomic<ManagedFrameResolver*> gManagedFrameResolver{ nullptr };

// The operating-system vendor's public debug-symbol server.
const char* kSymbolServer = "https://debuginfod.debian.net";

// Returns a pointer into path, not a copy: "/usr/lib/libc.so.6" gives "libc.so.6". A path without
// a separator comes back whole, and one that ends in a separator gives an empty string.
const char* LastPathComponent(const char* path)
{
    const char* last = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            last = p + 1;
    return last;
}

// Reads memory through the kernel so that an unmapped address fails instead of faulting.
bool ReadWord(uintptr_t address, uintptr_t& value)
{
    return ReadProcessMemory(address, &value, sizeof(value));
}

// Expects path to hold a terminated string already, because the new part is written at its end.
// Null and empty parts are skipped, so an unset environment variable leaves no lone ";" behind.
void AppendPart(char* path, size_t size, const char* part)
{
    if (part == nullptr || part[0] == '\0')
        return;
    const size_t used = std::strlen(path);
    SafeFormat(path + used, size - used, "%s;", part);
}

// Carries the walker and the running count through the void pointer of the image callback, which
// cannot capture anything itself.
struct StackWalkerModuleList
{
    StackWalker* walker;
    int count;
};
} // namespace

// The user's name: from the account database, or in signal-safe mode (where that lookup may
// allocate and load libraries) from the environment.
void ReadUserName(char* name, size_t size, bool signalSafe)
{
    // Set first, so that each failing path below leaves an empty name. The buffer therefore needs
    // room for at least one character.
    name[0] = '\0';
    if (signalSafe)
    {
        const char* user = std::getenv("USER");
        if (user == nullptr)
            user = std::getenv("LOGNAME");
        if (user != nullptr)
            SafeFormat(name, size, "%s", user);
        return;
    }
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r returns 0 even when the account does not exist and signals that with a null
    // result, so both are tested. The name it finds lies in the local buffer and must be copied
    // out before returning.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr)
        SafeFormat(name, size, "%s", found->pw_name);
}

void SetManagedFrameResolver(ManagedFrameResolver* resolver)
{
    gManagedFrameResolver.store(resolver);
}

ManagedFrameResolver* GetManagedFrameResolver()
{
    return gManagedFrameResolver.load();
}

void CopyFrameText(char (&field)[kStackWalkerTextSize], const char* text)
{
    SafeFormat(field, kStackWalkerTextSize, "%s", text != nullptr ? text : "");
}

// Expects a frame that is already zeroed, as ResolveFrame leaves it. Without a file, the position
// fields stay untouched, so the line is later formatted without a source part; undecoratedName is
// not filled at all.
void FillManagedFrame(StackWalkerFrame& frame, const char* methodName, const char* fullName, const char* file, uint32_t line)
{
    CopyFrameText(frame.name, methodName);
    CopyFrameText(frame.undecoratedFullName, fullName);
    CopyFrameText(frame.moduleName, "Mono JIT Code");
    if (file != nullptr)
    {
        CopyFrameText(frame.lineFileName, file);
        frame.lineNumber = line;
    }
}

int FormatStackFrameLine(const StackWalkerFrame& frame, const char* fileName, char* buffer, size_t size)
{
    const char* module = frame.moduleName[0] != '\0' ? frame.moduleName : "(<unknown>)";
    int length;
    if (fileName != nullptr && fileName[0] != '\0')
        length = SafeFormat(buffer, size, "0x%016llX (%s) [%s:%u] %s \n", static_cast<unsigned long long>(frame.address), module, fileName,
                               frame.lineNumber, frame.undecoratedFullName);
    else
        length = SafeFormat(buffer, size, "0x%016llX (%s) %s\n", static_cast<unsigned long long>(frame.address), module, frame.undecoratedFullName);
    // Turns the formatter's result into the number of characters really in the buffer, which
    // callers use as a length. A line that would need 5,000 characters in a 2,048-byte buffer
    // yields 2,047, and an error yields 0.
    if (length < 0)
        return 0;
    return static_cast<size_t>(length) < size ? length : static_cast<int>(size) - 1;
}

int WalkFramePointers(uintptr_t ip, uintptr_t fp, uintptr_t* addresses, int maxFrames)
{
    int count = 0;
    while (count < maxFrames)
    {
        // Recorded before fp is examined, so a walk with a useless frame pointer still gives the
        // instruction pointer, provided maxFrames is at least 1.
        addresses[count++] = ip;
        uintptr_t nextFp = 0;
        uintptr_t nextIp = 0;
        // The mask keeps the low three bits of an 8-byte pointer, so an fp ending in 4 is refused
        // before memory is read.
        if (fp == 0 || (fp & (sizeof(uintptr_t) - 1)) != 0 || !ReadWord(fp, nextFp) ||
            !ReadWord(fp + sizeof(uintptr_t), nextIp))
            break;
        // The stack grows downwards, so a caller's frame must lie at a higher address. Demanding a
        // strict rise also stops a chain that loops back on itself.
        if (nextIp == 0 || nextFp <= fp)
        {
            // The outermost frame still records its return address.
            if (nextIp != 0 && count < maxFrames)
                addresses[count++] = nextIp;
            break;
        }
        ip = nextIp;
        fp = nextFp;
    }
    return count;
}

// Inside a signal handler, the unwinder lists the handler's frames first and the interrupted code
// after them. The entry equal to the context's instruction pointer marks where the interrupted
// code begins, and everything before it is dropped: with 10 captured and the match at index 3, 7
// entries move to the front and 7 is returned. The dropped entries count towards maxFrames, so
// fewer may come back than the limit allows. Without a match, the frame-pointer walk overwrites
// the array from its start.
int CaptureContextFrames(const ucontext_t& context, uintptr_t* addresses, int maxFrames)
{
    const uintptr_t ip = static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
    const int captured = backtrace(reinterpret_cast<void**>(addresses), maxFrames);
    for (int i = 0; i < captured; ++i)
    {
        if (addresses[i] != ip)
            continue;
        std::memmove(addresses, addresses + i, static_cast<size_t>(captured - i) * sizeof(uintptr_t));
        return captured - i;
    }
    return WalkFramePointers(ip, static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RBP]), addresses, maxFrames);
}

// Passing an extra path switches kSymBuildPath on even if the options lack it. The debugger is
// looked for once, here, so attaching one later does not make an existing walker start writing.
StackWalker::StackWalker(int options, const char* extraSymbolPath, int processId)
    : m_Options(extraSymbolPath != nullptr ? options | kSymBuildPath : options)
    , m_ProcessId(processId)
    , m_ModulesLoaded(false)
    , m_DebuggerAttached(IsDebuggerPresent() != 0)
    , m_SignalSafe(false)
    , m_SearchPath()
    , m_Frame()
{
    BuildSearchPath(extraSymbolPath);
}

StackWalker::~StackWalker() = default;

void StackWalker::BuildSearchPath(const char* extraSymbolPath)
{
    m_SearchPath[0] = '\0';
    if ((m_Options & kSymBuildPath) == 0)
        return;
    const size_t size = sizeof(m_SearchPath);
    AppendPart(m_SearchPath, size, extraSymbolPath);
    AppendPart(m_SearchPath, size, ".");
    // One buffer serves for several folders in turn, since AppendPart copies its text into the
    // search path before the next use.
    char folder[1024];
    if (getcwd(folder, sizeof(folder)) != nullptr)
        AppendPart(m_SearchPath, size, folder);
    // readlink does not terminate its result, so one byte is held back for the zero written below.
    const ssize_t length = readlink("/proc/self/exe", folder, sizeof(folder) - 1);
    if (length > 0)
    {
        folder[length] = '\0';
        const char* last = LastPathComponent(folder);
        // Cuts at the separator before the file name: in "/opt/game/player" the name starts at
        // index 10, so index 9 becomes the terminator and "/opt/game" remains. For "/player" the
        // result is empty and AppendPart skips it.
        folder[last - folder > 0 ? last - folder - 1 : 0] = '\0';
        AppendPart(m_SearchPath, size, folder);
    }
    AppendPart(m_SearchPath, size, std::getenv("_NT_SYMBOL_PATH"));
    AppendPart(m_SearchPath, size, std::getenv("_NT_ALTERNATE_SYMBOL_PATH"));
    if (const char* root = std::getenv("SYSTEMROOT"))
    {
        AppendPart(m_SearchPath, size, root);
        SafeFormat(folder, sizeof(folder), "%s\\system32", root);
        AppendPart(m_SearchPath, size, folder);
    }
    // Reached only with kSymBuildPath in force; the server option alone leaves the path empty. An
    // unset SYSTEMDRIVE falls back to "c:".
    if ((m_Options & kSymUseSymSrv) != 0)
    {
        const char* drive = std::getenv("SYSTEMDRIVE");
        char entry[1024];
        SafeFormat(entry, sizeof(entry), "SRV*%s\\websymbols*%s", drive != nullptr ? drive : "c:", kSymbolServer);
        AppendPart(m_SearchPath, size, entry);
    }
}

// Only reports the modules; ResolveFrame asks the dynamic linker directly and needs nothing stored
// here. Once it has succeeded, later walks skip it, so modules loaded afterwards are not reported
// by the same walker.
bool StackWalker::LoadModuleSymbols()
{
    if (m_ModulesLoaded)
        return true;
    char userName[1024] = "";
    ReadUserName(userName, sizeof(userName), m_SignalSafe);
    ReportSymbolInit(m_SearchPath, 0x210, userName);

    StackWalkerModuleList context = { this, 0 };
    ForEachLoadedImage(
        [](const LoadedImage& image, void* data) {
            StackWalkerModuleList& list = *static_cast<StackWalkerModuleList*>(data);
            list.walker->ReportModuleLoaded(image.path, MappingFileName(image.path), image.base,
                                            static_cast<uint32_t>(image.size), 0, "-exported-", image.path, 0);
            ++list.count;
            return true;
        },
        &context);
    // With no image listed the flag stays false, PrintCallstack gives up, and the next walk tries
    // again.
    m_ModulesLoaded = context.count > 0;
    return m_ModulesLoaded;
}

__attribute__((noinline)) bool StackWalker::PrintCallstack(const ucontext_t* context, int maxFrames)
{
    if (maxFrames <= 0)
        return false;
    const int kCapacity = 1024;
    // A fixed array of 1,024 addresses, 8 KB on the stack, so that a walk inside a crash handler
    // needs no heap for it. Larger requests are capped at this size.
    uintptr_t addresses[kCapacity];
    const int limit = maxFrames < kCapacity ? maxFrames : kCapacity;
    int count;
    if (context != nullptr)
        count = CaptureContextFrames(*context, addresses, limit);
    else
    {
        count = backtrace(reinterpret_cast<void**>(addresses), limit);
        // The walk begins with this function's own frame: anything before it (an interceptor
        // of the capture, under the sanitizers) is dropped.
        const uintptr_t caller = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
        for (int i = 1; i < count; ++i)
        {
            if (addresses[i] != caller)
                continue;
            std::memmove(addresses, addresses + i - 1, static_cast<size_t>(count - i + 1) * sizeof(uintptr_t));
            count -= i - 1;
            break;
        }
    }
    if (count <= 0)
        return false;
    if (!LoadModuleSymbols())
        return false;
    int reported = 0;
    for (int i = 0; i < count && addresses[i] != 0; ++i)
    {
        // The frame holds six 2,048-byte texts, over 12 KB, so one in the walker is reused instead
        // of taking stack space. A ReportFrame override must copy what it wants to keep, because
        // the next address overwrites it.
        ResolveFrame(addresses[i], m_Frame);
        ReportFrame(reported == 0 ? kFirstEntry : kNextEntry, m_Frame);
        ++reported;
    }
    if (reported > 0)
    {
        // The closing entry has address 0 and empty texts, so it cannot be mistaken for the last
        // real frame. It is sent only if at least one frame came before it.
        std::memset(&m_Frame, 0, sizeof(m_Frame));
        ReportFrame(kLastEntry, m_Frame);
    }
    return true;
}

void StackWalker::ResolveFrame(uint64_t address, StackWalkerFrame& frame)
{
    std::memset(&frame, 0, sizeof(frame));
    frame.address = address;
    // Asked first, because the dynamic linker's tables do not describe code generated at run time.
    // A claimed address skips the native lookup altogether.
    if (LookupManagedFrame(address, frame))
        return;
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void*>(address), &info) == 0)
    {
        // The address is already stored, so the frame still reaches ReportFrame and prints with
        // "(<unknown>)" as its module.
        ReportError("SymGetSymFromAddr64", ENOENT, address);
        ReportError("SymGetModuleInfo64", ENOENT, address);
        return;
    }
    if (info.dli_sname != nullptr)
    {
        CopyFrameText(frame.name, info.dli_sname);
        frame.offsetFromSymbol = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
        char* demangled = nullptr;
        if (!m_SignalSafe)
        {
            int status = 0;
            demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            // C names such as "main" do not demangle; the linked name is then used for both
            // undecorated fields.
            if (status != 0)
                demangled = nullptr;
        }
        const char* full = demangled != nullptr ? demangled : info.dli_sname;
        CopyFrameText(frame.undecoratedFullName, full);
        CopyFrameText(frame.undecoratedName, full);
        // Cuts the parameters from the short name only: "Player::Run(int)" becomes "Player::Run",
        // while undecoratedFullName keeps the whole text.
        if (char* parameters = std::strchr(frame.undecoratedName, '('))
            *parameters = '\0';
        // Must follow both copies, since full may point into this memory. In signal-safe mode the
        // pointer is null and free does nothing.
        std::free(demangled);
    }
    else
        ReportError("SymGetSymFromAddr64", ENOENT, address);
    frame.symbolType = 4;
    frame.symbolTypeText = "-exported-";
    if (info.dli_fname != nullptr)
    {
        CopyFrameText(frame.moduleName, LastPathComponent(info.dli_fname));
        CopyFrameText(frame.loadedImageName, info.dli_fname);
    }
    frame.baseOfImage = reinterpret_cast<uintptr_t>(info.dli_fbase);
}

void StackWalker::ReportSymbolInit(const char* searchPath, int symbolOptions, const char* userName)
{
    char line[kStackWalkerTextSize];
    SafeFormat(line, sizeof(line), "SymInit: Symbol-SearchPath: '%s', symOptions: %d, UserName: '%s'\n", searchPath,
                  symbolOptions, userName);
    WriteText(line);
}

// The version packs four 16-bit parts with the most significant first: 0x0001000200030004 prints
// as 1.2.3.4. A version of 0 means none is known, and the field is left out.
void StackWalker::ReportModuleLoaded(const char* imagePath, const char* moduleName, uint64_t base, uint32_t size,
                                     int result, const char* symbolType, const char* pdbName, uint64_t fileVersion)
{
    char line[kStackWalkerTextSize];
    if (fileVersion != 0)
        SafeFormat(line, sizeof(line),
                      "%s:%s (0x%016llX), size: %u (result: %d), SymType: '%s', PDB: '%s', fileVersion: %u.%u.%u.%u\n",
                      imagePath, moduleName, static_cast<unsigned long long>(base), size, result, symbolType, pdbName,
                      static_cast<unsigned>((fileVersion >> 48) & 0xFFFF), static_cast<unsigned>((fileVersion >> 32) & 0xFFFF),
                      static_cast<unsigned>((fileVersion >> 16) & 0xFFFF), static_cast<unsigned>(fileVersion & 0xFFFF));
    else
        SafeFormat(line, sizeof(line), "%s:%s (0x%016llX), size: %u (result: %d), SymType: '%s', PDB: '%s'\n",
                      imagePath, moduleName, static_cast<unsigned long long>(base), size, result, symbolType, pdbName);
    WriteText(line);
}

void StackWalker::ReportFrame(FrameKind kind, const StackWalkerFrame& frame)
{
    if (kind == kLastEntry || frame.address == 0)
        return;
    char line[kStackWalkerTextSize];
    FormatStackFrameLine(frame, frame.lineFileName, line, sizeof(line));
    WriteText(line);
}

void StackWalker::ReportError(const char* function, int errorCode, uint64_t address)
{
    char line[kStackWalkerTextSize];
    SafeFormat(line, sizeof(line), "ERROR: %s, GetLastError: %d (Address: 0x%016llX)\n", function, errorCode,
               static_cast<unsigned long long>(address));
    WriteText(line);
}

void StackWalker::WriteText(const char* text)
{
    if (m_DebuggerAttached)
        SafeWriteText(STDERR_FILENO, text);
}

bool StackWalker::LookupManagedFrame(uint64_t address, StackWalkerFrame& frame)
{
    // Loaded once into a local, so the null test and the call see the same pointer even if another
    // thread replaces the resolver in between.
    ManagedFrameResolver* resolver = gManagedFrameResolver.load();
    return resolver != nullptr && resolver->ResolveManagedFrame(address, frame);
}

ConsoleStackWalker::ConsoleStackWalker(int processId)
    : StackWalker(kOptionsAll, nullptr, processId)
{
    // Set in the constructor, so even the first walk takes the user name from the environment and
    // leaves names as linked.
    SetSignalSafe(true);
}

void ConsoleStackWalker::ReportError(const char* function, int errorCode, uint64_t address)
{
    // The system's text, cut after its last full stop.
    char text[256];
    const char* description = strerrordesc_np(errorCode);
    SafeFormat(text, sizeof(text), "%s", description != nullptr ? description : "Unknown error");
    // The text is at most 255 characters long, so the byte after a full stop lies inside the
    // buffer, at worst on the terminator. A text without one, such as "No such file or directory",
    // stays whole.
    if (char* stop = std::strrchr(text, '.'))
        stop[1] = '\0';
    char line[kStackWalkerTextSize];
    SafeFormat(line, sizeof(line), "  ERROR: %s, GetLastError: '%s' (Address: 0x%016llX)\n", function, text,
               static_cast<unsigned long long>(address));
    SafeWriteText(STDERR_FILENO, line);
}

// Replaces the base version's debugger condition, so the inherited module and frame reports come
// out in each run.
void ConsoleStackWalker::WriteText(const char* text)
{
    SafeWriteText(STDERR_FILENO, text);
}
