#pragma once

// The Direct3D 9 program classes, made from a sub-program's bytecode tokens. A program the
// adapter cannot run (a 3.0 vertex program below model 3.0), or whose shader the runtime refuses,
// stays, unsupported, and binds no shader of its kind.

#include "External/D3D9/D3D9.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstddef>
#include <cstdint>

class D3D9GfxDevice;

// The component types a Direct3D 9 parameter reports (GpuProgramParameters::ValueParameter::m_Type).
enum D3D9ParameterType
{
    kD3D9ParameterFloat = 0,
    kD3D9ParameterInt = 1,
    kD3D9ParameterBool = 2,
};

class D3D9GpuProgram : public GpuProgram
{
public:
    // Walks the value records up to -1 (a record's parameter index is the register it names):
    // matrices go transposed into the stage's float cache with their row count, floats and
    // vectors as one register, integers (the floats truncated) and booleans straight to the
    // device. Then binds the buffer's textures: always for the pixel stage, for the vertex stage
    // only where the adapter samples textures in vertex programs. A record naming no parameter
    // of params ends the walk with an error.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) override;
    bool IsPixel() const { return m_Pixel; }

protected:
    D3D9GpuProgram(D3D9GfxDevice& device, bool pixel);

    D3D9GfxDevice& m_Device;
    bool m_Pixel;
};

class D3D9VertexProgram : public D3D9GpuProgram
{
public:
    D3D9VertexProgram(D3D9GfxDevice& device, int type, const uint8_t* code, size_t codeSize);
    ~D3D9VertexProgram() override;
    IDirect3DVertexShader9* GetShader() const { return m_Shader; }

private:
    IDirect3DVertexShader9* m_Shader = nullptr;
};

class D3D9PixelProgram : public D3D9GpuProgram
{
public:
    D3D9PixelProgram(D3D9GfxDevice& device, int type, const uint8_t* code, size_t codeSize);
    ~D3D9PixelProgram() override;
    IDirect3DPixelShader9* GetShader() const { return m_Shader; }

private:
    IDirect3DPixelShader9* m_Shader = nullptr;
};

// The program class of a type: vertex for 9 and 10, pixel for 11 and 12, else null.
GpuProgram* CreateD3D9GpuProgram(D3D9GfxDevice& device, int type, const uint8_t* code, size_t codeSize);
