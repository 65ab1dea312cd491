#include "Runtime/GfxDevice/threaded/GfxClientFrameDebugger.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Profiler/FrameDebugger.h"

#include <cstring>
#include <vector>

namespace
{
typedef std::vector<GpuProgramParameters::ValueParameter> ValueBlock;

// Reads a parameter buffer front to back; every read fails once the bytes run out.
class BufferReader
{
public:
    BufferReader(const uint8_t* data, uint32_t size) : m_Data(data), m_Size(data != nullptr ? size : 0) {}
    bool Read(void* to, uint32_t size)
    {
        if (m_Size - m_Position < size)
            return false;
        std::memcpy(to, m_Data + m_Position, size);
        m_Position += size;
        return true;
    }
    bool ReadInt(int32_t& value) { return Read(&value, sizeof(value)); }

private:
    const uint8_t* m_Data;
    uint32_t m_Size;
    uint32_t m_Position = 0;
};

const GpuProgramParameters::ValueParameter* FindByIndex(const ValueBlock& block, int32_t index)
{
    for (const GpuProgramParameters::ValueParameter& param : block)
        if (param.m_Index == index)
            return &param;
    return nullptr;
}

bool RecordValueBlock(int stage, const ValueBlock& block, BufferReader& reader)
{
    for (;;)
    {
        int32_t index = 0;
        if (!reader.ReadInt(index))
            return false;
        if (index == -1)
            return true;
        const GpuProgramParameters::ValueParameter* param = FindByIndex(block, index);
        if (param == nullptr)
            return false;
        float value[16] = {};
        const bool matrix = param->m_IsMatrix || param->m_ArraySize > 1;
        if (!reader.Read(value, matrix ? 64 : 16))
            return false;
        if (matrix)
            FrameDebugger::AddShaderMatrix(stage, param->m_Name, value);
        else if (param->m_ColCount == 1)
            FrameDebugger::AddShaderFloat(stage, param->m_Name, value[0]);
        else
            FrameDebugger::AddShaderVector(stage, param->m_Name, value);
    }
}

void RecordStage(int stage, const GpuProgramParameters& params, BufferReader& reader)
{
    if (!RecordValueBlock(stage, params.GetValueParams(), reader))
        return;
    for (const GpuProgramParameters::ConstantBuffer& constantBuffer : params.GetConstantBuffers())
        if (!RecordValueBlock(stage, constantBuffer.m_ValueParams, reader))
            return;
    int32_t count = 0;
    if (!reader.ReadInt(count))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t binding[3];
        if (!reader.Read(binding, sizeof(binding)))
            return;
        for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
        {
            if (texture.m_Index == binding[0])
            {
                FrameDebugger::AddShaderTexture(stage, texture.m_Name, binding[2]);
                break;
            }
        }
    }
}
}

void RecordFrameDebuggerBlendState(const GfxBlendState& state)
{
    FrameDebugger::BlendState record;
    record.writeMask = state.renderTargetWriteMask;
    record.srcColor = state.srcBlend;
    record.dstColor = state.dstBlend;
    record.srcAlpha = state.srcBlendAlpha;
    record.dstAlpha = state.dstBlendAlpha;
    record.colorOp = state.blendOp;
    record.alphaOp = state.blendOpAlpha;
    record.alphaToCoverage = state.alphaToMask;
    FrameDebugger::RecordBlendState(record);
}

void RecordFrameDebuggerRasterState(const GfxRasterState& state)
{
    FrameDebugger::RecordRasterState(FrameDebugger::RasterState{state.cullMode, state.depthBias, state.slopeScaledDepthBias});
}

void RecordFrameDebuggerDepthState(const GfxDepthState& state)
{
    FrameDebugger::RecordDepthState(FrameDebugger::DepthState{state.depthWrite, state.depthFunc});
}

void RecordFrameDebuggerShaderParams(GpuProgram* const programs[], const GpuProgramParameters* const params[],
                                     const uint8_t* const buffers[], const uint32_t sizes[], int stageCount)
{
    if (!FrameDebugger::CollectsSelectedDetails())
        return;
    for (int stage = 0; stage < stageCount; ++stage)
    {
        if (programs[stage] == nullptr || params[stage] == nullptr)
            continue;
        FrameDebugger::BeginShaderParams(stage);
        BufferReader reader(buffers[stage], sizes[stage]);
        RecordStage(stage, *params[stage], reader);
    }
}
