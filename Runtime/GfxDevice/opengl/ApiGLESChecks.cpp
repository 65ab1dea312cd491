/*
 * Checks compiled shaders, linked programs and framebuffers, and sets up textures whose memory is
 * committed page by page. A failed shader or program is reported first, while its log can still be
 * read, then deleted and its name set to -1, so the caller cannot go on using it. A framebuffer is
 * only checked and reported, never deleted. Sparse storage is made once with
 * CreateSparseTextureStorage, and CommitTexturePages then gives or takes memory for parts of it.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogConsole.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <vector>

namespace
{
// The same -1 that the delete methods of ApiGLES leave alone, so a later delete of a failed object
// does nothing.
const GLuint kGLInvalidName = static_cast<GLuint>(-1);

// The info log of a shader or a program; empty when the driver keeps none.
template<typename GetParameter, typename GetLog>
TolvaStr ReadGLInfoLog(GLuint object, GetParameter getParameter, GetLog getLog)
{
    // Stays 0 if the driver writes nothing, which then counts as no log.
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return TolvaStr();
    // One character more than the driver reports, all zero, so the text is terminated even if the
    // driver writes no terminator.
    std::vector<GLchar> log(static_cast<size_t>(length) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    return TolvaStr(log.data());
}

const char* GetAttachmentTypeWord(GLint type)
{
    if (type == GL_TEXTURE)
        return "GL_TEXTURE";
    if (type == GL_RENDERBUFFER)
        return "GL_RENDERBUFFER";
    return "GL_NONE";
}
}

// With an info log, the console gets the source, the stage name and then the log. Without one, a
// single error is logged and the source is not printed.
bool ApiGLES::CheckShader(GLuint& shader)
{
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;

    const TolvaStr log = ReadGLInfoLog(shader, gl.glGetShaderiv, gl.glGetShaderInfoLog);
    if (log.empty())
    {
        ErrorString("GLSL compilation failed, no infolog provided");
    }
    else
    {
        GLint sourceLength = 0;
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        GLint type = 0;
        gl.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        // A driver may report no stored source; the compiler's log is still printed then.
        if (sourceLength > 0)
        {
            std::vector<GLchar> source(static_cast<size_t>(sourceLength) + 1, '\0');
            gl.glGetShaderSource(shader, sourceLength, nullptr, source.data());
            printf_console("-------- Shader compilation failed\n");
            PrintConsoleLines(source.data());
            printf_console("-------- failed compiling:\n");
            printf_console("%s\n", gles::GetShaderStageName(gles::GetShaderStageFromGL(static_cast<GLenum>(type))));
        }
        // The compiler's own words: what failed and where.
        PrintConsoleLines(log);
    }
    // Deletion comes last because the log, the type and the source are all read from this object.
    gl.glDeleteShader(shader);
    shader = kGLInvalidName;
    return false;
}

bool ApiGLES::CheckProgram(GLuint& program)
{
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;

    const TolvaStr log = ReadGLInfoLog(program, gl.glGetProgramiv, gl.glGetProgramInfoLog);
    if (!log.empty())
        ErrorString(Format("-------- GLSL link error: %s\n\n", log.c_str()).c_str());
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    // GL only marks a program for deletion while it is in use. Unbinding it first lets it go at
    // once and keeps the mirror from holding a deleted name.
    if (m_Program == program)
        BindProgram(0, false);
    gl.glDeleteProgram(program);
    program = kGLInvalidName;
    return false;
}

// With report false an incomplete framebuffer just gives false, which suits a caller that is
// probing whether a combination works. With report true the status and the attachments found go
// into one error message.
bool ApiGLES::CheckFramebufferStatus(GLuint framebuffer, bool report)
{
    const bool dsa = GetGraphicsCapsGLES().hasDirectStateAccess;
    GLenum status = 0;
    if (dsa)
    {
        status = gl.glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER);
    }
    else
    {
        // Without direct state access only a bound framebuffer can be checked, so the draw binding
        // is borrowed and put back right after the check.
        const GLuint previous = GetFramebufferBinding(kGLFramebufferDraw);
        BindFramebuffer(kGLFramebufferDraw, framebuffer);
        status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        BindFramebuffer(kGLFramebufferDraw, previous);
    }
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    if (!report)
        return false;

    auto attachment = [&](GLenum point, GLint& type, GLint& name)
    {
        // Both are cleared before each query, so a query that writes nothing reads as an empty
        // attachment and not as the previous one.
        type = 0;
        name = 0;
        if (dsa)
        {
            gl.glGetNamedFramebufferAttachmentParameteriv(framebuffer, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            gl.glGetNamedFramebufferAttachmentParameteriv(framebuffer, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        }
        else
        {
            gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        }
    };
    TolvaStr text = Format("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n", GetFramebufferStatusName(status));
    GLint type = 0, name = 0;
    // Goes through as many colour points as the device supports; points with name 0 have nothing
    // attached and are left out of the text.
    for (int i = 0; i < GetGraphicsCaps().maxMRTs; ++i)
    {
        attachment(GL_COLOR_ATTACHMENT0 + i, type, name);
        if (name != 0)
            text += Format("GL_COLOR_ATTACHMENT%d Type:%s Value:%d\n", i, GetAttachmentTypeWord(type), name);
    }
    attachment(GL_DEPTH_ATTACHMENT, type, name);
    if (name != 0)
        text += Format("GL_DEPTH_ATTACHMENT Type:%s Value:%d\n", GetAttachmentTypeWord(type), name);
    attachment(GL_STENCIL_ATTACHMENT, type, name);
    if (name != 0)
        text += Format("GL_STENCIL_ATTACHMENT Type:%s Value:%d\n", GetAttachmentTypeWord(type), name);
    ErrorString(text.c_str());
    return false;
}

bool ApiGLES::CreateSparseTextureStorage(GLuint texture, GLenum target, int formatRow, int levels, int width, int height,
                                         int& pageX, int& pageY)
{
    const GLenum internalFormat = formats.GetRow(formatRow).internalFormat;
    GLint x = 0, y = 0;
    // The page size depends on the target and the internal format, so it is asked for each
    // texture. It goes to the caller even when the size is then refused.
    gl.glGetInternalformativ(target, internalFormat, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &x);
    gl.glGetInternalformativ(target, internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &y);
    pageX = x;
    pageY = y;
    // The tests for zero come first because they guard the remainders against a division by zero,
    // as when the driver reports no page size. With pages of 128 x 128, a texture of 256 x 384
    // passes, while 256 x 300 fails because 300 leaves 44.
    if (x <= 0 || y <= 0 || width % x != 0 || height % y != 0)
    {
        ErrorString(Format("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
                           "trying to create texture of size %ix%i", x, y, width, height).c_str());
        return false;
    }
    GLint sparseLevels = 0;
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
    {
        // The sparse flag must be set before the storage is made, since immutable storage cannot
        // become sparse afterwards.
        gl.glTextureParameteri(texture, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
        gl.glTextureStorage2D(texture, levels, internalFormat, width, height);
        gl.glGetTextureParameteriv(texture, GL_NUM_SPARSE_LEVELS_ARB, &sparseLevels);
        // Levels from sparseLevels on form the mip tail, which is too small for separate pages and
        // is committed as a unit through its first level. For 1024 x 1024 with 3 sparse levels,
        // that call names level 3 with a size of 128 x 128. The lower limit of 1 covers long, thin
        // textures, where the shift would reach 0. The levels before the tail get no memory here
        // and wait for CommitTexturePages.
        if (sparseLevels < levels)
            gl.glTexturePageCommitment(texture, sparseLevels, 0, 0, 0, std::max(width >> sparseLevels, 1),
                                       std::max(height >> sparseLevels, 1), 1, GL_TRUE);
    }
    else
    {
        // These calls act on whatever the target holds, so the caller must have bound the texture
        // already.
        gl.glTexParameteri(target, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
        gl.glTexStorage2D(target, levels, internalFormat, width, height);
        gl.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_ARB, &sparseLevels);
        if (sparseLevels < levels)
            gl.glTexPageCommitment(target, sparseLevels, 0, 0, 0, std::max(width >> sparseLevels, 1),
                                   std::max(height >> sparseLevels, 1), 1, GL_TRUE);
    }
    return true;
}

// The rectangle is in texels of the given level, not in pages. GL wants x and y on page
// boundaries, and a width and height of whole pages unless the rectangle reaches the level's edge.
void ApiGLES::CommitTexturePages(GLuint texture, GLenum target, int level, int x, int y, int width, int height, bool commit)
{
    const GLboolean committed = commit ? GL_TRUE : GL_FALSE;
    if (GetGraphicsCapsGLES().hasDirectStateAccess)
    {
        gl.glTexturePageCommitment(texture, level, x, y, 0, width, height, 1, committed);
        return;
    }
    // The active unit may hold a texture of another target, so BindTemporarily reports that target
    // along with the name, and the last line restores both.
    GLenum heldTarget = target;
    const GLuint held = BindTemporarily(texture, target, heldTarget);
    gl.glTexPageCommitment(target, level, x, y, 0, width, height, 1, committed);
    BindTexture(held, heldTarget);
}

// The results are string literals, so they stay valid and the caller must not free them. A status
// of 0, which GL returns when the check itself fails, gives "unknown error".
const char* GetFramebufferStatusName(GLenum status)
{
    switch (status)
    {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:          return "INCOMPLETE_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:  return "INCOMPLETE_MISSING_ATTACHMENT";
        case 0x8CD9:                                        return "INCOMPLETE_DIMENSIONS";
        case 0x8CDA:                                        return "INCOMPLETE_FORMATS";
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:         return "INCOMPLETE_DRAW_BUFFER";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:         return "INCOMPLETE_READ_BUFFER";
        case GL_FRAMEBUFFER_UNSUPPORTED:                    return "UNSUPPORTED";
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:         return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
        default:                                            return "unknown error";
    }
}
