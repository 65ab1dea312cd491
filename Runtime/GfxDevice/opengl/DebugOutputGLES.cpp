/*
 * Prints the driver's debug messages with the GL call that caused them, and chooses which messages
 * are sent at all. Enable hands the driver a pointer to the object's callSite; DebugOutputCallback
 * reads it back as its user parameter and turns the GL codes into words through the tables.
 * InsertMessage goes the other way and puts the program's own text into the GL debug stream.
 */
#include "Runtime/GfxDevice/opengl/DebugOutputGLES.h"

#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
struct GLDebugWord
{
    GLenum      code;
    const char* word;
};

// The table's length is deduced from the array, so entries can be added freely. An unknown code
// gives an empty string and not null, so the result can go straight to a %s.
template<size_t N>
const char* FindGLDebugWord(const GLDebugWord (&words)[N], GLenum code)
{
    for (const GLDebugWord& entry : words)
    {
        if (entry.code == code)
            return entry.word;
    }
    return "";
}

const GLDebugWord kGLDebugSources[] =
{
    { GL_DEBUG_SOURCE_API, "OpenGL" }, { GL_DEBUG_SOURCE_WINDOW_SYSTEM, "Windows" },
    { GL_DEBUG_SOURCE_SHADER_COMPILER, "Shader Compiler" }, { GL_DEBUG_SOURCE_THIRD_PARTY, "Third Party" },
    { GL_DEBUG_SOURCE_APPLICATION, "Application" }, { GL_DEBUG_SOURCE_OTHER, "Other" },
};
const GLDebugWord kGLDebugTypes[] =
{
    { GL_DEBUG_TYPE_ERROR, "error" }, { GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated behavior" },
    { GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined behavior" }, { GL_DEBUG_TYPE_PORTABILITY, "portability" },
    { GL_DEBUG_TYPE_PERFORMANCE, "performance" }, { GL_DEBUG_TYPE_OTHER, "message" },
    { GL_DEBUG_TYPE_MARKER, "marker" }, { GL_DEBUG_TYPE_PUSH_GROUP, "push group" },
    { GL_DEBUG_TYPE_POP_GROUP, "pop group" },
};
const GLDebugWord kGLDebugSeverities[] =
{
    { GL_DEBUG_SEVERITY_HIGH, "high" }, { GL_DEBUG_SEVERITY_MEDIUM, "medium" },
    { GL_DEBUG_SEVERITY_LOW, "low" }, { GL_DEBUG_SEVERITY_NOTIFICATION, "notification" },
};

// A message Tegra drivers send for every clear.
const GLuint kTegraClearMessageId = 131222;
}

const char* GetGLDebugSourceWord(GLenum source)     { return FindGLDebugWord(kGLDebugSources, source); }
const char* GetGLDebugTypeWord(GLenum type)         { return FindGLDebugWord(kGLDebugTypes, type); }
const char* GetGLDebugSeverityWord(GLenum severity) { return FindGLDebugWord(kGLDebugSeverities, severity); }

void APIENTRY DebugOutputCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                    const GLchar* message, const void* userParam)
{
    static const DebugOutputGLES::CallSite kNoCallSite;
    const DebugOutputGLES::CallSite& site = userParam != nullptr ? *static_cast<const DebugOutputGLES::CallSite*>(userParam) : kNoCallSite;
    // Never null from here on, as both strcmp and the print below need a real string.
    const char* function = site.function != nullptr ? site.function : "";
    if (id == kTegraClearMessageId && GetGraphicsCapsGLES().isTegra && std::strcmp(function, "glClear") == 0)
        return;
    printf_console("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", GetGLDebugSourceWord(source), GetGLDebugTypeWord(type),
                   GetGLDebugSeverityWord(severity), static_cast<int>(id), message != nullptr ? message : "",
                   site.file != nullptr ? site.file : "", static_cast<long>(site.line), function);
}

void DebugOutputGLES::Enable(ApiGLES& api)
{
    const bool khr = GetGraphicsCapsGLES().hasDebugKHR;
    if (khr)
        api.Enable(kGLDebugOutput);
    // Synchronous output runs the callback inside the GL call that raised the message, so callSite
    // still describes that call.
    api.Enable(kGLDebugOutputSynchronous);
    callSite = CallSite();
    // The driver keeps this address, so the object must stay in place for as long as the callback
    // is installed.
    api.gl.glDebugMessageCallback(DebugOutputCallback, &callSite);
    // Later rules override earlier ones: everything is switched on first, then the unwanted kinds
    // off. In the reverse order this call would undo the filters.
    api.gl.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    api.gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    if (khr)
    {
        // Notification severity and push and pop groups come with KHR_debug, so these filters are
        // set only when it is present.
        api.gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
        api.gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
        api.gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    }
}

void DebugOutputGLES::InsertMessage(ApiGLES& api, const char* text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (!gles.hasDebugOutput)
        return;
    // The length of -1 means that the text is null-terminated. Enable switches off this pair of
    // type and severity, so after it the text does not reach DebugOutputCallback.
    api.gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                                gles.hasDebugKHR ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, text);
}
