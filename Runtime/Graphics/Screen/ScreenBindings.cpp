// The script side of the screen: the class TolvaEngine.Screen over the player's screen manager.
// Requests only record the wish; the screen manager carries them out later. The size getters run
// on any thread; every other call on the main thread only.

#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <cstring>
#include <vector>

namespace
{
// One byte per flag; the setters compare it with 0, so any nonzero byte counts as true.
typedef uint8_t ManagedBool;

// Screen_get_resolutions copies entries as raw memory, so a field added to the native struct must
// stop the build here instead of shifting every element after the first.
static_assert(sizeof(Resolution) == 12, "the managed Resolution is three 32-bit words");

// Each orientation has its own bit, so the four switches share one mask: 1 | 4 = 5 allows portrait
// and landscape left only.
const int kScreenPortraitBit = 1;
const int kScreenPortraitUpsideDownBit = 2;
const int kScreenLandscapeLeftBit = 4;
const int kScreenLandscapeRightBit = 8;

int Screen_get_width()
{
    return GetScreenManager().GetWidth();
}

int Screen_get_height()
{
    return GetScreenManager().GetHeight();
}

Resolution Screen_get_currentResolution()
{
    // The second argument has the getter's return type; the void functions below pass the name
    // alone.
    SCRIPTINGAPI_THREAD_CHECK("get_currentResolution", Resolution());
    return GetScreenManager().GetCurrentResolution();
}

// Copies the manager's modes into a new managed array. The base manager leaves the list empty, so
// on a platform that does not override GetResolutions the array is made with length 0.
ScriptingArrayPtr Screen_get_resolutions()
{
    SCRIPTINGAPI_THREAD_CHECK("get_resolutions", nullptr);
    std::vector<Resolution> modes;
    GetScreenManager().GetResolutions(modes, 0);
    ScriptingArrayPtr array = scripting_array_new(GetCoreScriptingClasses().resolution, sizeof(Resolution), modes.size());
    // An empty list has no element 0 to point at, so the copy is skipped. Otherwise the integers
    // go over in one block: three modes are 3 * 12 = 36 bytes.
    if (!modes.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(Resolution)), modes.data(), modes.size() * sizeof(Resolution));
    return array;
}

// Records all four values together. The base ApplyRequestedResolution reads -1 as not requested,
// so a width of -1 keeps the current width. The full-screen flag is stored as 0 or 1, so this call
// leaves a request pending whatever the other values are.
void Screen_SetResolution(int width, int height, ManagedBool fullscreen, int preferredRefreshRate)
{
    SCRIPTINGAPI_THREAD_CHECK("SetResolution");
    GetScreenManager().RequestResolution(width, height, fullscreen != 0, preferredRefreshRate);
}

// These two macros supply Screen_get_dpi and Screen_get_fullScreen for the function table below.
// The base manager answers a DPI of 0, so 0 can reach scripts as a value.
STATIC_GETTER(Screen, get_dpi, GetScreenManager(), GetDPI)
STATIC_GETTER(Screen, get_fullScreen, GetScreenManager(), IsFullscreen)

// A request is recorded only when the value differs from what is pending, or, with nothing
// pending, from the current state.
void Screen_set_fullScreen(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_fullScreen");
    ScreenManager& screen = GetScreenManager();
    // Three states: -1 for no request, 0 for windowed, 1 for full screen.
    const int pending = screen.GetRequestedFullscreen();
    // A pending request outranks the current state. With a windowed screen and full screen
    // pending, effective is true, so setting false differs and replaces the request; compared with
    // IsFullscreen alone, it would be dropped and the screen would still go full.
    const bool effective = pending == -1 ? screen.IsFullscreen() : pending == 1;
    if ((value != 0) != effective)
        screen.RequestFullscreen(value != 0);
}

// Tests one bit of the mask: with mask 5, bit 4 gives 1 and bit 2 gives 0. The comparison with 0
// reduces the masked value to 0 or 1 before it becomes a byte.
ManagedBool ScreenAutorotationBit(int bit)
{
    return (GetScreenManager().GetAllowedAutorotation() & bit) != 0;
}

