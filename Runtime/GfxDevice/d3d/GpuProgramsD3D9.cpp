/*
 * Turns shader bytecode into Direct3D 9 vertex or pixel shader objects and feeds them their
 * constants and textures from a packed value buffer. The factory picks a class by type, and that
 * class's constructor creates the native shader or marks the program unsupported. ApplyGpuProgram
 * serves both stages through m_Pixel. It reads the buffer strictly front to back: value records,
 * then constant buffer records, then textures. Nothing in the buffer gives a record's size, so the
 * parameters passed in must be the ones it was written for.
 */
#include "Runtime/GfxDevice/d3d/GpuProgramsD3D9.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Context.h"
#include "Runtime/GfxDevice/d3d/GfxDeviceD3D9.h"
#include "Runtime/GfxDevice/d3d/GraphicsCapsD3D9.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Advances the caller's pointer by four bytes, so the order of calls is the buffer layout. The
// copy through memcpy allows unaligned positions. No end is known here, so the caller must be sure
// that four bytes remain.
int32_t ReadInt(const uint8_t*& at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof(value));
    at += sizeof(value);
    return value;
}

// Returns the first match, as a pointer into params that holds only while that vector is
// unchanged.
const GpuProgramParameters::ValueParameter* FindRegister(const std::vector<GpuProgramParameters::ValueParameter>& params, int reg)
{
    for (const GpuProgramParameters::ValueParameter& param : params)
        if (param.m_Index == reg)
            return &param;
    return nullptr;
}

// The whole tokens of code (the data need not be aligned).
std::vector<DWORD> Tokens(const uint8_t* code, size_t codeSize)
{
    // Division drops a trailing partial token: 10 bytes give 2 tokens. Null code gives an empty
    // vector, which the constructors treat as a failed creation.
    std::vector<DWORD> tokens(code != nullptr ? codeSize / sizeof(DWORD) : 0);
    if (!tokens.empty())
        std::memcpy(tokens.data(), code, tokens.size() * sizeof(DWORD));
    return tokens;
}
}

D3D9GpuProgram::D3D9GpuProgram(D3D9GfxDevice& device, bool pixel) : m_Device(device), m_Pixel(pixel)
{
    m_ImplType = 1;
}

void D3D9GpuProgram::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer)
{
    if (paramsBuffer == nullptr)
        return;
    IDirect3DDevice9* device = GetD3DDevice();
    D3D9ConstantCache& cache = m_Device.GetConstantCache(m_Pixel ? D3D9ConstantCache::kPixel : D3D9ConstantCache::kVertex);
    const uint8_t* at = paramsBuffer;
    for (int32_t reg = ReadInt(at); reg != -1; reg = ReadInt(at))
    {
        const GpuProgramParameters::ValueParameter* param = FindRegister(params.GetValueParams(), reg);
        if (param == nullptr)
        {
            // The parameter decides whether 64 or 16 bytes follow, so without it the next record
            // cannot be found. Values already set stay set, and no textures are bound.
            ErrorString("d3d: program values do not match the program's parameters");
            return;
        }
        // Matrices and arrays have 64 bytes in the buffer, as the value writer lays them out.
        if (param->m_IsMatrix || param->m_ArraySize > 1 || param->m_RowCount > 1)
        {
            Matrix4x4f matrix;
            std::memcpy(matrix.m_Data, at, sizeof(matrix.m_Data));
            at += sizeof(matrix.m_Data);
            matrix.Transpose();
            // The clamp keeps the count within the 16 floats just copied, four to a register: a
            // row count of 3 sets 3 registers, while a row count of 1 with an array size of 6 sets
            // 4.
            const int rows = param->m_RowCount > 1 ? param->m_RowCount : param->m_ArraySize;
            cache.SetConstantF(reg, matrix.m_Data, std::min(std::max(rows, 1), 4));
            continue;
        }
        float values[4];
        std::memcpy(values, at, sizeof(values));
        // Moves on before the type is examined, so a value skipped for lack of a device still
        // leaves the next record in place.
        at += sizeof(values);
        if (param->m_Type == kD3D9ParameterFloat)
            cache.SetConstantF(reg, values, 1);
        else if (device != nullptr && param->m_Type == kD3D9ParameterInt)
        {
            // The buffer holds floats even for integer parameters; the cast cuts toward zero, so
            // 2.9 becomes 2 and -1.5 becomes -1.
            const int integers[4] = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                                     static_cast<int>(values[3])};
            if (m_Pixel)
                device->SetPixelShaderConstantI(reg, integers, 1);
            else
                device->SetVertexShaderConstantI(reg, integers, 1);
        }
        else if (device != nullptr)
        {
            // The test follows the cast to int, so 1.0 gives TRUE but 0.5 gives FALSE.
            const BOOL flag = static_cast<int>(values[0]) != 0;
            if (m_Pixel)
                device->SetPixelShaderConstantB(reg, &flag, 1);
            else
                device->SetVertexShaderConstantB(reg, &flag, 1);
        }
    }
    // Model 2.0 and 3.0 programs read no constant buffers: the values of any declared are passed over.
    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
        for (int32_t index = ReadInt(at); index != -1; index = ReadInt(at))
        {
            // Looked up only for the record's size: the texture count lies behind these records,
            // so they must be stepped over exactly.
            const GpuProgramParameters::ValueParameter* param = FindRegister(buffer.m_ValueParams, index);
            if (param == nullptr)
            {
                ErrorString("d3d: program values do not match the program's parameters");
                return;
            }
            at += param->m_IsMatrix || param->m_ArraySize > 1 ? 64 : 16;
        }
    const int32_t textures = ReadInt(at);
    // Leaving the entries unread is harmless, as textures are the last thing read from the buffer.
    if (!m_Pixel && !GetD3D9Caps().hasVertexTextures)
        return;
    for (int32_t i = 0; i < textures; ++i)
    {
        const int32_t unit = ReadInt(at);
        // The second of an entry's three integers is unused, but must be read to reach the texture
        // ID.
        ReadInt(at);
        const TextureID texture = static_cast<TextureID>(ReadInt(at));
        m_Device.BindProgramTexture(m_Pixel, unit, texture);
    }
}

