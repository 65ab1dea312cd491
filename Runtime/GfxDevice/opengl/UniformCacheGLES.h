#pragma once

// The last value written to each single-vector uniform of a program, so that writing the same
// value again never reaches GL.

#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>
#include <vector>

class ApiGLES;
class GpuProgramParameters;

class UniformCacheGLES
{
public:
    // One slot per location up to the highest one of the program's single-vector values; no
    // first value matches a slot.
    void    Init(const GpuProgramParameters& parameters);
    void    Free();
    int     GetSlotCount() const { return static_cast<int>(m_Slots.size()); }

    // Writes components (1 to 4) values at the location unless the slot holds them already;
    // integer uniforms take the values truncated toward zero. Locations without a slot are
    // always written.
    void    SetUniform(ApiGLES& api, bool integer, int location, int components, const float* values);

private:
    struct Slot { uint32_t words[4]; };
    std::vector<Slot> m_Slots;
};
