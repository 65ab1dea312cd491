/*
 * Builds a GL program from one GLSL text and feeds it its values when it is applied. The
 * constructor compiles and links, reflects the uniforms into parameters, sizes the cache and type
 * tables from those parameters, and binds the attributes to channels; the tables can only be made
 * after the uniforms are known. ApplyGpuProgram later walks a byte buffer of locations and values,
 * taking the size of each entry from the tables and leaving out uploads that the cache shows to be
 * unchanged.
 */
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGL.h"

#include <GL/glew.h>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
struct FixedAttribute { const char* glslName; const char* inputName; };
// The row index is the slot passed to ChannelAssigns, so rows cannot be moved; the gl__unused__
// row holds slot 3 so that gl_MultiTexCoord0 lands on slot 4.
const FixedAttribute kFixedAttributes[] = {
    { "gl_Vertex", "Vertex" },        { "gl_Color", "Color" },          { "gl_Normal", "Normal" },
    { "gl__unused__", "" },           { "gl_MultiTexCoord0", "TexCoord" }, { "gl_MultiTexCoord1", "TexCoord1" },
    { "gl_MultiTexCoord2", "TexCoord2" }, { "gl_MultiTexCoord3", "TexCoord3" }, { "gl_MultiTexCoord4", "TexCoord4" },
    { "gl_MultiTexCoord5", "TexCoord5" }, { "gl_MultiTexCoord6", "TexCoord6" }, { "gl_MultiTexCoord7", "TexCoord7" },
};
// Generic attributes are numbered after the twelve fixed rows: location 2 becomes slot 14.
const int kGenericAttributeSlot = 12;
const float kUnsetValue = std::nanf("");     // quiet NaN, 0x7FC00000: never equal, so always uploaded

// Only issues the compile; the status is read by CheckGLSLShaderError after the link has been
// issued too.
GLhandleARB CreateGLSLShader(GLenum stage, const TolvaStr& text)
{
    const GLhandleARB shader = glCreateShaderObjectARB(stage);
    const GLcharARB* source = text.c_str();
    glShaderSourceARB(shader, 1, &source, nullptr);
    glCompileShaderARB(shader);
    return shader;
}

// Reads the object's log into a zero-filled buffer one longer than the log.
std::vector<char> ReadInfoLog(GLhandleARB object)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // The extra byte keeps data() a valid empty string when the length is zero or negative; a
    // length of 20 gives 21 bytes.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0)
        glGetInfoLogARB(object, length, nullptr, log.data());
    return log;
}

