#include "PlatformDependent/WinPlayer/PlayerEditorConnection.h"

#include "PlatformDependent/WinPlayer/StartupFailure.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Network/EditorConnection.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Network/PlayerConnectionConfig.h"
#include "Runtime/Profiler/Statistics/FrameDebuggerRemote.h"
#include "Runtime/Profiler/Statistics/ProfilerEditorConnection.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
TolvaStr& DebuggingDataFolder()
{
    static TolvaStr folder;
    return folder;
}

bool InitializeConnection(const TolvaStr& dataFolder, bool debug)
{
    const TolvaStr address = GetFirstValueForARGV("playerconnection-address");
    return PlayerConnection::Initialize(dataFolder, debug, address.empty() ? "127.0.0.1" : address.c_str());
}

// Asked by the scripting runtime before it starts, when its options must be known. Whether the
// game is a development build is known only once its build settings load, later: so only a data
// folder whose connection file asks for script debugging ("listen <editor id> 1 <wait>") makes the
// connection this early, and the debugger listens on the port the connection's GUID chooses.
ScriptDebuggingSettings ProvideScriptDebugging(bool debuggingFlag)
{
    PlayerConnectionConfig config;
    const TolvaStr& dataFolder = DebuggingDataFolder();
    if (!ReadPlayerConnectionConfig(dataFolder.c_str(), config, false) || config.mode != PlayerConnectionConfig::kListen ||
        config.debugging == 0 || !InitializeConnection(dataFolder, debuggingFlag))
        return ScriptDebuggingSettings{false, 0};
    const EditorConnection& editor = *PlayerConnection::Get()->GetEditorConnection();
    return ScriptDebuggingSettings{editor.GetDebugFlag() != 0, editor.GetLocalGuid()};
}
}

void PrepareScriptDebugging(const TolvaStr& dataFolder)
{
    DebuggingDataFolder() = dataFolder;
    SetScriptDebuggingProvider(&ProvideScriptDebugging);
}

void StartPlayerEditorConnection(const TolvaStr& dataFolder)
{
    // A connection made for the script debugger stays, whatever the build.
    const BuildSettings* build = GetBuildSettings();
    if (PlayerConnection::Get() == nullptr && (build == nullptr || !build->isDebugBuild))
        return;
    if (!InitializeConnection(dataFolder, false))
        FailStartup("Connecting to host failed, aborting playback");
    PlayerConnection& connection = *PlayerConnection::Get();
    connection.InstallLogHooks(true);
    RegisterProfilerConnectionHandlers(connection);
    FrameDebuggerRemote::Register(connection);
}

void PollPlayerEditorConnection()
{
    if (PlayerConnection* connection = PlayerConnection::Get())
        connection->Poll();
}

void StopPlayerEditorConnection()
{
    PlayerConnection* connection = PlayerConnection::Get();
    if (connection == nullptr)
        return;
    FrameDebuggerRemote::Unregister(*connection);
    UnregisterProfilerConnectionHandlers(*connection);
    PlayerConnection::Cleanup();
}
