/*
 * Activates displays for multi-display rendering and passes the list of display indices to the
 * scripts. An activation switches the main window to multi-display mode, updates the display's
 * shared DisplayInfo entry, asks the real graphics device for the output and finally moves the
 * main window to display 0.
 */
#include "PlatformDependent/WinPlayer/DisplayActivation.h"

#include "PlatformDependent/Win/Displays.h"
#include "PlatformDependent/WinPlayer/ScreenManagerWin.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/GfxThreadOwnershipScope.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include <algorithm>
#include <cstdint>

bool ActivateDisplay(int index, int width, int height, int refreshRate)
{
    DisplayInfo* display = GetDisplayInfo(index);
    ScreenManagerWin* screen = GetScreenManagerWinPtr();
    // The display is checked before the mode switch, so an unknown index leaves the window's mode
    // as it was.
    if (display == nullptr || !display->valid || screen == nullptr || !screen->EnterMultiDisplayMode())
        return false;
    if (index == 0)
    {
        display->window = screen->GetWindow();
        return true;
    }
    if (width > 0 && height > 0)
    {
        // Each side is limited on its own: 5000 x 720 on a 1920 x 1080 display becomes 1920 x 720.
        // If either side is 0 or less, both stay unchanged.
        display->renderingWidth = std::min(width, display->nativeWidth);
        display->renderingHeight = std::min(height, display->nativeHeight);
    }
    display->refreshRate = refreshRate;
    // The real device makes the output (a threaded client would only answer for itself), taken
    // from its render thread for the call.
    if (IsGfxDevice())
    {
        GfxThreadOwnershipScope ownership;
        display->active = GetRealGfxDevice().ActivateDisplayOutput(display->outputIndex);
    }
    else
        display->active = false;
    const DisplayInfo* first = GetDisplayInfo(0);
    // SWP_NOSIZE makes the call ignore the size arguments: the window only moves to the corner of
    // display 0 and is shown.
    SetWindowPos(screen->GetWindow(), nullptr, first->left, first->top, first->renderingWidth, first->renderingHeight,
                 SWP_SHOWWINDOW | SWP_NOSIZE);
    // True even when the device refused the output; display->active holds that answer.
    return true;
}

void NotifyDisplaysChanged()
{
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr || scripting->GetCommonClasses().int32 == nullptr)
        return;
    ScriptingInvocation invocation("TolvaEngine.dll", "TolvaEngine", "Display", "RecreateDisplayList");
    if (invocation.method.monoMethod == nullptr)
        return;
    const ScriptingClassPtr intClass = scripting->GetCommonClasses().int32;
    // Display 0 shows the main window even where the system lists no monitor (SDL's offscreen
    // driver): scripts always find it.
    const int count = std::max<int>(1, GetDisplayCount());
    ScriptingArrayPtr indices = scripting_array_new(intClass, sizeof(int32_t), static_cast<size_t>(count));
    // Each element holds its own index, so three displays give 0, 1, 2.
    for (int index = 0; index < count; ++index)
        *static_cast<int32_t*>(scripting_array_element_ptr(indices, static_cast<size_t>(index), sizeof(int32_t))) = index;
    invocation.arguments.AddArray(indices);
    invocation.Invoke();
}
