#include "PlatformDependent/WinPlayer/PlayerMain.h"

#include "External/Win32/CursorClip.h"
#include "External/Win32/Modules.h"
#include "External/Win32/SDLEvents.h"
#include "External/Win32/Window.h"
#include "PlatformDependent/Win/DUriviv/DUrivivBridge.h"
#include "Runtime/AI/AIModule.h"
#include "Runtime/Animation/AnimationModuleRegistration.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/ClusterInput/ClusterInputModule.h"
#include "Runtime/ClusterRenderer/ClusterRendererModule.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Networking/QNETModule.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticlesLegacy/ParticlesLegacyModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/UI/UIModule.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/WebRequest/WebRequestModule.h"
#include "Runtime/CloudWebServices/CloudWebServicesModule.h"
#include "Runtime/TerrainPhysics/TerrainModule.h"
#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "PlatformDependent/Win/Input/InputLayer.h"
#include "PlatformDependent/Win/Input/Texture2DCursor.h"
#include "PlatformDependent/Win/ProcessorFeatures.h"
#include "PlatformDependent/Win/SingleAppInstance.h"
#include "PlatformDependent/Win/StackTraceText.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "PlatformDependent/WinPlayer/BatchModeWindow.h"
#include "PlatformDependent/WinPlayer/CloseRequestSignals.h"
#include "PlatformDependent/WinPlayer/DisplayActivation.h"
#include "PlatformDependent/WinPlayer/FirstScene.h"
#include "PlatformDependent/WinPlayer/InternalCallCheck.h"
#include "PlatformDependent/WinPlayer/MainWindowStyle.h"
#include "PlatformDependent/WinPlayer/PlayerCrashHandler.h"
#include "PlatformDependent/WinPlayer/PlayerDataFolder.h"
#include "PlatformDependent/WinPlayer/PlayerEditorConnection.h"
#include "PlatformDependent/WinPlayer/PlayerInput.h"
#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"
#include "PlatformDependent/WinPlayer/ScreenPreferences.h"
#include "PlatformDependent/WinPlayer/ScreenSelector.h"
#include "PlatformDependent/WinPlayer/SecondaryDisplays.h"
#include "PlatformDependent/WinPlayer/StartupFailure.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/EventQueue/EventQueue.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/d3d/CreateD3D9GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/CreateD3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/CreateD3D12GfxDevice.h"
#include "Runtime/GfxDevice/opengl/DisplayWindowsGL.h"
#include "Runtime/GfxDevice/opengl/DriverShaderCache.h"
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengl/GLRendererKinds.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"
#include "Runtime/Graphics/Images/Image.h"
#include "Runtime/Graphics/Compression/TextureDecompression.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogFile.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLogSetup.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Mono/LoadMonoLibrary.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/ScriptObjectJSON.h"
#include "Runtime/Plugins/NativePlugins.h"
#include "Runtime/Profiler/Statistics/ProfilerProviders.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/PlayerDataArchive.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>

