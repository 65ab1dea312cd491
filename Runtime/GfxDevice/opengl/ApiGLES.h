#pragma once

// The one gateway between the unified GL device and the driver: the entry table, extension and
// string queries, the failure reports of shaders, programs and framebuffers, and a mirror of the
// GL state the device sets, so that a change that would not change anything never reaches GL.
// Everything runs on the thread that owns the current context.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/DebugOutputGLES.h"
#include "Runtime/GfxDevice/opengl/GLEntryTable.h"
#include "Runtime/GfxDevice/opengl/GLFormatRows.h"
#include "Runtime/GfxDevice/opengl/TranslateGLES.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

struct GraphicsCapsGLES;

enum { kGLFramebufferDraw = 0, kGLFramebufferRead = 1 };
enum { kGLCullOff = 0, kGLCullFront = 1, kGLCullBack = 2 };
enum { kGLMaxTextureUnits = 32, kGLMaxUniformBufferBindings = 64, kGLMaxTransformFeedbackBindings = 4,
       kGLMaxShaderStorageBindings = 24, kGLMaxAtomicCounterBindings = 8 };

class ApiGLES
{
public:
    ApiGLES();

    // Start-up on the current context: makes this the active table (gGL), loads the entries for
    // the level, fills the capabilities (which may lower a core level) and the format table,
    // then rebuilds the state mirror.
    void        Init(int level, GLProcResolver resolver);
    // Fills the entry table from the current context.
    void        Load(int level, GLProcResolver resolver);

    // false for every name with "-no-extensions".
    bool        QueryExtension(const char* name) const;
    TolvaStr    GetExtensionString() const;
    const char* GetString(int index) const;         // 0 vendor, 1 renderer, 2 version, 3 extensions; never null
    int         GetInteger(GLenum pname) const;     // 0 when the driver writes nothing

    // True on success; on failure the log is reported, the object deleted and the name set to -1.
    bool        CheckShader(GLuint& shader);
    bool        CheckProgram(GLuint& program);
    bool        CheckFramebufferStatus(GLuint framebuffer, bool report);

    // Immutable sparse storage for a texture (bound on the target unless direct state access is
    // used) of a format row; the page size is returned. False, after an error and with no
    // storage made, when the size is not a whole number of pages.
    bool        CreateSparseTextureStorage(GLuint texture, GLenum target, int formatRow, int levels, int width, int height,
                                           int& pageX, int& pageY);

    // Debug groups and object labels, when the context has them; lengths and capacities pass
    // through unchanged.
    void        PushDebugGroup(const char* text);
    void        PopDebugGroup();
    void        ObjectLabel(int kind, GLuint name, GLsizei length, const char* text);
    void        GetObjectLabel(int kind, GLuint name, GLsizei capacity, GLsizei* length, char* text);

    // The state mirror.
    void        Reset();
    void        Enable(GLCapability capability);
    void        Disable(GLCapability capability);
    bool        IsEnabledInCache(GLCapability capability) const { return (m_EnabledCapabilities >> capability) & 1; }
    void        SetCullMode(int mode);
    void        SetStencilState(const GfxStencilState& state, int reference);
    // Clears the buffers of the bits with the given values; not mirrored.
    void        Clear(GLbitfield bits, const float color[4], float depth, int stencil);
    void        Submit(int kind);           // 0 flush, 1 finish
    void        BindFramebuffer(int target, GLuint framebuffer);
    GLuint      GetFramebufferBinding(int target) const { return m_Framebuffers[target]; }
    void        DeleteFramebuffer(GLuint& framebuffer, GLuint fallback);
    void        BindProgram(GLuint program, bool hasTessellation);
    GLuint      GetCurrentProgram() const { return m_Program; }
    void        DeleteProgram(GLuint& program);
    void        BindBuffer(int target, GLuint buffer);     // GLBufferTarget 0 to 9
    void        BindUniformBuffer(int index, GLuint buffer);
    void        BindTransformFeedbackBuffer(int index, GLuint buffer);
    void        BindShaderStorageBuffer(int index, GLuint buffer);
    void        BindAtomicCounterBuffer(int index, GLuint buffer);
    GLuint      GetBufferBinding(int target, int index = 0) const;
    void        BufferSubData(GLuint buffer, int target, GLintptr offset, GLsizeiptr size, const void* data);
    void        DeleteBuffer(GLuint& buffer);
    void        ActivateTextureUnit(int unit);
    void        BindTexture(GLuint texture, GLenum target);
    // Unbinds the texture from every unit holding it (the active unit is kept), deletes it and
    // sets the name to -1; names 0 and -1 are left alone.
    void        DeleteTexture(GLuint& texture);
    void        DrawArrays(int topology, int first, int count, int instances);

    GLEntryTable    gl;
    DebugOutputGLES debugOutput;
    GLFormatTable   formats;        // filled for the context by Init

private:
    bool        QueryExtensionInList(const char* name) const;
    int         UpdateTarget(int target) const;
    void        BindIndexedBuffer(int target, GLuint* bindings, int index, GLuint buffer);
    void        ForgetBuffer(GLuint buffer, int target, GLuint* bindings, int count);

    int         m_Level;
    bool        m_Trusted;
    uint64_t    m_EnabledCapabilities;
    int         m_CullMode;
    GfxStencilState m_Stencil;
    int         m_StencilReference;
    bool        m_StencilKnown;
    GLuint      m_Program;
    bool        m_ProgramHasTessellation;
    GLuint      m_Framebuffers[2];
    GLuint      m_DefaultFramebuffer;
    GLuint      m_Buffers[kGLPlainBufferTargetCount];
    GLuint      m_UniformBuffers[kGLMaxUniformBufferBindings];
    GLuint      m_TransformFeedbackBuffers[kGLMaxTransformFeedbackBindings];
    GLuint      m_ShaderStorageBuffers[kGLMaxShaderStorageBindings];
    GLuint      m_AtomicCounterBuffers[kGLMaxAtomicCounterBindings];
    int         m_ActiveTextureUnit;
    GLuint      m_Textures[kGLMaxTextureUnits];
    GLenum      m_TextureTargets[kGLMaxTextureUnits];
};

// The active table: the one the running GL device initialised last.
extern ApiGLES* gGL;

// The short name of a framebuffer status ("unknown error" for values outside the list).
const char* GetFramebufferStatusName(GLenum status);
