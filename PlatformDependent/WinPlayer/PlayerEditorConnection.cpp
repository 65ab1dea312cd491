#include "PlatformDependent/WinPlayer/PlayerEditorConnection.h"

#include "PlatformDependent/WinPlayer/StartupFailure.h"
#include "Runtime/Network/PlayerConnection.h"
#include "Runtime/Profiler/Statistics/ProfilerEditorConnection.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/CommandLine.h"

void StartPlayerEditorConnection(const TolvaStr& dataFolder)
{
    const BuildSettings* build = GetBuildSettings();
    if (build == nullptr || !build->isDebugBuild)
        return;
    const TolvaStr address = GetFirstValueForARGV("playerconnection-address");
    if (!PlayerConnection::Initialize(dataFolder, false, address.empty() ? "127.0.0.1" : address.c_str()))
        FailStartup("Connecting to host failed, aborting playback");
    PlayerConnection& connection = *PlayerConnection::Get();
    connection.InstallLogHooks(true);
    RegisterProfilerConnectionHandlers(connection);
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
    UnregisterProfilerConnectionHandlers(*connection);
    PlayerConnection::Cleanup();
}
