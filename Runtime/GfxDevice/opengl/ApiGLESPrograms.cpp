/*
 * Compiles shader stages and assembles them into programs: graphics programs are returned unlinked
 * and need LinkProgram afterwards, while compute programs are linked on creation.
 */
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include "Runtime/GfxDevice/opengl/GLNames.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"

GLuint ApiGLES::CreateShader(int stage, const char* source)
{
    const GLuint shader = gl.glCreateShader(gles::GetShaderStage(stage));
    // The null length array makes GL read the source up to its terminating zero.
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

void ApiGLES::DeleteShader(GLuint& shader)
{
    if (!IsDeletableGLName(shader))
        return;
    gl.glDeleteShader(shader);
    shader = kGLDeletedName;
}

GLuint ApiGLES::CreateGraphicsProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment)
{
    const GLuint program = gl.glCreateProgram();
    // The hint takes effect at the next link, so it is set before LinkProgram runs.
    if (GetGraphicsCapsGLES().hasProgramBinaryRetrievable)
        gl.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    for (GLuint shader : { vertex, hull, domain, geometry, fragment })
    {
        // Zero marks an absent stage.
        if (shader != 0)
            gl.glAttachShader(program, shader);
    }
    return program;
}

GLuint ApiGLES::CreateComputeProgram(GLuint compute)
{
    const GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, compute);
    gl.glLinkProgram(program);
    return program;
}

void ApiGLES::LinkProgram(GLuint program)
{
    gl.glLinkProgram(program);
}
