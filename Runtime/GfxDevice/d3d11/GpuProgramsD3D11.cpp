/*
 * Turns sub-program data into native shaders and, when a program is applied, replays its recorded
 * parameter stream onto the device. The factory picks a class by type; its constructor strips the
 * data header, patches level-9 code if the driver needs it and creates the shader. Applying walks
 * one cursor through the stream: loose values, the values of each constant buffer, textures, then
 * compute buffers. No part states its byte length, so every reader must consume exactly what was
 * written, even for entries it ignores, or all later reads shift.
 */
#include "Runtime/GfxDevice/d3d11/GpuProgramsD3D11.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/GfxDevice/d3d11/D3D11GfxDevice.h"
#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Advances the caller's pointer by 4. The stream must be complete, since the only ends it marks
// are counts and -1 entries.
int32_t ReadStreamInt(const uint8_t*& at)
{
    int32_t value;
    std::memcpy(&value, at, 4);
    at += 4;
    return value;
}

struct StageNames
{
    const char* kind;
    const char* prefix;
};

StageNames NamesOf(ShaderType stage)
{
    switch (stage)
    {
        case kShaderVertex: return {"vertex", "VS"};
        case kShaderFragment: return {"pixel", "PS"};
        case kShaderGeometry: return {"geometry", "GS"};
        case kShaderHull: return {"hull", "HS"};
        default: return {"domain", "DS"};
    }
}
}

// A type the feature level does not take is only logged: its bytecode is still extracted, and the
// constructors go on to create the shader from it.
int ExtractD3D11Bytecode(int programType, const uint8_t* data, size_t size, dynamic_array<uint8_t>& out)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int level = 0;
    if (caps.d3d11FeatureLevelIndex >= 3)
    {
        if (programType == 15 || programType == 17 || programType == 19)
            level = 4;
        else if (programType == 16 || programType == 18 || programType == 20 || programType == 21 || programType == 22)
            level = 7;
        else
            DebugStringToFile(Format("Unsupported shader type %d found", programType).c_str(), 0, "Runtime/GfxDevice/d3d11/GpuProgramsD3D11", 53,
                              kLogModeError);
    }
    else if (programType != 13 && programType != 14)
        DebugStringToFile(Format("Unsupported shader type %d found", programType).c_str(), 0, "Runtime/GfxDevice/d3d11/GpuProgramsD3D11", 35,
                          kLogModeError);

    out.clear();
    if (data == nullptr || size == 0)
        return level;
    // With 101 bytes of data, a zero flag leaves 100 bytes of bytecode and any other flag leaves
    // 96.
    const size_t header = data[0] != 0 ? 5 : 1;
    if (size < header)
        return level;
    out.assign(data + header, data + size);
    // The result can be ignored, as false means the bytecode was left as it was. The patch has to
    // run before the shader is created from these bytes.
    if (level < 4 && caps.stripsLevel9PartialPrecision)
        PatchLevel9PartialPrecision(out);
    return level;
}

const uint8_t* WriteConstantBufferValues(const uint8_t* stream, int bufferIndex, ConstantBuffersD3D11& pool,
                                         const std::vector<GpuProgramParameters::ValueParameter>& params)
{
    for (;;)
    {
        // Each value names its parameter by the parameter's own index (a constant buffer value's
        // byte offset), as the values are written.
        const int32_t index = ReadStreamInt(stream);
        if (index == -1)
            return stream;
        const auto named = std::find_if(params.begin(), params.end(),
                                        [index](const GpuProgramParameters::ValueParameter& p) { return p.m_Index == index; });
        if (named == params.end())
        {
            // An entry's size depends on its parameter, so after an unknown index the next entry
            // cannot be found and the rest of the stream is given up.
            ErrorString("d3d11: program values do not match the program's parameters");
            return nullptr;
        }
        const GpuProgramParameters::ValueParameter& param = *named;
        if (param.m_IsMatrix)
        {
            pool.SetConstantsByIndex(bufferIndex, param.m_Index, stream, 64);
            stream += 64;
            continue;
        }
        // An array comes as 16 floats, its elements 16 bytes apart, the last one as wide as its
        // columns; a single value comes as 4.
        const bool array = param.m_ArraySize > 1;
        // Clamped to 1 to 4 columns, so a single value writes 4 to 16 bytes.
        const int columns = (param.m_ColCount < 1 ? 1 : param.m_ColCount > 4 ? 4 : param.m_ColCount) * 4;
        // Three elements of two columns write 16 * 2 + 8 = 40 bytes, stopping short of whatever
        // follows the last element. Five or more elements are cut to the 64 bytes the stream
        // holds.
        const int bytes = array ? std::min(64, 16 * (param.m_ArraySize - 1) + columns) : columns;
        if (param.m_Type != 0)
        {
            // The stream holds floats even for integer parameters. At most 64 bytes are written,
            // so 16 integers are enough; 2.9 becomes 2 and -2.9 becomes -2.
            int32_t integers[16];
            for (int at = 0; at < bytes / 4; ++at)
            {
                float value;
                std::memcpy(&value, stream + 4 * at, 4);
                integers[at] = static_cast<int32_t>(value);
            }
            pool.SetConstantsByIndex(bufferIndex, param.m_Index, integers, bytes);
        }
        else
            pool.SetConstantsByIndex(bufferIndex, param.m_Index, stream, bytes);
        // Steps by the stored size, not by the bytes written: the 40-byte array above still takes
        // 64 bytes of the stream.
        stream += array ? 64 : 16;
    }
}

