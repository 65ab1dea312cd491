/*
 * Runs CreateD3D12RootSignature on a table of layout keys and checks both what it hands to the
 * serializer and what it keeps in the record. A recording serializer copies the description into
 * globals and then forwards the call, so a native signature is still made. The parameterised test
 * compares those globals with the expected tables of its case. Two further tests cover the byte
 * layout of the key and the calls that give no record.
 */
#include "Runtime/GfxDevice/d3d12/D3D12RootSignature.h"
#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12DeviceTest.h"

#include <string>
#include <vector>

namespace
{
// What the serializer was given, in a form that compares by value.
struct Range
{
    D3D12_DESCRIPTOR_RANGE_TYPE type;
    UINT count;
    UINT offset;
    bool operator==(const Range& o) const { return type == o.type && count == o.count && offset == o.offset; }
};
// Ranges compare in order, so the same ranges listed the other way round are not equal.
struct Parameter
{
    D3D12_SHADER_VISIBILITY visibility;
    std::vector<Range> ranges;
    bool operator==(const Parameter& o) const { return visibility == o.visibility && ranges == o.ranges; }
};

std::vector<Parameter> gSerialized;
D3D12_ROOT_SIGNATURE_FLAGS gFlags;
int gSerializeCalls = 0;

// Copies values instead of keeping desc, whose arrays belong to the caller and need not outlive
// the call. The clear makes the globals describe the last call only.
HRESULT WINAPI RecordingSerializer(const D3D12_ROOT_SIGNATURE_DESC* desc, D3D_ROOT_SIGNATURE_VERSION version, ID3DBlob** blob, ID3DBlob** errors)
{
    ++gSerializeCalls;
    gSerialized.clear();
    gFlags = desc->Flags;
    for (UINT i = 0; i < desc->NumParameters; ++i)
    {
        const D3D12_ROOT_PARAMETER& p = desc->pParameters[i];
        EXPECT_EQ(D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE, p.ParameterType);
        Parameter recorded = { p.ShaderVisibility, {} };
        for (UINT r = 0; r < p.DescriptorTable.NumDescriptorRanges; ++r)
        {
            const D3D12_DESCRIPTOR_RANGE& range = p.DescriptorTable.pDescriptorRanges[r];
            EXPECT_EQ(0u, range.BaseShaderRegister);
            EXPECT_EQ(0u, range.RegisterSpace);
            recorded.ranges.push_back(Range{ range.RangeType, range.NumDescriptors, range.OffsetInDescriptorsFromTableStart });
        }
        gSerialized.push_back(recorded);
    }
    EXPECT_EQ(0u, desc->NumStaticSamplers);
    // Forwarding gives the creator a real blob; without one the check for a non-null native
    // signature could not pass.
    return D3D12SerializeRootSignature(desc, version, blob, errors);
}

// Both outputs are cleared, so the creator has neither a blob nor an error text to read, just the
// code E_INVALIDARG, 0x80070057.
HRESULT WINAPI FailingSerializer(const D3D12_ROOT_SIGNATURE_DESC*, D3D_ROOT_SIGNATURE_VERSION, ID3DBlob** blob, ID3DBlob** errors)
{
    *blob = nullptr;
    *errors = nullptr;
    return E_INVALIDARG;
}

const D3D12_DESCRIPTOR_RANGE_TYPE SRV = D3D12_DESCRIPTOR_RANGE_TYPE_SRV, CBV = D3D12_DESCRIPTOR_RANGE_TYPE_CBV,
                                  SMP = D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, UAV = D3D12_DESCRIPTOR_RANGE_TYPE_UAV;
// The same value as D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND: the range follows the one before it,
// which means offset 0 for the first range of a table.
const UINT kAppend = 0xFFFFFFFFu;
// Equal to D3D12RootSignature::kNoParameter: there is no such table.
const uint8_t X = 0xFF;

struct LayoutCase
{
    const char*            name;
    D3D12RootSignatureKey  key;
    std::vector<Parameter> parameters;
    // Parameter numbers run over the tables in order: views before samplers within a stage,
    // unordered access last. When vertex and pixel both use views and samplers, the view tables
    // are 0 and 2, the sampler tables 1 and 3, and the unordered-access table is 4.
    uint8_t                viewTables[5];
    uint8_t                samplerTables[5];
    uint8_t                uavTable;
};

// Bytes left out stay zero, so Key({ 1 }) is one vertex resource view and nothing else. More than
// 16 bytes would write past the key.
D3D12RootSignatureKey Key(std::initializer_list<uint8_t> bytes)
{
    D3D12RootSignatureKey key;
    std::memset(&key, 0, sizeof(key));
    uint8_t* out = reinterpret_cast<uint8_t*>(&key);
    for (uint8_t byte : bytes)
        *out++ = byte;
    return key;
}

// Key bytes: 5 resource-view counts, 5 constant-buffer counts, 5 sampler counts, UAV byte.
const LayoutCase kLayouts[] = {
    { "AllZero", Key({}), {}, { X, X, X, X, X }, { X, X, X, X, X }, X },
    { "PixelViewsAndBuffers", Key({ 0, 3, 0, 0, 0,  0, 2, 0, 0, 0 }),
      { { D3D12_SHADER_VISIBILITY_PIXEL, { { SRV, 3, 0 }, { CBV, 2, 3 } } } }, { X, 0, X, X, X }, { X, X, X, X, X }, X },
    { "OnlyConstantBuffers", Key({ 0, 0, 0, 0, 0,  1, 0, 0, 0, 0 }),
      { { D3D12_SHADER_VISIBILITY_VERTEX, { { CBV, 1, 0 } } } }, { 0, X, X, X, X }, { X, X, X, X, X }, X },
    { "VertexAndPixelWithSamplersAndUnorderedAccess", Key({ 1, 2, 0, 0, 0,  1, 1, 0, 0, 0,  1, 2, 0, 0, 0,  3 }),
      { { D3D12_SHADER_VISIBILITY_VERTEX, { { SRV, 1, 0 }, { CBV, 1, 1 } } },
        { D3D12_SHADER_VISIBILITY_VERTEX, { { SMP, 1, kAppend } } },
        { D3D12_SHADER_VISIBILITY_PIXEL, { { SRV, 2, 0 }, { CBV, 1, 2 } } },
        { D3D12_SHADER_VISIBILITY_PIXEL, { { SMP, 2, kAppend } } },
        { D3D12_SHADER_VISIBILITY_ALL, { { UAV, 3, kAppend } } } },
      { 0, 2, X, X, X }, { 1, 3, X, X, X }, 4 },
    { "GeometryHullDomainVisibilities", Key({ 0, 0, 1, 1, 1 }),
      { { D3D12_SHADER_VISIBILITY_GEOMETRY, { { SRV, 1, 0 } } }, { D3D12_SHADER_VISIBILITY_HULL, { { SRV, 1, 0 } } },
        { D3D12_SHADER_VISIBILITY_DOMAIN, { { SRV, 1, 0 } } } },
      { X, X, 0, 1, 2 }, { X, X, X, X, X }, X },
    { "ComputeTablesSeeAllStages", Key({ 2, 0, 0, 0, 0,  1, 0, 0, 0, 0,  1, 0, 0, 0, 0,  0x80 | 1 }),
      { { D3D12_SHADER_VISIBILITY_ALL, { { SRV, 2, 0 }, { CBV, 1, 2 } } }, { D3D12_SHADER_VISIBILITY_ALL, { { SMP, 1, kAppend } } },
        { D3D12_SHADER_VISIBILITY_ALL, { { UAV, 1, kAppend } } } },
      { 0, X, X, X, X }, { 1, X, X, X, X }, 2 },
};

class D3D12RootSignatureLayout : public D3D12DeviceTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(D3D12RootSignatureLayout, TheTablesFollowTheCountsOfTheKey)
{
    const LayoutCase& c = GetParam();
    D3D12RootSignature* signature = CreateD3D12RootSignature(m_Device, RecordingSerializer, c.key);
    ASSERT_NE(nullptr, signature);
    EXPECT_NE(nullptr, signature->signature);
    EXPECT_EQ(c.parameters, gSerialized);
    EXPECT_EQ(D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT, gFlags);
    EXPECT_EQ(0, std::memcmp(&c.key, &signature->key, sizeof(c.key)));
    for (int stage = 0; stage < 5; ++stage)
    {
        EXPECT_EQ(c.viewTables[stage], signature->GetTableParameter(0, stage)) << stage;
        EXPECT_EQ(c.samplerTables[stage], signature->GetTableParameter(1, stage)) << stage;
    }
    EXPECT_EQ(c.uavTable, signature->unorderedAccessTable);
    DestroyD3D12RootSignature(signature);
}

INSTANTIATE_TEST_SUITE_P(Layouts, D3D12RootSignatureLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(D3D12RootSignatureKey, CountsAreReadByKindAndStage)
{
    const D3D12RootSignatureKey key = Key({ 1, 2, 3, 4, 5,  6, 7, 8, 9, 10,  11, 12, 13, 14, 15,  0x80 | 0x7F });
    // The index is 5 * kind + stage: (0, 1) reads byte 1, (1, 0) byte 5 and (2, 4) byte 14. The
    // last byte is 0xFF, and masking off bit 7 leaves 127.
    EXPECT_EQ(2, key.GetCount(0, 1));
    EXPECT_EQ(6, key.GetCount(1, 0));
    EXPECT_EQ(15, key.GetCount(2, 4));
    EXPECT_EQ(127, key.GetUnorderedAccessCount());
}

TEST_F(D3D12DeviceTest, ARefusedRootSignatureIsLoggedAndGivesNoRecord)
{
    // One vertex resource view needs one table, hence the 1 in the logged line.
    EXPECT_EQ(nullptr, CreateD3D12RootSignature(m_Device, FailingSerializer, Key({ 1 })));
    EXPECT_EQ(1u, ConsoleLinesContaining("d3d12: failed to create a root signature of 1 parameters [0x80070057]"));
    EXPECT_EQ(nullptr, CreateD3D12RootSignature(m_Device, nullptr, Key({ 1 })));
    // Still one error: a null serializer gives null without adding a second.
    EXPECT_EQ(1u, Errors().size());
    DestroyD3D12RootSignature(nullptr);
}
}