// The autorotation switch of one orientation: its getter and its setter, over the orientation's bit.
#define SCREEN_AUTOROTATION(orientation, bit)                                   \
    ManagedBool Screen_get_autorotateTo##orientation()                          \
    {                                                                           \
        SCRIPTINGAPI_THREAD_CHECK("get_autorotateTo" #orientation, 0);          \
        return ScreenAutorotationBit(bit);                                      \
    }                                                                           \
    void Screen_set_autorotateTo##orientation(ManagedBool value)                \
    {                                                                           \
        SCRIPTINGAPI_THREAD_CHECK("set_autorotateTo" #orientation);             \
        GetScreenManager().SetAllowedAutorotation(bit, value != 0);             \
    }

// Each use defines a getter and a setter whose names the function table spells out, so the first
// argument must match the names there: Portrait gives Screen_get_autorotateToPortrait and
// Screen_set_autorotateToPortrait.
SCREEN_AUTOROTATION(Portrait, kScreenPortraitBit)
SCREEN_AUTOROTATION(PortraitUpsideDown, kScreenPortraitUpsideDownBit)
SCREEN_AUTOROTATION(LandscapeLeft, kScreenLandscapeLeftBit)
SCREEN_AUTOROTATION(LandscapeRight, kScreenLandscapeRightBit)

#undef SCREEN_AUTOROTATION

STATIC_GETTER(Screen, get_orientation, GetScreenManager(), GetScreenOrientation)
STATIC_SETTER(Screen, set_orientation, GetScreenManager(), SetRequestedOrientation)
STATIC_GETTER(Screen, get_sleepTimeout, GetScreenManager(), GetSleepTimeout)
STATIC_SETTER(Screen, set_sleepTimeout, GetScreenManager(), SetSleepTimeout)

const char* const kScreenNames[] = {
    "TolvaEngine.Screen::get_width",
    "TolvaEngine.Screen::get_height",
    "TolvaEngine.Screen::get_currentResolution",
    "TolvaEngine.Screen::get_resolutions",
    "TolvaEngine.Screen::SetResolution",
    "TolvaEngine.Screen::get_dpi",
    "TolvaEngine.Screen::get_fullScreen",
    "TolvaEngine.Screen::set_fullScreen",
    "TolvaEngine.Screen::get_autorotateToPortrait",
    "TolvaEngine.Screen::set_autorotateToPortrait",
    "TolvaEngine.Screen::get_autorotateToPortraitUpsideDown",
    "TolvaEngine.Screen::set_autorotateToPortraitUpsideDown",
    "TolvaEngine.Screen::get_autorotateToLandscapeLeft",
    "TolvaEngine.Screen::set_autorotateToLandscapeLeft",
    "TolvaEngine.Screen::get_autorotateToLandscapeRight",
    "TolvaEngine.Screen::set_autorotateToLandscapeRight",
    "TolvaEngine.Screen::get_orientation",
    "TolvaEngine.Screen::set_orientation",
    "TolvaEngine.Screen::get_sleepTimeout",
    "TolvaEngine.Screen::set_sleepTimeout",
    nullptr,
};

// Runs parallel to kScreenNames: 20 functions against 20 names and a closing null. Add or remove
// an entry at the same position in both lists, or every later name is lined up with the wrong
// function.
const void* const kScreenFunctions[] = {
    SCRIPTING_ICALL(Screen_get_width),
    SCRIPTING_ICALL(Screen_get_height),
    SCRIPTING_ICALL(Screen_get_currentResolution),
    SCRIPTING_ICALL(Screen_get_resolutions),
    SCRIPTING_ICALL(Screen_SetResolution),
    SCRIPTING_ICALL(Screen_get_dpi),
    SCRIPTING_ICALL(Screen_get_fullScreen),
    SCRIPTING_ICALL(Screen_set_fullScreen),
    SCRIPTING_ICALL(Screen_get_autorotateToPortrait),
    SCRIPTING_ICALL(Screen_set_autorotateToPortrait),
    SCRIPTING_ICALL(Screen_get_autorotateToPortraitUpsideDown),
    SCRIPTING_ICALL(Screen_set_autorotateToPortraitUpsideDown),
    SCRIPTING_ICALL(Screen_get_autorotateToLandscapeLeft),
    SCRIPTING_ICALL(Screen_set_autorotateToLandscapeLeft),
    SCRIPTING_ICALL(Screen_get_autorotateToLandscapeRight),
    SCRIPTING_ICALL(Screen_set_autorotateToLandscapeRight),
    SCRIPTING_ICALL(Screen_get_orientation),
    SCRIPTING_ICALL(Screen_set_orientation),
    SCRIPTING_ICALL(Screen_get_sleepTimeout),
    SCRIPTING_ICALL(Screen_set_sleepTimeout),
};

// Stands after both lists because it refers to them by name.
SCRIPTING_BINDINGS_TABLE(kGraphicsBindings, RegisterScreenBindings, kScreenNames, kScreenFunctions);
}
