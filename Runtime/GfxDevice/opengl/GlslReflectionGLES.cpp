/*
 * Turns the active resources of a linked GLSL program into parameter entries and binding lists.
 * Uniform blocks and atomic counter buffers are read first, because the uniform loop refers to
 * both by index. That loop then classifies each uniform by its GL type, settles its name and adds
 * value, matrix or texture parameters, while image units and counters are set aside. Storage
 * blocks come last, since they look up by name the counters the loop has collected. The program
 * must be current while this runs, as samplers are assigned their units on the way.
 */
#include "Runtime/GfxDevice/opengl/GlslReflectionGLES.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{
// Size of the stack buffers names are read into. GL truncates a longer name to fit and still
// terminates it.
const int kGlslReflectionNameCapacity = 1024;
// Longer arrays are cut to this many elements, so element indices run from 0 to 98.
const int kGlslLargestArray = 99;
const char kGlslComparisonPrefix[] = "hlslcc_zcmp";
// Links a counter to its storage block by name: the uniform "particles_counter" is the counter of
// the block "particles".
const char kGlslCounterSuffix[] = "_counter";

enum GlslUniformKind { kGlslIgnored, kGlslValue, kGlslMatrix, kGlslTexture, kGlslImage, kGlslCounter };
// These numbers are handed to the parameter set as value types, so they must agree with what
// AddVectorParam and AddMatrixParam expect.
enum { kGlslFloat = 0, kGlslInt = 1, kGlslBool = 2, kGlslUnsigned = 5 };

struct GlslUniformType
{
    GlslUniformKind kind;
    int valueType;              // for values
    int components;             // values: 1 to 4; matrices: rows and columns
    int dimension;              // textures: 2, 3 or 4 (cube)
};

// Maps a GL type to how its parameter is built. A type without a case, such as GL_FLOAT_MAT2,
// comes back as ignored and the uniform loop then adds nothing for it, without a message.
GlslUniformType ClassifyGlslUniform(GLenum type)
{
    switch (type)
    {
        case GL_FLOAT:              return { kGlslValue, kGlslFloat, 1, 0 };
        case GL_FLOAT_VEC2:         return { kGlslValue, kGlslFloat, 2, 0 };
        case GL_FLOAT_VEC3:         return { kGlslValue, kGlslFloat, 3, 0 };
        case GL_FLOAT_VEC4:         return { kGlslValue, kGlslFloat, 4, 0 };
        case GL_INT:                return { kGlslValue, kGlslInt, 1, 0 };
        case GL_INT_VEC2:           return { kGlslValue, kGlslInt, 2, 0 };
        case GL_INT_VEC3:           return { kGlslValue, kGlslInt, 3, 0 };
        case GL_INT_VEC4:           return { kGlslValue, kGlslInt, 4, 0 };
        case GL_UNSIGNED_INT:       return { kGlslValue, kGlslUnsigned, 1, 0 };
        case GL_UNSIGNED_INT_VEC2:  return { kGlslValue, kGlslUnsigned, 2, 0 };
        case GL_UNSIGNED_INT_VEC3:  return { kGlslValue, kGlslUnsigned, 3, 0 };
        case GL_UNSIGNED_INT_VEC4:  return { kGlslValue, kGlslUnsigned, 4, 0 };
        case GL_BOOL:               return { kGlslValue, kGlslBool, 1, 0 };
        case GL_BOOL_VEC2:          return { kGlslValue, kGlslBool, 2, 0 };
        case GL_BOOL_VEC3:          return { kGlslValue, kGlslBool, 3, 0 };
        case GL_BOOL_VEC4:          return { kGlslValue, kGlslBool, 4, 0 };
        case GL_FLOAT_MAT4:         return { kGlslMatrix, kGlslFloat, 4, 0 };
        case GL_FLOAT_MAT3:         return { kGlslMatrix, kGlslFloat, 3, 0 };
        case GL_UNSIGNED_INT_ATOMIC_COUNTER: return { kGlslCounter, 0, 0, 0 };
        case GL_SAMPLER_2D:
        // A comparison sampler gets the same dimension as a plain one; the difference shows only
        // in the GLSL name, whose prefix RemapBuiltinUniformName strips.
        case GL_SAMPLER_2D_SHADOW:  return { kGlslTexture, 0, 0, 2 };
        case GL_SAMPLER_3D:         return { kGlslTexture, 0, 0, 3 };
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW: return { kGlslTexture, 0, 0, 4 };
        case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
                                    return { kGlslImage, 0, 0, 0 };
        default:                    return { kGlslIgnored, 0, 0, 0 };
    }
}

