#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramValues.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassAccess.h"
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyValues.h"

namespace Tintforge
{
const ChannelAssigns* Pass::ApplyPass(uint32_t stateKeyHash, const ShaderPropertySheet* properties,
                                      ShaderPassContext& context, const ShaderImpl* errorShader, int* choice)
{
    if (m_Kind == kGrabPass)
        GrabScreenForGrabPass(m_GrabTextureName, context);
    if (m_Kind != kNormalPass)
        return nullptr;
    GfxDevice& device = GetGfxDevice();

    SubProgram* variants[kProgramSlotCount];
    const PassVariantChoice chosen = ChooseSubPrograms(*this, context.keywords, errorShader, variants);
    if (choice != nullptr)
        *choice = chosen;
    const ShaderPropertyValueScope scope = {properties, &context.properties, device.GetBuiltinParamValues()};
    dynamic_array<uint8_t> values(kMemTempAlloc);
    size_t starts[kProgramSlotCount] = {};
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    for (int slot = 0; slot < kProgramSlotCount; slot++)
    {
        starts[slot] = values.size();
        if (variants[slot] == nullptr || variants[slot]->GetGpuProgram() == nullptr)
            continue;
        programs[slot] = variants[slot]->GetGpuProgram();
        params[slot] = &variants[slot]->GetParameters();
        PrepareGpuProgramValues(variants[slot]->GetParameters(), scope, values, nullptr);
    }
    // The sizes let a recording device or the render thread copy each stage's values.
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    uint32_t sizes[GfxDevice::kShaderStageCount] = {};
    const ShaderStagePatches* patches[GfxDevice::kShaderStageCount] = {};
    for (int slot = 0; slot < kProgramSlotCount; slot++)
    {
        if (programs[slot] == nullptr)
            continue;
        buffers[slot] = values.data() + starts[slot];
        const size_t end = slot + 1 < kProgramSlotCount ? starts[slot + 1] : values.size();
        sizes[slot] = static_cast<uint32_t>(end - starts[slot]);
    }
    device.SetShadersWithSizes(programs, params, buffers, sizes, patches);
    const ChannelAssigns* channels =
        variants[kVertexSlot] != nullptr ? &variants[kVertexSlot]->GetChannelAssigns() : nullptr;

    if (m_StateDependsOnOtherProperties)
    {
        stateKeyHash = ComputeStatePropertyHash(m_StatePropertyNames, properties, &context.properties);
        GetStateBlock(stateKeyHash, properties, &context.properties);
    }
    if (m_StateBlocks.empty())
        GetStateBlock(stateKeyHash, properties, &context.properties);
    const PassStateBlock* block = &m_StateBlocks[0];
    for (const PassStateBlock& candidate : m_StateBlocks)
        if (candidate.stateKeyHash == stateKeyHash)
        {
            block = &candidate;
            break;
        }
    device.SetBlendState(block->blend);
    device.SetDepthState(block->depth);
    device.SetRasterState(block->raster);
    const int stencilRef = static_cast<int>(ResolvePropertyBoundFloat(m_StencilRef, properties, &context.properties));
    if (context.m_ApplyPassStencil)
        device.SetStencilState(block->stencil, stencilRef);
    else
        device.SetUserStencilBits(stencilRef);
    return channels;
}
}
