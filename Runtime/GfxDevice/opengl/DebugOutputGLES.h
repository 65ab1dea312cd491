#pragma once

// The driver's debug-output messages on the console, with the call site a wrapper may record
// before a GL call.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

class ApiGLES;

class DebugOutputGLES
{
public:
    struct CallSite
    {
        const char* function = nullptr;
        const char* file = nullptr;
        int         line = 0;
    };

    // Installs the callback on the current context and chooses the messages it hears.
    void        Enable(ApiGLES& api);
    // Puts an application message into the driver's stream (only while debug output is on).
    void        InsertMessage(ApiGLES& api, const char* text);

    CallSite    callSite;
};

// The console words of the driver's codes; empty for a code outside the lists.
const char* GetGLDebugSourceWord(GLenum source);
const char* GetGLDebugTypeWord(GLenum type);
const char* GetGLDebugSeverityWord(GLenum severity);

// The callback handed to the driver; the user data is a DebugOutputGLES::CallSite.
void APIENTRY DebugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                    const GLchar* message, const void* userParam);
