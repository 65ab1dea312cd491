#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"
#include "Runtime/Logging/LogCapture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Lays out the image SetProgramData reads: flag at byte 0, counts at 1 to 4, bytecode from 5. The
// flag is a parameter so that tests can also build images whose counts and bytecode must be
// ignored.
std::vector<uint8_t> ProgramData(uint8_t flag, uint8_t resourceViews, uint8_t constantBuffers, uint8_t samplers, uint8_t unordered,
                                 const std::vector<uint8_t>& bytecode)
{
    std::vector<uint8_t> data(5 + bytecode.size());
    data[0] = flag;
    data[1] = resourceViews;
    data[2] = constantBuffers;
    data[3] = samplers;
    data[4] = unordered;
    for (size_t i = 0; i < bytecode.size(); ++i)
        data[5 + i] = bytecode[i];
    return data;
}

// Gives the tests the captured log, so they can check the exact error text as well as its absence.
class D3D12GpuProgramTest : public LogCapture {};

// One row of the type table: the program type and the stage and level expected for it.
struct TypeCase
{
    int        type;
    ShaderType stage;
    int        levelCode;
};

class D3D12GpuProgramTypes : public D3D12GpuProgramTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(D3D12GpuProgramTypes, GiveTheStageAndLevelOfTheType)
{
    const TypeCase& c = GetParam();
    // The counts are zero, so no tier limit can add an error to the log checked below.
    const std::vector<uint8_t> data = ProgramData(1, 0, 0, 0, 0, {1, 2, 3});
    std::unique_ptr<D3D12GpuProgram> program(CreateD3D12GpuProgram(c.type, data.data(), data.size(), 3, nullptr, nullptr));
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(c.stage, program->GetStage());
    EXPECT_EQ(c.levelCode, program->GetLevelCode());
    EXPECT_EQ(1, program->GetImplType());
    EXPECT_TRUE(Errors().empty());
}

// Covers the whole accepted range, so an entry moved in the factory's table fails here.
INSTANTIATE_TEST_SUITE_P(Types, D3D12GpuProgramTypes, ::testing::Values(
    TypeCase{13, kShaderVertex, 0}, TypeCase{14, kShaderFragment, 0}, TypeCase{15, kShaderVertex, 4}, TypeCase{16, kShaderVertex, 7},
    TypeCase{17, kShaderFragment, 4}, TypeCase{18, kShaderFragment, 7}, TypeCase{19, kShaderGeometry, 4},
    TypeCase{20, kShaderGeometry, 7}, TypeCase{21, kShaderHull, 7}, TypeCase{22, kShaderDomain, 7}));

// Tries the neighbours of the range, 12 just below and 23 just above; each must give null and one
// error naming the type.
TEST_F(D3D12GpuProgramTest, TypesOutsideTheFamilyMakeNoProgram)
{
    const std::vector<uint8_t> data = ProgramData(1, 0, 0, 0, 0, {});
    EXPECT_EQ(nullptr, CreateD3D12GpuProgram(12, data.data(), data.size(), 3, nullptr, nullptr));
    EXPECT_EQ(nullptr, CreateD3D12GpuProgram(23, data.data(), data.size(), 3, nullptr, nullptr));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_EQ("Unexpected shader GPU program type: 12.", errors[0]);
    EXPECT_EQ("Unexpected shader GPU program type: 23.", errors[1]);
}

