// PlayerConnection's start-up, frame step, shutdown and log forwarding over the editor sockets.

#include "Runtime/Network/PlayerConnection.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Network/EditorConnection.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
// The connection the log hooks forward to; the mutex keeps it alive while a hook sends.
std::mutex gForwardingMutex;
EditorConnection* gForwardingTarget = nullptr;

void Forward(uint32_t messageID, const char* format, va_list args)
{
    if (GeneralConnection::IsSendingOnThisThread())
        return;
    std::lock_guard<std::mutex> lock(gForwardingMutex);
    if (gForwardingTarget == nullptr || !gForwardingTarget->IsConnected())
        return;
    char stackText[2000];
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(stackText, sizeof(stackText), format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    if (size_t(length) < sizeof(stackText))
    {
        gForwardingTarget->SendMessage(0, messageID, stackText, size_t(length));
        return;
    }
    std::vector<char> text(size_t(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    gForwardingTarget->SendMessage(0, messageID, text.data(), size_t(length));
}

bool ForwardConsoleLine(LogType, const char* format, va_list args)
{
    Forward(kConsoleLogMessage, format, args);
    return true;
}

void ForwardLogMessage(LogType, const char* format, va_list args)
{
    Forward(kLogMessage, format, args);
}
}

bool PlayerConnection::Initialize(const TolvaStr& dataFolder, bool debug, const char* listenAddress)
{
    if (PlayerConnection* existing = Get())
    {
        if (EditorConnection* editor = existing->m_Editor)
        {
            if (editor->IsConnectMode())
                printf_console("PlayerConnection already initialized - connecting to [%s:%i]\n", editor->GetEditorAddress().c_str(),
                               int(kEditorConnectPort));
            else
                printf_console("PlayerConnection already initialized - listening to [%s:%i]\n", editor->GetAnnouncedIP().c_str(),
                               int(editor->GetListenPort()));
        }
        return true;
    }
    printf_console("PlayerConnection initialized from %s (debug = %i)\n", dataFolder.c_str(), debug ? 1 : 0);
    PlayerConnectionConfig config;
    const bool configured = ReadPlayerConnectionConfig(dataFolder.c_str(), config);
    const int debugFlag = configured ? config.debugging : (debug ? 1 : 0);
    PlayerConnection* connection = TOLVA_NEW(PlayerConnection, kMemNetwork)(nullptr);
    connection->m_Editor = TOLVA_NEW(EditorConnection, kMemNetwork)(*connection, config, debugFlag, listenAddress);
    if (connection->m_Editor->IsConnectMode())
    {
        if (!connection->m_Editor->ConnectToEditor())
        {
            ErrorString("Connecting to host failed, aborting playback");
            Cleanup();
            return false;
        }
    }
    else
        connection->m_Editor->WaitForEditorAtStartup();
    return true;
}

void PlayerConnection::Cleanup()
{
    PlayerConnection* connection = Get();
    if (connection == nullptr || connection->m_Editor == nullptr)
        return;
    connection->InstallLogHooks(false);
    EditorConnection* editor = connection->m_Editor;
    editor->SendMessage(0, kPlayerQuitMessage, nullptr, 0);
    editor->WaitForFinish();
    editor->DisconnectAll();
    TOLVA_DELETE(editor, kMemNetwork);
    connection->m_Editor = nullptr;
    TOLVA_DELETE(connection, kMemNetwork);
}

void PlayerConnection::Poll()
{
    if (m_Editor != nullptr)
        m_Editor->Poll();
}

void PlayerConnection::SendFile(const char* name, const void* data, size_t size, const void* prefix, size_t prefixSize)
{
    if (m_Editor != nullptr)
        m_Editor->SendFile(name, data, size, prefix, prefixSize);
}

void PlayerConnection::InstallLogHooks(bool install)
{
    {
        std::lock_guard<std::mutex> lock(gForwardingMutex);
        gForwardingTarget = install ? m_Editor : nullptr;
    }
    SetConsoleWriteHook(install && m_Editor != nullptr ? ForwardConsoleLine : nullptr);
    RemoveLogPrinter(ForwardLogMessage);
    if (install && m_Editor != nullptr)
        AddLogPrinter(ForwardLogMessage);
}