// Creates no shader yet. The derived constructors extract the bytecode, set the level code and
// then call CreateNative.
D3D11GpuProgram::D3D11GpuProgram(D3D11GfxDevice& device, ShaderType stage)
    : m_Device(device), m_Stage(stage), m_LevelCode(0), m_Native(nullptr)
{
    m_ImplType = 1;
}

D3D11GpuProgram::~D3D11GpuProgram()
{
    // The program owns the reference it got when the shader was created; GetNativeShader hands out
    // the pointer without adding one.
    SafeRelease(m_Native);
}

// The runtime has one create method per stage, each with its own output type, so the method comes
// in as a member pointer. The typed local is needed because a Shader** does not convert to a
// pointer to the base interface pointer.
template <class Shader>
HRESULT D3D11GpuProgram::CreateTyped(HRESULT (ID3D11Device::*create)(const void*, size_t, ID3D11ClassLinkage*, Shader**), ID3D11Device* device,
                                     const void* code, size_t length)
{
    Shader* shader = nullptr;
    const HRESULT result = (device->*create)(code, length, nullptr, &shader);
    m_Native = shader;
    return result;
}

// Meant to run once per program: it overwrites m_Native without releasing an earlier shader.
void D3D11GpuProgram::CreateNative(const dynamic_array<uint8_t>& bytecode, size_t dataSize)
{
    ID3D11Device* device = GetD3D11Device();
    // Stays in place when there is no device, so that case takes the same failure path as a
    // refused shader.
    HRESULT result = E_POINTER;
    if (device != nullptr)
    {
        const void* code = bytecode.data();
        const size_t length = bytecode.size();
        switch (m_Stage)
        {
            case kShaderVertex: result = CreateTyped(&ID3D11Device::CreateVertexShader, device, code, length); break;
            case kShaderFragment: result = CreateTyped(&ID3D11Device::CreatePixelShader, device, code, length); break;
            case kShaderGeometry: result = CreateTyped(&ID3D11Device::CreateGeometryShader, device, code, length); break;
            case kShaderHull: result = CreateTyped(&ID3D11Device::CreateHullShader, device, code, length); break;
            default: result = CreateTyped(&ID3D11Device::CreateDomainShader, device, code, length); break;
        }
    }
    const StageNames names = NamesOf(m_Stage);
    if (FAILED(result) || m_Native == nullptr)
    {
        printf_console("D3D shader create error for %s shader [0x%08x]\n", names.kind, static_cast<unsigned>(result));
        m_NotSupported = true;
        return;
    }
    // The number is the size of the sub-program data with its header, not that of the bytecode:
    // 1200 bytes of vertex data give "VS-1200".
    SetD3D11DebugName(m_Native, Format("%s-%d", names.prefix, static_cast<int>(dataSize)).c_str());
}