TEST_F(D3D12GpuProgramTest, TheDataGivesTheCountsAndTheBytecodeOnlyWithFlagOne)
{
    const std::vector<uint8_t> bytecode = {0x44, 0x58, 0x42, 0x43, 9, 8, 7};
    // Four different counts, so two kinds read in the wrong order would show. They are all within
    // tier 1, which keeps the log empty.
    const std::vector<uint8_t> data = ProgramData(1, 3, 2, 1, 4, bytecode);
    std::unique_ptr<D3D12GpuProgram> program(CreateD3D12GpuProgram(18, data.data(), data.size(), 1, nullptr, nullptr));
    EXPECT_EQ(3, program->GetCount(D3D12GpuProgram::kResourceViews));
    EXPECT_EQ(2, program->GetCount(D3D12GpuProgram::kConstantBuffers));
    EXPECT_EQ(1, program->GetCount(D3D12GpuProgram::kSamplers));
    EXPECT_EQ(4, program->GetCount(D3D12GpuProgram::kUnorderedAccess));
    ASSERT_EQ(bytecode.size(), program->GetBytecode().size);
    EXPECT_EQ(0, std::memcmp(bytecode.data(), program->GetBytecode().data, bytecode.size()));

    // Flag 0: no bytecode, no counts and no tier check, whatever follows.
    const std::vector<uint8_t> plain = ProgramData(0, 200, 200, 200, 200, bytecode);
    // Counts of 200 would break the tier 1 limits if they were read, so the empty log below also
    // proves that the check was skipped.
    std::unique_ptr<D3D12GpuProgram> empty(CreateD3D12GpuProgram(18, plain.data(), plain.size(), 1, nullptr, nullptr));
    EXPECT_EQ(0u, empty->GetBytecode().size);
    EXPECT_EQ(0, empty->GetCount(D3D12GpuProgram::kConstantBuffers));
    EXPECT_TRUE(Errors().empty());

    // Flag 1 without room for the counts: logged, no bytecode.
    const uint8_t truncated[] = {1, 2, 3};
    // Three bytes with flag 1 are two short of the header. The program is still made, but the
    // bytes 2 and 3 must not end up as counts.
    std::unique_ptr<D3D12GpuProgram> cut(CreateD3D12GpuProgram(18, truncated, sizeof(truncated), 1, nullptr, nullptr));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(0u, cut->GetBytecode().size);
    EXPECT_EQ(0, cut->GetCount(D3D12GpuProgram::kResourceViews));
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("d3d12: program data of 3 bytes is shorter than its header", Errors()[0]);
}

// One row of the tier table: the tier, the counts a program declares and the error expected from
// them.
struct TierCase
{
    const char* name;
    int         tier;
    uint8_t     resourceViews, constantBuffers, samplers;
    const char* message;   // null: within the limits
};

// Takes its cases from the table below, whose names become the test names.
class D3D12GpuProgramTiers : public D3D12GpuProgramTest, public ::testing::WithParamInterface<TierCase> {};

TEST_P(D3D12GpuProgramTiers, ReportTheFirstBrokenLimitAndStillMakeTheProgram)
{
    const TierCase& c = GetParam();
    const std::vector<uint8_t> data = ProgramData(1, c.resourceViews, c.constantBuffers, c.samplers, 0, {});
    // Creation already runs the tier check, so the log is read before the direct calls below,
    // which log once more for a broken limit.
    std::unique_ptr<D3D12GpuProgram> program(CreateD3D12GpuProgram(18, data.data(), data.size(), c.tier, nullptr, nullptr));
    ASSERT_NE(nullptr, program);
    // A copy, so the message logged by the last check of this test does not change what is
    // compared.
    const std::vector<std::string> errors = Errors();
    if (c.message == nullptr)
    {
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(program->CheckResourceBindingTier(c.tier));
        return;
    }
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(c.message, errors[0]);
    EXPECT_FALSE(program->CheckResourceBindingTier(c.tier));
}

// The rows sit on both sides of each limit: 14 constant buffers pass and 15 fail, 16 samplers pass
// and 17 fail. The row with 200 views and 20 samplers breaks two limits and expects only the views
// to be reported, as they come first in the check order.
INSTANTIATE_TEST_SUITE_P(Limits, D3D12GpuProgramTiers, ::testing::Values(
    TierCase{"Tier1ConstantBuffers", 1, 0, 15, 0, "Resource binding tier 1 only supports 14 CBVs per shader stage. Shader uses: 15."},
    TierCase{"Tier2ConstantBuffers", 2, 0, 15, 0, "Resource binding tier 2 only supports 14 CBVs per shader stage. Shader uses: 15."},
    TierCase{"Tier1ResourceViewsBeforeSamplers", 1, 200, 0, 20, "Resource binding tier 1 only supports 128 SRVs per shader stage. Shader uses: 200."},
    TierCase{"Tier1Samplers", 1, 128, 14, 17, "Resource binding tier 1 only supports 16 samplers per shader stage. Shader uses: 17."},
    TierCase{"Tier2TakesManyViews", 2, 200, 14, 20, nullptr},
    TierCase{"Tier3HasNoLimits", 3, 255, 255, 255, nullptr},
    TierCase{"AtTheLimits", 1, 128, 14, 16, nullptr}),
    [](const ::testing::TestParamInfo<TierCase>& info) { return std::string(info.param.name); });

