#pragma once

// The development player's connection to the editor, made at start-up once the build settings
// are loaded, polled each frame and closed at shutdown. A release build makes none.

#include "Runtime/Utilities/TolvaString.h"

// Makes the connection (listening on 127.0.0.1, or on the address "-playerconnection-address"
// names), forwards the log and serves the profiler; ends start-up when connect mode reached no
// editor.
void StartPlayerEditorConnection(const TolvaStr& dataFolder);
void PollPlayerEditorConnection();  // once a frame
void StopPlayerEditorConnection();  // the quit message, the last bytes, then nothing
