/*
 * Puts a pass on the device in two halves, shaders first and render state second. The chosen
 * variants' parameter values are written one stage after another into a single temporary buffer,
 * and the device gets a pointer and a size for each stage. While recording, or when a setup list
 * is given, patches note which values came from outside the local sheet. The state half then picks
 * a block by key, making it if needed, and sets its objects with the stencil reference. A setup
 * list receives copies of the values and patches and the same state pointers.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramValues.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassAccess.h"
#include "Runtime/Shaders/ShaderImpl/PassSetupList.h"
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyValues.h"

#include <vector>

namespace Tintforge
{
namespace
{
// The patches of one stage's recorded parameter buffer: the values that did not come from the
// local sheet, which a replay takes afresh (the local values stay as recorded).
struct StagePatchSet
{
    std::vector<DisplayListPatch> patches[kDisplayListValueKindCount];
    ShaderStagePatches            view;

    void Take(const GpuProgramValueRecorder& recorder)
    {
        for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
        {
            // An offset of 0 or more marks a value found in the local sheet, which needs no patch.
            for (const GpuProgramValuePatch& value : recorder.patches[kind])
                if (value.sheetOffset < 0)
                    patches[kind].push_back({value.sheetOffset, value.nameID, value.dataOffset,
                                             {value.bindingWords[0], value.bindingWords[1]}});
            // Taken after the pushes, which can move the vector's storage. The view points into
            // this object's own vectors, so a copy of the set would still point at the original.
            view.patches[kind] = patches[kind].data();
            view.counts[kind] = static_cast<int>(patches[kind].size());
        }
    }
};

// The programs and each stage's values as set up, the patches counting from the first stage's
// first byte.
void KeepShaderSetup(PassSetupList& setup, GpuProgram* const programs[], const GpuProgramParameters* const params[],
                     const dynamic_array<uint8_t>& values, const size_t starts[], const uint32_t sizes[],
                     const StagePatchSet stagePatches[])
{
    // Copied because the source is ApplyPass's temporary buffer, which ends with that call.
    setup.values.assign(values.data(), values.data() + values.size());
    for (int slot = 0; slot < Pass::kProgramSlotCount; slot++)
    {
        setup.programs[slot] = programs[slot];
        setup.params[slot] = params[slot];
        setup.starts[slot] = static_cast<uint32_t>(starts[slot]);
        setup.sizes[slot] = sizes[slot];
        if (programs[slot] == nullptr)
            continue;
        for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
        {
            for (DisplayListPatch patch : stagePatches[slot].patches[kind])
            {
                // Moves the offset from the stage's start to the start of the whole buffer: a
                // stage starting at 64 with a patch at 16 gives 80. The loop works on a copy, so
                // the stage's own patches keep their offsets.
                patch.dataOffset += static_cast<int32_t>(starts[slot]);
                setup.patches[kind].push_back(patch);
            }
        }
    }
}

bool HasLocalFloat(const ShaderPropertySheet* properties, int nameID)
{
    return properties != nullptr && properties->FindPropertyOffset(nameID, ShaderPropertySheet::kKindFloat) >= 0;
}
}

const ChannelAssigns* Pass::ApplyPass(uint32_t stateKeyHash, const ShaderPropertySheet* properties,
                                      ShaderPassContext& context, const ShaderImpl* errorShader, int* choice,
                                      bool* replayable, PassSetupList* setup)
{
    // Set before the early return, so grab passes and placeholders report true.
    if (replayable != nullptr)
        *replayable = true;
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
    // While the device records, each stage's values that a replay must refresh are noted; a
    // texture found nowhere, or a stencil reference read from outside the local sheet, cannot be
    // refreshed, so such a recording is not replayable.
    const bool recording = device.IsRecording() || setup != nullptr;
    StagePatchSet stagePatches[kProgramSlotCount];
    bool missingTexture = false;
    for (int slot = 0; slot < kProgramSlotCount; slot++)
    {
        // Written for skipped slots too, because the size of a stage is found from the next slot's
        // start.
        starts[slot] = values.size();
        if (variants[slot] == nullptr || variants[slot]->GetGpuProgram() == nullptr)
            continue;
        programs[slot] = variants[slot]->GetGpuProgram();
        params[slot] = &variants[slot]->GetParameters();
        GpuProgramValueRecorder recorder;
        // Cancels the bytes of earlier stages, so offsets count from this stage's first byte;
        // KeepShaderSetup adds the start back.
        recorder.position = -static_cast<int32_t>(starts[slot]);
        missingTexture |= PrepareGpuProgramValues(variants[slot]->GetParameters(), scope, values, recording ? &recorder : nullptr);
        if (recording)
            stagePatches[slot].Take(recorder);
    }
    // A constant stencil reference stays right as recorded, and so does one read from the local
    // sheet.
    if (recording && replayable != nullptr)
        *replayable = !missingTexture && (m_StencilRef.property == -1 || HasLocalFloat(properties, m_StencilRef.property));
    // The sizes let a recording device or the render thread copy each stage's values.
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    uint32_t sizes[GfxDevice::kShaderStageCount] = {};
    const ShaderStagePatches* patches[GfxDevice::kShaderStageCount] = {};
    for (int slot = 0; slot < kProgramSlotCount; slot++)
    {
        if (programs[slot] == nullptr)
            continue;
        // Pointers are taken only now, as the buffer could move while stages were still being
        // added.
        buffers[slot] = values.data() + starts[slot];
        // With starts 0, 0, 64, 96, 96, 96 and 96 bytes in all, slot 1 gets 64 bytes and slot 2
        // gets 32. The last slot ends at the buffer's end.
        const size_t end = slot + 1 < kProgramSlotCount ? starts[slot + 1] : values.size();
        sizes[slot] = static_cast<uint32_t>(end - starts[slot]);
        // Depends on the device alone: when only a setup list asked for patches, they reach it
        // through KeepShaderSetup.
        if (device.IsRecording())
            patches[slot] = &stagePatches[slot].view;
    }
    device.SetShadersWithSizes(programs, params, buffers, sizes, patches);
    if (setup != nullptr)
        KeepShaderSetup(*setup, programs, params, values, starts, sizes, stagePatches);
    const ChannelAssigns* channels =
        variants[kVertexSlot] != nullptr ? &variants[kVertexSlot]->GetChannelAssigns() : nullptr;

    // The caller's key may not reflect properties outside the shader's defaults, so it is replaced
    // by one from the current values. The returned index is not needed, since the search below
    // finds the block by that key.
    if (m_StateDependsOnOtherProperties)
    {
        stateKeyHash = ComputeStatePropertyHash(m_StatePropertyNames, properties, &context.properties);
        GetStateBlock(stateKeyHash, properties, &context.properties);
    }
    // Guarantees a first block, which the fallback below reads without a check.
    if (m_StateBlocks.empty())
        GetStateBlock(stateKeyHash, properties, &context.properties);
    // Must follow the last GetStateBlock call, which can move the blocks and leave this pointer
    // dangling.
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
    // The fraction is dropped and the value is not clamped here.
    const int stencilRef = static_cast<int>(ResolvePropertyBoundFloat(m_StencilRef, properties, &context.properties));
    if (context.m_ApplyPassStencil)
        device.SetStencilState(block->stencil, stencilRef);
    else
        device.SetUserStencilBits(stencilRef);
    if (setup != nullptr)
    {
        setup->blend = block->blend;
        setup->depth = block->depth;
        setup->raster = block->raster;
        setup->stencil = block->stencil;
        setup->stencilRef = stencilRef;
        // The list keeps the block's stencil state, but without m_ApplyPassStencil only the
        // reference was set, so such a setup is not reported as replayable.
        if (replayable != nullptr)
            *replayable = *replayable && context.m_ApplyPassStencil;
    }
    return channels;
}
}
