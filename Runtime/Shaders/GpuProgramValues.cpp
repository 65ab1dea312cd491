#include "Runtime/Shaders/GpuProgramValues.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>
#include <vector>

namespace
{
void AppendProgramBytes(dynamic_array<uint8_t>& buffer, const void* bytes, size_t size)
{
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + size);
    std::memcpy(buffer.data() + at, bytes, size);
}

void AppendProgramInt(dynamic_array<uint8_t>& buffer, int32_t value)
{
    AppendProgramBytes(buffer, &value, sizeof(value));
}

void AppendProgramBlock(const std::vector<GpuProgramParameters::ValueParameter>& block,
                        const ShaderPropertySheet& sheet, dynamic_array<uint8_t>& buffer)
{
    for (const GpuProgramParameters::ValueParameter& param : block)
    {
        if (param.m_IsMatrix || param.m_ArraySize > 1)
        {
            const int offset = sheet.FindMatrixOffset(param.m_Name);
            if (offset < 0)
                continue;
            AppendProgramInt(buffer, param.m_Index);
            AppendProgramBytes(buffer, sheet.GetValueData() + offset, 64);
        }
        else if (param.m_ColCount == 1)
        {
            const int offset = sheet.FindFloatOffset(param.m_Name);
            if (offset < 0)
                continue;
            float value[4] = {0, 0, 0, 0};
            std::memcpy(value, sheet.GetValueData() + offset, sizeof(float));
            AppendProgramInt(buffer, param.m_Index);
            AppendProgramBytes(buffer, value, sizeof(value));
        }
        else
        {
            const int offset = sheet.FindVectorOffset(param.m_Name);
            if (offset < 0)
                continue;
            AppendProgramInt(buffer, param.m_Index);
            AppendProgramBytes(buffer, sheet.GetValueData() + offset, 16);
        }
    }
    AppendProgramInt(buffer, -1);
}
}

void WriteGpuProgramValues(GpuProgramParameters& params, const ShaderPropertySheet& sheet,
                           dynamic_array<uint8_t>& buffer)
{
    params.EnsureReady();
    AppendProgramBlock(params.GetValueParams(), sheet, buffer);
    for (const GpuProgramParameters::ConstantBuffer& constantBuffer : params.GetConstantBuffers())
        AppendProgramBlock(constantBuffer.m_ValueParams, sheet, buffer);

    const size_t countAt = buffer.size();
    AppendProgramInt(buffer, 0);
    int32_t count = 0;
    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
    {
        const int offset = sheet.FindPropertyOffset(texture.m_Name, ShaderPropertySheet::kKindTexture);
        if (offset < 0)
            continue;
        ShaderTextureProperty value;
        std::memcpy(&value, sheet.GetValueData() + offset, sizeof(value));
        const int32_t binding[3] = {texture.m_Index, texture.m_SamplerIndex, value.texture};
        AppendProgramBytes(buffer, binding, sizeof(binding));
        count++;
    }
    std::memcpy(buffer.data() + countAt, &count, sizeof(count));
    // Buffers are not taken from a sheet.
    AppendProgramInt(buffer, -1);
}