D3D9VertexProgram::D3D9VertexProgram(D3D9GfxDevice& device, int type, const uint8_t* code, size_t codeSize)
    : D3D9GpuProgram(device, false)
{
    m_GpuProgramLevel = type == kShaderGpuProgramDX9VertexSM30 ? 2 : 0;
    // Tested before any creation, so m_Shader keeps its null initializer.
    if (type == kShaderGpuProgramDX9VertexSM30 && GetGraphicsCaps().shaderCaps <= 29)
    {
        m_NotSupported = true;
        return;
    }
    const std::vector<DWORD> tokens = Tokens(code, codeSize);
    IDirect3DDevice9* native = GetD3DDevice();
    if (native == nullptr || tokens.empty() ||
        FAILED(native->CreateVertexShader(tokens.data(), static_cast<UINT>(tokens.size() * sizeof(DWORD)), &m_Shader)))
    {
        printf_console("D3D shader create error for vertex shader\n");
        // Makes GetShader return null for a program that failed.
        m_Shader = nullptr;
        m_NotSupported = true;
    }
}

D3D9VertexProgram::~D3D9VertexProgram()
{
    // Gives up the reference obtained at creation. GetShader adds none, so its pointer must not be
    // used after the program is gone unless the caller took its own.
    SafeRelease(m_Shader);
}

D3D9PixelProgram::D3D9PixelProgram(D3D9GfxDevice& device, int type, const uint8_t* code, size_t codeSize)
    : D3D9GpuProgram(device, true)
{
    m_GpuProgramLevel = type == kShaderGpuProgramDX9PixelSM30 ? 2 : 0;
    if (type == kShaderGpuProgramDX9PixelSM30 && GetGraphicsCaps().shaderCaps <= 29)
    {
        m_NotSupported = true;
        return;
    }
    const std::vector<DWORD> tokens = Tokens(code, codeSize);
    IDirect3DDevice9* native = GetD3DDevice();
    // The checks run left to right, so the device is called only when it exists and there is at
    // least one token.
    if (native == nullptr || tokens.empty() ||
        FAILED(native->CreatePixelShader(tokens.data(), static_cast<UINT>(tokens.size() * sizeof(DWORD)), &m_Shader)))
    {
        printf_console("D3D shader create error for pixel shader\n");
        m_Shader = nullptr;
        m_NotSupported = true;
    }
}

D3D9PixelProgram::~D3D9PixelProgram()
{
    SafeRelease(m_Shader);
}

// The caller owns the result. A non-null result may still be unsupported, since creation failures
// are recorded in m_NotSupported rather than returned; null means only that the type is none of
// these four.
GpuProgram* CreateD3D9GpuProgram(D3D9GfxDevice& device, int type, const uint8_t* code, size_t codeSize)
{
    if (type == kShaderGpuProgramDX9VertexSM20 || type == kShaderGpuProgramDX9VertexSM30)
        return new D3D9VertexProgram(device, type, code, codeSize);
    if (type == kShaderGpuProgramDX9PixelSM20 || type == kShaderGpuProgramDX9PixelSM30)
        return new D3D9PixelProgram(device, type, code, codeSize);
    return nullptr;
}
