/*
 * Keeps the shell's flags as plain globals without locking and carries out the pause changes.
 * SetPlayerPause first passes its refusals, which touch nothing, then updates audio, time and
 * input, stores the new state and lastly tells the callbacks and the headset. SetRunInBackground
 * resumes through the same steps on its own, without going through SetPlayerPause.
 */
#include "Runtime/Misc/PlayerState.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/BaseClasses/AllGameObjectsMessage.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"

bool gBatchMode = false;
bool gPlayerRunning = false;
bool gQuitRequested = false;
bool gCleanedUp = false;
bool gSplashShowing = false;
bool gWindowActive = true;
PlayerPause gPlayerPause = kPlayerRunning;
HWND gMainWindow = nullptr;

namespace
{
bool gShouldQuit = false;
InputResetFunction gInputReset = nullptr;

void TellHeadsetPaused(bool paused)
{
    if (IVRDevice* device = GetIVRDevice())
        device->SetPaused(paused);
}

// The next frame advances by a nominal frame.
void MarkTimePaused()
{
    if (TimeManager* time = GetTimeManager())
        time->SetPause(true);
}
}

// The input manager holds the request once it exists; before that the shell's own flag does.
bool GetShouldQuit()
{
    const InputManager* input = GetInputManager();
    return input != nullptr ? input->GetShouldQuit() : gShouldQuit;
}

void SetShouldQuit(bool quit)
{
    if (InputManager* input = GetInputManager())
        input->SetShouldQuit(quit);
    else
        gShouldQuit = quit;
}

PlayerPause GetPlayerPause()
{
    return gPlayerPause == kPlayerRunning ? kPlayerRunning : GetVRPlayerPauseState(gPlayerPause);
}

PlayerPause SetPlayerPause(PlayerPause state, bool notify)
{
    if (state == gPlayerPause || (state == kPlayerPausing && gPlayerPause == kPlayerPaused))
        return gPlayerPause;
    if (GetBuildSettings() == nullptr)
        return kPlayerRunning;
    // The mapping is asked before anything is touched, so a differing answer leaves audio, time,
    // input and gPlayerPause as they were.
    const PlayerPause headsetState = GetVRPlayerPauseState(state);
    if (headsetState != state)
        return headsetState;

    UpdateAudioPause(state);
    MarkTimePaused();
    ScreenManager* screen = GetScreenManagerPtr();
    if (state == kPlayerPaused && screen != nullptr)
    {
        screen->SetCursorInsideView(false);
        screen->SetAllowCursorLock(false);
    }
    else if (state == kPlayerRunning)
        ResetAllInput();
    // Stored before the callbacks run, so a callback that reads gPlayerPause finds the new state.
    // The input reset above still runs under the old one.
    gPlayerPause = state;
    // Pausing is a passing state: audio and time already follow it, but callbacks and headset hear
    // nothing until paused arrives.
    if (state == kPlayerPausing)
        return state;
    if (notify)
    {
        GlobalCallbacks::Get().pauseChanged.Invoke(state == kPlayerPaused);
        SendBoolToAllGameObjects(kPlayerPause, state == kPlayerPaused);
    }
    TellHeadsetPaused(state == kPlayerPaused);
    return state;
}

void UpdateAudioPause(PlayerPause state)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return;
    // Pausing counts as paused here. For example, running with a host that reports paused audio
    // still ends in SetPause(true).
    bool paused = state != kPlayerRunning;
    if (!paused)
    {
        IApplication* application = GetIApplication();
        paused = application != nullptr && application->IsAudioPaused();
    }
    audio->SetPause(paused);
}

bool GetRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->GetRunInBackground();
}

void SetRunInBackground(bool value)
{
    IVRDevice* device = GetIVRDevice();
    if (device != nullptr && device->KeepsRunningInBackground())
    {
        WarningString("Cannot set Application.runInBackground. runInBackground is always true while Virtual Reality is enabled.");
        return;
    }
    PlayerSettings* settings = GetPlayerSettings();
    // An unchanged value ends here, so setting true again while paused does not resume the player.
    if (settings == nullptr || settings->GetRunInBackground() == value)
        return;
    settings->SetRunInBackground(value);

    // The value is stored by now even if the resume is held back, as when the headset maps running
    // to another state. A player that is still pausing resumes too, and the callbacks are told
    // without a notify choice.
    if (value && gPlayerPause != kPlayerRunning && GetBuildSettings() != nullptr &&
        GetVRPlayerPauseState(kPlayerRunning) == kPlayerRunning)
    {
        UpdateAudioPause(kPlayerRunning);
        MarkTimePaused();
        ResetAllInput();
        gPlayerPause = kPlayerRunning;
        GlobalCallbacks::Get().pauseChanged.Invoke(false);
        SendBoolToAllGameObjects(kPlayerPause, false);
        TellHeadsetPaused(false);
    }
}

void SetInputResetFunction(InputResetFunction reset)
{
    gInputReset = reset;
}

InputResetFunction GetInputResetFunction()
{
    return gInputReset;
}

void ResetAllInput()
{
    // The installed function replaces the input manager's reset instead of adding to it, and its
    // result is ignored.
    if (gInputReset != nullptr)
        gInputReset();
    else if (InputManager* input = GetInputManager())
        input->ResetInputAxes();
}

void ResetPlayerState()
{
    gBatchMode = false;
    gPlayerRunning = false;
    gQuitRequested = false;
    gCleanedUp = false;
    gSplashShowing = false;
    gWindowActive = true;
    gPlayerPause = kPlayerRunning;
    gMainWindow = nullptr;
    // Clears the shell's own flag; a request held by an input manager stays there, and an
    // installed input reset function stays installed.
    gShouldQuit = false;
}
