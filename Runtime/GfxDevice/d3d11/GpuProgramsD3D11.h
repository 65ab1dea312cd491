#pragma once

// The Direct3D 11 program classes, one per graphics stage, made from a sub-program's data: a flag
// byte (four more bytes follow when it is not zero), then the program container. A program whose
// native shader cannot be made stays, unsupported, and binds nothing.

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d11/VertexDeclarationD3D11.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class D3D11GfxDevice;
class ConstantBuffersD3D11;

// The program's bytecode, the data after the header, into out (empty when the data is shorter
// than its header); the level code: 0 for the level-9 types, 4 for the model-4 ones, 7 for the
// model-5 and the hull and domain ones; a type the feature level does not take is logged and
// gives 0. Level-9 bytecode is patched when the driver needs it (GraphicsCaps).
int ExtractD3D11Bytecode(int programType, const uint8_t* data, size_t size, dynamic_array<uint8_t>& out);

// Writes one constant buffer's values from the value stream into the pool: entries of a
// parameter position (in params) and its data, 16 floats for a matrix (64 bytes written) or 4
// (its column count of them written, truncated to integers for an integer parameter), up to the
// position -1; a buffer index of -1 passes the values over. Returns the stream after it, or null
// when a position names no parameter.
const uint8_t* WriteConstantBufferValues(const uint8_t* stream, int bufferIndex, ConstantBuffersD3D11& pool,
                                         const std::vector<GpuProgramParameters::ValueParameter>& params);

class D3D11GpuProgram : public GpuProgram
{
public:
    ~D3D11GpuProgram() override;                    // releases the native shader
    ShaderType GetStage() const { return m_Stage; }
    int GetLevelCode() const { return m_LevelCode; }
    // The native shader of the stage's kind; null when it could not be made.
    ID3D11DeviceChild* GetNativeShader() const { return m_Native; }
    // Clears the stage's slots in every constant buffer, sets those of the buffers params
    // declares, writes their values, then reads past the texture and compute-buffer bindings.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) override;

protected:
    D3D11GpuProgram(D3D11GfxDevice& device, ShaderType stage);
    // Makes the native shader of the stage from the bytecode; logs and marks the program
    // unsupported when the runtime refuses it.
    void CreateNative(const dynamic_array<uint8_t>& bytecode, size_t dataSize);
    template <class Shader>
    HRESULT CreateTyped(HRESULT (ID3D11Device::*create)(const void*, size_t, ID3D11ClassLinkage*, Shader**), ID3D11Device* device,
                        const void* code, size_t length);

    D3D11GfxDevice& m_Device;
    ShaderType m_Stage;
    int m_LevelCode;
    ID3D11DeviceChild* m_Native;
};

class D3D11VertexProgram : public D3D11GpuProgram
{
public:
    D3D11VertexProgram(D3D11GfxDevice& device, int type, const uint8_t* data, size_t size);
    // Makes its input signature the device's current one first.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) override;
    const D3D11InputSignature* GetInputSignature() const { return m_InputSignature; }

private:
    const D3D11InputSignature* m_InputSignature = nullptr;
};

// The pixel, geometry, hull and domain programs.
class D3D11StageProgram : public D3D11GpuProgram
{
public:
    D3D11StageProgram(D3D11GfxDevice& device, ShaderType stage, int type, const uint8_t* data, size_t size);
};

// The program class of a type (13 to 22; the vertex class for 13, 15 and 16, the pixel one for
// 14, 17 and 18, geometry for 19 and 20, hull for 21, domain for 22), or null for the others.
GpuProgram* CreateD3D11GpuProgram(D3D11GfxDevice& device, int type, const uint8_t* data, size_t size);
