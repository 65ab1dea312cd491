#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// A stored reference to a texture ("PPtr<Texture2D>"), kept as its instance ID: the texture
// classes sit above the settings.
struct TextureReference
{
    int instanceID = 0;

    static const char* GetTypeString()  { return "PPtr<Texture2D>"; }
    static bool MightContainPPtr()      { return true; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(instanceID); }
};

// The aspect ratios the desktop resolution list keeps. "Others" is any ratio not listed.
struct AspectRatios
{
    enum { kOthers, k4by3, k5by4, k16by10, k16by9, kCount };
    bool enabled[kCount] = {true, true, true, true, true};

    static const char* GetTypeString()      { return "AspectRatios"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);  // "4:3", "5:4", "16:10", "16:9", then "Others"
};

// The values of a new record that start-up reads while no settings are loaded, so that both read
// one set of defaults.
struct PlayerScreenDefaults
{
    int  width = 1024;
    int  height = 768;
    bool fullscreen = true;
    bool nativeResolution = true;
    int  displayResolutionDialog = 1;   // 0 never, 1 always, 2 with a modifier key or the switch
};

// The settings the game's author chose for the player: names, default resolution and window
// behaviour, the launcher policy, colour space and rendering path, cursor, stereo and VR switches,
// bundle identity and the online project. One record for every platform: the settings of other
// platforms are carried, never read. A global game manager in context slot 0; main thread only.
class PlayerSettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager, 129, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    enum { kRenderingPathCount = 4 };

    PlayerSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;              // the defaults of a new object, also before a safe read
    void CheckConsistency() override;   // rendering path to 0..3, colour space to 0..1
    void AwakeFromLoad(AwakeFromLoadMode mode) override;   // hands the log "usePlayerLog"
    // Leaving context slot 0 gives the log its file back: without settings the log is kept.
    void MainThreadCleanup() override;

    // Registers the old field names ("defaultWebScreenWidth", "iPhoneBundleIdentifier", ...).
    static void InitializeClass();

    // Whether a resolution's aspect ratio is enabled: the first listed ratio within 0.05 that is
    // enabled accepts; a matched ratio that is off refuses; an unlisted ratio takes "Others".
    bool DoesSupportAspectRatio(int width, int height) const;
    // "m_ActiveColorSpace" when the device reads and writes sRGB, else 0 (gamma).
    int  GetValidatedColorSpace(bool deviceHasSRGBReadWrite) const;
    int  GetDesiredColorSpace() const                   { return m_ActiveColorSpace; }

    // What the shell reads by name.
    bool            GetUsePlayerLog() const             { return usePlayerLog; }
    const TolvaStr& GetCompanyName() const              { return companyName; }
    const TolvaStr& GetProductName() const              { return productName; }
    bool            GetRunInBackground() const          { return runInBackground; }
    void            SetRunInBackground(bool run)        { runInBackground = run; }
    bool            GetVisibleInBackground() const      { return visibleInBackground; }
    bool            GetResizableWindow() const          { return resizableWindow; }
    bool            GetForceSingleInstance() const      { return forceSingleInstance; }
    bool            GetAllowFullscreenSwitch() const    { return allowFullscreenSwitch; }
    PlayerScreenDefaults GetScreenDefaults() const;

    // Serialized version 8.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The stored fields, in transfer order.
    bool AndroidProfiler;
    int defaultScreenOrientation;
    int targetDevice;
    bool useOnDemandResources;
    int accelerometerFrequency;
    TolvaStr companyName;
    TolvaStr productName;
    TextureReference defaultCursor;
    Vector2f cursorHotspot;
    bool m_ShowTolvaSplashScreen;
    TextureReference m_VirtualRealitySplashScreen;
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenWidthWeb;
    int defaultScreenHeightWeb;
    int m_RenderingPath;                // 0..3; cameras without their own path use it
    int m_MobileRenderingPath;
    int m_ActiveColorSpace;             // 0 gamma, 1 linear
    bool m_MTRendering;
    bool m_MobileMTRendering;
    bool m_Stereoscopic3D;
    int iosShowActivityIndicatorOnLoading;
    int androidShowActivityIndicatorOnLoading;
    int iosAppInBackgroundBehavior;
    int displayResolutionDialog;        // 0 never, 1 always, 2 with a modifier key or the switch
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool overrideIPodMusic;             // "Override IPod Music"
    bool prepareIOSForRecording;        // "Prepare IOS For Recording"
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool forceSingleInstance;
    bool resizableWindow;
    bool useMacAppStoreValidation;
    bool gpuSkinning;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    int macFullscreenMode;
    int d3d9FullscreenMode;
    int d3d11FullscreenMode;
    uint32_t xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    bool uiUse16BitDepthBuffer;
    bool ignoreAlphaClear;
    int xboxOneResolution;
    TextureReference ps3SplashScreen;
    int videoMemoryForVertexBuffers;
    int psp2PowerMode;
    bool psp2AcquireBGM;
    int wiiUTVResolution;
    int wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    int wiiUControllerCount;
    AspectRatios m_SupportedAspectRatios;
    TolvaStr bundleIdentifier;
    TolvaStr bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    bool metroEnableIndependentInputSource;
    bool metroEnableLowLatencyPresentationAPI;
    bool xboxOneDisableKinectGpuReservation;
    bool virtualRealitySupported;
    TolvaStr cloudProjectId;
    TolvaStr projectName;
    TolvaStr organizationId;
    bool cloudEnabled;

    // Not stored; empty in this player.
    TolvaStr absoluteURL;
    TolvaStr srcValue;

protected:
    ~PlayerSettings() override {}
};

PlayerSettings* GetPlayerSettings();    // the manager in context slot 0; null before it is loaded
// The loaded settings' screen values, or a new record's while none are loaded.
PlayerScreenDefaults GetPlayerScreenDefaults();
