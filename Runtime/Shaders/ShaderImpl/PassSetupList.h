#pragma once

// A pass's device set-up kept for a device that does not record display lists (Pass::ApplyPass
// fills it): the programs, each stage's parameter values with patches for the values that did
// not come from the material's own sheet, and the render states. A call writes the current
// values over the patched ones and sets the same up again, as a recording device's list replays.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

namespace Tintforge
{
class PassSetupList : public GfxDisplayList
{
public:
    PassSetupList() = default;

    void Call(const DisplayListValueSource* values) override;
    void PrefetchValues() const override;

    GpuProgram*                 programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* params[GfxDevice::kShaderStageCount] = {};
    dynamic_array<uint8_t>      values{kMemShader};     // every stage's parameter buffer, in stage order
    uint32_t                    starts[GfxDevice::kShaderStageCount] = {};
    uint32_t                    sizes[GfxDevice::kShaderStageCount] = {};
    std::vector<DisplayListPatch> patches[kDisplayListValueKindCount];  // offsets from values' first byte
    const DeviceBlendState*     blend = nullptr;
    const DeviceDepthState*     depth = nullptr;
    const DeviceRasterState*    raster = nullptr;
    const DeviceStencilState*   stencil = nullptr;
    int                         stencilRef = 0;
};
}