// Builds both spellings of an element: with brackets "bones" and 3 give "bones[3]", the name GL
// knows, and with empty strings "bones3", the name the parameter takes.
std::string GlslElementName(const char* baseName, int index, const char* open, const char* close)
{
    return std::string(baseName) + open + std::to_string(index) + close;
}

// Adds one constant buffer per active block and binds block i to binding point i. That keeps block
// index, binding point and order of addition equal, which matters because uniforms inside a block
// are later recorded with their block index as constant buffer.
void ReflectUniformBlocks(ApiGLES& api, GLuint program, GpuProgramParameters& params)
{
    GLint count = 0;
    api.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
    for (GLint block = 0; block < count; ++block)
    {
        char name[kGlslReflectionNameCapacity] = {};
        api.gl.glGetActiveUniformBlockName(program, static_cast<GLuint>(block), sizeof(name), nullptr, name);
        GLint size = 0;
        api.gl.glGetActiveUniformBlockiv(program, static_cast<GLuint>(block), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        api.gl.glUniformBlockBinding(program, static_cast<GLuint>(block), static_cast<GLuint>(block));
        params.AddConstantBuffer(name, size);
    }
}

void ReflectAtomicCounterBuffers(ApiGLES& api, GLuint program, GlslProgramResourcesGLES& resources)
{
    GLint count = 0;
    api.gl.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &count);
    // The list is indexed by atomic counter buffer, so entries left from an earlier program would
    // shift the bindings that counters look up.
    resources.atomicBindings.clear();
    for (GLint buffer = 0; buffer < count; ++buffer)
    {
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = -1;
        api.gl.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(buffer), 1, &property, 1, nullptr, &binding);
        resources.atomicBindings.push_back(binding);
    }
}

// Where a counter lives: the binding of its atomic counter buffer and its byte offset in that
// buffer.
struct GlslCounter { int binding; int offset; };

// Adds a buffer parameter and a storageBuffers entry in the same pass for each block, which keeps
// the two in the same order. Needs the counters map complete, so it must follow the uniform loop.
void ReflectStorageBlocks(ApiGLES& api, GLuint program, GpuProgramParameters& params, GlslProgramResourcesGLES& resources,
                          const std::map<std::string, GlslCounter>& counters, std::set<int>* usedNames)
{
    GLint count = 0;
    api.gl.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (GLint block = 0; block < count; ++block)
    {
        char name[kGlslReflectionNameCapacity] = {};
        api.gl.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(block), sizeof(name), nullptr, name);
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = -1;
        api.gl.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(block), 1, &property, 1, nullptr, &binding);
        // The map's keys have already lost the counter suffix, so the block name is looked up as
        // it is. A block without a counter gets binding -1 and offset 0.
        const auto counter = counters.find(name);
        const GlslCounter found = counter != counters.end() ? counter->second : GlslCounter{ -1, 0 };
        params.AddBufferParam(binding, name, 1, -1, usedNames);
        resources.storageBuffers.push_back({ binding, found.binding, found.offset });
    }
}
}

