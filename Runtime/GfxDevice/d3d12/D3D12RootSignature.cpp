/*
 * Turns a key of per-stage descriptor counts into a root signature made of descriptor tables. Each
 * stage gets up to two tables, one for views and constant buffers and one for samplers, and a
 * single unordered-access table follows for all stages. The record keeps the parameter index of
 * each table, so that binding code can find it, or kNoParameter where there is none. The caller
 * owns the record and gives it back through DestroyD3D12RootSignature.
 */
#include "Runtime/GfxDevice/d3d12/D3D12RootSignature.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

namespace
{
// Indexed by stage number, so the order has to match the stage constants.
const D3D12_SHADER_VISIBILITY kStageVisibility[kD3D12StageCount] = {
    D3D12_SHADER_VISIBILITY_VERTEX, D3D12_SHADER_VISIBILITY_PIXEL, D3D12_SHADER_VISIBILITY_GEOMETRY,
    D3D12_SHADER_VISIBILITY_HULL, D3D12_SHADER_VISIBILITY_DOMAIN };

// At most two tables a stage and the unordered-access table.
const int kMaxParameters = 2 * kD3D12StageCount + 1;

// Each range starts at register 0 of space 0, so a stage's shader must number its registers from 0
// without relying on an offset.
D3D12_DESCRIPTOR_RANGE MakeRange(D3D12_DESCRIPTOR_RANGE_TYPE type, UINT count, UINT offset)
{
    D3D12_DESCRIPTOR_RANGE range;
    range.RangeType = type;
    range.NumDescriptors = count;
    range.BaseShaderRegister = 0;
    range.RegisterSpace = 0;
    range.OffsetInDescriptorsFromTableStart = offset;
    return range;
}

// Fills the next free parameter and returns its index. Only the pointer to the ranges is stored,
// so the array must stay alive and unmoved until the signature is serialized.
uint8_t AddTable(D3D12_ROOT_PARAMETER* parameters, UINT& count, const D3D12_DESCRIPTOR_RANGE* ranges, UINT rangeCount,
                 D3D12_SHADER_VISIBILITY visibility)
{
    D3D12_ROOT_PARAMETER& parameter = parameters[count];
    std::memset(&parameter, 0, sizeof(parameter));
    parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    parameter.DescriptorTable.NumDescriptorRanges = rangeCount;
    parameter.DescriptorTable.pDescriptorRanges = ranges;
    parameter.ShaderVisibility = visibility;
    return static_cast<uint8_t>(count++);
}
}

