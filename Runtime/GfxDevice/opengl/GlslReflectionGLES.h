#pragma once

// The parameters of a linked GLSL program, read from the driver's reflection: uniform blocks,
// atomic counters, uniforms (values, matrices, samplers, images) and shader-storage blocks.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class ApiGLES;
class GpuProgramParameters;

// What the reflection finds that the parameter set has no place for.
struct GlslProgramResourcesGLES
{
    struct Image { int name; int unit; };                       // a random-write image uniform
    struct StorageBuffer { int binding; int counterBinding; int counterOffset; };   // -1 and 0: no counter
    std::vector<Image>          images;
    std::vector<int>            atomicBindings;                 // per atomic-counter buffer, its binding
    std::vector<StorageBuffer>  storageBuffers;                 // in the order of their buffer parameters
};

// The engine name of a built-in GLSL uniform ("_glesLightSource[2].position" is
// "tolva_LightPosition2"), a comparison sampler's name without its "hlslcc_zcmp" prefix, or null.
const char* RemapBuiltinUniformName(const char* name);

// Fills params from the program, which must be current (samplers are set to their units). The
// ordinary property ids read go to usedNames when given. renames (null: none) gives uniforms the
// names their parameters take instead of the ones the program reports.
void BuildParamsFromReflection(ApiGLES& api, GLuint program, GpuProgramParameters& params, GlslProgramResourcesGLES& resources,
                               std::set<int>* usedNames, const std::map<std::string, std::string>* renames = nullptr);

// One value parameter, or for an array of count elements a header under baseName (no
// components) and one parameter per element (baseName followed by the index); elements inside
// a uniform block (baseName without location) sit 16 bytes apart from location.
void AddArrayValueParams(ApiGLES& api, GLuint program, GpuProgramParameters& params, const char* name, const char* baseName,
                         int count, int location, int type, int components, int constantBuffer, std::set<int>* usedNames);
// One matrix parameter, or one per element of an array.
void AddArrayMatrixParams(ApiGLES& api, GLuint program, GpuProgramParameters& params, const char* name, const char* baseName,
                          int count, int location, int rows, int columns, int constantBuffer, std::set<int>* usedNames);