// The built-in table is asked first, then the comparison prefix is cut off: "hlslcc_zcmpShadow"
// gives "Shadow". In that second case the result points into the argument, so it is valid only as
// long as the caller's text.
const char* RemapBuiltinUniformName(const char* name)
{
    if (const char* builtin = GetBuiltinNameOfGLSLUniform(name))
        return builtin;
    if (std::strncmp(name, kGlslComparisonPrefix, sizeof(kGlslComparisonPrefix) - 1) == 0)
        return name + sizeof(kGlslComparisonPrefix) - 1;
    return nullptr;
}

void AddArrayValueParams(ApiGLES& api, GLuint program, GpuProgramParameters& params, const char* name, const char* baseName,
                         int count, int location, int type, int components, int constantBuffer, std::set<int>* usedNames)
{
    if (count <= 1)
    {
        params.AddVectorParam(location, type, components, name, constantBuffer, usedNames);
        return;
    }
    // GL gives no location to a uniform inside a block, so -1 here means that the location
    // argument is a byte offset and not a uniform location.
    const GLint baseLocation = api.gl.glGetUniformLocation(program, baseName);
    params.AddVectorParam(baseLocation != -1 ? baseLocation : location, type, 0, baseName, constantBuffer, usedNames);
    for (int i = 0; i < count; ++i)
    {
        // Outside a block the driver is asked for each element. Inside one the offset is computed:
        // with location 32 and three elements, the header is recorded at 32 and the elements at
        // 32, 48 and 64.
        const GLint element = baseLocation != -1
            ? api.gl.glGetUniformLocation(program, GlslElementName(baseName, i, "[", "]").c_str())
            : location + 16 * i;
        params.AddVectorParam(element, type, components, GlslElementName(baseName, i, "", "").c_str(), constantBuffer, usedNames);
    }
}

// Unlike value arrays, matrix arrays get no header entry under baseName, just one parameter per
// element. With a count of 1 or less, the given name and location are used unchanged.
void AddArrayMatrixParams(ApiGLES& api, GLuint program, GpuProgramParameters& params, const char* name, const char* baseName,
                          int count, int location, int rows, int columns, int constantBuffer, std::set<int>* usedNames)
{
    if (count <= 1)
    {
        params.AddMatrixParam(location, kGlslFloat, name, rows, columns, constantBuffer, usedNames);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const GLint element = api.gl.glGetUniformLocation(program, GlslElementName(baseName, i, "[", "]").c_str());
        params.AddMatrixParam(element, kGlslFloat, GlslElementName(baseName, i, "", "").c_str(), rows, columns, constantBuffer,
                              usedNames);
    }
}

