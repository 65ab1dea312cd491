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
enum { kGLMaxVertexAttributes = 16 };
enum { kGLMaxTextureUnits = 32, kGLMaxUniformBufferBindings = 64, kGLMaxTransformFeedbackBindings = 4,
       kGLMaxShaderStorageBindings = 24, kGLMaxAtomicCounterBindings = 8 };

// Attribute kinds of SetVertexAttribute: float, normalized integer, integer.
enum GLVertexAttributeKind { kGLAttributeFloat = 0, kGLAttributeNormalized = 1, kGLAttributeInteger = 2 };
// What BlitFramebuffer copies: colour, depth, stencil, depth and stencil.
enum GLBlitMask { kGLBlitColor = 0, kGLBlitDepth = 1, kGLBlitStencil = 2, kGLBlitDepthStencil = 3 };
enum { kGLReadBufferUnchanged = 1 };

struct GLBlitRequest
{
    GLuint  source;
    int     readBuffer;         // a read-buffer selector; kGLReadBufferUnchanged keeps the source's
    GLuint  destination;
    GLuint  intermediate;       // for a scaled resolve the driver cannot do in one pass
    int     sourceRect[4];      // x, y, width, height
    int     destinationRect[4];
    int     mask;               // GLBlitMask
};

// The bit depths of the bound draw framebuffer; zero where not read.
struct GLFramebufferBits
{
    int red, green, blue, alpha, depth, stencil;
    int sampleBuffers, samples, coverageSamples, coverageBuffers;
};

// How a texture samples: the selectors of the shadow compare (0 compare, 1 none, else left) and
// of sRGB decoding (0 decode, 1 skip, else left).
struct GLTextureSampling
{
    int     wrap;               // 0 repeat, 1 clamp
    int     filter;             // 0 point, 1 bilinear, 2 trilinear
    int     anisotropy;
    float   lodBias;
    bool    hasMipmaps;
    int     shadowCompare;
    int     sRGBDecode;
};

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
    // Commits (or releases) the pages of a rectangle of a sparse texture's level.
    void        CommitTexturePages(GLuint texture, GLenum target, int level, int x, int y, int width, int height, bool commit);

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
    // 16-bit indices from the bound element buffer; a non-zero base vertex needs hasDrawBaseVertex.
    void        DrawElements(int topology, GLintptr byteOffset, int count, int baseVertex, int instances);
    // Captures the vertices of a draw from vertex 0 into the bound transform-feedback buffers.
    void        DrawCapture(int topology, int count);
    void        DrawIndirect(int topology, GLintptr offset);
    void        SetPatchVertices(int count);
    GLFramebufferBits QueryFramebufferBits() const;

    // Shaders and programs: names 0 and -1 are never deleted; a delete sets the name to -1.
    GLuint      CreateShader(int stage, const char* source);
    void        DeleteShader(GLuint& shader);
    GLuint      CreateGraphicsProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment);
    GLuint      CreateComputeProgram(GLuint compute);
    void        LinkProgram(GLuint program);

    // Framebuffers and renderbuffers.
    GLuint      CreateFramebuffer();
    void        DrawBuffers(GLuint framebuffer, int count, const GLenum* buffers);
    void        BlitFramebuffer(const GLBlitRequest& request);
    // Copies a same-sized rectangle from (0, 0); nothing without framebuffer blits.
    void        BlitFramebufferRect(GLuint source, GLuint destination, int width, int height, int mask);
    GLuint      CreateRenderbuffer(int samples, int formatRow, int width, int height);
    void        DeleteRenderbuffer(GLuint& renderbuffer);

    // Textures, on the active unit unless direct state access is used; the bindings the calls
    // change for a while are put back.
    void        SetTexture(int unit, GLuint texture, GLenum target);
    GLuint      GenTexture(GLenum target);
    GLuint      CreateTexture(GLenum target, int formatRow, int levels, int width, int height, int depth);
    // Allocates the levels (fewer for block formats whose smallest levels do not exist) and
    // answers the level count used.
    int         CreateTextureStorage(GLuint texture, GLenum target, int formatRow, int levels, int width, int height, int depth);
    void        SetTextureSampling(GLuint texture, GLenum target, const GLTextureSampling& sampling);
    void        SetTextureSwizzle(GLuint texture, GLenum target, int swizzleRow);
    // Writes a whole mip level (face -1 for anything but a cube face).
    void        UploadTextureImage(GLuint texture, GLenum target, int face, int formatRow, int level, int width, int height,
                                   int depth, GLsizei imageSize, const void* data);
    void        TexSubImage(GLuint texture, GLenum target, int formatRow, int level, int x, int y, int z, int width, int height,
                            int depth, GLsizei imageSize, const void* data);
    void        GenerateMipmap(GLuint texture, GLenum target);

    // Samplers: filter 0 point, 1 and 2 linear; wrap 0 repeat, 1 clamp.
    GLuint      CreateSampler(int filter, int wrap, int anisotropy);
    void        BindSampler(int unit, GLuint sampler);
    void        DeleteSampler(GLuint& sampler);

    // Vertex arrays and attributes.
    GLuint      CreateVertexArray();
    void        DeleteVertexArray(GLuint& vertexArray);     // the name becomes 0
    void        BindVertexArray(GLuint vertexArray);
    bool        IsVertexArray(GLuint vertexArray) const;
    // Enables the attribute and points it at the buffer (kind GLVertexAttributeKind; format a
    // vertex format); an unchanged layout reaches GL once.
    void        SetVertexAttribute(int index, GLuint buffer, int kind, int components, int format, int stride, GLintptr offset);
    void        DisableVertexAttrib(int index);

    // Data buffers. target is the GLBufferTarget the buffer serves; updates without direct state
    // access bind it on the update target (copyBufferMode unless useOwnTargetForBufferUpdates).
    GLuint      CreateBuffer(int target, GLsizeiptr size, const void* data, GLenum usage);
    void        BufferData(GLuint buffer, int target, GLsizeiptr size, const void* data, GLenum usage);
    void*       MapBuffer(GLuint buffer, int target, GLintptr offset, GLsizeiptr size, GLbitfield access);
    void        UnmapBuffer(GLuint buffer, int target);
    void        FlushBuffer(GLuint buffer, int target, GLintptr offset, GLsizeiptr size);
    void        CopyBufferSubData(GLuint source, GLuint destination, GLintptr sourceOffset, GLintptr destinationOffset, GLsizeiptr size);
    void        ClearBuffer(GLuint buffer, int target);
    void        ClearBufferSubData(GLuint buffer, int target, GLintptr offset, GLsizeiptr size);
    void        BindElementArrayBuffer(GLuint buffer);
    void        BindDrawIndirectBuffer(GLuint buffer);
    // Set whenever the element-array binding changes behind the device's vertex input.
    bool        TakeVertexInputDirty() { const bool dirty = m_VertexInputDirty; m_VertexInputDirty = false; return dirty; }
    // The framebuffer Reset binds for drawing (the context's default one).
    void        SetDefaultFramebuffer(GLuint framebuffer) { m_DefaultFramebuffer = framebuffer; }
    // The vertex array Reset binds (the context's own).
    void        SetDefaultVertexArray(GLuint vertexArray) { m_DefaultVertexArray = vertexArray; }

    GLEntryTable    gl;
    DebugOutputGLES debugOutput;
    GLFormatTable   formats;        // filled for the context by Init