// True on error: the log becomes a warning and the shader is deleted and cleared.
bool CheckGLSLShaderError(GLhandleARB& shader, int stage)
{
    GLint status = 0;
    glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (status == 1)
        return false;
    const std::vector<char> log = ReadInfoLog(shader);
    char header[96];
    std::snprintf(header, sizeof(header), "GLSL shader load error (stage %i shader %i):\n", stage, static_cast<int>(shader));
    DebugStringToFile((TolvaStr(header) + log.data() + "\n").c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
    glDeleteObjectARB(shader);
    // The constructor stores the handle after this check, so a zero here keeps the destructor from
    // deleting the object again.
    shader = 0;
    return true;
}

// Works like the shader check but on the link status: a failed program is deleted and its handle
// zeroed, which makes ApplyGpuProgram return at once.
bool CheckGLSLProgramError(GLhandleARB& program)
{
    GLint status = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (status == 1)
        return false;
    const std::vector<char> log = ReadInfoLog(program);
    char header[64];
    std::snprintf(header, sizeof(header), "GLSL program load error (program %i):\n", static_cast<int>(program));
    DebugStringToFile((TolvaStr(header) + log.data() + "\n").c_str(), 0, __FILE__, __LINE__, kLogModeWarning);
    glDeleteObjectARB(program);
    program = 0;
    return true;
}

struct UniformKind { int valueType; int components; bool matrix; int textureDim; };   // textureDim 0: a value

// Returns false for a type that has no parameter form here, such as GL_FLOAT_MAT3; ReflectUniforms
// then passes over that uniform without a message.
bool ClassifyUniform(GLenum type, UniformKind& kind)
{
    kind = { 0, 0, false, 0 };
    switch (type)
    {
        case GL_FLOAT: kind.components = 1; return true;
        case GL_FLOAT_VEC2: kind.components = 2; return true;
        case GL_FLOAT_VEC3: kind.components = 3; return true;
        case GL_FLOAT_VEC4: kind.components = 4; return true;
        case GL_INT: kind = { 1, 1, false, 0 }; return true;
        case GL_INT_VEC2: kind = { 1, 2, false, 0 }; return true;
        case GL_INT_VEC3: kind = { 1, 3, false, 0 }; return true;
        case GL_INT_VEC4: kind = { 1, 4, false, 0 }; return true;
        case GL_BOOL: kind = { 2, 1, false, 0 }; return true;
        case GL_BOOL_VEC2: kind = { 2, 2, false, 0 }; return true;
        case GL_BOOL_VEC3: kind = { 2, 3, false, 0 }; return true;
        case GL_BOOL_VEC4: kind = { 2, 4, false, 0 }; return true;
        case GL_FLOAT_MAT4: kind = { 0, 16, true, 0 }; return true;
        // Samplers leave components at 0 and are told apart by textureDim alone; shadow and
        // rectangle samplers count as plain 2D textures.
        case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_2D_RECT_ARB: kind.textureDim = kTexDim2D; return true;
        case GL_SAMPLER_3D: kind.textureDim = kTexDim3D; return true;
        case GL_SAMPLER_CUBE: kind.textureDim = kTexDimCube; return true;
        default: return false;
    }
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

// Copies the bytes, so the buffer needs no alignment, and moves the caller's pointer, so calls
// must follow the order of the buffer.
int32_t ReadInt(const uint8_t*& at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
    return value;
}
}

// The first row whose name is a prefix of the given one wins. Without a match the input name is
// set to null, which is why ReflectAttributes puts the GL name back.
int GetFixedFunctionAttributeSlot(const char* name, const char** inputName)
{
    for (int slot = 0; slot < static_cast<int>(std::size(kFixedAttributes)); ++slot)
    {
        const char* glslName = kFixedAttributes[slot].glslName;
        if (std::strncmp(name, glslName, std::strlen(glslName)) == 0)
        {
            *inputName = kFixedAttributes[slot].inputName;
            return slot;
        }
    }
    *inputName = nullptr;
    return -1;
}

TolvaStr GlslGpuProgramGL::MakeStageText(const TolvaStr& source, bool vertex)
{
    std::string text(source.c_str(), source.size());
    size_t insertAt = 0;
    const size_t version = text.find("#version ");
    if (version != std::string::npos)
    {
        const size_t newline = text.find('\n', version);
        insertAt = newline != std::string::npos ? newline + 1 : 0;
    }
    // Both inserts use the same position, so the one made second ends up first: the precision
    // lines, then the stage line. For a text starting with "#version 120\n" the position is 13,
    // since GLSL wants the version ahead of other code.
    text.insert(insertAt, vertex ? "#define VERTEX\n" : "#define FRAGMENT\n");
    text.insert(insertAt, "#define highp\n#define mediump\n#define lowp\n");
    return TolvaStr(text.c_str(), text.size());
}

GlslGpuProgramGL::GlslGpuProgramGL(GLGfxDevice& device, const TolvaStr& source, GpuProgramParameters& params, ChannelAssigns& channels,
                                   std::set<int>* usedNames)
    : m_Device(device)
{
    m_ImplType = 6;
    m_GpuProgramLevel = 2;
    // An empty text gives an object without a program: the three handles stay 0 and nothing is
    // reflected.
    if (source.empty())
        return;
    GLhandleARB vertex = CreateGLSLShader(GL_VERTEX_SHADER_ARB, MakeStageText(source, true));
    GLhandleARB fragment = CreateGLSLShader(GL_FRAGMENT_SHADER_ARB, MakeStageText(source, false));
    GLhandleARB program = glCreateProgramObjectARB();
    glAttachObjectARB(program, vertex);
    glAttachObjectARB(program, fragment);
    glLinkProgramARB(program);
    // Evaluation stops at the first failure, so later handles can still name live objects; they
    // are stored below all the same, so that the destructor deletes them.
    const bool failed = CheckGLSLShaderError(vertex, 1) || CheckGLSLShaderError(fragment, 2) || CheckGLSLProgramError(program);
    m_VertexShader = vertex;
    m_FragmentShader = fragment;
    m_Program = program;
    if (failed)
    {
        m_NotSupported = true;
        return;
    }
    ReflectUniforms(params, usedNames);
    EnsureUniformCacheSize(params);
    ReflectAttributes(channels);
    // The program stays alive here and only the flag changes. With 16 units, 16 textures pass and
    // a 17th marks the program unsupported.
    if (static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits)
        m_NotSupported = true;
}

GlslGpuProgramGL::~GlslGpuProgramGL()
{
    for (unsigned object : { m_VertexShader, m_FragmentShader, m_Program })
        if (object != 0)
            glDeleteObjectARB(object);
}

void GlslGpuProgramGL::ReflectUniforms(GpuProgramParameters& params, std::set<int>* usedNames)
{
    // glUniform1iARB writes to the program in use, so this one must be current while the sampler
    // units are assigned below.
    glUseProgramObjectARB(m_Program);
    // The call above went straight to GL, so what the device remembered as the current program no
    // longer holds.
    m_Device.ForgetCurrentProgram();
    GLint count = 0;
    glGetObjectParameterivARB(m_Program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    int textureUnits = 0;
    for (GLint index = 0; index < count; ++index)
    {
        char name[1024] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniformARB(m_Program, static_cast<GLuint>(index), sizeof(name), &length, &size, &type, name);
        // Built-in uniforms are fed by GL's own state and have no location that could be set.
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;
        UniformKind kind;
        if (!ClassifyUniform(type, kind))
            continue;
        const GLint location = glGetUniformLocationARB(m_Program, name);
        std::string base = name;
        // An array may be reported with "[0]" at the end of its name; the suffix also reveals an
        // array of one element, which the size alone would not.
        const bool bracketed = base.size() >= 4 && EndsWith(base, "[0]");
        const bool array = size > 1 || bracketed;
        if (array)
        {
            // A longer array is cut, not refused: elements 0 to 98 can become parameters and the
            // rest are left out.
            if (size > 99)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            if (bracketed)
                base.resize(base.size() - 3);
        }
        // Textures are numbered by unit in the order they are found, not by location: samplers at
        // locations 5 and 9 get units 0 and 1. The unit is written into the sampler uniform once
        // here, so applying the program only has to bind textures to units.
        const auto add = [&](GLint at, const std::string& parameterName) {
            if (kind.textureDim != 0)
            {
                glUniform1iARB(at, textureUnits);
                params.AddTextureParam(textureUnits++, -1, parameterName.c_str(), kind.textureDim, usedNames);
            }
            else if (kind.matrix)
                params.AddMatrixParam(at, 0, parameterName.c_str(), 4, 4, -1, usedNames);
            else
                params.AddVectorParam(at, kind.valueType, kind.components, parameterName.c_str(), -1, usedNames);
        };
        if (!array)
        {
            add(location, base);
            continue;
        }
        // Each element becomes a parameter of its own with the index joined to the name:
        // "_Light[0]" of size 3 gives _Light0, _Light1 and _Light2. An element without a location
        // is left out and the others keep their numbers.
        for (GLint element = 0; element < size; ++element)
        {
            char elementName[1100];
            std::snprintf(elementName, sizeof(elementName), "%s[%d]", base.c_str(), static_cast<int>(element));
            const GLint at = glGetUniformLocationARB(m_Program, elementName);
            if (at == -1)
                continue;
            add(at, base + std::to_string(element));
        }
    }
}

void GlslGpuProgramGL::ReflectAttributes(ChannelAssigns& channels)
{
    GLint count = 0;
    glGetObjectParameterivARB(m_Program, GL_OBJECT_ACTIVE_ATTRIBUTES_ARB, &count);
    for (GLint index = 0; index < count; ++index)
    {
        char name[1024] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttribARB(m_Program, static_cast<GLuint>(index), sizeof(name), &length, &size, &type, name);
        int slot = -1;
        const char* inputName = name;
        if (std::strncmp(name, "gl_", 3) == 0)
        {
            slot = GetFixedFunctionAttributeSlot(name, &inputName);
            if (slot < 0)
            {
                ErrorString((TolvaStr("Unrecognized vertex attribute: ") + name).c_str());
                inputName = name;
            }
        }
        else
        {
            slot = glGetAttribLocationARB(m_Program, name) + kGenericAttributeSlot;
        }
        // An attribute whose name gives no channel stays unbound, without a message from here.
        const int channel = GetShaderChannelFromName(inputName);
        if (channel >= 0)
            channels.Bind(channel, slot);
    }
}

void GlslGpuProgramGL::EnsureUniformCacheSize(const GpuProgramParameters& params)
{
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
        highest = std::max(highest, value.m_Index);
    // The built-in matrices count towards the size as well, so that CacheValues has room at their
    // locations; the type tables below are filled from the value parameters alone.
    for (int matrix = 0; matrix < kShaderInstanceMatCount; ++matrix)
        highest = std::max(highest, static_cast<int>(params.GetBuiltinParams().GetParam(matrix).gpuIndex));
    // The four spare slots give a matrix at the highest location its 16 floats: a highest location
    // of 7 makes 12 slots or 48 floats, and the matrix takes floats 28 to 43. Without parameters
    // four slots remain.
    const size_t slots = static_cast<size_t>(highest + 1) + 4;
    m_UniformCache.resize(slots * 4, kUnsetValue);
    m_ValueTypes.assign(slots, 0);
    // A slot left at 0 components means that no value parameter has this location, and
    // ApplyGpuProgram refuses such an entry.
    m_ValueComponents.assign(slots, 0);
    for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
    {
        if (value.m_Index < 0)
            continue;
        m_ValueTypes[static_cast<size_t>(value.m_Index)] = value.m_Type;
        m_ValueComponents[static_cast<size_t>(value.m_Index)] = value.m_IsMatrix ? 16 : value.m_ColCount;
    }
}

bool GlslGpuProgramGL::CacheValues(int location, const float* values, int count)
{
    const size_t at = static_cast<size_t>(location) * 4;
    // A range outside the cache reports a change, so the value is still uploaded and nothing is
    // written out of bounds. Location 2 with three floats covers floats 8 to 10.
    if (location < 0 || at + static_cast<size_t>(count) > m_UniformCache.size())
        return true;
    float* cached = &m_UniformCache[at];
    // Compares bytes, not numbers, so going from 0.0 to -0.0 counts as a change.
    if (std::memcmp(cached, values, sizeof(float) * static_cast<size_t>(count)) == 0)
        return false;
    std::memcpy(cached, values, sizeof(float) * static_cast<size_t>(count));
    return true;
}

// The buffer holds entries of a location and its floats, ended by -1, then a texture count and
// three integers per texture. The program must already be in use, since nothing here binds it and
// the uniform calls write to the current one.
void GlslGpuProgramGL::ApplyGpuProgram(const GpuProgramParameters&, const uint8_t* paramsBuffer)
{
    if (paramsBuffer == nullptr || m_Program == 0)
        return;
    const bool cached = !GetGraphicsCapsGL().disableUniformCache;
    const uint8_t* at = paramsBuffer;
    for (int32_t location = ReadInt(at); location != -1; location = ReadInt(at))
    {
        const size_t slot = static_cast<size_t>(location);
        // The size of an entry is known only through its location, so after an unknown one the
        // next entry cannot be found; the textures are not bound either.
        if (location < 0 || slot >= m_ValueComponents.size() || m_ValueComponents[slot] == 0)
        {
            ErrorString("GLSL program values do not match the program's parameters");
            return;
        }
        const int components = m_ValueComponents[slot];
        float values[16];
        // Vectors are padded to four floats in the buffer, so a three-component entry takes 20
        // bytes with its location and a matrix 68; only the real components are compared and
        // uploaded.
        const size_t size = components == 16 ? sizeof(float) * 16 : sizeof(float) * 4;
        std::memcpy(values, at, size);
        at += size;
        if (cached && !CacheValues(location, values, components))
            continue;
        if (components == 16)
        {
            glUniformMatrix4fvARB(location, 1, GL_FALSE, values);
            continue;
        }
        if (m_ValueTypes[slot] == 0)
        {
            switch (components)
            {
                case 1: glUniform1fvARB(location, 1, values); break;
                case 2: glUniform2fvARB(location, 1, values); break;
                case 3: glUniform3fvARB(location, 1, values); break;
                default: glUniform4fvARB(location, 1, values); break;
            }
            continue;
        }
        // Integers and booleans travel as floats and are cut towards zero here: 3.0 becomes 3. GL
        // accepts the integer calls for boolean uniforms too.
        GLint integers[4];
        for (int i = 0; i < 4; ++i)
            integers[i] = static_cast<GLint>(values[i]);
        switch (components)
        {
            case 1: glUniform1ivARB(location, 1, integers); break;
            case 2: glUniform2ivARB(location, 1, integers); break;
            case 3: glUniform3ivARB(location, 1, integers); break;
            default: glUniform4ivARB(location, 1, integers); break;
        }
    }
    const int32_t textures = ReadInt(at);
    std::vector<int> units;
    std::vector<TextureID> ids;
    for (int32_t i = 0; i < textures; ++i)
    {
        units.push_back(ReadInt(at));
        ReadInt(at);    // the sampler: textures sample with their own state
        ids.push_back(ReadInt(at));
    }
    m_Device.SetTextures(units.data(), ids.data(), static_cast<int>(units.size()));
}
