/*
 * Creates GLSL programs for the device and selects the one to draw with. Creation checks the type,
 * gathers the device's shared helpers into a context and leaves the building to
 * GlslGpuProgramGLES. Selection applies a single program out of the stages, or unbinds when none
 * qualifies.
 */
#include "Runtime/GfxDevice/opengl/GpuProgramsGLES.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgramGLES.h"

GpuProgram* CreateGpuProgramGLES(ApiGLES& api, ProgramBinaryCacheGLES* cache, ConstantBuffersGLES* constantBuffers,
                                 const GpuProgramDeviceTraits& traits, int type, const uint8_t* code, size_t codeSize,
                                 CreateGpuProgramOutput& output, ComputeGLES* compute, GlslProgramSharingGLES* sharing)
{
    // A text sub-program (type 0) is the GLSL the shader kept for this context's platform tag.
    if (type != kShaderGpuProgramUnknown && !CheckGpuProgramCreation(type, traits))
        return nullptr;
    GlslProgramContextGLES context;
    context.api = &api;
    context.cache = cache;
    context.constantBuffers = constantBuffers;
    context.compute = compute;
    context.shaderName = output.GetShaderName();
    context.sharing = sharing;
    // A null code pointer gives an empty source whatever codeSize says, so nothing is read through
    // it.
    const TolvaStr source(reinterpret_cast<const char*>(code), code != nullptr ? codeSize : 0);
    return new GlslGpuProgramGLES(context, source, output.CreateParams(), output.CreateChannelAssigns(), output.GetUsedPropertyIds());
}

int SetShadersGLES(ApiGLES& api, GpuProgram* const programs[GfxDevice::kShaderStageCount],
                    const GpuProgramParameters* const params[GfxDevice::kShaderStageCount],
                    const uint8_t* const paramsBuffers[GfxDevice::kShaderStageCount])
{
    // Stages are tried in index order and the search ends at the first usable one; programs of
    // later stages are not applied.
    for (int stage = 0; stage < GfxDevice::kShaderStageCount; ++stage)
    {
        GpuProgram* program = programs[stage];
        if (program == nullptr || program->GetImplType() != 6 || !program->IsSupported() || params[stage] == nullptr)
            continue;
        program->ApplyGpuProgram(*params[stage], paramsBuffers[stage]);
        return stage;
    }
    // Unbinding keeps a previously current program from being used by mistake.
    api.BindProgram(0, false);
    return -1;
}
