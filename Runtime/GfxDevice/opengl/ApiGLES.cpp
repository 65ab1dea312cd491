/*
 * Starts the GL gateway on a context and answers questions about the driver: extensions, strings,
 * integers, debug groups and object labels. Init has to run first, since the other methods call
 * through the entry table it loads and choose their path by the capabilities it fills. Extension
 * queries read one long string on ES 2.0 and an indexed list on other levels. Missing string or
 * integer entry points give empty or zero answers instead of a call through a null pointer.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "PlatformDependent/Win/GLContextLevels.h"
#include "Runtime/GfxDevice/opengl/GLESCapabilities.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>

ApiGLES* gGL = nullptr;

// The mirror starts at zero without asking GL what is bound. m_Trusted starts false so that these
// zeros are not taken for real bindings; BindElementArrayBuffer, for one, skips a bind only when
// it is true.
ApiGLES::ApiGLES()
    : m_Level(0)
    , m_Trusted(false)
    , m_EnabledCapabilities(0)
    , m_CullMode(kGLCullOff)
    , m_StencilReference(0)
    , m_StencilKnown(false)
    , m_Program(0)
    , m_ProgramHasTessellation(false)
    , m_Framebuffers{ 0, 0 }
    , m_DefaultFramebuffer(0)
    , m_DefaultVertexArray(0)
    , m_VertexArray(0)
    , m_VertexInputDirty(false)
    , m_PatchVertices(0)
    , m_Samplers{}
    , m_EnabledAttributes(0)
    , m_Attributes{}
    , m_Buffers{}
    , m_UniformBuffers{}
    , m_TransformFeedbackBuffers{}
    , m_ShaderStorageBuffers{}
    , m_AtomicCounterBuffers{}
    , m_ActiveTextureUnit(0)
    , m_Textures{}
    , m_TextureTargets{}
{
}

// The order matters: the capability queries call through the loaded entries, and the format table
// and the render texture checks take the capabilities as input.
void ApiGLES::Init(int level, GLProcResolver resolver)
{
    gGL = this;
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // Drops whatever an earlier context left, so no capability of that context survives into this
    // one.
    gles = GraphicsCapsGLES();
    gles.level = level;
    Load(level, resolver);
    InitCapsGLES(*this, GetGraphicsCaps(), gles, level);
    m_Level = level;
    formats.Init(gles, level);
    Reset();
    InitRenderTextureFormatCaps(*this, GetGraphicsCaps(), gles);
    if (gles.hasDebugOutput)
        debugOutput.Enable(*this);
}

// The KHR call takes a negative length for null-terminated text, while the EXT marker call takes 0
// for the same. PopDebugGroup tests the capabilities in the same order, so a push and its pop use
// the same extension.
void ApiGLES::PushDebugGroup(const char* text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (gles.hasDebugKHR)
        gl.glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, text);
    else if (gles.hasDebugMarker)
        gl.glPushGroupMarkerEXT(0, text);
}

void ApiGLES::PopDebugGroup()
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (gles.hasDebugKHR)
        gl.glPopDebugGroup();
    else if (gles.hasDebugMarker)
        gl.glPopGroupMarkerEXT();
}

void ApiGLES::ObjectLabel(int kind, GLuint name, GLsizei length, const char* text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (!gles.hasDebugLabel)
        return;
    const GLenum identifier = gles::GetLabelIdentifier(kind, gles.hasDebugKHR);
    if (gles.hasDebugKHR)
        gl.glObjectLabel(identifier, name, length, text);
    else
        gl.glLabelObjectEXT(identifier, name, length, text);
}

// Without label support neither length nor text is written, so the caller's initial values remain.
void ApiGLES::GetObjectLabel(int kind, GLuint name, GLsizei capacity, GLsizei* length, char* text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (!gles.hasDebugLabel)
        return;
    const GLenum identifier = gles::GetLabelIdentifier(kind, gles.hasDebugKHR);
    if (gles.hasDebugKHR)
        gl.glGetObjectLabel(identifier, name, capacity, length, text);
    else
        gl.glGetObjectLabelEXT(identifier, name, capacity, length, text);
}

bool ApiGLES::QueryExtension(const char* name) const
{
    if (HasARGV("no-extensions"))
        return false;
    return QueryExtensionInList(name);
}

bool ApiGLES::QueryExtensionInList(const char* name) const
{
    if (m_Level == kGLContextLevelES20)
    {
        const char* extensions = GetString(3);
        const size_t length = std::strlen(name);
        // strstr finds an empty name at every position, so it is refused before the search.
        if (length == 0)
            return false;
        // A hit counts only as a whole entry between spaces or string ends. Looking for
        // GL_EXT_texture in "GL_EXT_texture_storage GL_EXT_texture", the first hit is followed by
        // '_' and is passed over; the second ends the string and matches.
        for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name))
        {
            const bool startsEntry = at == extensions || at[-1] == ' ';
            const bool endsEntry = at[length] == '\0' || at[length] == ' ';
            if (startsEntry && endsEntry)
                return true;
        }
        return false;
    }
    if (gl.glGetStringi == nullptr)
        return false;
    const int count = GetInteger(GL_NUM_EXTENSIONS);
    for (int i = 0; i < count; ++i)
    {
        const GLubyte* extension = gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension != nullptr && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
            return true;
    }
    return false;
}

// On ES 2.0 this is the driver's string unchanged. On other levels each entry gets a space in
// front, so a non-empty result starts with one.
TolvaStr ApiGLES::GetExtensionString() const
{
    if (m_Level == kGLContextLevelES20)
        return GetString(3);
    TolvaStr extensions;
    if (gl.glGetStringi == nullptr)
        return extensions;
    const int count = GetInteger(GL_NUM_EXTENSIONS);
    for (int i = 0; i < count; ++i)
    {
        const GLubyte* extension = gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        extensions += ' ';
        if (extension != nullptr)
            extensions += reinterpret_cast<const char*>(extension);
    }
    return extensions;
}

const char* ApiGLES::GetString(int index) const
{
    // The four string enums are consecutive from GL_VENDOR, so index 3 reaches GL_EXTENSIONS.
    const GLubyte* text = gl.glGetString != nullptr ? gl.glGetString(GL_VENDOR + index) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

int ApiGLES::GetInteger(GLenum pname) const
{
    // Stays 0 when the entry is missing or the driver rejects the name, which makes the extension
    // loops run zero times.
    GLint value = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(pname, &value);
    return value;
}
