#pragma once

// A program with one vector parameter, "_Tint", as pixel tests of per-renderer values use it: the
// name's id while programs are made, the pass buffer that gives the tint a colour, and the
// per-renderer values that give it another.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxPropertyValues.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstring>
#include <vector>

namespace tint
{
const int kTintName = 7;

inline int ResolveTintName(const char* name)
{
    return std::strcmp(name, "_Tint") == 0 ? kTintName : -1;
}

// The tint's value at location, then no textures and no buffers.
inline std::vector<uint8_t> PassBuffer(int32_t location, const float color[4])
{
    std::vector<uint8_t> bytes(4 + 16 + 12);
    const int32_t tail[3] = {-1, 0, -1};
    std::memcpy(bytes.data(), &location, 4);
    std::memcpy(bytes.data() + 4, color, 16);
    std::memcpy(bytes.data() + 20, tail, 12);
    return bytes;
}

// Binds program in the stage with its parameters and the pass buffer, as a pass applies it.
inline void ApplyPass(GfxDevice& device, int stage, GpuProgram* program, const GpuProgramParameters* params,
                      const std::vector<uint8_t>& pass)
{
    GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
    const GpuProgramParameters* sets[GfxDevice::kShaderStageCount] = {};
    const uint8_t* buffers[GfxDevice::kShaderStageCount] = {};
    uint32_t sizes[GfxDevice::kShaderStageCount] = {};
    const ShaderStagePatches* patches[GfxDevice::kShaderStageCount] = {};
    programs[stage] = program;
    sets[stage] = params;
    buffers[stage] = pass.data();
    sizes[stage] = static_cast<uint32_t>(pass.size());
    device.SetShadersWithSizes(programs, sets, buffers, sizes, patches);
}

// Per-renderer values holding the tint alone.
struct TintValues
{
    explicit TintValues(const float tint[4])
    {
        std::memcpy(color, tint, sizeof(color));
        for (int kind = GfxPropertyValues::kMatrix; kind <= GfxPropertyValues::kKindCount; ++kind)
            view.kindBegin[kind] = 1;
        view.names = &name;
        view.offsets = &offset;
        view.values = reinterpret_cast<const uint8_t*>(color);
        view.valueSize = sizeof(color);
    }
    TintValues(const TintValues&) = delete;

    int32_t name = kTintName;
    int32_t offset = 0;
    float color[4];
    GfxPropertyValues view;
};
}
