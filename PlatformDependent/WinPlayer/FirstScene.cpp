#include "PlatformDependent/WinPlayer/FirstScene.h"

#include "PlatformDependent/WinPlayer/PlayerMessageLoop.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Misc/SplashScreen.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/TolvaString.h"

void StartFirstScene()
{
    GetRuntimeSceneManager().PrepareNewBootstrapScene();
    IVRDevice* headset = GetIVRDevice();
    if (headset != nullptr && headset->ShowsOwnStartupScene())
        headset->ShowStartupScene();
    else
        LoadFirstScene(TolvaStr());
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
    }
    return true;
}
