/*
 * Lets code that calls OpenGL through looked-up entry points run without a driver. Constructing a
 * FakeGL makes it current, and Resolve then hands out the addresses of the functions in the fakegl
 * namespace, which reach that object through the shared s_Current pointer. State calls are turned
 * into text and appended to its call list, while queries are answered from fields that a test
 * fills in beforehand. A fake therefore has to exist before entries are resolved and stay alive
 * while they are called, and a test inspects the recorded lists afterwards.
 */
#pragma once

// A recording stand-in for a GL driver behind the entry table: it answers scripted identity
// strings, extensions and limits, records the state calls it receives as text, and lets a test
// choose which entry names the "driver" exports. Names it does not implement resolve to a
// distinct placeholder address (never called) so that tests can see which name filled an entry.
// One fake is current at a time; ApiGLES loads from it with FakeGL::Resolve.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// Holds the script a test writes beside the record it reads back. The script is read at the moment
// of a query, so a test can change an answer between two calls.
class FakeGL
{
public:
    // The fake that was current is kept and put back by the destructor, so fakes nest like a
    // stack. Destroying the inner one makes the outer one current again; destroying the outer one
    // first would leave the inner destructor pointing s_Current at a dead object.
    FakeGL() : m_Previous(s_Current)    { s_Current = this; }
    ~FakeGL()                           { s_Current = m_Previous; }
    FakeGL(const FakeGL&) = delete;
    FakeGL& operator=(const FakeGL&) = delete;

    std::string                 vendor = "Fake Vendor";
    std::string                 renderer = "Fake Renderer";
    std::string                 version = "4.5 (Core Profile) Fake 1.0";
    // Feeds three queries that must agree: the count for GL_NUM_EXTENSIONS, the indexed strings of
    // glGetStringi and the space-separated list of glGetString.
    std::vector<std::string>    extensions;
    // Answers keyed by the queried name alone. glGetIntegerv, glGetInternalformativ and the
    // texture and named framebuffer parameter queries share them, so a value set for one name
    // holds for whatever target, format or object is asked about.
    std::map<GLenum, GLint>     integers;
    // Entry names the driver does not export; with exportedOnly set, only those are exported.
    std::set<std::string>       missing;
    // An empty set means no restriction. A name in both sets is still not exported, since missing
    // is checked first.
    std::set<std::string>       exportedOnly;

    // The compile and link results handed out.
    GLint                       compileStatus = 1, linkStatus = 1, shaderType = GL_VERTEX_SHADER;
    // One log serves shaders and programs alike, so a test that wants different texts changes it
    // between the compile query and the link query.
    std::string                 infoLog, shaderSource;
    GLenum                      framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    // Keyed by attachment point, not by framebuffer: the first table answers the object type, the
    // second the other attachment queries, and a point without an entry reads 0.
    std::map<GLenum, GLint>     attachmentTypes, attachmentNames;
    std::map<GLuint, std::string> labels;       // the label glGetObjectLabel answers per object name

    // Entries in call order, in the form Call builds, such as glViewport(0,0,64,64). Pointer
    // contents such as pixels and buffer data do not appear here.
    std::vector<std::string>    calls;
    std::vector<std::string>    texts;          // the texts handed to the recorded calls
    GLuint                      lastName = 100; // object names are handed out above it
    GLDEBUGPROC                 debugCallback = nullptr;
    const void*                 debugUserParam = nullptr;

    static void* Resolve(const char* name);
    // The entry name a placeholder or fake function address stands for ("" for none).
    static std::string NameOf(const void* address);

    // Builds the text form of a call by joining the arguments with commas and no spaces. A test
    // can use it to build an expected entry with the same formatting that Record applies:
    // Call("glClear", 256) gives glClear(256).
    template<typename... Args>
    static std::string Call(const char* name, Args... args)
    {
        std::string text = name;
        text += '(';
        // The extra empty string keeps the array from having zero elements when a call has no
        // arguments; the loop stops at sizeof...(Args), so it is not printed and glFlush gives
        // glFlush().
        const std::string values[] = { ArgumentText(args)..., "" };
        for (size_t i = 0; i < sizeof...(Args); ++i)
            text += (i == 0 ? "" : ",") + values[i];
        return text + ')';
    }
    // Handles numbers and enums. A pointer does not convert with the static_cast below, so
    // functions that record one pass it as an intptr_t.
    template<typename T>
    static std::string ArgumentText(T value)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            // Stream output drops trailing zeros: 0.5 is written as 0.5 and 1.0 as 1, where
            // std::to_string would write 0.500000 and 1.000000. At the default precision of six
            // digits, close values can give the same text.
            std::ostringstream text;
            text << value;
            return text.str();
        }
        else
        {
            // One signed 64-bit type covers the integer arguments: GL_TRUE gives 1, a GLuint of
            // 0xFFFFFFFF stays positive as 4294967295, and a GLint of -1 gives -1. GL constants
            // come out in decimal, so GL_BLEND (0x0BE2) is 3042.
            return std::to_string(static_cast<long long>(value));
        }
    }
    template<typename... Args>
    static void Record(const char* name, Args... args)
    {
        // With no fake current the call is dropped. This guard covers recording alone; functions
        // that hand out names or scripted answers go through Fake() and need a current object.
        if (s_Current != nullptr)
            s_Current->calls.push_back(Call(name, args...));
    }
    // The recorded calls of one entry name.
    std::vector<std::string> CallsOf(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
        {
            // The opening bracket is part of the comparison, so asking for glClear finds
            // glClear(256) but not glClearColor(0,0,0,1). Matches keep their call order.
            if (call.compare(0, name.size() + 1, name + "(") == 0)
                found.push_back(call);
        }
        return found;
    }

    inline static FakeGL* s_Current = nullptr;

private:
    static const std::map<std::string, void*>& Implemented();
    FakeGL* m_Previous;
    // The address of a map value serves as the placeholder; std::map does not move its nodes when
    // it grows, so addresses handed out earlier stay valid and distinct. The table is shared
    // between fakes and is not cleared, so a name keeps its address from one fake to the next.
    inline static std::map<std::string, char> s_Placeholders;
};

