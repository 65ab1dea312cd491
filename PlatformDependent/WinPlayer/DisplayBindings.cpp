// The internal calls of the managed Display class: the sizes of the machine's displays, their
// activation and window placement, and the display under a screen point. Main thread only.
// An index outside the display table (negative ones too) leaves the outputs as they were and
// activates or places nothing.

#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/WinPlayer/DisplayActivation.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
typedef uint8_t ManagedBool;

// The display's system size; the outputs stay as they were for an index outside the table.
void DisplaySystemSize(int index, int* width, int* height)
{
    if (const DisplayInfo* display = GetDisplayInfo(index))
    {
        *width = display->nativeWidth;
        *height = display->nativeHeight;
    }
}

void Display_GetSystemExtImpl(int index, int* width, int* height)
{
    SCRIPTINGAPI_THREAD_CHECK("GetSystemExtImpl");
    DisplaySystemSize(index, width, height);
}

// The system size too: scripts have always read it here, also after a smaller activation.
void Display_GetRenderingExtImpl(int index, int* width, int* height)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRenderingExtImpl");
    DisplaySystemSize(index, width, height);
}

// The player hands out no native buffers: the outputs stay as they are.
void Display_GetRenderingBuffersImpl(int, void*, void*)
{
    SCRIPTINGAPI_THREAD_CHECK("GetRenderingBuffersImpl");
}

void Display_SetRenderingResolutionImpl(int, int, int)
{
    SCRIPTINGAPI_THREAD_CHECK("SetRenderingResolutionImpl");
}

ManagedBool Display_ActivateDisplayImpl(int index, int width, int height, int refreshRate)
{
    SCRIPTINGAPI_THREAD_CHECK("ActivateDisplayImpl", false);
    return ActivateDisplay(index, width, height, refreshRate);
}

// The placement is made when the window accepts it; scripts have always been told false.
ManagedBool Display_SetParamsImpl(int index, int width, int height, int x, int y)
{
    SCRIPTINGAPI_THREAD_CHECK("SetParamsImpl", false);
    SetDisplayParams(index, width, height, x, y);
    return false;
}

int Display_RelativeMouseAtImpl(int x, int y, int* relativeX, int* relativeY)
{
    SCRIPTINGAPI_THREAD_CHECK("RelativeMouseAtImpl", 0);
    return RelativeMouseAt(x, y, *relativeX, *relativeY);
}

const char* const kDisplayNames[] = {
    "TolvaEngine.Display::GetSystemExtImpl",
    "TolvaEngine.Display::GetRenderingExtImpl",
    "TolvaEngine.Display::GetRenderingBuffersImpl",
    "TolvaEngine.Display::SetRenderingResolutionImpl",
    "TolvaEngine.Display::ActivateDisplayImpl",
    "TolvaEngine.Display::SetParamsImpl",
    "TolvaEngine.Display::RelativeMouseAtImpl",
    nullptr,
};

const void* const kDisplayFunctions[] = {
    SCRIPTING_ICALL(Display_GetSystemExtImpl),
    SCRIPTING_ICALL(Display_GetRenderingExtImpl),
    SCRIPTING_ICALL(Display_GetRenderingBuffersImpl),
    SCRIPTING_ICALL(Display_SetRenderingResolutionImpl),
    SCRIPTING_ICALL(Display_ActivateDisplayImpl),
    SCRIPTING_ICALL(Display_SetParamsImpl),
    SCRIPTING_ICALL(Display_RelativeMouseAtImpl),
};

SCRIPTING_BINDINGS_TABLE(kDisplayBindings, RegisterDisplayBindings, kDisplayNames, kDisplayFunctions);
}
