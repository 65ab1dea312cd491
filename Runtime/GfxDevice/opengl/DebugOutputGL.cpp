#include "Runtime/GfxDevice/opengl/DebugOutputGL.h"

#include <GL/glew.h>

#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
struct Name { GLenum value; const char* name; };

const Name kSources[] = { { GL_DEBUG_SOURCE_API_ARB, "OpenGL" }, { GL_DEBUG_SOURCE_WINDOW_SYSTEM_ARB, "Windows" },
                          { GL_DEBUG_SOURCE_SHADER_COMPILER_ARB, "Shader Compiler" }, { GL_DEBUG_SOURCE_THIRD_PARTY_ARB, "Third Party" },
                          { GL_DEBUG_SOURCE_APPLICATION_ARB, "Application" }, { GL_DEBUG_SOURCE_OTHER_ARB, "Other" } };
const Name kTypes[] = { { GL_DEBUG_TYPE_ERROR, "error" }, { GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated behavior" },
                        { GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined behavior" }, { GL_DEBUG_TYPE_PORTABILITY, "portability" },
                        { GL_DEBUG_TYPE_PERFORMANCE, "performance" }, { GL_DEBUG_TYPE_OTHER, "message" },
                        { GL_DEBUG_TYPE_MARKER, "marker" }, { GL_DEBUG_TYPE_PUSH_GROUP, "push group" },
                        { GL_DEBUG_TYPE_POP_GROUP, "pop group" } };
const Name kSeverities[] = { { GL_DEBUG_SEVERITY_HIGH, "high" }, { GL_DEBUG_SEVERITY_MEDIUM, "medium" }, { GL_DEBUG_SEVERITY_LOW, "low" },
                             { GL_DEBUG_SEVERITY_NOTIFICATION, "notification" } };

template <size_t N>
const char* Find(const Name (&names)[N], GLenum value)
{
    for (const Name& entry : names)
        if (entry.value == value)
            return entry.name;
    return "";
}

void GLAPIENTRY Callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* message, const void* user)
{
    GLDebugOutputCallback(source, type, id, severity, length, message, user);
}
}

void GLDebugOutputCallback(unsigned source, unsigned type, unsigned id, unsigned severity, int, const char* message, const void*)
{
    // The driver's text is an argument, never the format.
    printf_console("GLDebug: %s: %s(%s) %d: %s\n", Find(kSources, source), Find(kTypes, type), Find(kSeverities, severity),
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