// Names "A" and "B" as the property ids 5 and 6.
int ResolveTestName(const char* name)
{
    // Any other name, such as the "G" and "C" of the vectors, gives 7.
    return name[0] == 'A' ? 5 : name[0] == 'B' ? 6 : 7;
}

// Keeps the stage, the pointer and the number of calls instead of binding anything. The pointer is
// not copied from, so the stream must outlive the comparison.
class RecordingBindings : public D3D12ProgramBindings
{
public:
    void BindProgramResources(ShaderType stage, const GpuProgramParameters&, const uint8_t* bindings) override
    {
        m_Stage = stage;
        m_Bindings = bindings;
        ++m_Calls;
    }
    ShaderType     m_Stage = kShaderNone;
    const uint8_t* m_Bindings = nullptr;
    int            m_Calls = 0;
};

// Adds the raw bytes of a value with no padding, since the stream is read back as packed 4-byte
// indices and floats.
void Append(std::vector<uint8_t>& bytes, const void* data, size_t size)
{
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
}

// Sends one stream through all the paths of ApplyGpuProgram: global values, a buffer with a
// record, a buffer without one, and the bindings behind them.
TEST_F(D3D12GpuProgramTest, ApplyReadsPastTheGlobalValuesWritesTheKnownBuffersReadsPastTheOthersAndHandsOnTheRest)
{
    SetGpuProgramNameResolver(ResolveTestName);
    GpuProgramParameters params;
    // Buffer index -1 puts the vector outside any constant buffer.
    params.AddVectorParam(0, 0, 4, "G", -1, nullptr);
    const int a = params.AddConstantBuffer("A", 32);
    params.AddVectorParam(16, 0, 4, "C", a, nullptr);
    const int b = params.AddConstantBuffer("B", 16);
    params.AddVectorParam(0, 0, 4, "C", b, nullptr);
    // Needed only while the parameters are declared; reset so that later tests do not inherit it.
    SetGpuProgramNameResolver(nullptr);

    D3D12ConstantBufferManager manager;
    // Makes the record for A, which is id 5 with 32 bytes. B gets none, so its values have to be
    // read past.
    D3D12ConstantBuffer* known = manager.GetConstantBuffer(5, 32);
    // Cleared so that a true value afterwards can only come from applying the program.
    known->changed = false;
    RecordingBindings bindings;
    const std::vector<uint8_t> data = ProgramData(1, 0, 2, 0, 0, {});
    std::unique_ptr<D3D12GpuProgram> program(CreateD3D12GpuProgram(17, data.data(), data.size(), 3, &manager, &bindings));

    // The global values (nowhere to go), A's stream, B's stream (no record: read past), then
    // the bindings; each value is named by its parameter's index, C's in A being its offset 16.
    std::vector<uint8_t> values;
    // Each part is an index, 16 bytes of floats and -1 as its end, 24 bytes in all.
    const int32_t first = 0, sixteen = 16, end = -1;
    // The nines belong to the global values and to B, so a misplaced read would show when A's
    // record is compared with 1 to 4.
    const float four[4] = {1, 2, 3, 4}, other[4] = {9, 9, 9, 9};
    Append(values, &first, 4);
    Append(values, other, 16);
    Append(values, &end, 4);
    Append(values, &sixteen, 4);
    Append(values, four, 16);
    Append(values, &end, 4);
    Append(values, &first, 4);
    Append(values, other, 16);
    Append(values, &end, 4);
    // Three parts of 24 bytes come before it, so the bindings start at byte 72.
    const size_t bindingsAt = values.size();
    Append(values, "BIND", 4);

    program->ApplyGpuProgram(params, values.data());
    EXPECT_TRUE(known->changed);
    EXPECT_EQ(0, std::memcmp(known->data + 16, four, 16));
    // Applying must not create a record for B.
    EXPECT_EQ(nullptr, manager.FindConstantBuffer(6, 16));
    EXPECT_EQ(1, bindings.m_Calls);
    // Type 17 is a fragment program, and its stage has to reach the bindings.
    EXPECT_EQ(kShaderFragment, bindings.m_Stage);
    // Equal only if each part, B's included, was read to its exact end.
    EXPECT_EQ(values.data() + bindingsAt, bindings.m_Bindings);
}
}
