#pragma once

// GPU programs of the Direct3D 12 device. Nothing native stands behind a program: it keeps its
// bytecode, which pipeline states are made from, and the four counts of what it binds (resource
// views, constant buffers, samplers, random-write views), which root-signature layouts are made
// from. Its constant-buffer values go into the device's records (D3D12ConstantBuffers.h).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstddef>
#include <cstdint>

class D3D12ConstantBufferManager;

// Where the part of a program's values after its constant buffers goes: the texture and buffer
// bindings of its stage.
class D3D12ProgramBindings
{
public:
    virtual void BindProgramResources(ShaderType stage, const GpuProgramParameters& params, const uint8_t* bindings) = 0;
protected:
    ~D3D12ProgramBindings() = default;
};

// What pipeline keys name a program's bytecode by.
struct D3D12BytecodeRecord
{
    const uint8_t* data;
    size_t         size;
};

class D3D12GpuProgram : public GpuProgram
{
public:
    enum { kResourceViews = 0, kConstantBuffers, kSamplers, kUnorderedAccess, kCountKinds };

    D3D12GpuProgram(ShaderType stage, int levelCode, D3D12ConstantBufferManager* constantBuffers, D3D12ProgramBindings* bindings);

    // Reads past the values outside constant buffers, writes the values of each constant buffer
    // the parameters declare into the device's record of its name and size (a buffer no record
    // exists for is read past), then hands the rest of the values, the texture and buffer
    // bindings, to the bindings.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer) override;
    // False after logging the first limit of the binding tier the counts break.
    bool CheckResourceBindingTier(int tier) const;

    // Reads the program data: a flag byte, and with flag 1 the four counts and the bytecode.
    // Data too short for its header is logged and leaves the program without bytecode.
    void SetProgramData(const uint8_t* data, size_t size);

    ShaderType                 GetStage() const         { return m_Stage; }
    int                        GetLevelCode() const     { return m_LevelCode; }
    const D3D12BytecodeRecord& GetBytecode() const      { return m_Record; }
    uint8_t                    GetCount(int kind) const { return m_Counts[kind]; }

private:
    ShaderType                  m_Stage;
    int                         m_LevelCode;
    D3D12ConstantBufferManager* m_ConstantBuffers;
    D3D12ProgramBindings*       m_Bindings;
    dynamic_array<uint8_t>      m_Bytecode;
    D3D12BytecodeRecord         m_Record;
    uint8_t                     m_Counts[kCountKinds];
};

// A program of a Direct3D 11 family type (13 to 22) from its data, its counts checked against the
// binding tier (a program past the limits is still made); null and an error for other types.
D3D12GpuProgram* CreateD3D12GpuProgram(int type, const uint8_t* data, size_t size, int bindingTier,
                                       D3D12ConstantBufferManager* constantBuffers, D3D12ProgramBindings* bindings);
