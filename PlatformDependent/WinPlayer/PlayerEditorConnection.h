#pragma once

// The development player's connection to the editor, made at start-up once the build settings
// are loaded, polled each frame and closed at shutdown. A release build makes none, unless its
// connection file asks for script debugging.

#include "Runtime/Utilities/TolvaString.h"

// Before the scripting runtime starts: lets it ask whether a script debugger may attach, which
// makes the connection early when the data folder's connection file asks for debugging.
void PrepareScriptDebugging(const TolvaStr& dataFolder);
// Makes the connection (listening on 127.0.0.1, or on the address "-playerconnection-address"
// names), forwards the log and serves the profiler; ends start-up when connect mode reached no
// editor.
void StartPlayerEditorConnection(const TolvaStr& dataFolder);
void PollPlayerEditorConnection();  // once a frame
void StopPlayerEditorConnection();  // the quit message, the last bytes, then nothing
