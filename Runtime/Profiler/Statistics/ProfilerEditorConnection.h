#pragma once

// The profiler's side of the player connection: the editor that commands the profiler (the mode
// words it sends) and receives its frames and memory reports. Only an authenticated peer becomes
// the editor, and never in place of a connected editor.

#include <cstdint>

class PlayerConnection;
class ProfilerFrameData;

// Profiler messages on the player connection.
enum ProfilerMessage : uint32_t
{
    kProfilerMessageFrame = 32,             // a serialized frame, to the editor
    kProfilerMessageSetMode = 33,           // a mode word, from the editor
    kProfilerMessageMemoryOverview = 40,
    kProfilerMessageMemoryOverviewReply = 41,
    kProfilerMessageMemorySnapshot = 42,
    kProfilerMessageMemorySnapshotReply = 43,
    kProfilerMessageInstrumentationList = 50,       // the compiled managed methods, from the editor
    kProfilerMessageInstrumentationQuery = 51,
    kProfilerMessageInstrumentationReply = 52,      // a method list, to the editor
    kProfilerMessageInstrumentFunction = 53,
    kProfilerMessageUninstrumentFunction = 54,
    kProfilerMessageInstrumentationSetting = 55,    // the automatic-instrumentation mask, from the editor
    kProfilerMessageIgnored = 202,
};

const uint32_t kNoProfilerPeer = 0xFFFFFFFFu;

// Registers the connect handler and the profiler's message handlers; no peer is the editor yet.
void RegisterProfilerConnectionHandlers(PlayerConnection& connection);
// Unregisters them and forgets the editor.
void UnregisterProfilerConnectionHandlers(PlayerConnection& connection);

// The editor's peer; kNoProfilerPeer while there is none.
uint32_t GetProfilerEditorPeer();
// Whether peer may command the profiler and read its frames and memory.
bool IsTrustedProfilerEditor(uint32_t peer);
void OnProfilerPeerConnected(uint32_t peer);
// A mode word from peer: an enabling word makes a trusted peer the editor; only the editor's
// words change the requested mode.
void OnProfilerModeMessage(uint32_t mode, uint32_t peer);

// Sends a finished frame to the editor when one is connected (the frame cycle's frame sender).
void SendProfilerFrameToEditor(const ProfilerFrameData& frame);
