/*
 * Turns serialized program data into program objects and, when one is applied, deals out a stream
 * of parameter values. Creation maps the type number to a stage and level, splits the data into
 * counts and bytecode, and checks the counts against the binding tier. Applying walks one buffer
 * with a moving pointer, and each step starts where the one before it stopped. The parameters must
 * therefore be declared in the order in which the stream was written.
 */
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const uint8_t kFlagWithCounts = 1;
const size_t kHeaderSize = 5;   // the flag and the four counts

// Found by type minus kFirstType: type 18 reads entry 5, a fragment program of level 7. The
// entries must stay in type order and cover the whole range.
struct TypeInfo
{
    ShaderType stage;
    int        levelCode;
};

// Program types 13 to 22.
const TypeInfo kTypes[] = {
    {kShaderVertex, 0}, {kShaderFragment, 0}, {kShaderVertex, 4}, {kShaderVertex, 7}, {kShaderFragment, 4},
    {kShaderFragment, 7}, {kShaderGeometry, 4}, {kShaderGeometry, 7}, {kShaderHull, 7}, {kShaderDomain, 7},
};
const int kFirstType = 13;
const int kLastType = 22;

// The most bindings of one kind a stage may use in one tier; kind indexes the program's counts. A
// tier without rows, such as 3, has no limit.
struct TierLimit
{
    int         tier;
    int         kind;
    int         limit;
    const char* name;
};

// In the order they are checked; only the first broken one is reported.
const TierLimit kTierLimits[] = {
    {1, D3D12GpuProgram::kConstantBuffers, 14, "CBVs"},
    {1, D3D12GpuProgram::kResourceViews, 128, "SRVs"},
    {1, D3D12GpuProgram::kSamplers, 16, "samplers"},
    {2, D3D12GpuProgram::kConstantBuffers, 14, "CBVs"},
};
}

D3D12GpuProgram::D3D12GpuProgram(ShaderType stage, int levelCode, D3D12ConstantBufferManager* constantBuffers, D3D12ProgramBindings* bindings)
    : m_Stage(stage)
    , m_LevelCode(levelCode)
    , m_ConstantBuffers(constantBuffers)
    , m_Bindings(bindings)
    , m_Bytecode(kMemGfxDevice)
    , m_Record{nullptr, 0}
    , m_Counts{}
{
    m_ImplType = 1;
}

void D3D12GpuProgram::SetProgramData(const uint8_t* data, size_t size)
{
    // Cleared first, so null, empty, truncated or differently flagged data leaves no bytecode and
    // zero counts.
    m_Bytecode.clear();
    std::memset(m_Counts, 0, sizeof(m_Counts));
    if (data != nullptr && size >= 1 && data[0] == kFlagWithCounts)
    {
        if (size < kHeaderSize)
            ErrorString(Format("d3d12: program data of %d bytes is shorter than its header", static_cast<int>(size)).c_str());
        else
        {
            // The count bytes stand in the order of the kind enum. Of 12 bytes of data, 1 is the
            // flag, 4 are counts and 7 are bytecode.
            std::memcpy(m_Counts, data + 1, kCountKinds);
            m_Bytecode.assign(data + kHeaderSize, data + size);
        }
    }
    // Refreshed after each change of the array, since the record points into its storage.
    m_Record = D3D12BytecodeRecord{ m_Bytecode.data(), m_Bytecode.size() };
}

bool D3D12GpuProgram::CheckResourceBindingTier(int tier) const
{
    for (const TierLimit& limit : kTierLimits)
    {
        // A count equal to the limit passes: 14 constant buffers fit tier 1, 15 are reported.
        if (limit.tier != tier || m_Counts[limit.kind] <= limit.limit)
            continue;
        ErrorString(Format("Resource binding tier %d only supports %d %s per shader stage. Shader uses: %d.", tier, limit.limit, limit.name,
                           static_cast<int>(m_Counts[limit.kind])).c_str());
        return false;
    }
    return true;
}

void D3D12GpuProgram::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* paramsBuffer)
{
    if (paramsBuffer == nullptr)
        return;
    // The values outside any constant buffer come first; this device has nowhere to put them.
    const uint8_t* at = WriteD3D12ConstantBufferValues(paramsBuffer, nullptr, nullptr, params.GetValueParams());
    // Without a position to go on from, nothing later in the stream can be found.
    if (at == nullptr)
        return;
    for (const GpuProgramParameters::ConstantBuffer& declared : params.GetConstantBuffers())
    {
        D3D12ConstantBuffer* record = m_ConstantBuffers != nullptr ? m_ConstantBuffers->FindConstantBuffer(declared.m_Name, declared.m_Size) : nullptr;
        // Set without comparing values, so applying equal values marks the record too.
        if (record != nullptr)
            record->changed = true;
        // Also called with a null record, because the next buffer's values are reached only by
        // reading past these.
        at = WriteD3D12ConstantBufferValues(at, nullptr, record, declared.m_ValueParams);
        if (at == nullptr)
            return;
    }
    if (m_Bindings != nullptr)
        m_Bindings->BindProgramResources(m_Stage, params, at);
}

D3D12GpuProgram* CreateD3D12GpuProgram(int type, const uint8_t* data, size_t size, int bindingTier,
                                       D3D12ConstantBufferManager* constantBuffers, D3D12ProgramBindings* bindings)
{
    if (type < kFirstType || type > kLastType)
    {
        ErrorString(Format("Unexpected shader GPU program type: %d.", type).c_str());
        return nullptr;
    }
    const TypeInfo& info = kTypes[type - kFirstType];
    D3D12GpuProgram* program = new D3D12GpuProgram(info.stage, info.levelCode, constantBuffers, bindings);
    program->SetProgramData(data, size);
    // Data without a full header has zero counts, so there is nothing to check. The result is not
    // used: a broken limit is logged and the program still goes to the caller, who owns it.
    if (data != nullptr && size >= kHeaderSize && data[0] == kFlagWithCounts)
        program->CheckResourceBindingTier(bindingTier);
    return program;
}
