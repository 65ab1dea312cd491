#include "PlatformDependent/WinPlayer/PlayerMain.h"

#include "External/Win32/Modules.h"
#include "External/Win32/SDLEvents.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/ProcessorFeatures.h"
#include "PlatformDependent/Win/SingleAppInstance.h"
#include "PlatformDependent/Win/StackTraceText.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/BatchModeWindow.h"
#include "PlatformDependent/WinPlayer/CloseRequestSignals.h"
#include "PlatformDependent/WinPlayer/PlayerCrashHandler.h"
#include "PlatformDependent/WinPlayer/PlayerDataFolder.h"
#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/EventQueue/EventQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLogSetup.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Plugins/NativePlugins.h"
#include "Runtime/Profiler/Statistics/ProfilerProviders.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/PlayerDataArchive.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <SDL2/SDL.h>

#include <clocale>
#include <locale>

namespace
{
const WCHAR kPlayerWindowClassName[] = u"TolvaWndClass";
const UINT kPlayerWindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
const int kInitialWindowWidth = 320;
const int kInitialWindowHeight = 240;

bool gRuntimeInitialized = false;
SingleAppInstance* gSingleAppInstance = nullptr;

// The guard named after the last 30 characters of the executable's path, every character that
// is not an ASCII letter or digit replaced by "-".
SingleAppInstance& GetSingleAppInstance()
{
    if (gSingleAppInstance == nullptr)
    {
        TolvaStr name = GetOrCreateVirtualFileSystem().GetApplicationPath();
        if (name.size() > 30)
            name = name.substr(name.size() - 30);
        for (char& c : name)
        {
            const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (!alphanumeric)
                c = '-';
        }
        gSingleAppInstance = new SingleAppInstance(name.c_str());
        SetPlayerSingleInstanceGuard(gSingleAppInstance);
    }
    return *gSingleAppInstance;
}

void DeleteSingleAppInstance()
{
    SetPlayerSingleInstanceGuard(nullptr);
    delete gSingleAppInstance;
    gSingleAppInstance = nullptr;
}

// The locale with the "C" locale's number formatting, installed for the player's life.
class NumericLocaleScope
{
public:
    NumericLocaleScope() : m_Saved(std::locale())
    {
        std::locale::global(std::locale(m_Saved, std::locale::classic(), std::locale::numeric));
        std::setlocale(LC_NUMERIC, "C");
    }
    ~NumericLocaleScope() { std::locale::global(m_Saved); }

private:
    std::locale m_Saved;
};

void ReportMonoLoaderError(const char* text)
{
    winutils::AppendErrorText("%s", text);
}

TolvaStr GetProductName()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->GetProductName() : TolvaStr();
}

void CreateMainWindow()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !StartSDLMessagePump(0))
    {
        winutils::AppendErrorText("No display to open a window on (%s); run with -batchmode to play without one.",
                                  SDL_GetError());
        winutils::ShowErrorTextAndExit("Failed to create window");
    }
    const PlayerSettings* settings = GetPlayerSettings();
    DWORD style = settings != nullptr && settings->GetResizableWindow()
                      ? WS_OVERLAPPEDWINDOW
                      : (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX));
    DWORD exStyle = 0;
    // The parent would be another program's window, which this window layer cannot reach.
    if (HasARGV("parentHWND"))
        ErrorString("-parentHWND is not supported here: the window is made without a parent");
    if (HasARGV("durivivid"))
    {
        style &= ~WS_VISIBLE;
        exStyle = WS_EX_NOACTIVATE;
    }
    gMainWindow = CreateWindowExW(exStyle, kPlayerWindowClassName, u"", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  kInitialWindowWidth, kInitialWindowHeight, nullptr, nullptr,
                                  winutils::GetInstanceHandle(), nullptr);
    if (gMainWindow == nullptr)
        winutils::ShowErrorTextAndExit("Failed to create window");
    SetWindowTextW(gMainWindow, winutils::Utf8ToWide(GetProductName().c_str()).c_str());
}

void StopMainWindowDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    StopSDLMessagePump();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// An empty scene is active before the first one loads; a headset with a start-up scene of its own
// shows that first.
void StartFirstScene()
{
    GetRuntimeSceneManager().PrepareNewBootstrapScene();
    IVRDevice* headset = GetIVRDevice();
    if (headset != nullptr && headset->ShowsOwnStartupScene())
        headset->ShowStartupScene();
    else
        LoadFirstScene(TolvaStr());
}

// After the message loop: the engine, the scripting runtime, the display, the log.
void Shutdown()
{
    PlayerFinalCleanup();
    UnloadMonoLibrary();
    StopMainWindowDisplay();
    RemovePlayerCrashHandler();
    CloseLogFile();
    DeleteSingleAppInstance();
}
}

