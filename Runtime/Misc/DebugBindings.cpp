// The internal calls of Debug beyond its log messages: the development console, the debug-build
// flag and the log file. Main thread only; the log handler's two calls are the other part of the file.

#include "Runtime/Logging/ConsoleFileViewer.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Settings/BuildSettings.h"

namespace
{
typedef uint8_t ManagedBool;

// Lines are drawn in the editor's scene view only; the player draws nothing.
void Debug_INTERNAL_CALL_DrawLine(const void*, const void*, const void*, float, ManagedBool)
{
    SCRIPTINGAPI_THREAD_CHECK("INTERNAL_CALL_DrawLine");
}

// The player has no debugger pause.
void Debug_Break()
{
    SCRIPTINGAPI_THREAD_CHECK("Break");
}

void Debug_DebugBreak()
{
    SCRIPTINGAPI_THREAD_CHECK("DebugBreak");
}

// The development console belongs to the immediate-mode GUI: without that module clearing and
// showing do nothing and it is never visible.
void Debug_ClearDeveloperConsole()
{
    SCRIPTINGAPI_THREAD_CHECK("ClearDeveloperConsole");
    if (IIMGUI* imgui = GetIIMGUI())
        imgui->ClearDevelopmentConsole();
}

ManagedBool Debug_get_developerConsoleVisible()
{
    SCRIPTINGAPI_THREAD_CHECK("get_developerConsoleVisible", false);
    IIMGUI* imgui = GetIIMGUI();
    return imgui != nullptr && imgui->IsDevelopmentConsoleVisible();
}

void Debug_set_developerConsoleVisible(ManagedBool visible)
{
    SCRIPTINGAPI_THREAD_CHECK("set_developerConsoleVisible");
    if (IIMGUI* imgui = GetIIMGUI())
        imgui->SetDevelopmentConsoleVisible(visible != 0);
}

ManagedBool Debug_get_isDebugBuild()
{
    SCRIPTINGAPI_THREAD_CHECK("get_isDebugBuild", false);
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr && settings->isDebugBuild;
}

void Debug_OpenConsoleFile()
{
    SCRIPTINGAPI_THREAD_CHECK("OpenConsoleFile");
    OpenConsoleFile();
}

const char* const kDebugConsoleNames[] = {
    "TolvaEngine.Debug::INTERNAL_CALL_DrawLine",
    "TolvaEngine.Debug::Break",
    "TolvaEngine.Debug::DebugBreak",
    "TolvaEngine.Debug::ClearDeveloperConsole",
    "TolvaEngine.Debug::get_developerConsoleVisible",
    "TolvaEngine.Debug::set_developerConsoleVisible",
    "TolvaEngine.Debug::get_isDebugBuild",
    "TolvaEngine.Debug::OpenConsoleFile",
    nullptr,
};

const void* const kDebugConsoleFunctions[] = {
    SCRIPTING_ICALL(Debug_INTERNAL_CALL_DrawLine),
    SCRIPTING_ICALL(Debug_Break),
    SCRIPTING_ICALL(Debug_DebugBreak),
    SCRIPTING_ICALL(Debug_ClearDeveloperConsole),
    SCRIPTING_ICALL(Debug_get_developerConsoleVisible),
    SCRIPTING_ICALL(Debug_set_developerConsoleVisible),
    SCRIPTING_ICALL(Debug_get_isDebugBuild),
    SCRIPTING_ICALL(Debug_OpenConsoleFile),
};

SCRIPTING_BINDINGS_TABLE(kDebugBindings, RegisterDebugConsoleBindings, kDebugConsoleNames, kDebugConsoleFunctions);
}
