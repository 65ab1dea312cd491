#include "Runtime/Mono/ScriptingRuntime.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/File/TextConversion.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/AssemblyRuntimeVersion.h"
#include "Runtime/Mono/ComponentScripting.h"
#include "Runtime/Mono/DebuggerAttachPrompt.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/PlayableScripting.h"
#include "Runtime/Scripting/Backend/Mono/MonoFunctions.h"
#include "Runtime/Scripting/MonoScript.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectInterface.h"
#include "Runtime/Scripting/ScriptingProfilerServices.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UTF16String.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
const char kRootDomainName[] = "Tolva Root Domain";
// The runtime's one profile, asked for when the class library cannot tell its own.
const char kDefaultRuntimeVersion[] = "v4.0.30319";
const char kCoreLibraryFile[] = "mscorlib.dll";
const char kEmbeddingHostName[] = "Tolva";
const char kSearchPathSeparator = ':';
const char kSuspendModeVariable[] = "MONO_THREADS_SUSPEND";
const char kPreemptiveSuspendMode[] = "preemptive";

// What the engine's UTF-16 strings ask of the runtime: making, measuring and viewing managed strings.
int32_t ManagedStringLength(ScriptingStringPtr string)
{
    return mono_string_length(string);
}

const char16_t* ManagedStringCharacters(ScriptingStringPtr string)
{
    return reinterpret_cast<const char16_t*>(mono_string_chars(string));
}

const ScriptingStringServices kManagedStringServices = {scripting_string_new_utf16, ManagedStringLength, ManagedStringCharacters};

// The text as valid UTF-8: every byte that begins no well-formed sequence becomes U+FFFD.
TolvaStr MakeValidUTF8(const char* text)
{
    TolvaWStr wide;
    ConvertUTF8ToWide(text, std::strlen(text), wide);
    TolvaStr valid;
    ConvertWideToMultiByte(wide.data(), wide.size(), valid, kCodePageUTF8);
    return valid;
}
// The runtime's default optimisations but branch optimisation: it moves the block of a throw that
// code follows to the method's end, and the throw's line with it, so an exception would name the
// method's closing brace instead of the line that threw.
const char kOptimizations[] = "-branch";

// The collector stops threads with signals wherever they run, so the runtime suspends them the
// same way and each crossing between native and managed code skips the cooperative state
// changes. The cooperative modes are refused even when the environment names one: in them the
// thread that starts the runtime counts as blocked while it runs native code, and the runtime's
// entry points the engine calls from there (custom attributes, class tests) abort the process
// when another thread holds a lock of the runtime's they take.
void ChooseThreadSuspendMode()
{
    const char* mode = std::getenv(kSuspendModeVariable);
    if (mode != nullptr && mode[0] != '\0' && std::strcmp(mode, kPreemptiveSuspendMode) != 0)
        printf_console("%s=%s is not supported: threads are suspended preemptively\n", kSuspendModeVariable, mode);
    setenv(kSuspendModeVariable, kPreemptiveSuspendMode, 1);
}

ScriptDebuggingProvider gDebuggingProvider = nullptr;
std::vector<TolvaStr>* gPlatformAssemblyFolders = nullptr;
void* gMonoDomainRoot = nullptr;
struct sigaction gPreviousAbortAction;

// Script components awake in their scripts' execution order, whoever queues them.
int ScriptExecutionOrderOf(Object& behaviour)
{
    const MonoScript* script = static_cast<MonoBehaviour&>(behaviour).GetScriptPtr();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

void OnAbortSignal(int signal)
{
    static const char kMessage[] = "Received abort signal from the operating system\n";
    ssize_t written = write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)written;
    // The previous behaviour finishes the abort.
    sigaction(signal, &gPreviousAbortAction, nullptr);
}

void InstallAbortHandler()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnAbortSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGABRT, &action, &gPreviousAbortAction);
}

ScriptDebuggingSettings DefaultDebuggingSettings(bool debuggingFlag)
{
    return ScriptDebuggingSettings{debuggingFlag, 0};
}

void ApplyRuntimeOptions(bool debuggingFlag)
{
    const char* monoArguments = std::getenv("MONO_ARGUMENTS");
    const bool useEnvironment = monoArguments != nullptr && monoArguments[0] != '\0';
    ScriptDebuggingSettings debugging = {false, 0};
    if (!useEnvironment)
        debugging = (gDebuggingProvider != nullptr ? gDebuggingProvider : DefaultDebuggingSettings)(debuggingFlag);

    TolvaStr options = BuildMonoRuntimeOptions(monoArguments, debugging);
    if (!options.empty())
    {
        if (!useEnvironment)
            printf_console("Script debugger listening on 127.0.0.1:%u (development run)\n",
                           GetScriptDebuggerPort(debugging.localGuid));
        printf_console("Using monoOptions %s\n", options.c_str());
        char* argv[] = {&options[0], nullptr};
        mono_jit_parse_options(1, argv);
    }
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
}

void ConfigureSearchFolders(const std::vector<TolvaStr>& searchFolders, const TolvaStr& configFolder)
{
    for (size_t i = 0; i < searchFolders.size(); ++i)
        printf_console("Mono path[%d] = '%s'\n", static_cast<int>(i), searchFolders[i].c_str());
    printf_console("Mono config path = '%s'\n", configFolder.c_str());

    const TolvaStr firstFolder = searchFolders.empty() ? TolvaStr() : searchFolders[0];
    mono_set_dirs(firstFolder.c_str(), configFolder.c_str());

    TolvaStr joined;
    for (const TolvaStr& folder : searchFolders)
    {
        if (!joined.empty())
            joined += kSearchPathSeparator;
        joined += folder;
    }
    mono_set_assemblies_path(joined.c_str());

    for (const TolvaStr& folder : searchFolders)
        gPlatformAssemblyFolders->push_back(MakeAbsolutePath(folder));
}
}

