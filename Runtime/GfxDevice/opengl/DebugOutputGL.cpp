#include "Runtime/GfxDevice/opengl/DebugOutputGL.h"

#include <GL/glew.h>

#include "Runtime/GfxDevice/opengl/DebugOutputGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
void GLAPIENTRY Callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* message, const void* user)
{
    GLDebugOutputCallback(source, type, id, severity, length, message, user);
}
}

void GLDebugOutputCallback(unsigned source, unsigned type, unsigned id, unsigned severity, int, const char* message, const void*)
{
    // The driver's text is an argument, never the format. The words are the unified device's.
    printf_console("GLDebug: %s: %s(%s) %d: %s\n", GetGLDebugSourceWord(source), GetGLDebugTypeWord(type), GetGLDebugSeverityWord(severity),
                   static_cast<int>(id), message != nullptr ? message : "");
}

void EnableGLDebugOutput()
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!QueryGLExtension(extensions, "GL_ARB_debug_output") || glDebugMessageCallbackARB == nullptr)
        return;
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    // A context made without the debug flag keeps its messages to itself until output is on.
    if (QueryGLExtension(extensions, "GL_KHR_debug"))
        glEnable(GL_DEBUG_OUTPUT);
    glDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageCallbackARB(Callback, nullptr);
}