void BuildParamsFromReflection(ApiGLES& api, GLuint program, GpuProgramParameters& params, GlslProgramResourcesGLES& resources,
                               std::set<int>* usedNames, const std::map<std::string, std::string>* renames)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // Both calls precede the uniform loop: block bindings are fixed here, and atomicBindings must
    // be filled before a counter's buffer index can be turned into a binding.
    if (gles.hasUniformBuffer)
        ReflectUniformBlocks(api, program, params);
    if (gles.hasComputeShader)
        ReflectAtomicCounterBuffers(api, program, resources);

    std::map<std::string, GlslCounter> counters;
    // Next free texture unit. Units are handed out from 0 in the order the driver lists the
    // samplers, so the second sampler found gets unit 1.
    int textureUnits = 0;
    GLint count = 0;
    api.gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index)
    {
        char glslName[kGlslReflectionNameCapacity] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        api.gl.glGetActiveUniform(program, static_cast<GLuint>(index), sizeof(glslName), &length, &size, &type, glslName);
        // Names starting with "gl_" are reserved for GLSL's own variables, which the application
        // does not set as uniforms.
        if (std::strncmp(glslName, "gl_", 3) == 0)
            continue;
        GLint location = api.gl.glGetUniformLocation(program, glslName);
        int constantBuffer = -1;
        // No location means the uniform sits in a block or is an atomic counter. From here on,
        // location holds its byte offset and constantBuffer the index of the buffer that contains
        // it.
        if (location == -1 && gles.hasUniformBuffer)
        {
            const GLuint uniform = static_cast<GLuint>(index);
            api.gl.glGetActiveUniformsiv(program, 1, &uniform, GL_UNIFORM_OFFSET, &location);
            api.gl.glGetActiveUniformsiv(program, 1, &uniform, GL_UNIFORM_BLOCK_INDEX, &constantBuffer);
            // An atomic counter belongs to no uniform block, so its block index is -1 and
            // constantBuffer is replaced by an index into atomicBindings.
            if (constantBuffer < 0 && gles.hasComputeShader)
                api.gl.glGetActiveUniformsiv(program, 1, &uniform, GL_UNIFORM_ATOMIC_COUNTER_BUFFER_INDEX, &constantBuffer);
        }

        // Renaming comes before the built-in lookup, so a name taken from renames can itself be
        // remapped. The result may point into textName, which therefore has to outlive the copy
        // into name.
        std::string textName = glslName;
        if (renames != nullptr)
        {
            const auto renamed = renames->find(textName);
            if (renamed != renames->end())
                textName = renamed->second;
        }
        const char* remapped = RemapBuiltinUniformName(textName.c_str());
        std::string name = remapped != nullptr ? remapped : textName;
        std::string baseName = name;
        bool endsWithIndex = false;
        int elements = 1;
        if (IsUniformArrayName(name.c_str(), static_cast<uint32_t>(name.size()), size, &endsWithIndex))
        {
            elements = size;
            // The parameters beyond the limit are dropped after the error is logged; the first 99
            // elements remain usable.
            if (elements > kGlslLargestArray)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                elements = kGlslLargestArray;
            }
            if (endsWithIndex)
            {
                // Drops the three characters of "[0]": "colors[0]" gives the base name "colors"
                // and the name "colors0", matching the names given to the elements.
                baseName = name.substr(0, name.size() - 3);
                name = baseName + "0";
            }
        }

        const GlslUniformType kind = ClassifyGlslUniform(type);
        switch (kind.kind)
        {
            case kGlslValue:
                AddArrayValueParams(api, program, params, name.c_str(), baseName.c_str(), elements, location, kind.valueType,
                                    kind.components, constantBuffer, usedNames);
                break;
            case kGlslMatrix:
                AddArrayMatrixParams(api, program, params, name.c_str(), baseName.c_str(), elements, location, kind.components,
                                     kind.components, constantBuffer, usedNames);
                break;
            case kGlslCounter:
            {
                const size_t suffix = sizeof(kGlslCounterSuffix) - 1;
                // The size test needs at least one character before the suffix, so a uniform
                // called just "_counter" is not recorded.
                if (gles.hasComputeShader && name.size() > suffix && name.compare(name.size() - suffix, suffix, kGlslCounterSuffix) == 0)
                {
                    // The index is checked against the bindings read earlier. A counter whose
                    // buffer is unknown is still recorded, with binding -1. Its location is the
                    // byte offset fetched above.
                    const bool known = constantBuffer >= 0 && constantBuffer < static_cast<int>(resources.atomicBindings.size());
                    counters[name.substr(0, name.size() - suffix)] = { known ? resources.atomicBindings[constantBuffer] : -1, location };
                }
                break;
            }
            case kGlslTexture:
                // The sampler is tied to its unit here, so the parameter records the unit and not
                // the uniform location.
                api.gl.glUniform1i(location, textureUnits);
                params.AddTextureParam(textureUnits, -1, name.c_str(), kind.dimension, usedNames);
                ++textureUnits;
                break;
            case kGlslImage:
            {
                // Image units are read back, not assigned: the program already carries them from
                // the shader's binding layout.
                GLint unit = 0;
                api.gl.glGetUniformiv(program, location, &unit);
                resources.images.push_back({ ResolveGpuProgramParamName(name.c_str()), unit });
                break;
            }
            case kGlslIgnored:
                break;
        }
    }
    if (gles.hasComputeShader)
        ReflectStorageBlocks(api, program, params, resources, counters, usedNames);
}
