/*
 * Replays a pass's stored set-up on the device. Call first overwrites the patched values in place,
 * then finds each stage's buffer, and finally sets programs and render states. PrefetchValues only
 * warms the cache for it.
 */
#include "Runtime/Shaders/ShaderImpl/PassSetupList.h"
#include "Runtime/Utilities/Prefetch.h"

namespace Tintforge
{
void PassSetupList::PrefetchValues() const
{
    PrefetchRange(values.data(), values.size());
    for (const std::vector<DisplayListPatch>& kind : patches)
    {
        if (!kind.empty())
            __builtin_prefetch(kind.data());
    }
}

void PassSetupList::Call(const DisplayListValueSource* source)
{
    for (int kind = 0; kind < kDisplayListValueKindCount; kind++)
    {
        for (const DisplayListPatch& patch : patches[kind])
        {
            void* value = values.data() + patch.dataOffset;
            // Patched bytes are written even without a source, so values from an earlier call do
            // not linger.
            if (source != nullptr)
                source->GetValue(static_cast<DisplayListValueKind>(kind), patch, value);
            else
                GetAbsentDisplayListValue(static_cast<DisplayListValueKind>(kind), value);
        }
    }
    // Stages are stored as offsets and turned into pointers at each call; a stage without a
    // program keeps a null buffer.
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    for (int stage = 0; stage < GfxDevice::kShaderStageCount; stage++)
    {
        if (programs[stage] != nullptr)
            buffers[stage] = values.data() + starts[stage];
    }
    GfxDevice& device = GetGfxDevice();
    const ShaderStagePatches* const none[GfxDevice::kShaderStageCount] = {};
    device.SetShadersWithSizes(programs, params, buffers, sizes, none);
    device.SetBlendState(blend);
    device.SetDepthState(depth);
    device.SetRasterState(raster);
    device.SetStencilState(stencil, stencilRef);
}
}
