#pragma once

// The GPU-program operations of the unified GL device: what its CreateGpuProgram and SetShaders
// overrides call. Both run on the thread that owns the GL context.

#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstddef>
#include <cstdint>

class ApiGLES;
class ConstantBuffersGLES;
class CreateGpuProgramOutput;
class GpuProgram;
class ComputeGLES;
class GpuProgramParameters;
class GlslProgramSharingGLES;
class ProgramBinaryCacheGLES;
struct GpuProgramDeviceTraits;

// A GLSL program made from a sub-program's text when a device of traits runs its type, its
// parameters and channel assignments in output and its uniform blocks registered in
// constantBuffers (null: none); null for types the device does not run (an unrecognised type is
// logged). The program comes back unsupported when it could not be made. cache null: no cache.
// compute: the device's compute buffers, which the program binds as its storage buffers (null:
// it binds none). sharing: the device's linked programs, which programs whose texts differ only
// in sampler names share (null: each links its own).
GpuProgram* CreateGpuProgramGLES(ApiGLES& api, ProgramBinaryCacheGLES* cache, ConstantBuffersGLES* constantBuffers,
                                 const GpuProgramDeviceTraits& traits, int type, const uint8_t* code, size_t codeSize,
                                 CreateGpuProgramOutput& output, ComputeGLES* compute = nullptr,
                                 GlslProgramSharingGLES* sharing = nullptr);

// Makes the first supported GL program of the stages current with its parameter buffer applied,
// and answers its stage; no program and -1 when there is none.
int SetShadersGLES(ApiGLES& api, GpuProgram* const programs[GfxDevice::kShaderStageCount],
                    const GpuProgramParameters* const params[GfxDevice::kShaderStageCount],
                    const uint8_t* const paramsBuffers[GfxDevice::kShaderStageCount]);