namespace
{
const WCHAR kPlayerWindowClassName[] = u"TolvaWndClass";
const UINT kPlayerWindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
const int kInitialWindowWidth = 320;
const int kInitialWindowHeight = 240;

bool gRuntimeInitialized = false;
SingleAppInstance* gSingleAppInstance = nullptr;

// A script's native import of a plug-in the game ships loads it through the plug-in table, so the
// plug-in gets its entry points called as a preloaded one does.
TolvaStr FindGamePluginForScripts(const TolvaStr& name)
{
    const TolvaStr path = FindAndLoadNativePlugin(name);
    return path == name ? TolvaStr() : path;
}

// The screen values the command line asks for; -1 where none was given.
struct StartupScreenRequest
{
    int width = -1;         // "-screen-width", taken from 300
    int height = -1;        // "-screen-height", taken from 200
    int quality = -1;       // "-screen-quality", taken from 0
    int fullscreen = -1;    // "-screen-fullscreen", taken whenever a value follows
    int adapter = 0;        // "-adapter": the default monitor preference
};
StartupScreenRequest gStartupScreen;
PlayerScreenPreferences gScreenPreferences;

ScreenManager* MakeScreenManager()
{
    return new ScreenManagerWin(gScreenPreferences, nullptr);
}

// The legacy GL device decodes compressed textures the driver cannot take through the image code.
bool DecompressForGL(int format, int width, int height, const uint8_t* source, int destinationWidth, int destinationHeight,
                     uint8_t* destination)
{
    return DecompressTexture(static_cast<TextureFormat>(format), width, height, 0, source, destinationWidth, destinationHeight,
                             destination);
}

// The GL device's view of an image it reads pixels back into.
bool ViewImageForGL(ImageReference& image, GLImageView& view)
{
    view = {image.GetFormat(), image.GetWidth(), image.GetHeight(), image.GetRowBytes(), image.GetImageData()};
    return image.HasPixels();
}

// A switch's value read as an optional sign and leading decimal digits (anything else is 0).
int ReadNumberSwitch(const char* name)
{
    return static_cast<int>(std::strtol(GetFirstValueForARGV(name).c_str(), nullptr, 10));
}

void ReadStartupScreenRequest()
{
    gStartupScreen = StartupScreenRequest();
    if (!GetFirstValueForARGV("screen-fullscreen").empty())
        gStartupScreen.fullscreen = ReadNumberSwitch("screen-fullscreen");
    const int width = ReadNumberSwitch("screen-width");
    if (width >= 300)
        gStartupScreen.width = width;
    const int height = ReadNumberSwitch("screen-height");
    if (height >= 200)
        gStartupScreen.height = height;
    // Any level a number names, the lowest (0) too; a value that is no number asks for none.
    const TolvaStr quality = GetFirstValueForARGV("screen-quality");
    if (!quality.empty() && std::isdigit(static_cast<unsigned char>(quality[quality[0] == '+' ? 1 : 0])))
        gStartupScreen.quality = ReadNumberSwitch("screen-quality");
    gStartupScreen.adapter = ReadNumberSwitch("adapter");
}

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

// The locale with the "C" locale's number formatting, installed for the runtime's life. The
// combined locale lives in engine memory, so the previous one is back before that memory goes.
std::locale* gSavedLocale = nullptr;

void InstallNumericLocale()
{
    gSavedLocale = new std::locale();
    std::locale::global(std::locale(*gSavedLocale, std::locale::classic(), std::locale::numeric));
    std::setlocale(LC_NUMERIC, "C");
}

void RestoreLocale()
{
    if (gSavedLocale == nullptr)
        return;
    std::locale::global(*gSavedLocale);
    delete gSavedLocale;
    gSavedLocale = nullptr;
}

void ReportMonoLoaderError(const char* text)
{
    winutils::AppendErrorText("%s", text);
}

TolvaStr GetProductName()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->GetProductName() : TolvaStr();
}

// The video system the window opens on, named in the log. Without a display SDL falls back to its
// offscreen driver: the game then runs and renders without being shown, and the log says so.
bool StartVideo(bool& offscreen)
{
    // The GL driver sets its disk cache up with the display its first context opens.
    if (MayCreateGLGfxDevice())
        DisableDriverShaderCacheWithoutRoom();
    // A GL device makes its contexts on the main window: SDL allows that only on a GL window.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !StartSDLMessagePump(MayCreateGLGfxDevice() ? SDL_WINDOW_OPENGL : 0))
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    printf_console("Video driver: %s%s\n", driver != nullptr ? driver : "none",
                   offscreen ? " (no display: the game is drawn offscreen and not shown)" : "");
    return true;
}