void SetScriptDebuggingProvider(ScriptDebuggingProvider provider)
{
    gDebuggingProvider = provider;
}

unsigned GetScriptDebuggerPort(uint32_t localGuid)
{
    return 56000u + localGuid % 1000u;
}

TolvaStr BuildMonoRuntimeOptions(const char* monoArguments, const ScriptDebuggingSettings& debugging)
{
    if (monoArguments != nullptr && monoArguments[0] != '\0')
        return monoArguments;
    if (!debugging.allowed)
        return TolvaStr();
    // Loopback only: the agent runs any code a connected debugger sends.
    return Format("--debugger-agent=transport=dt_socket,embedding=1,server=y,suspend=n,address=127.0.0.1:%u",
                  GetScriptDebuggerPort(debugging.localGuid));
}

bool InitializeScriptingRuntime(const std::vector<TolvaStr>& searchFolders, const TolvaStr& configFolder, int argc,
                                const char* const* argv, bool debuggingFlag)
{
    ChooseThreadSuspendMode();
    gMonoDomainRoot = TOLVA_MALLOC(kMemMono, 4);
    assign_allocation_root(gMonoDomainRoot, 4, kMemMono, "Mono", "MonoDomain");
    const bool rootPushed = push_allocation_root(gMonoDomainRoot, nullptr, false);

    gPlatformAssemblyFolders = TOLVA_NEW(std::vector<TolvaStr>, kMemMono)();
    ShowDebuggerAttachPrompt();
    ConfigureSearchFolders(searchFolders, configFolder);
    mono_config_parse(nullptr);

    InstallAbortHandler();
    mono_set_signal_chaining(1);
    mono_set_defaults(0, mono_parse_default_optimizations(kOptimizations));
    ApplyRuntimeOptions(debuggingFlag);

    static const char* const kNoArguments[] = {"", nullptr};
    if (argc <= 0 || argv == nullptr)
        mono_set_commandline_arguments(1, const_cast<const char**>(kNoArguments), nullptr);
    else
    {
        // The runtime ends the process on an argument it cannot decode: scripts get each one as
        // valid UTF-8, every malformed byte a U+FFFD. The engine's own parsing keeps the raw bytes.
        std::vector<TolvaStr> texts(static_cast<size_t>(argc));
        std::vector<const char*> decoded;
        for (int i = 0; i < argc; ++i)
        {
            texts[size_t(i)] = MakeValidUTF8(argv[i] != nullptr ? argv[i] : "");
            decoded.push_back(texts[size_t(i)].c_str());
        }
        decoded.push_back(nullptr);
        mono_set_commandline_arguments(argc, decoded.data(), nullptr);
    }

    // The version the class library in the first search folder was built for: the runtime has it.
    TolvaStr runtimeVersion;
    if (!searchFolders.empty())
        runtimeVersion = ReadAssemblyRuntimeVersion(AppendPathComponent(searchFolders[0], kCoreLibraryFile));
    if (runtimeVersion.empty())
        runtimeVersion = kDefaultRuntimeVersion;
    MonoDomain* domain = mono_jit_init_version(kRootDomainName, runtimeVersion.c_str());
    if (domain == nullptr)
    {
        if (rootPushed)
            pop_allocation_root();
        return false;
    }

    mono_thread_set_main(mono_thread_current());
    scripting_layout_initialize();
    InstallMonoProfilerHooks();
    mono_tolva_set_embeddinghostname(kEmbeddingHostName);
    mono_runtime_unhandled_exception_policy_set(0);
    InstallObjectScriptingInterface();
    SetScriptingStringServices(&kManagedStringServices);
    InstallComponentScriptingInterface();
    InstallPlayableScripting();
    AwakeFromLoadQueue::SetScriptExecutionOrderFunction(ScriptExecutionOrderOf);
    RegisterAllInternalCalls();

    if (rootPushed)
        pop_allocation_root();
    return true;
}

void CleanupScriptingRuntime()
{
    SetLogPreprocessHook(nullptr);
    AwakeFromLoadQueue::SetScriptExecutionOrderFunction(nullptr);
    RemovePlayableScripting();
    RemoveComponentScriptingInterface();
    SetScriptingStringServices(nullptr);
    RemoveObjectScriptingInterface();
    mono_threads_set_shutting_down();
    mono_runtime_set_shutting_down();
    mono_thread_pool_cleanup();
    mono_thread_suspend_all_other_threads();
    // The root domain is left to the process's end: the Boehm-collector build of the runtime counts
    // its finalizer thread as ending when the thread detaches, but never hears that it ended, so its
    // clean-up waits two seconds for that thread on every shutdown ("Waiting on threads to park on
    // joinable thread list timed out."). The engine runs no managed code after this point, and what the
    // clean-up would free the system takes back when the process ends.

    TOLVA_DELETE(gPlatformAssemblyFolders, kMemMono);
    gPlatformAssemblyFolders = nullptr;
    TOLVA_FREE(kMemMono, gMonoDomainRoot);
    gMonoDomainRoot = nullptr;
}

const std::vector<TolvaStr>& GetPlatformAssemblyFolders()
{
    static const std::vector<TolvaStr> kNone;
    return gPlatformAssemblyFolders != nullptr ? *gPlatformAssemblyFolders : kNone;
}