private:
    bool        QueryExtensionInList(const char* name) const;
    int         UpdateTarget(int target) const;
    void        BindIndexedBuffer(int target, GLuint* bindings, int index, GLuint buffer);
    void        ForgetBuffer(GLuint buffer, int target, GLuint* bindings, int count);
    GLenum      BindForUpdate(GLuint buffer, int target);
    GLenum      DrawMode(int topology) const;
    void        SetTextureParameter(GLuint texture, GLenum target, GLenum name, GLint value);
    void        AllocateTextureLevels(GLenum target, const GLFormatRow& row, int levels, int width, int height, int depth);
    // Binds the texture on the active unit for a call and answers what the unit held.
    GLuint      BindTemporarily(GLuint texture, GLenum target, GLenum& heldTarget);
    void        BlitBound(const int* from, const int* to, GLbitfield mask, GLenum filter);

    struct AttributeLayout
    {
        GLintptr    offset;
        int         stride;
        GLuint      buffer;
        uint32_t    descriptor;     // kind, component count and format packed
        bool operator==(const AttributeLayout& o) const { return offset == o.offset && stride == o.stride && buffer == o.buffer && descriptor == o.descriptor; }
    };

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
    GLuint      m_DefaultVertexArray;
    GLuint      m_VertexArray;
    bool        m_VertexInputDirty;
    int         m_PatchVertices;
    GLuint      m_Samplers[kGLMaxTextureUnits];
    uint32_t    m_EnabledAttributes;
    AttributeLayout m_Attributes[kGLMaxVertexAttributes];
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
