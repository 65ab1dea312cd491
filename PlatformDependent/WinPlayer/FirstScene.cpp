#include "PlatformDependent/WinPlayer/FirstScene.h"

#include "External/Win32/MessageQueue.h"
#include "External/Win32/WindowMessages.h"
#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"
#include "PlatformDependent/WinPlayer/StartupFailure.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/SplashScreen.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Preload/FirstSceneLoad.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <cmath>

namespace
{
bool gFirstSceneFailed = false;
}

void StartFirstScene()
{
    GetRuntimeSceneManager().PrepareNewBootstrapScene();
    IVRDevice* headset = GetIVRDevice();
    if (headset != nullptr && headset->ShowsOwnStartupScene())
    {
        headset->ShowStartupScene();
        if (headset->IsShowingStartupScene())
            return;
    }
    else if (LoadFirstScene())
        return;
    // A game without its first scene has nothing to run: the player closes in order and ends
    // with a failure.
    gFirstSceneFailed = true;
    ReportStartupFailure("The first scene could not be loaded, quitting player.");
    SetShouldQuit(true);
}

bool DidFirstSceneFail()
{
    return gFirstSceneFailed;
}

void NotifyPlayerStarted()
{
    SendBoolToAllGameObjects(kPlayerPause, gPlayerPause == kPlayerPaused);
    const ScreenManager* screen = GetScreenManagerPtr();
    SetPlayerFocus(screen != nullptr ? screen->GetAllowCursorLock() : gWindowActive);
    // A connected editor keeps the game running while it has the focus.
    const PlayerConnection* connection = PlayerConnection::Get();
    if (connection != nullptr && connection->GetPeerCount() > 0)
        SetRunInBackground(true);
}

void StartSplashOrFirstScene(bool showSplash)
{
    // A headset that shows its own splash shows it in place of this one.
    IVRDevice* headset = GetIVRDevice();
    if (headset != nullptr && headset->ReplacesStartupSplash())
        showSplash = false;
    gSplashShowing = showSplash;
    if (showSplash)
    {
        BeginSplashScreen();
        return;
    }
    StartFirstScene();
    NotifyPlayerStarted();
}

bool UpdateSplashScreenPass()
{
    if (!gSplashShowing)
        return false;
    DrawSplashScreen();
    if (IsSplashScreenFinished())
    {
        gSplashShowing = false;
        StartFirstScene();
        NotifyPlayerStarted();
        return true;
    }
    // Until the splash's next frame is due the loop only waits for messages, to the next whole
    // millisecond: a wait that ended just before the frame would find nothing to draw.
    const double wait = GetSplashScreenSecondsToNextFrame();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::ceil(wait * 1000.0)), QS_ALLINPUT);
    return true;
}