namespace fakegl
{
inline FakeGL& Fake() { return *FakeGL::s_Current; }

// Vendor, renderer and version point straight into the current fake's strings, so the result holds
// until the test changes that string or the fake is destroyed. Names other than these and
// GL_EXTENSIONS give null.
inline const GLubyte* GetString(GLenum name)
{
    const std::string* text = name == GL_VENDOR ? &Fake().vendor : name == GL_RENDERER ? &Fake().renderer : name == GL_VERSION ? &Fake().version : nullptr;
    if (name == GL_EXTENSIONS)
    {
        // Static because the returned pointer must outlive the call. The next GL_EXTENSIONS query
        // rewrites it, so a caller that needs the old list has to copy it.
        static std::string joined;
        joined.clear();
        for (const std::string& extension : Fake().extensions)
            joined += (joined.empty() ? "" : " ") + extension;
        text = &joined;
    }
    return text != nullptr ? reinterpret_cast<const GLubyte*>(text->c_str()) : nullptr;
}
inline const GLubyte* GetStringi(GLenum name, GLuint index)
{
    if (name != GL_EXTENSIONS || index >= Fake().extensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(Fake().extensions[index].c_str());
}
// Answers a scripted limit and is not recorded in calls. A name without a scripted value leaves
// the output untouched, so a caller that starts from 0 still sees 0, and the variable has to be
// initialised for the result to mean anything.
inline void GetIntegerv(GLenum name, GLint* value)
{
    // The count comes from the extension list, so it cannot disagree with glGetStringi; an entry
    // for this name in integers is not consulted.
    if (name == GL_NUM_EXTENSIONS)
    {
        *value = static_cast<GLint>(Fake().extensions.size());
        return;
    }
    auto found = Fake().integers.find(name);
    if (found != Fake().integers.end())
        *value = found->second;
}
// From here on, a function that returns nothing to its caller usually just records its arguments
// in GL order. Enabling GL_BLEND, for example, appends glEnable(3042); nothing checks whether the
// value is legal, and no state is kept to be queried later.
inline void Enable(GLenum cap)                  { FakeGL::Record("glEnable", cap); }
inline void Disable(GLenum cap)                 { FakeGL::Record("glDisable", cap); }
inline void CullFace(GLenum mode)               { FakeGL::Record("glCullFace", mode); }
inline void FrontFace(GLenum mode)              { FakeGL::Record("glFrontFace", mode); }
inline void DepthFunc(GLenum function)          { FakeGL::Record("glDepthFunc", function); }
inline void DepthMask(GLboolean flag)           { FakeGL::Record("glDepthMask", flag); }
inline void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) { FakeGL::Record("glColorMask", r, g, b, a); }
inline void BlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d)     { FakeGL::Record("glBlendFuncSeparate", a, b, c, d); }
inline void BlendEquationSeparate(GLenum a, GLenum b)                     { FakeGL::Record("glBlendEquationSeparate", a, b); }
inline void StencilFuncSeparate(GLenum face, GLenum f, GLint r, GLuint m) { FakeGL::Record("glStencilFuncSeparate", face, f, r, m); }
inline void StencilOpSeparate(GLenum face, GLenum a, GLenum b, GLenum c)  { FakeGL::Record("glStencilOpSeparate", face, a, b, c); }
inline void StencilMask(GLuint mask)            { FakeGL::Record("glStencilMask", mask); }
inline void StencilFunc(GLenum f, GLint r, GLuint m) { FakeGL::Record("glStencilFunc", f, r, m); }
inline void StencilOp(GLenum a, GLenum b, GLenum c)  { FakeGL::Record("glStencilOp", a, b, c); }
inline void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { FakeGL::Record("glClearColor", r, g, b, a); }
inline void ClearDepthf(GLfloat depth)          { FakeGL::Record("glClearDepthf", depth); }
inline void ClearDepth(GLdouble depth)          { FakeGL::Record("glClearDepth", depth); }
inline void ClearStencil(GLint stencil)         { FakeGL::Record("glClearStencil", stencil); }
inline void Clear(GLbitfield bits)              { FakeGL::Record("glClear", bits); }
// The query itself is recorded, with the requested count, but at most one value is written and the
// format does not influence it. Scripting 128 for GL_VIRTUAL_PAGE_SIZE_X_ARB therefore gives a
// page width of 128 for whatever format is asked.
inline void GetInternalformativ(GLenum target, GLenum format, GLenum name, GLsizei count, GLint* value)
{
    FakeGL::Record("glGetInternalformativ", target, format, name, count);
    auto found = Fake().integers.find(name);
    if (found != Fake().integers.end())
        *value = found->second;
}
inline void TexParameteri(GLenum target, GLenum name, GLint value)      { FakeGL::Record("glTexParameteri", target, name, value); }
inline void TextureParameteri(GLuint texture, GLenum name, GLint value) { FakeGL::Record("glTextureParameteri", texture, name, value); }
inline void TexStorage2D(GLenum target, GLsizei levels, GLenum format, GLsizei width, GLsizei height)
{
    FakeGL::Record("glTexStorage2D", target, levels, format, width, height);
}
inline void TextureStorage2D(GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height)
{
    FakeGL::Record("glTextureStorage2D", texture, levels, format, width, height);
}
// Recorded without the output pointer, then answered from integers by way of GetIntegerv, so
// GL_NUM_SPARSE_LEVELS_ARB is scripted like a limit and does not depend on the bound texture.
inline void GetTexParameteriv(GLenum target, GLenum name, GLint* value)
{
    FakeGL::Record("glGetTexParameteriv", target, name);
    GetIntegerv(name, value);
}
inline void GetTextureParameteriv(GLuint texture, GLenum name, GLint* value)
{
    FakeGL::Record("glGetTextureParameteriv", texture, name);
    GetIntegerv(name, value);
}
// The recorded name has no ARB suffix, while the entry is exported as glTexPageCommitmentARB. A
// test searches calls for the short name but puts the long one in missing or exportedOnly. The
// last argument tells commit (1) from release (0).
inline void TexPageCommitment(GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLboolean commit)
{
    FakeGL::Record("glTexPageCommitment", target, level, x, y, z, w, h, d, commit);
}
inline void TexturePageCommitment(GLuint texture, GLint level, GLint x, GLint y, GLint z, GLsizei w, GLsizei h, GLsizei d, GLboolean commit)
{
    FakeGL::Record("glTexturePageCommitment", texture, level, x, y, z, w, h, d, commit);
}
// The new name is stored before recording, so the text shows what was handed out: the first
// texture of a new fake gives glGenTextures(101). The count is ignored and a single name is
// written.
inline void GenTextures(GLsizei, GLuint* names)     { *names = ++Fake().lastName; FakeGL::Record("glGenTextures", *names); }
inline void GenFramebuffers(GLsizei, GLuint* names) { *names = ++Fake().lastName; FakeGL::Record("glGenFramebuffers", *names); }
// Deletions record the count and the first name, so names must point to at least one element. The
// name is not returned to the counter, so a later object cannot be mistaken for a deleted one.
inline void DeleteTextures(GLsizei n, const GLuint* names) { FakeGL::Record("glDeleteTextures", n, names[0]); }
// Leaves the border and the pixel pointer out of the text, so an upload with data and an
// allocation with null look alike here.
inline void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glTexImage2D", target, level, internalFormat, width, height, format, type);
}
inline void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level)
{
    FakeGL::Record("glFramebufferTexture2D", target, attachment, textureTarget, texture, level);
}
inline void FramebufferTexture2DMultisample(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture, GLint level, GLsizei samples)
{
    FakeGL::Record("glFramebufferTexture2DMultisampleEXT", target, attachment, textureTarget, texture, level, samples);
}
inline void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint renderbuffer)
{
    FakeGL::Record("glFramebufferRenderbuffer", target, attachment, renderbufferTarget, renderbuffer);
}
// The count and the first three attachments (0 past the count).
inline void InvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments)
{
    // Testing the count before each read keeps short arrays from being read past their end, and
    // the fixed five arguments keep texts comparable: a single attachment is followed by 0,0.
    FakeGL::Record("glInvalidateFramebuffer", target, count, count > 0 ? attachments[0] : 0, count > 1 ? attachments[1] : 0,
                   count > 2 ? attachments[2] : 0);
}
inline void Flush()                             { FakeGL::Record("glFlush"); }
inline void Finish()                            { FakeGL::Record("glFinish"); }
inline void PolygonMode(GLenum face, GLenum mode) { FakeGL::Record("glPolygonMode", face, mode); }
inline void BindSampler(GLuint unit, GLuint sampler) { FakeGL::Record("glBindSampler", unit, sampler); }
inline void BindBuffer(GLenum target, GLuint buffer) { FakeGL::Record("glBindBuffer", target, buffer); }
inline void BindBufferBase(GLenum target, GLuint index, GLuint buffer) { FakeGL::Record("glBindBufferBase", target, index, buffer); }
inline void UseProgram(GLuint program)          { FakeGL::Record("glUseProgram", program); }
inline void ActiveTexture(GLenum unit)          { FakeGL::Record("glActiveTexture", unit); }
inline void BindTexture(GLenum target, GLuint texture) { FakeGL::Record("glBindTexture", target, texture); }
inline void PixelStorei(GLenum name, GLint value) { FakeGL::Record("glPixelStorei", name, value); }
inline void BindFramebuffer(GLenum target, GLuint framebuffer) { FakeGL::Record("glBindFramebuffer", target, framebuffer); }
inline void DisableVertexAttribArray(GLuint index) { FakeGL::Record("glDisableVertexAttribArray", index); }
inline void DeleteBuffers(GLsizei n, const GLuint* names)      { FakeGL::Record("glDeleteBuffers", n, names[0]); }
inline void DeleteFramebuffers(GLsizei n, const GLuint* names) { FakeGL::Record("glDeleteFramebuffers", n, names[0]); }
inline void DeleteProgram(GLuint program)       { FakeGL::Record("glDeleteProgram", program); }
inline void DeleteShader(GLuint shader)         { FakeGL::Record("glDeleteShader", shader); }
inline void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void*) { FakeGL::Record("glBufferSubData", target, offset, size); }
inline void NamedBufferSubData(GLuint buffer, GLintptr offset, GLsizeiptr size, const void*) { FakeGL::Record("glNamedBufferSubData", buffer, offset, size); }
inline void DrawArrays(GLenum mode, GLint first, GLsizei count) { FakeGL::Record("glDrawArrays", mode, first, count); }
inline void DrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) { FakeGL::Record("glDrawArraysInstanced", mode, first, count, instances); }
// One counter serves buffers, textures, shaders, programs and the other objects, so two objects of
// one fake do not share a name, whatever their kinds, unless a test resets lastName. A new fake
// starts again at 101.
inline GLuint NewName()                         { return ++Fake().lastName; }
inline void GenVertexArrays(GLsizei, GLuint* names)  { *names = NewName(); FakeGL::Record("glGenVertexArrays", *names); }
inline void DeleteVertexArrays(GLsizei n, const GLuint* names) { FakeGL::Record("glDeleteVertexArrays", n, names[0]); }
inline void BindVertexArray(GLuint name)        { FakeGL::Record("glBindVertexArray", name); }
inline void EnableVertexAttribArray(GLuint index) { FakeGL::Record("glEnableVertexAttribArray", index); }
// With a vertex buffer bound, the pointer argument is a byte offset, so it is recorded as a
// number: an attribute 12 bytes into the vertex ends in 12.
inline void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)
{
    FakeGL::Record("glVertexAttribPointer", index, size, type, normalized, stride, reinterpret_cast<intptr_t>(pointer));
}
inline void VertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    FakeGL::Record("glVertexAttribIPointer", index, size, type, stride, reinterpret_cast<intptr_t>(pointer));
}
inline void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    FakeGL::Record("glDrawElements", mode, count, type, reinterpret_cast<intptr_t>(offset));
}
inline void DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances)
{
    FakeGL::Record("glDrawElementsInstanced", mode, count, type, reinterpret_cast<intptr_t>(offset), instances);
}
inline void DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* offset, GLint base)
{
    FakeGL::Record("glDrawElementsBaseVertex", mode, count, type, reinterpret_cast<intptr_t>(offset), base);
}
inline void DrawElementsInstancedBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances, GLint base)
{
    FakeGL::Record("glDrawElementsInstancedBaseVertex", mode, count, type, reinterpret_cast<intptr_t>(offset), instances, base);
}
inline void PatchParameteri(GLenum name, GLint value) { FakeGL::Record("glPatchParameteri", name, value); }
inline void GenBuffers(GLsizei, GLuint* names)     { *names = NewName(); FakeGL::Record("glGenBuffers", *names); }
inline void CreateBuffers(GLsizei, GLuint* names)  { *names = NewName(); FakeGL::Record("glCreateBuffers", *names); }
// The size and usage are recorded without the pointer, so passing null to reserve room gives the
// same text as passing initial data.
inline void BufferData(GLenum target, GLsizeiptr size, const void*, GLenum usage) { FakeGL::Record("glBufferData", target, size, usage); }
inline void NamedBufferData(GLuint buffer, GLsizeiptr size, const void*, GLenum usage) { FakeGL::Record("glNamedBufferData", buffer, size, usage); }
// Mapped ranges point into this store, which a test can read back.
inline std::vector<unsigned char>& MappedStore() { static std::vector<unsigned char> s_Store; return s_Store; }
// Hands out the start of MappedStore whatever the offset: after mapping 16 bytes at offset 256,
// element 0 of the store stands for buffer byte 256. The pointer is good until the next mapping,
// which may reallocate the store.
inline void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    FakeGL::Record("glMapBufferRange", target, offset, size, access);
    // Refilling the whole range discards what an earlier mapping wrote, and bytes that the caller
    // leaves alone still read 0xCD, which shows a test where nothing was written.
    MappedStore().assign(static_cast<size_t>(size), 0xCD);
    return MappedStore().data();
}
// Shares the store with MapBufferRange, so two buffers cannot be mapped at once: the second
// mapping overwrites the bytes of the first.
inline void* MapNamedBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    FakeGL::Record("glMapNamedBufferRange", buffer, offset, size, access);
    MappedStore().assign(static_cast<size_t>(size), 0xCD);
    return MappedStore().data();
}
// Reports success and leaves the store as it is, so the written bytes can be examined after
// unmapping.
inline GLboolean UnmapBuffer(GLenum target)        { FakeGL::Record("glUnmapBuffer", target); return GL_TRUE; }
inline GLboolean UnmapNamedBuffer(GLuint buffer)   { FakeGL::Record("glUnmapNamedBuffer", buffer); return GL_TRUE; }
inline void FlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr size) { FakeGL::Record("glFlushMappedBufferRange", target, offset, size); }
inline void FlushMappedNamedBufferRange(GLuint buffer, GLintptr offset, GLsizeiptr size) { FakeGL::Record("glFlushMappedNamedBufferRange", buffer, offset, size); }
inline void CopyBufferSubData(GLenum read, GLenum write, GLintptr from, GLintptr to, GLsizeiptr size) { FakeGL::Record("glCopyBufferSubData", read, write, from, to, size); }
inline void ClearBufferSubData(GLenum target, GLenum internal, GLintptr offset, GLsizeiptr size, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glClearBufferSubData", target, internal, offset, size, format, type);
}
inline void ClearNamedBufferSubData(GLuint buffer, GLenum internal, GLintptr offset, GLsizeiptr size, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glClearNamedBufferSubData", buffer, internal, offset, size, format, type);
}
// The uniform functions record the count and the first vector, so v must hold at least that one.
// Uploading an array of 3 vec4 values through glUniform4fv shows count 3 followed by four numbers;
// later elements cannot be checked through calls.
inline void Uniform1fv(GLint location, GLsizei count, const GLfloat* v) { FakeGL::Record("glUniform1fv", location, count, v[0]); }
inline void Uniform1iv(GLint location, GLsizei count, const GLint* v) { FakeGL::Record("glUniform1iv", location, count, v[0]); }
inline void Uniform2fv(GLint location, GLsizei count, const GLfloat* v) { FakeGL::Record("glUniform2fv", location, count, v[0], v[1]); }
inline void Uniform2iv(GLint location, GLsizei count, const GLint* v) { FakeGL::Record("glUniform2iv", location, count, v[0], v[1]); }
inline void Uniform3fv(GLint location, GLsizei count, const GLfloat* v) { FakeGL::Record("glUniform3fv", location, count, v[0], v[1], v[2]); }
inline void Uniform3iv(GLint location, GLsizei count, const GLint* v) { FakeGL::Record("glUniform3iv", location, count, v[0], v[1], v[2]); }
inline void Uniform4fv(GLint location, GLsizei count, const GLfloat* v) { FakeGL::Record("glUniform4fv", location, count, v[0], v[1], v[2], v[3]); }
inline void Uniform4iv(GLint location, GLsizei count, const GLint* v) { FakeGL::Record("glUniform4iv", location, count, v[0], v[1], v[2], v[3]); }
inline void MemoryBarrier(GLbitfield bits)     { FakeGL::Record("glMemoryBarrier", bits); }
inline void DispatchCompute(GLuint x, GLuint y, GLuint z) { FakeGL::Record("glDispatchCompute", x, y, z); }
inline void BindImageTexture(GLuint unit, GLuint texture, GLint level, GLboolean layered, GLint layer, GLenum access, GLenum format)
{
    FakeGL::Record("glBindImageTexture", unit, texture, level, layered, layer, access, format);
}
inline void DrawArraysIndirect(GLenum mode, const void* offset) { FakeGL::Record("glDrawArraysIndirect", mode, reinterpret_cast<intptr_t>(offset)); }
inline void ProgramUniform1fv(GLuint p, GLint location, GLsizei count, const GLfloat* v) { FakeGL::Record("glProgramUniform1fv", p, location, count, v[0]); }
inline void ProgramUniform4fv(GLuint p, GLint location, GLsizei count, const GLfloat* v)
{
    FakeGL::Record("glProgramUniform4fv", p, location, count, v[0], v[1], v[2], v[3]);
}
inline void ClearBufferData(GLenum target, GLenum internal, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glClearBufferData", target, internal, format, type);
}
inline void ClearNamedBufferData(GLuint buffer, GLenum internal, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glClearNamedBufferData", buffer, internal, format, type);
}
// The first four numbers are the source rectangle's corners and the next four the destination's,
// as x0, y0, x1, y1. They are corners and not sizes, so a flipped blit shows as swapped values.
inline void BlitFramebuffer(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield mask, GLenum filter)
{
    FakeGL::Record("glBlitFramebuffer", a, b, c, d, e, f, g, h, mask, filter);
}
inline void BlitNamedFramebuffer(GLuint from, GLuint to, GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield mask, GLenum filter)
{
    FakeGL::Record("glBlitNamedFramebuffer", from, to, a, b, c, d, e, f, g, h, mask, filter);
}
inline void GetNamedFramebufferParameteriv(GLuint framebuffer, GLenum name, GLint* value)
{
    FakeGL::Record("glGetNamedFramebufferParameteriv", framebuffer, name);
    GetIntegerv(name, value);
}
inline void ReadBuffer(GLenum buffer)           { FakeGL::Record("glReadBuffer", buffer); }
inline void NamedFramebufferReadBuffer(GLuint framebuffer, GLenum buffer) { FakeGL::Record("glNamedFramebufferReadBuffer", framebuffer, buffer); }
inline void DrawBuffer(GLenum buffer)           { FakeGL::Record("glDrawBuffer", buffer); }
// Reads the first buffer without regard to the count, so the array needs at least one element; the
// ones after it show in the count alone.
inline void DrawBuffers(GLsizei count, const GLenum* buffers) { FakeGL::Record("glDrawBuffers", count, buffers[0]); }
inline void NamedFramebufferDrawBuffers(GLuint framebuffer, GLsizei count, const GLenum* buffers) { FakeGL::Record("glNamedFramebufferDrawBuffers", framebuffer, count, buffers[0]); }
inline void GenRenderbuffers(GLsizei, GLuint* names) { *names = NewName(); FakeGL::Record("glGenRenderbuffers", *names); }
inline void BindRenderbuffer(GLenum target, GLuint name) { FakeGL::Record("glBindRenderbuffer", target, name); }
inline void RenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) { FakeGL::Record("glRenderbufferStorage", target, format, w, h); }
inline void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei w, GLsizei h)
{
    FakeGL::Record("glRenderbufferStorageMultisample", target, samples, format, w, h);
}
inline void DeleteRenderbuffers(GLsizei n, const GLuint* names) { FakeGL::Record("glDeleteRenderbuffers", n, names[0]); }
inline void GenSamplers(GLsizei, GLuint* names)  { *names = NewName(); FakeGL::Record("glGenSamplers", *names); }
inline void SamplerParameteri(GLuint sampler, GLenum name, GLint value) { FakeGL::Record("glSamplerParameteri", sampler, name, value); }
inline void DeleteSamplers(GLsizei n, const GLuint* names) { FakeGL::Record("glDeleteSamplers", n, names[0]); }
inline void TexParameterf(GLenum target, GLenum name, GLfloat value) { FakeGL::Record("glTexParameterf", target, name, value); }
inline void TexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d, GLint, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glTexImage3D", target, level, internalFormat, w, h, d, format, type);
}
inline void CompressedTexImage2D(GLenum target, GLint level, GLenum format, GLsizei w, GLsizei h, GLint, GLsizei size, const void*)
{
    FakeGL::Record("glCompressedTexImage2D", target, level, format, w, h, size);
}
inline void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glTexSubImage2D", target, level, x, y, w, h, format, type);
}
inline void TextureSubImage2D(GLuint texture, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, const void*)
{
    FakeGL::Record("glTextureSubImage2D", texture, level, x, y, w, h, format, type);
}
inline void GenerateMipmap(GLenum target)       { FakeGL::Record("glGenerateMipmap", target); }
// Records the type and then the new name: the first object of a new fake made with
// GL_VERTEX_SHADER gives glCreateShader(35633,101). Later calls can be matched to the shader
// through that number.
inline GLuint CreateShader(GLenum type)         { const GLuint name = NewName(); FakeGL::Record("glCreateShader", type, name); return name; }
// The count goes into calls and the first string into texts. That string is copied up to its
// terminator and the length array is ignored, so further strings show through the count alone.
inline void ShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources, const GLint*)
{
    FakeGL::Record("glShaderSource", shader, count);
    Fake().texts.push_back(sources[0]);
}
inline void CompileShader(GLuint shader)        { FakeGL::Record("glCompileShader", shader); }
inline GLuint CreateProgram()                   { const GLuint name = NewName(); FakeGL::Record("glCreateProgram", name); return name; }
inline void AttachShader(GLuint program, GLuint shader) { FakeGL::Record("glAttachShader", program, shader); }
inline void LinkProgram(GLuint program)         { FakeGL::Record("glLinkProgram", program); }
inline void ProgramParameteri(GLuint program, GLenum name, GLint value) { FakeGL::Record("glProgramParameteri", program, name, value); }
inline void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) { FakeGL::Record("glViewport", x, y, w, h); }
inline void Scissor(GLint x, GLint y, GLsizei w, GLsizei h)  { FakeGL::Record("glScissor", x, y, w, h); }
inline void PolygonOffset(GLfloat factor, GLfloat units) { FakeGL::Record("glPolygonOffset", factor, units); }
inline void BlendEquation(GLenum mode)          { FakeGL::Record("glBlendEquation", mode); }
// A null callback clears the stored one. Neither pointer is recorded, so the text is
// glDebugMessageCallback() and a test looks at the two fields instead.
inline void APIENTRY DebugMessageCallback(GLDEBUGPROC callback, const void* user)
{
    Fake().debugCallback = callback;
    Fake().debugUserParam = user;
    FakeGL::Record("glDebugMessageCallback");
}
inline void DebugMessageControl(GLenum source, GLenum type, GLenum severity, GLsizei count, const GLuint*, GLboolean enabled)
{
    FakeGL::Record("glDebugMessageControl", source, type, severity, count, enabled);
}
// The message is stored up to its terminator whatever length says, so it must be null-terminated;
// length, which may be negative in GL for such strings, is recorded unchanged.
inline void DebugMessageInsert(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* text)
{
    FakeGL::Record("glDebugMessageInsert", source, type, id, severity, length);
    Fake().texts.push_back(text);
}
inline void PushDebugGroup(GLenum source, GLuint id, GLsizei length, const GLchar* text)
{
    FakeGL::Record("glPushDebugGroup", source, id, length);
    Fake().texts.push_back(text);
}
inline void PopDebugGroup()                     { FakeGL::Record("glPopDebugGroup"); }
inline void PushGroupMarkerEXT(GLsizei length, const GLchar* text)
{
    FakeGL::Record("glPushGroupMarkerEXT", length);
    Fake().texts.push_back(text);
}
inline void PopGroupMarkerEXT()                 { FakeGL::Record("glPopGroupMarkerEXT"); }
// Does not write to labels: a label set here is found in texts, and glGetObjectLabel keeps
// answering what the test scripted.
inline void ObjectLabel(GLenum kind, GLuint name, GLsizei length, const GLchar* text)
{
    FakeGL::Record("glObjectLabel", kind, name, length);
    Fake().texts.push_back(text);
}
// Looks the label up by name alone, without the kind, and answers an empty string for an unknown
// name. Capacity counts the terminator and must be at least 1: "Shadow map" with capacity 7 gives
// Shadow and a length of 6. The length pointer is written unconditionally, so it must not be null.
inline void GetObjectLabel(GLenum, GLuint name, GLsizei capacity, GLsizei* length, GLchar* text)
{
    auto found = Fake().labels.find(name);
    const std::string label = found != Fake().labels.end() ? found->second.substr(0, static_cast<size_t>(capacity - 1)) : std::string();
    std::copy(label.begin(), label.end(), text);
    text[label.size()] = 0;
    *length = static_cast<GLsizei>(label.size());
}
inline void LabelObjectEXT(GLenum kind, GLuint name, GLsizei length, const GLchar* text)
{
    FakeGL::Record("glLabelObjectEXT", kind, name, length);
    Fake().texts.push_back(text);
}
// Both status queries return the same scripted value, so setting framebufferStatus to an error
// makes whichever framebuffer is checked look incomplete.
inline GLenum CheckFramebufferStatus(GLenum target) { FakeGL::Record("glCheckFramebufferStatus", target); return Fake().framebufferStatus; }
inline GLenum CheckNamedFramebufferStatus(GLuint framebuffer, GLenum target) { FakeGL::Record("glCheckNamedFramebufferStatus", framebuffer, target); return Fake().framebufferStatus; }
// Serves both attachment queries, which drop the target or framebuffer and are not recorded. A
// name other than the object type is answered from attachmentNames, and an attachment without an
// entry gives 0, which for the type is GL_NONE.
inline void GetAttachmentParameter(GLenum attachment, GLenum name, GLint* value)
{
    const std::map<GLenum, GLint>& table = name == GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE ? Fake().attachmentTypes : Fake().attachmentNames;
    auto found = table.find(attachment);
    *value = found != table.end() ? found->second : 0;
}
inline void GetFramebufferAttachmentParameteriv(GLenum, GLenum attachment, GLenum name, GLint* value) { GetAttachmentParameter(attachment, name, value); }
inline void GetNamedFramebufferAttachmentParameteriv(GLuint, GLenum attachment, GLenum name, GLint* value) { GetAttachmentParameter(attachment, name, value); }
// Ignores the shader, so two shaders get the same answers until the test changes the fields. A
// name outside the list leaves the output untouched.
inline void GetShaderiv(GLuint, GLenum name, GLint* value)
{
    switch (name)
    {
        case GL_COMPILE_STATUS:         *value = Fake().compileStatus; break;
        // GL counts the terminator in this length, so a log of "error" gives 6, while an empty log
        // gives 0 and not 1.
        case GL_INFO_LOG_LENGTH:        *value = Fake().infoLog.empty() ? 0 : static_cast<GLint>(Fake().infoLog.size() + 1); break;
        case GL_SHADER_SOURCE_LENGTH:   *value = Fake().shaderSource.empty() ? 0 : static_cast<GLint>(Fake().shaderSource.size() + 1); break;
        case GL_SHADER_TYPE:            *value = Fake().shaderType; break;
        default:                        break;
    }
}
// Cuts the text to fit with its terminator, as the GL text queries do: "error" into a capacity of
// 4 gives err and a length of 3. The length excludes the terminator, unlike the length queries
// above.
inline void CopyFakeText(const std::string& text, GLsizei capacity, GLsizei* length, GLchar* out)
{
    const size_t count = std::min(text.size(), static_cast<size_t>(capacity > 0 ? capacity - 1 : 0));
    text.copy(out, count);
    out[count] = '\0';
    if (length != nullptr)
        *length = static_cast<GLsizei>(count);
}
inline void GetShaderInfoLog(GLuint, GLsizei capacity, GLsizei* length, GLchar* out) { CopyFakeText(Fake().infoLog, capacity, length, out); }
inline void GetShaderSource(GLuint, GLsizei capacity, GLsizei* length, GLchar* out)  { CopyFakeText(Fake().shaderSource, capacity, length, out); }
inline void GetProgramiv(GLuint, GLenum name, GLint* value)
{
    if (name == GL_LINK_STATUS)
        *value = Fake().linkStatus;
    else if (name == GL_INFO_LOG_LENGTH)
        *value = Fake().infoLog.empty() ? 0 : static_cast<GLint>(Fake().infoLog.size() + 1);
}
inline void GetProgramInfoLog(GLuint, GLsizei capacity, GLsizei* length, GLchar* out) { CopyFakeText(Fake().infoLog, capacity, length, out); }
}