const char* GetPlayerVersionLine()
{
    return "Tolva Player " TOLVA_ENGINE_VERSION;
}

void PlayerInitializeRuntime()
{
    if (gRuntimeInitialized)
        return;
    gRuntimeInitialized = true;
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    InitializeMemory();
    CreateGlobalEventQueue(kMemDefault);
    CreateVirtualFileSystem();
    ExecuteInitializations();
    InstallProfilerProviders();
}

void PlayerCleanupRuntime()
{
    if (!gRuntimeInitialized)
        return;
    gRuntimeInitialized = false;
    RemoveProfilerProviders();
    ExecuteCleanups();
    UnmountPlayerDataArchive();
    DestroyVirtualFileSystem();
    DestroyGlobalEventQueue();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().FrameMaintenance(true);
    CleanupMemory();
}

bool ParsePlayerCommandLine()
{
    if (HasARGV("dbgbreak"))
        winutils::DebugBreakIfRequested(1);
    gBatchMode = IsBatchmode();
    winutils::SetDialogsSuppressed(HasARGV("silent-crashes") || HasARGV("no-dialogs"));
    if (HasARGV("single-instance") && GetSingleAppInstance().FindOtherInstance())
        return false;
    return true;
}

int PlayerWinMain(int argc, const char* const* argv, int showCommand)
{
    NumericLocaleScope locale;
    winutils::MakeProcessDPIAware();
    BlockCloseRequestSignals();
    PlayerInitializeRuntime();
    winutils::SetInstanceHandle(GetModuleHandleA(nullptr));

    if (!gProcessorFeatures.sse2)
    {
        winutils::AppendErrorText("This product requires a SSE2 capable CPU to run.");
        winutils::ShowErrorTextAndExit("SSE2 required");
    }

    SetupArgv(argc, argv);
    if (!ParsePlayerCommandLine())
    {
        DeleteSingleAppInstance();
        PlayerCleanupRuntime();
        return 0;
    }

    const TolvaStr dataFolder = GetDataFolder();
    const TolvaStr logPath = SetupPlayerLog(dataFolder);
    printf_console("%s\n", GetPlayerVersionLine());
    InstallPlayerCrashHandler(logPath);
    InstallNativeStacktraceProvider();
    if (dataFolder.empty())
    {
        const TolvaStr name = StripPathNameExtension(GetPathNameLastComponent(GetOrCreateVirtualFileSystem().GetApplicationPath()));
        winutils::AppendErrorText("There should be '%s_Data'\r\nfolder next to the executable", name.c_str());
        winutils::ShowErrorTextAndExit("Data folder not found");
    }
    // Plug-in names, from scripts' native imports and the build settings, resolve in this data
    // folder's plug-in folder from here on.
    SetNativePluginDataFolder(dataFolder);

    SetMonoLoaderReportFunction(&ReportMonoLoaderError);
    if (!LoadMonoLibraryFromDataFolder(dataFolder, logPath.empty() ? nullptr : logPath.c_str()))
        winutils::ShowErrorTextAndExit("Failed to load mono");
    SetMonoLoaderReportFunction(nullptr);

    if (!PlayerInitEngineNoGraphics(dataFolder, dataFolder))
        winutils::ShowErrorTextAndExit("Failed to initialize player");

    const PlayerSettings* settings = GetPlayerSettings();
    if (settings != nullptr && settings->GetForceSingleInstance() && GetSingleAppInstance().FindOtherInstance())
    {
        winutils::ShowErrorText("Player is already running");
        GetSingleAppInstance().ActivateOtherInstance();
        DeleteSingleAppInstance();
        PlayerCleanupRuntime();
        return 1;
    }

    winutils::RegisterWindowClass(kPlayerWindowClassName, &PlayerMainWndProc, kPlayerWindowClassStyle);

    BatchModeWindow* batchModeWindow = nullptr;
    if (gBatchMode)
    {
        SetGfxDeviceRendererChoice(kGfxRendererNull);
        batchModeWindow = CreateBatchModeWindow(GetProductName().c_str());
        if (batchModeWindow == nullptr)
            winutils::ShowErrorTextAndExit("Failed to create batch mode window.");
    }
    else
        CreateMainWindow();

    if (!PlayerInitEngineGraphics(0))
        winutils::ShowErrorTextAndExit("Failed to initialize player");

    gSplashShowing = false;
    StartFirstScene();
    gPlayerRunning = true;

    StartCloseRequestWatcher(gBatchMode ? batchModeWindow->window : gMainWindow);
    if (!gBatchMode)
        ShowWindow(gMainWindow, showCommand);
    PlayerMainLoop();
    StopCloseRequestWatcher();
    DestroyBatchModeWindow(batchModeWindow);

    Shutdown();
    PlayerCleanupRuntime();
    return 0;
}