D3D12RootSignature* CreateD3D12RootSignature(ID3D12Device* device, D3D12SerializeRootSignatureFunction serializer, const D3D12RootSignatureKey& key)
{
    if (device == nullptr || serializer == nullptr)
    {
        ErrorString("d3d12: no device or no root-signature serializer to make a root signature with");
        return nullptr;
    }
    D3D12RootSignature* record = TOLVA_NEW(D3D12RootSignature, kMemGfxDevice);
    record->key = key;
    record->signature = nullptr;
    // Starts with no table anywhere; the loop below overwrites only the stages that have
    // descriptors.
    std::memset(record->viewTable, D3D12RootSignature::kNoParameter, sizeof(record->viewTable));
    std::memset(record->samplerTable, D3D12RootSignature::kNoParameter, sizeof(record->samplerTable));
    record->unorderedAccessTable = D3D12RootSignature::kNoParameter;

    // Every parameter and range of the largest layout fits here: no scratch from the heap.
    D3D12_DESCRIPTOR_RANGE ranges[2 * kMaxParameters];
    // With five stages the most used is 5 * 2 + 1 = 11 parameters, and 5 * 3 + 1 = 16 of the 22
    // ranges.
    D3D12_ROOT_PARAMETER parameters[kMaxParameters];
    UINT rangeCount = 0;
    UINT parameterCount = 0;
    // The unordered-access byte carries this flag beside the count, which is why the count is read
    // through GetUnorderedAccessCount further down.
    const bool allStages = (key.unorderedAccess & D3D12RootSignatureKey::kAllStagesBit) != 0;
    // Vertex counts of 1 view, 2 buffers and 1 sampler with pixel counts of 3, 1 and 2 give vertex
    // tables 0 and 1, pixel tables 2 and 3, and the unordered-access table 4.
    for (int stage = 0; stage < kD3D12StageCount; ++stage)
    {
        const D3D12_SHADER_VISIBILITY visibility = allStages ? D3D12_SHADER_VISIBILITY_ALL : kStageVisibility[stage];
        const UINT views = key.resourceViews[stage];
        const UINT buffers = key.constantBuffers[stage];
        const UINT first = rangeCount;
        if (views != 0)
            ranges[rangeCount++] = MakeRange(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, views, 0);
        // Constant buffers follow the views in the same table: with 3 views the first buffer is at
        // offset 3. Whoever fills the table must use the same order.
        if (buffers != 0)
            ranges[rangeCount++] = MakeRange(D3D12_DESCRIPTOR_RANGE_TYPE_CBV, buffers, views);
        // Both ranges of the stage lie next to each other from first on, so one pointer and a
        // count describe them.
        if (rangeCount != first)
            record->viewTable[stage] = AddTable(parameters, parameterCount, &ranges[first], rangeCount - first, visibility);
        // Samplers need a table of their own, as D3D12 doesn't allow them in one table with other
        // descriptor types.
        if (key.samplers[stage] != 0)
        {
            ranges[rangeCount] = MakeRange(D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, key.samplers[stage], D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND);
            record->samplerTable[stage] = AddTable(parameters, parameterCount, &ranges[rangeCount++], 1, visibility);
        }
    }
    if (key.GetUnorderedAccessCount() != 0)
    {
        ranges[rangeCount] = MakeRange(D3D12_DESCRIPTOR_RANGE_TYPE_UAV, key.GetUnorderedAccessCount(), D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND);
        record->unorderedAccessTable = AddTable(parameters, parameterCount, &ranges[rangeCount++], 1, D3D12_SHADER_VISIBILITY_ALL);
    }

    D3D12_ROOT_SIGNATURE_DESC desc;
    desc.NumParameters = parameterCount;
    desc.pParameters = parameterCount != 0 ? parameters : nullptr;
    desc.NumStaticSamplers = 0;
    desc.pStaticSamplers = nullptr;
    // Needed for pipelines that read vertices through an input layout.
    desc.Flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;

    ID3DBlob* blob = nullptr;
    ID3DBlob* errors = nullptr;
    // The description still points into the local arrays here; afterwards the blob holds
    // everything.
    HRESULT result = serializer(&desc, D3D_ROOT_SIGNATURE_VERSION_1_0, &blob, &errors);
    if (SUCCEEDED(result) && blob != nullptr)
        result = device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(), IID_ID3D12RootSignature,
                                             reinterpret_cast<void**>(&record->signature));
    else if (SUCCEEDED(result))
        result = E_FAIL;
    // Released only now, since creating the signature reads from it. A blob may exist on failure
    // too, so both are checked on every path.
    if (blob != nullptr)
        blob->Release();
    if (errors != nullptr)
        errors->Release();
    // Reached for a failed serializer, a missing blob and a failed device call alike.
    if (FAILED(result) || record->signature == nullptr)
    {
        printf_console("d3d12: failed to create a root signature of %u parameters [0x%X]\n", parameterCount, static_cast<unsigned>(result));
        // Cleared so that the destroy call frees the record without releasing a signature that was
        // never made.
        record->signature = nullptr;
        DestroyD3D12RootSignature(record);
        return nullptr;
    }
    return record;
}

// Accepts null and a record without a signature, which the failure path above depends on.
void DestroyD3D12RootSignature(D3D12RootSignature* signature)
{
    if (signature == nullptr)
        return;
    if (signature->signature != nullptr)
        signature->signature->Release();
    TOLVA_DELETE(signature, kMemGfxDevice);
}
