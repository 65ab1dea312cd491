#include "Runtime/GfxDevice/opengl/UniformCacheGLES.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"

#include <algorithm>
#include <cstring>

void UniformCacheGLES::Init(const GpuProgramParameters& parameters)
{
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& value : parameters.GetValueParams())
    {
        if (value.m_RowCount == 1 && value.m_ArraySize == 1 && !value.m_IsMatrix)
            highest = std::max(highest, value.m_Index);
    }
    Slot unmatched;
    std::memset(&unmatched, 0xFF, sizeof(unmatched));
    m_Slots.assign(static_cast<size_t>(highest + 1), unmatched);
}

void UniformCacheGLES::Free()
{
    std::vector<Slot>().swap(m_Slots);
}

void UniformCacheGLES::SetUniform(ApiGLES& api, bool integer, int location, int components, const float* values)
{
    if (components < 1 || components > 4)
        return;
    const size_t bytes = static_cast<size_t>(components) * sizeof(float);
    if (location >= 0 && location < GetSlotCount())
    {
        uint32_t* slot = m_Slots[static_cast<size_t>(location)].words;
        if (std::memcmp(slot, values, bytes) == 0)
            return;
        std::memcpy(slot, values, bytes);
    }
    if (integer)
    {
        GLint ints[4];
        for (int i = 0; i < components; ++i)
            ints[i] = static_cast<GLint>(values[i]);
        switch (components)
        {
            case 1: api.gl.glUniform1iv(location, 1, ints); break;
            case 2: api.gl.glUniform2iv(location, 1, ints); break;
            case 3: api.gl.glUniform3iv(location, 1, ints); break;
            default: api.gl.glUniform4iv(location, 1, ints); break;
        }
        return;
    }
    switch (components)
    {
        case 1: api.gl.glUniform1fv(location, 1, values); break;
        case 2: api.gl.glUniform2fv(location, 1, values); break;
        case 3: api.gl.glUniform3fv(location, 1, values); break;
        default: api.gl.glUniform4fv(location, 1, values); break;
    }
}
