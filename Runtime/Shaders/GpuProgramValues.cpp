#include "Runtime/Shaders/GpuProgramValues.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyValues.h"

#include <cstring>
#include <vector>

namespace
{
// The bytes of the largest value: a matrix.
struct ProgramValueBytes
{
    uint8_t bytes[64];
};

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

GpuProgramValueKind ProgramValueKind(const GpuProgramParameters::ValueParameter& param)
{
    if (param.m_IsMatrix || param.m_ArraySize > 1)
        return kGpuProgramValueMatrix;
    return param.m_ColCount == 1 ? kGpuProgramValueFloat : kGpuProgramValueVector;
}

// Writes every value block and the texture block; fetch(param, kind, position, value) fills the
// value (zeroed before) of a parameter whose entry would put it at buffer position and answers
// whether to write it; fetchTexture(param, position, textureID) likewise for texture bindings.
template <class FetchValue, class FetchTexture>
void AppendProgramValueBlocks(GpuProgramParameters& params, dynamic_array<uint8_t>& buffer, FetchValue fetch,
                              FetchTexture fetchTexture)
{
    params.EnsureReady();
    std::vector<const std::vector<GpuProgramParameters::ValueParameter>*> blocks;
    blocks.push_back(&params.GetValueParams());
    for (const GpuProgramParameters::ConstantBuffer& constantBuffer : params.GetConstantBuffers())
        blocks.push_back(&constantBuffer.m_ValueParams);
    for (const auto* block : blocks)
    {
        for (const GpuProgramParameters::ValueParameter& param : *block)
        {
            const GpuProgramValueKind kind = ProgramValueKind(param);
            ProgramValueBytes value = {};
            if (!fetch(param, kind, static_cast<int32_t>(buffer.size() + sizeof(int32_t)), value))
                continue;
            AppendProgramInt(buffer, param.m_Index);
            AppendProgramBytes(buffer, value.bytes, kind == kGpuProgramValueMatrix ? 64 : 16);
        }
        AppendProgramInt(buffer, -1);
    }

    const size_t countAt = buffer.size();
    AppendProgramInt(buffer, 0);
    int32_t count = 0;
    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
    {
        int32_t textureID = 0;
        if (!fetchTexture(texture, static_cast<int32_t>(buffer.size()), textureID))
            continue;
        const int32_t binding[3] = {texture.m_Index, texture.m_SamplerIndex, textureID};
        AppendProgramBytes(buffer, binding, sizeof(binding));
        count++;
    }
    std::memcpy(buffer.data() + countAt, &count, sizeof(count));
}

void RecordProgramValue(GpuProgramValueRecorder* recorder, GpuProgramValueKind kind, int nameID,
                        const ShaderPropertyValueSource& source, int32_t position, int32_t unit = 0, int32_t sampler = 0)
{
    if (recorder == nullptr)
        return;
    GpuProgramValuePatch patch;
    patch.sheetOffset = source.origin == kShaderValueFromLocal ? source.index : -1;
    patch.nameID = nameID;
    patch.dataOffset = recorder->position + position;
    patch.bindingWords[0] = unit;
    patch.bindingWords[1] = sampler;
    recorder->patches[kind].push_back(patch);
}
}

void WriteGpuProgramValues(GpuProgramParameters& params, const ShaderPropertySheet& sheet,
                           dynamic_array<uint8_t>& buffer)
{
    AppendProgramValueBlocks(
        params, buffer,
        [&sheet](const GpuProgramParameters::ValueParameter& param, GpuProgramValueKind kind, int32_t,
                 ProgramValueBytes& value) {
            static const ShaderPropertySheet::PropertyKind kSheetKinds[] = {
                ShaderPropertySheet::kKindFloat, ShaderPropertySheet::kKindVector, ShaderPropertySheet::kKindMatrix};
            static const size_t kSheetBytes[] = {4, 16, 64};
            const int offset = sheet.FindPropertyOffset(param.m_Name, kSheetKinds[kind]);
            if (offset < 0)
                return false;
            std::memcpy(value.bytes, sheet.GetValueData() + offset, kSheetBytes[kind]);
            return true;
        },
        [&sheet](const GpuProgramParameters::TextureParameter& texture, int32_t, int32_t& textureID) {
            const int offset = sheet.FindPropertyOffset(texture.m_Name, ShaderPropertySheet::kKindTexture);
            if (offset < 0)
                return false;
            ShaderTextureProperty value;
            std::memcpy(&value, sheet.GetValueData() + offset, sizeof(value));
            textureID = value.texture;
            return true;
        });
    // Buffers are not taken from a sheet.
    AppendProgramInt(buffer, -1);
}

bool PrepareGpuProgramValues(GpuProgramParameters& params, const ShaderPropertyValueScope& scope,
                             dynamic_array<uint8_t>& buffer, GpuProgramValueRecorder* recorder)
{
    bool missingTexture = false;
    AppendProgramValueBlocks(
        params, buffer,
        [&scope, recorder](const GpuProgramParameters::ValueParameter& param, GpuProgramValueKind kind,
                           int32_t position, ProgramValueBytes& value) {
            ShaderPropertyValueSource source;
            if (kind == kGpuProgramValueMatrix)
            {
                const Matrix4x4f matrix = GetMatrixValue(scope, param.m_Name, source);
                std::memcpy(value.bytes, matrix.m_Data, sizeof(matrix.m_Data));
            }
            else if (kind == kGpuProgramValueFloat)
            {
                const float single = GetFloatValue(scope, param.m_Name, source);
                std::memcpy(value.bytes, &single, sizeof(single));
            }
            else
            {
                const Vector4f vector = GetVectorValue(scope, param.m_Name, source);
                std::memcpy(value.bytes, &vector, sizeof(vector));
            }
            RecordProgramValue(recorder, kind, param.m_Name, source, position);
            return true;
        },
        [&scope, recorder, &missingTexture](const GpuProgramParameters::TextureParameter& texture, int32_t position,
                                            int32_t& textureID) {
            ShaderPropertyValueSource source;
            textureID = GetTextureValue(scope, texture.m_Name, texture.m_Dim, source);
            if (source.origin == kShaderValueNotFound || source.origin == kShaderValueNoName)
                missingTexture = true;
            // A built-in texture is refreshed from the device under its tagged index.
            const int nameID = source.origin == kShaderValueFromBuiltin
                                   ? static_cast<int>(static_cast<uint32_t>(source.index) | kBuiltinTexEnvTag)
                                   : texture.m_Name;
            RecordProgramValue(recorder, kGpuProgramValueTexture, nameID, source, position, texture.m_Index,
                               texture.m_SamplerIndex);
            return true;
        });
    for (const GpuProgramParameters::BufferParameter& bufferParam : params.GetBufferParams())
    {
        // Binding points no parameter uses stay empty.
        if (bufferParam.m_Name == -1)
            continue;
        ShaderPropertyValueSource source;
        const int handle = GetBufferValue(scope, bufferParam.m_Name, source);
        AppendProgramInt(buffer, bufferParam.m_Index);
        RecordProgramValue(recorder, kGpuProgramValueBuffer, bufferParam.m_Name, source,
                           static_cast<int32_t>(buffer.size()));
        AppendProgramInt(buffer, handle);
    }
    AppendProgramInt(buffer, -1);
    return missingTexture;
}
