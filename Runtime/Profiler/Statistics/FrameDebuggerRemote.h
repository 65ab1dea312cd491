#pragma once

// The editor's side of the frame debugger: its commands arrive as message 203 on the player
// connection and its replies leave as message 204; while it is enabled the player renders the
// frozen frame instead of running frames.

#include <cstddef>
#include <cstdint>

class PlayerConnection;

enum FrameDebuggerMessage : uint32_t
{
    kFrameDebuggerEditorMessage = 203,
    kFrameDebuggerPlayerMessage = 204,
};

namespace FrameDebuggerRemote
{
// Installs the debugger's engine services and the handler of message 203.
void Register(PlayerConnection& connection);
void Unregister(PlayerConnection& connection);
void HandleEditorMessage(const void* data, size_t size, uint32_t peer);
// Run by the player in place of a frame while the debugger is enabled.
void PlayerLoop();
}
