#pragma once

// The driver's debug messages on the console, where the context offers GL_ARB_debug_output.

// Turns every message on and installs the callback; nothing without the extension.
void EnableGLDebugOutput();
// The console line of one message ("GLDebug: source: type(severity) id: message").
void GLDebugOutputCallback(unsigned source, unsigned type, unsigned id, unsigned severity, int length, const char* message,
                           const void* userData);