void CreateMainWindow()
{
    bool offscreen = false;
    if (!StartVideo(offscreen))
    {
        winutils::AppendErrorText("No display to open a window on (%s); run with -batchmode to play without one.",
                                  SDL_GetError());
        FailStartup("Failed to create window");
    }
    // The monitors are SDL's displays, which it lists only once its video runs: the display
    // table is made again from them before the window is.
    EnumerateDisplays();
    // The window is made in the pixel format of the contexts a GL device will make on it. Its
    // sample count is fixed here, before the device and its memory budget exist: the window has
    // none, and an anti-aliased frame is drawn into the screen's multisampled back buffer.
    if (MayCreateGLGfxDevice())
        SetupPixelFormat(0);
    PlayerSettings* settings = GetPlayerSettings();
    const MainWindowCreation creation = ChooseMainWindowCreation(settings != nullptr && settings->GetResizableWindow());
    if (creation.fillsParent)
    {
        // The window fills its parent, windowed, and no launcher asks for another size.
        gScreenPreferences.SetInt(kPrefResolutionWidth, creation.width);
        gScreenPreferences.SetInt(kPrefResolutionHeight, creation.height);
        gScreenPreferences.SetInt(kPrefFullscreen, 0);
        if (settings != nullptr)
            settings->displayResolutionDialog = 0;
    }
    // An offscreen window keeps the drawing surface it is made with: its client area is made as
    // large as the desktop, so that every resolution the screen takes is drawn whole, from its
    // bottom-left corner.
    int width = kInitialWindowWidth, height = kInitialWindowHeight;
    SDL_DisplayMode desktop;
    if (offscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
    {
        RECT frame = {0, 0, desktop.w, desktop.h};
        AdjustWindowRectEx(&frame, creation.style, FALSE, creation.exStyle);
        width = frame.right - frame.left;
        height = frame.bottom - frame.top;
    }
    gMainWindow = CreateWindowExW(creation.exStyle, kPlayerWindowClassName, u"", creation.style, CW_USEDEFAULT, CW_USEDEFAULT, width,
                                  height, creation.parent, nullptr, winutils::GetInstanceHandle(), nullptr);
    if (gMainWindow == nullptr)
        FailStartup("Failed to create window");
    if (!GetScreenManagerWinPtr()->AttachWindow(gMainWindow))
        FailStartup("Failed to initialize OpenGL");
    SetWindowTextW(gMainWindow, winutils::Utf8ToWide(GetProductName().c_str()).c_str());
}

void StopMainWindowDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    StopSDLMessagePump();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Moves the main window, keeping its size, to the monitor the preferences select (the "-adapter"
// value by default).
void MoveMainWindowToSelectedMonitor()
{
    const int monitor = gScreenPreferences.GetInt(kPrefSelectMonitor, gStartupScreen.adapter);
    if (const DisplayInfo* display = GetDisplayInfo(monitor))
        SetWindowPos(gMainWindow, nullptr, display->left, display->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The command line's screen values become the preferences start-up reads.
void StoreStartupScreenRequest()
{
    if (gStartupScreen.width > 0)
        gScreenPreferences.SetInt(kPrefResolutionWidth, gStartupScreen.width);
    if (gStartupScreen.height > 0)
        gScreenPreferences.SetInt(kPrefResolutionHeight, gStartupScreen.height);
    if (gStartupScreen.quality >= 0)
        gScreenPreferences.SetInt(kPrefGraphicsQuality, gStartupScreen.quality);
    if (gStartupScreen.fullscreen >= 0)
        gScreenPreferences.SetInt(kPrefFullscreen, gStartupScreen.fullscreen);
}

// A screen preference, the command line's value first: it was just stored, but the store is not
// open before the player settings name it.
int ReadScreenPreference(const char* key, int requested, int defaultValue)
{
    return requested >= 0 ? requested : gScreenPreferences.GetInt(key, defaultValue);
}

// The first resolution: the stored one (the settings' defaults before one is stored), or the
// desktop's when a full screen without stored size asks for the native resolution.
bool ApplyStartupResolution()
{
    ScreenManagerWin& screen = *GetScreenManagerWinPtr();
    const PlayerScreenDefaults defaults = GetPlayerScreenDefaults();
    int width = ReadScreenPreference(kPrefResolutionWidth, gStartupScreen.width, defaults.width);
    int height = ReadScreenPreference(kPrefResolutionHeight, gStartupScreen.height, defaults.height);
    const bool fullscreen = ReadScreenPreference(kPrefFullscreen, gStartupScreen.fullscreen, defaults.fullscreen ? 1 : 0) != 0;
    const bool sizeStored = (gStartupScreen.width > 0 || gScreenPreferences.HasKey(kPrefResolutionWidth))
                         && (gStartupScreen.height > 0 || gScreenPreferences.HasKey(kPrefResolutionHeight));
    if (fullscreen && !sizeStored && defaults.nativeResolution)
    {
        screen.RefreshDisplayModes();
        const Resolution desktop = screen.GetCurrentResolution();
        if (desktop.width > 0 && desktop.height > 0)
        {
            width = desktop.width;
            height = desktop.height;
        }
    }
    return screen.SwitchResolution(width, height, fullscreen, 0);
}

// The screen before the first scene: the launcher, the monitor, the first resolution. False
// when the person chose "Quit" in the launcher.
bool StartScreen()
{
    const PlayerScreenDefaults settings = GetPlayerScreenDefaults();
    QualitySettings* quality = GetQualitySettingsPtr();
    const ScreenSelectorDefaults defaults = { settings.width, settings.height, settings.fullscreen,
                                              quality != nullptr ? quality->GetCurrentIndex() : 0, GetPrimaryDisplayIndex() };
    if (!ShowScreenSelector(settings.displayResolutionDialog, gScreenPreferences, defaults))
        return false;
    MoveMainWindowToSelectedMonitor();
    StoreStartupScreenRequest();
    // The level the launcher or the command line just stored is the one this run draws with.
    if (quality != nullptr)
        quality->ApplyPreferredLevel();
    NotifyDisplaysChanged();
    if (!ApplyStartupResolution())
        FailStartup("Failed to switch resolution");
    // From here on a failed switch restores the previous mode instead of ending the game.
    GetScreenManagerWinPtr()->SetSwitchFailureIsFatal(false);
    StartPlayerInput(gMainWindow);
    return true;
}

// After the message loop: the engine, the scripting runtime, the display, the log.
void Shutdown()
{
    ClipCursor(nullptr);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetShowCursor(true);
    PlayerFinalCleanup();
    StopPlayerEditorConnection();
    StopPlayerInput();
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
    InstallNumericLocale();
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
    RestoreLocale();
    GetMemoryManager().FrameMaintenance(true);
    GetMemoryManager().FrameMaintenance(true);
    CleanupMemory();
}

// The Direct3D 9 device is made on the player window, at its client size.
GfxDevice* CreateD3D9GfxDeviceOnPlayerWindow(bool forceReferenceRasterizer)
{
    HWND window = GetScreenManagerWinPtr()->GetWindow();
    RECT client = {};
    if (window != nullptr)
        GetClientRect(window, &client);
    return CreateD3D9GfxDeviceImpl(forceReferenceRasterizer, window, client.right - client.left, client.bottom - client.top);
}

bool ParsePlayerCommandLine()
{
    if (HasARGV("dbgbreak"))
        winutils::DebugBreakIfRequested(1);
    gBatchMode = IsBatchmode();
    ParseGfxDeviceCommandLine();
    SetUnifiedGLGfxDeviceCreator(CreateGfxDeviceGLES);
    SetLegacyGLGfxDeviceCreator(CreateGLGfxDevice);
    SetD3D9GfxDeviceCreator(CreateD3D9GfxDeviceOnPlayerWindow);
    SetD3D11GfxDeviceCreator(CreateD3D11GfxDeviceImpl);
    SetD3D12GfxDeviceCreator(CreateD3D12GfxDeviceImpl);
    SetGLDisplayWindowOperations(&GetSecondaryDisplayOperations());
    SetTextureDecompressorGL(DecompressForGL);
    SetImageViewAccessGLES(ViewImageForGL);
    ReadStartupScreenRequest();
    winutils::SetDialogsSuppressed(HasARGV("silent-crashes") || HasARGV("no-dialogs"));
    if (HasARGV("single-instance") && GetSingleAppInstance().FindOtherInstance())
        return false;
    return true;
}

// Every module the player is built with, handed to the module manager before the first class
// registration loads them.
void ProvidePlayerModules()
{
    ModuleManager& modules = ModuleManager::Get();
    modules.ProvideModule("DUriviv", RegisterModule_DUriviv);
    modules.ProvideModule("AI", RegisterModule_AI);
    modules.ProvideModule("Animation", RegisterModule_Animation);
    modules.ProvideModule("Audio", RegisterModule_Audio);
    modules.ProvideModule("Physics", RegisterModule_Physics);
    modules.ProvideModule("ParticleSystem", RegisterModule_ParticleSystem);
    modules.ProvideModule("ParticlesLegacy", RegisterModule_ParticlesLegacy);
    modules.ProvideModule("Physics2D", RegisterModule_Physics2D);
    modules.ProvideModule("Terrain", RegisterModule_Terrain);
    modules.ProvideModule("TerrainPhysics", RegisterModule_TerrainPhysics);
    modules.ProvideModule("TextRendering", RegisterModule_TextRendering);
    modules.ProvideModule("UI", RegisterModule_UI);
    modules.ProvideModule("IMGUI", RegisterModule_IMGUI);
    modules.ProvideModule("TolvaWebRequest", RegisterModule_TolvaWebRequest);
    modules.ProvideModule("CloudWebServices", RegisterModule_CloudWebServices);
    modules.ProvideModule("TolvaAds", RegisterModule_TolvaAds);
    modules.ProvideModule("TolvaAnalytics", RegisterModule_TolvaAnalytics);
    modules.ProvideModule("TolvaConnect", RegisterModule_TolvaConnect);
    modules.ProvideModule("VR", RegisterModule_VR);
    modules.ProvideModule("QNET", RegisterModule_QNET);
    modules.ProvideModule("ClusterInput", RegisterModule_ClusterInput);
    modules.ProvideModule("ClusterRenderer", RegisterModule_ClusterRenderer);
    modules.ProvideModule("JSONSerialize", RegisterModule_JSONSerialize);
}

int PlayerWinMain(int argc, const char* const* argv, int showCommand)
{
    winutils::MakeProcessDPIAware();
    BlockCloseRequestSignals();
    PlayerInitializeRuntime();
    winutils::SetInstanceHandle(GetModuleHandleA(nullptr));

    if (!gProcessorFeatures.sse2)
    {
        winutils::AppendErrorText("This product requires a SSE2 capable CPU to run.");
        FailStartup("SSE2 required");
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
    const TolvaStr namedFolder = GetFirstValueForARGV("datafolder");
    if (!namedFolder.empty() && namedFolder != dataFolder)
        printf_console("The folder '%s' named by -datafolder holds no player data; using '%s'.\n", namedFolder.c_str(),
                       dataFolder.empty() ? "none" : dataFolder.c_str());
    InstallPlayerCrashHandler(logPath);
    InstallNativeStacktraceProvider();
    if (dataFolder.empty())
    {
        const TolvaStr name = StripPathNameExtension(GetPathNameLastComponent(GetOrCreateVirtualFileSystem().GetApplicationPath()));
        winutils::AppendErrorText("There should be '%s_Data'\r\nfolder next to the executable", name.c_str());
        FailStartup("Data folder not found");
    }
    // Plug-in names, from scripts' native imports and the build settings, resolve in this data
    // folder's plug-in folder from here on.
    SetNativePluginDataFolder(dataFolder);
    SetNativePluginFileFinder(&FindGamePluginForScripts);

    SetScreenManagerFactory(&MakeScreenManager);
    SetCursorTextureResolver(&ResolveTexture2DCursor);
    SetCursorInsideWindowTracker(&UpdateCursorInsideWindow);
    SetInputResetFunction(&ResetInput);

    SetMonoLoaderReportFunction(&ReportMonoLoaderError);
    PrepareScriptDebugging(dataFolder);
    if (!LoadMonoLibraryFromDataFolder(dataFolder, logPath.empty() ? nullptr : logPath.c_str()))
        FailStartup("Failed to load mono");
    SetMonoLoaderReportFunction(nullptr);

    if (!ModuleManager::Get().IsLoaded())
        ProvidePlayerModules();
    if (!PlayerInitEngineNoGraphics(dataFolder, dataFolder))
        FailStartup("Failed to initialize player");
    StartPlayerEditorConnection(dataFolder);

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
            FailStartup("Failed to create batch mode window.");
        if (!GetScreenManagerWinPtr()->AttachWindow(batchModeWindow->window))
            FailStartup("Failed to set screen manager window.");
    }
    else
        CreateMainWindow();

    if (!PlayerInitEngineGraphics(0))
        FailStartup("Failed to initialize player");
    CheckInternalCallsOrFail();

    if (gBatchMode || StartScreen())
    {
        StartSplashOrFirstScene(!gBatchMode && settings != nullptr && settings->m_ShowTolvaSplashScreen);
        if (!gBatchMode)
            GetScreenManager().SetAllowCursorLock(true);
        gPlayerRunning = true;

        StartCloseRequestWatcher(gBatchMode ? batchModeWindow->window : gMainWindow);
        if (!gBatchMode)
            ShowWindow(gMainWindow, MainWindowShowCommand(showCommand));
        PlayerMainLoop();
        StopCloseRequestWatcher();
    }
    DestroyBatchModeWindow(batchModeWindow);

    Shutdown();
    PlayerCleanupRuntime();
    return DidFirstSceneFail() ? 1 : 0;
}