// Maps entry names to functions of fakegl. The table is built on the first call and shared between
// fakes. A function added to fakegl takes effect once it has a line here; without it Resolve hands
// out a placeholder, and calling that would jump to data.
inline const std::map<std::string, void*>& FakeGL::Implemented()
{
    using namespace fakegl;
    // The key is the name a caller looks up, which can differ from the function's own name and,
    // for the two page commitment entries, from the recorded one.
    static const std::map<std::string, void*> kImplemented =
    {
#define TOLVA_FAKE_GL(name, function) { name, reinterpret_cast<void*>(&function) },
        TOLVA_FAKE_GL("glGetString", GetString) TOLVA_FAKE_GL("glGetStringi", GetStringi)
        TOLVA_FAKE_GL("glGetIntegerv", GetIntegerv) TOLVA_FAKE_GL("glEnable", Enable)
        TOLVA_FAKE_GL("glDisable", Disable) TOLVA_FAKE_GL("glCullFace", CullFace)
        TOLVA_FAKE_GL("glFrontFace", FrontFace) TOLVA_FAKE_GL("glDepthFunc", DepthFunc)
        TOLVA_FAKE_GL("glDepthMask", DepthMask) TOLVA_FAKE_GL("glColorMask", ColorMask)
        TOLVA_FAKE_GL("glBlendFuncSeparate", BlendFuncSeparate) TOLVA_FAKE_GL("glBlendEquationSeparate", BlendEquationSeparate)
        TOLVA_FAKE_GL("glStencilFuncSeparate", StencilFuncSeparate) TOLVA_FAKE_GL("glStencilOpSeparate", StencilOpSeparate)
        TOLVA_FAKE_GL("glStencilMask", StencilMask) TOLVA_FAKE_GL("glPolygonMode", PolygonMode)
        TOLVA_FAKE_GL("glBindSampler", BindSampler) TOLVA_FAKE_GL("glBindBuffer", BindBuffer)
        TOLVA_FAKE_GL("glBindBufferBase", BindBufferBase) TOLVA_FAKE_GL("glUseProgram", UseProgram)
        TOLVA_FAKE_GL("glActiveTexture", ActiveTexture) TOLVA_FAKE_GL("glBindTexture", BindTexture)
        TOLVA_FAKE_GL("glPixelStorei", PixelStorei) TOLVA_FAKE_GL("glBindFramebuffer", BindFramebuffer)
        TOLVA_FAKE_GL("glDisableVertexAttribArray", DisableVertexAttribArray) TOLVA_FAKE_GL("glDeleteBuffers", DeleteBuffers)
        TOLVA_FAKE_GL("glDeleteFramebuffers", DeleteFramebuffers) TOLVA_FAKE_GL("glDeleteProgram", DeleteProgram)
        TOLVA_FAKE_GL("glDeleteShader", DeleteShader) TOLVA_FAKE_GL("glBufferSubData", BufferSubData)
        TOLVA_FAKE_GL("glNamedBufferSubData", NamedBufferSubData) TOLVA_FAKE_GL("glDrawArrays", DrawArrays)
        TOLVA_FAKE_GL("glDrawArraysInstanced", DrawArraysInstanced) TOLVA_FAKE_GL("glCheckFramebufferStatus", CheckFramebufferStatus)
        TOLVA_FAKE_GL("glCheckNamedFramebufferStatus", CheckNamedFramebufferStatus)
        TOLVA_FAKE_GL("glGetFramebufferAttachmentParameteriv", GetFramebufferAttachmentParameteriv)
        TOLVA_FAKE_GL("glGetNamedFramebufferAttachmentParameteriv", GetNamedFramebufferAttachmentParameteriv)
        TOLVA_FAKE_GL("glGetShaderiv", GetShaderiv) TOLVA_FAKE_GL("glGetShaderInfoLog", GetShaderInfoLog)
        TOLVA_FAKE_GL("glGetShaderSource", GetShaderSource) TOLVA_FAKE_GL("glGetProgramiv", GetProgramiv)
        TOLVA_FAKE_GL("glGetProgramInfoLog", GetProgramInfoLog)
        TOLVA_FAKE_GL("glDebugMessageCallback", DebugMessageCallback) TOLVA_FAKE_GL("glDebugMessageControl", DebugMessageControl)
        TOLVA_FAKE_GL("glDebugMessageInsert", DebugMessageInsert) TOLVA_FAKE_GL("glPushDebugGroup", PushDebugGroup)
        TOLVA_FAKE_GL("glPopDebugGroup", PopDebugGroup) TOLVA_FAKE_GL("glPushGroupMarkerEXT", PushGroupMarkerEXT)
        TOLVA_FAKE_GL("glPopGroupMarkerEXT", PopGroupMarkerEXT) TOLVA_FAKE_GL("glObjectLabel", ObjectLabel) TOLVA_FAKE_GL("glGetObjectLabel", GetObjectLabel)
        TOLVA_FAKE_GL("glLabelObjectEXT", LabelObjectEXT)
        TOLVA_FAKE_GL("glStencilFunc", StencilFunc) TOLVA_FAKE_GL("glStencilOp", StencilOp)
        TOLVA_FAKE_GL("glClearColor", ClearColor) TOLVA_FAKE_GL("glClearDepthf", ClearDepthf)
        TOLVA_FAKE_GL("glClearDepth", ClearDepth) TOLVA_FAKE_GL("glClearStencil", ClearStencil)
        TOLVA_FAKE_GL("glClear", Clear) TOLVA_FAKE_GL("glFlush", Flush) TOLVA_FAKE_GL("glFinish", Finish)
        TOLVA_FAKE_GL("glGetInternalformativ", GetInternalformativ) TOLVA_FAKE_GL("glTexParameteri", TexParameteri)
        TOLVA_FAKE_GL("glTextureParameteri", TextureParameteri) TOLVA_FAKE_GL("glTexStorage2D", TexStorage2D)
        TOLVA_FAKE_GL("glTextureStorage2D", TextureStorage2D) TOLVA_FAKE_GL("glGetTexParameteriv", GetTexParameteriv)
        TOLVA_FAKE_GL("glGetTextureParameteriv", GetTextureParameteriv)
        TOLVA_FAKE_GL("glGenTextures", GenTextures) TOLVA_FAKE_GL("glGenFramebuffers", GenFramebuffers)
        TOLVA_FAKE_GL("glDeleteTextures", DeleteTextures) TOLVA_FAKE_GL("glTexImage2D", TexImage2D)
        TOLVA_FAKE_GL("glFramebufferTexture2D", FramebufferTexture2D)
        TOLVA_FAKE_GL("glFramebufferTexture2DMultisampleEXT", FramebufferTexture2DMultisample)
        TOLVA_FAKE_GL("glFramebufferRenderbuffer", FramebufferRenderbuffer)
        TOLVA_FAKE_GL("glInvalidateFramebuffer", InvalidateFramebuffer)
        TOLVA_FAKE_GL("glTexPageCommitmentARB", TexPageCommitment) TOLVA_FAKE_GL("glTexturePageCommitmentARB", TexturePageCommitment)
        TOLVA_FAKE_GL("glGenVertexArrays", GenVertexArrays) TOLVA_FAKE_GL("glDeleteVertexArrays", DeleteVertexArrays)
        TOLVA_FAKE_GL("glBindVertexArray", BindVertexArray) TOLVA_FAKE_GL("glEnableVertexAttribArray", EnableVertexAttribArray)
        TOLVA_FAKE_GL("glVertexAttribPointer", VertexAttribPointer) TOLVA_FAKE_GL("glVertexAttribIPointer", VertexAttribIPointer)
        TOLVA_FAKE_GL("glDrawElements", DrawElements) TOLVA_FAKE_GL("glDrawElementsInstanced", DrawElementsInstanced)
        TOLVA_FAKE_GL("glDrawElementsBaseVertex", DrawElementsBaseVertex)
        TOLVA_FAKE_GL("glDrawElementsInstancedBaseVertex", DrawElementsInstancedBaseVertex)
        TOLVA_FAKE_GL("glPatchParameteri", PatchParameteri) TOLVA_FAKE_GL("glGenBuffers", GenBuffers)
        TOLVA_FAKE_GL("glCreateBuffers", CreateBuffers) TOLVA_FAKE_GL("glBufferData", BufferData)
        TOLVA_FAKE_GL("glNamedBufferData", NamedBufferData) TOLVA_FAKE_GL("glMapBufferRange", MapBufferRange)
        TOLVA_FAKE_GL("glMapNamedBufferRange", MapNamedBufferRange) TOLVA_FAKE_GL("glUnmapBuffer", UnmapBuffer)
        TOLVA_FAKE_GL("glUnmapNamedBuffer", UnmapNamedBuffer) TOLVA_FAKE_GL("glFlushMappedBufferRange", FlushMappedBufferRange)
        TOLVA_FAKE_GL("glFlushMappedNamedBufferRange", FlushMappedNamedBufferRange)
        TOLVA_FAKE_GL("glCopyBufferSubData", CopyBufferSubData) TOLVA_FAKE_GL("glClearBufferSubData", ClearBufferSubData)
        TOLVA_FAKE_GL("glClearNamedBufferSubData", ClearNamedBufferSubData)
        TOLVA_FAKE_GL("glBlitFramebuffer", BlitFramebuffer) TOLVA_FAKE_GL("glBlitNamedFramebuffer", BlitNamedFramebuffer)
        TOLVA_FAKE_GL("glGetNamedFramebufferParameteriv", GetNamedFramebufferParameteriv)
        TOLVA_FAKE_GL("glReadBuffer", ReadBuffer) TOLVA_FAKE_GL("glNamedFramebufferReadBuffer", NamedFramebufferReadBuffer)
        TOLVA_FAKE_GL("glDrawBuffer", DrawBuffer) TOLVA_FAKE_GL("glDrawBuffers", DrawBuffers)
        TOLVA_FAKE_GL("glNamedFramebufferDrawBuffers", NamedFramebufferDrawBuffers)
        TOLVA_FAKE_GL("glGenRenderbuffers", GenRenderbuffers) TOLVA_FAKE_GL("glBindRenderbuffer", BindRenderbuffer)
        TOLVA_FAKE_GL("glRenderbufferStorage", RenderbufferStorage)
        TOLVA_FAKE_GL("glRenderbufferStorageMultisample", RenderbufferStorageMultisample)
        TOLVA_FAKE_GL("glDeleteRenderbuffers", DeleteRenderbuffers) TOLVA_FAKE_GL("glGenSamplers", GenSamplers)
        TOLVA_FAKE_GL("glSamplerParameteri", SamplerParameteri) TOLVA_FAKE_GL("glDeleteSamplers", DeleteSamplers)
        TOLVA_FAKE_GL("glTexParameterf", TexParameterf) TOLVA_FAKE_GL("glTexImage3D", TexImage3D)
        TOLVA_FAKE_GL("glCompressedTexImage2D", CompressedTexImage2D) TOLVA_FAKE_GL("glTexSubImage2D", TexSubImage2D)
        TOLVA_FAKE_GL("glTextureSubImage2D", TextureSubImage2D) TOLVA_FAKE_GL("glGenerateMipmap", GenerateMipmap)
        TOLVA_FAKE_GL("glCreateShader", CreateShader) TOLVA_FAKE_GL("glShaderSource", ShaderSource)
        TOLVA_FAKE_GL("glCompileShader", CompileShader) TOLVA_FAKE_GL("glCreateProgram", CreateProgram)
        TOLVA_FAKE_GL("glAttachShader", AttachShader) TOLVA_FAKE_GL("glLinkProgram", LinkProgram)
        TOLVA_FAKE_GL("glProgramParameteri", ProgramParameteri) TOLVA_FAKE_GL("glViewport", Viewport)
        TOLVA_FAKE_GL("glScissor", Scissor) TOLVA_FAKE_GL("glPolygonOffset", PolygonOffset)
        TOLVA_FAKE_GL("glBlendEquation", BlendEquation) TOLVA_FAKE_GL("glClearBufferData", ClearBufferData)
        TOLVA_FAKE_GL("glClearNamedBufferData", ClearNamedBufferData)
        TOLVA_FAKE_GL("glUniform1fv", Uniform1fv)
        TOLVA_FAKE_GL("glUniform1iv", Uniform1iv)
        TOLVA_FAKE_GL("glUniform2fv", Uniform2fv)
        TOLVA_FAKE_GL("glUniform2iv", Uniform2iv)
        TOLVA_FAKE_GL("glUniform3fv", Uniform3fv)
        TOLVA_FAKE_GL("glUniform3iv", Uniform3iv)
        TOLVA_FAKE_GL("glUniform4fv", Uniform4fv)
        TOLVA_FAKE_GL("glUniform4iv", Uniform4iv)
        TOLVA_FAKE_GL("glMemoryBarrier", MemoryBarrier) TOLVA_FAKE_GL("glDispatchCompute", DispatchCompute)
        TOLVA_FAKE_GL("glBindImageTexture", BindImageTexture) TOLVA_FAKE_GL("glDrawArraysIndirect", DrawArraysIndirect)
        TOLVA_FAKE_GL("glProgramUniform1fv", ProgramUniform1fv) TOLVA_FAKE_GL("glProgramUniform4fv", ProgramUniform4fv)
#undef TOLVA_FAKE_GL
    };
    return kImplemented;
}

// Decides in a fixed order: a name the driver does not export gives null, an implemented one its
// function, and the rest a placeholder that is not null, so that code testing for an entry takes
// it as present.
inline void* FakeGL::Resolve(const char* name)
{
    FakeGL& fake = *s_Current;
    // With exportedOnly holding just glGetString, glClear gives null although it is implemented.
    // The check is made when resolving, so changing the sets later does not affect pointers
    // already loaded.
    if (fake.missing.count(name) != 0 || (!fake.exportedOnly.empty() && fake.exportedOnly.count(name) == 0))
        return nullptr;
    auto implemented = Implemented().find(name);
    if (implemented != Implemented().end())
        return implemented->second;
    return &s_Placeholders[name];
}

// Searches by address, since both tables are keyed by name, and needs no current fake. Null
// matches neither table and gives the empty string, so an entry that was not exported reads as "".
inline std::string FakeGL::NameOf(const void* address)
{
    for (const auto& entry : Implemented())
    {
        if (entry.second == address)
            return entry.first;
    }
    // Placeholders are compared by the address of the stored char, not by its value, which is the
    // same in each of them.
    for (const auto& entry : s_Placeholders)
    {
        if (&entry.second == address)
            return entry.first;
    }
    return std::string();
}
