#pragma once

#include "Runtime/Profiler/FrameDebugger.h"

// Shows the render target of the frame debugger's selected event on the back buffer, fitted to
// the screen, through the built-in display material.
void DisplayFrameDebuggerTarget(const FrameDebugger::TargetCapture& capture, const FrameDebugger::DisplayOptions& options);