void D3D11GpuProgram::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer)
{
    ConstantBuffersD3D11& pool = m_Device.GetConstantBuffers();
    // Comes before the slots are set again, so that a buffer used only by the previous program
    // does not stay bound to this stage.
    pool.ResetStageSlots(m_Stage);
    // The values outside any constant buffer lead the stream: every Direct3D 11 value lives in a
    // constant buffer, so they are passed over.
    const uint8_t* at =
        paramsBuffer != nullptr ? WriteConstantBufferValues(paramsBuffer, -1, pool, params.GetValueParams()) : nullptr;
    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
    {
        // Done for every declared buffer, even with no stream or after a mismatch, so the bindings
        // are complete while the values stay as they were.
        const int index = pool.SetBufferStageSlot(buffer.m_Name, m_Stage, buffer.m_BindIndex, buffer.m_Size);
        if (at != nullptr)
            at = WriteConstantBufferValues(at, index, pool, buffer.m_ValueParams);
    }
    // Without a valid cursor the texture and buffer entries cannot be located, so those bindings
    // keep their previous state.
    if (at == nullptr)
        return;
    // Texture bindings (texture slot, sampler slot, texture), then the compute buffers
    // (parameter, buffer) up to -1.
    const int32_t textures = ReadStreamInt(at);
    if (textures > 0)
    {
        D3D11TextureBinding bindings[TexturesD3D11::kSamplerSlots];
        int count = 0;
        // Reads every triple, even those beyond the array, which are dropped: the cursor must end
        // up at the compute-buffer entries.
        for (int32_t i = 0; i < textures; ++i)
        {
            D3D11TextureBinding binding;
            binding.textureSlot = ReadStreamInt(at);
            binding.samplerSlot = ReadStreamInt(at);
            binding.texture = ReadStreamInt(at);
            if (count < TexturesD3D11::kSamplerSlots)
                bindings[count++] = binding;
        }
        m_Device.SetTextures(m_Stage, count, bindings);
    }
    const std::vector<GpuProgramParameters::BufferParameter>& buffers = params.GetBufferParams();
    // The first integer indexes the program's buffer parameters, whose m_Index is what gets bound.
    // The second is read before the range check, so a skipped pair is still consumed whole.
    for (int32_t parameter = ReadStreamInt(at); parameter != -1; parameter = ReadStreamInt(at))
    {
        const int32_t buffer = ReadStreamInt(at);
        if (parameter >= 0 && static_cast<size_t>(parameter) < buffers.size())
            m_Device.BindComputeBufferToStage(m_Stage, buffers[static_cast<size_t>(parameter)].m_Index, buffer);
    }
}

D3D11VertexProgram::D3D11VertexProgram(D3D11GfxDevice& device, int type, const uint8_t* data, size_t size)
    : D3D11GpuProgram(device, kShaderVertex)
{
    dynamic_array<uint8_t> bytecode(kMemTempAlloc);
    m_LevelCode = ExtractD3D11Bytecode(type, data, size, bytecode);
    // Looked up while the bytecode exists, as the temporary array goes away with this constructor.
    // The pointer is kept but not released by this class, so the signature has to outlive the
    // program.
    m_InputSignature = device.GetVertexDeclarationCache().GetInputSignature(bytecode.data(), bytecode.size());
    CreateNative(bytecode, size);
}

// The signature is set before the base call, which may return early when there is no stream.
void D3D11VertexProgram::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer)
{
    m_Device.SetCurrentInputSignature(m_InputSignature);
    D3D11GpuProgram::ApplyGpuProgram(params, paramsBuffer);
}

D3D11StageProgram::D3D11StageProgram(D3D11GfxDevice& device, ShaderType stage, int type, const uint8_t* data, size_t size)
    : D3D11GpuProgram(device, stage)
{
    dynamic_array<uint8_t> bytecode(kMemTempAlloc);
    m_LevelCode = ExtractD3D11Bytecode(type, data, size, bytecode);
    CreateNative(bytecode, size);
}

// The caller owns the returned program. A shader that could not be created does not give null; the
// program comes back marked unsupported, so that mark has to be checked as well.
GpuProgram* CreateD3D11GpuProgram(D3D11GfxDevice& device, int type, const uint8_t* data, size_t size)
{
    switch (type)
    {
        case 13: case 15: case 16:
            return new D3D11VertexProgram(device, type, data, size);
        case 14: case 17: case 18:
            return new D3D11StageProgram(device, kShaderFragment, type, data, size);
        case 19: case 20:
            return new D3D11StageProgram(device, kShaderGeometry, type, data, size);
        case 21:
            return new D3D11StageProgram(device, kShaderHull, type, data, size);
        case 22:
            return new D3D11StageProgram(device, kShaderDomain, type, data, size);
        default:
            return nullptr;
    }
}
