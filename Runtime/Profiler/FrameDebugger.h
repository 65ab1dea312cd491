#pragma once

// The frame debugger as the graphics device's recording paths ask it. The player has no frame
// debugger connection yet: it is never enabled, so every recorded operation runs as it would
// without one and nothing is noted.

namespace FrameDebugger
{
// Kinds of events; a clear's kind is its clear flags (0 to 7).
enum EventKind
{
    kEventResolveColor = 9,
    kEventPluginMarker = 20,
};

inline bool IsEnabledAndCapturing()                 { return false; }
inline void AddEvent(int /*kind*/)                  {}
inline void AddPrimitiveCounts(int /*vertices*/, int /*indices*/) {}
// False drops the operation: the current event lies past the one being inspected.
inline bool ShouldExecuteEvent()                    { return true; }
inline void PushMarker(const char* /*name*/)        {}
inline void PopMarker()                             {}
}
