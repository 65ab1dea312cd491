#include "Runtime/Shaders/GpuProgramValues.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertyValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The expected stream, word by word.
class ProgramStream
{
public:
    ProgramStream& Int(int32_t value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        m_Words.push_back(word);
        return *this;
    }
    ProgramStream& Float(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, 4);
        m_Words.push_back(word);
        return *this;
    }
    std::vector<uint32_t> m_Words;
};

std::vector<uint32_t> ProgramWords(const dynamic_array<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

class GpuProgramValuesTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeFastPropertyNames(); }
};

TEST_F(GpuProgramValuesTest, SheetValuesAreWrittenInTheParameterBufferLayout)
{
    // Interned in this order, so the ids ascend and the sorted blocks keep this order.
    const int tint = GetFastPropertyNameID("_PvTint");
    const int cutoff = GetFastPropertyNameID("_PvCutoff");
    const int xform = GetFastPropertyNameID("_PvXform");
    const int absent = GetFastPropertyNameID("_PvAbsent");
    const int mainTex = GetFastPropertyNameID("_PvMainTex");
    const int missingTex = GetFastPropertyNameID("_PvMissingTex");
    ASSERT_LT(tint, cutoff);
    ASSERT_LT(cutoff, xform);

    GpuProgramParameters params;
    params.AddMatrixParam(32, 0, "_PvXform", 4, 4, -1, nullptr);
    params.AddVectorParam(16, 0, 1, "_PvCutoff", -1, nullptr);
    params.AddVectorParam(40, 0, 4, "_PvAbsent", -1, nullptr);
    params.AddVectorParam(0, 0, 4, "_PvTint", -1, nullptr);
    params.AddTextureParam(0, 1, "_PvMainTex", 2, nullptr);
    params.AddTextureParam(1, 3, "_PvMissingTex", 2, nullptr);

    ShaderPropertySheet sheet;
    sheet.SetVector(tint, Vector4f(1, 2, 3, 4), false);
    sheet.SetFloat(cutoff, 0.5f);
    sheet.SetMatrix(xform, Matrix4x4f::identity);
    sheet.SetFloat(absent, 7.0f);   // a float where the program reads a vector: not written
    sheet.SetTextureValue(mainTex, 42, 2);
    EXPECT_EQ(sheet.FindPropertyOffset(missingTex, ShaderPropertySheet::kKindTexture), -1);

    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    WriteGpuProgramValues(params, sheet, buffer);

    ProgramStream expected;
    expected.Int(0).Float(1).Float(2).Float(3).Float(4);
    expected.Int(16).Float(0.5f).Float(0).Float(0).Float(0);
    expected.Int(32);
    for (int i = 0; i < 16; i++)
        expected.Float(i % 5 == 0 ? 1.0f : 0.0f);
    expected.Int(-1);
    expected.Int(1).Int(0).Int(1).Int(42);
    expected.Int(-1);
    EXPECT_EQ(ProgramWords(buffer), expected.m_Words);
}

TEST_F(GpuProgramValuesTest, EmptyProgramsAndConstantBuffersKeepTheirTerminators)
{
    ShaderPropertySheet sheet;
    const int color = GetFastPropertyNameID("_PvColor");
    sheet.SetVector(color, Vector4f(0.25f, 0.5f, 0.75f, 1), false);

    GpuProgramParameters none;
    dynamic_array<uint8_t> empty(kMemTempAlloc);
    WriteGpuProgramValues(none, sheet, empty);
    EXPECT_EQ(ProgramWords(empty), ProgramStream().Int(-1).Int(0).Int(-1).m_Words);

    GpuProgramParameters buffered;
    const int cb = buffered.AddConstantBuffer("PvMaterial", 32);
    buffered.AddVectorParam(16, 0, 4, "_PvColor", cb, nullptr);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteGpuProgramValues(buffered, sheet, bytes);
    ProgramStream expected;
    expected.Int(-1);
    expected.Int(16).Float(0.25f).Float(0.5f).Float(0.75f).Float(1).Int(-1);
    expected.Int(0).Int(-1);
    EXPECT_EQ(ProgramWords(bytes), expected.m_Words);
}

TEST_F(GpuProgramValuesTest, PreparedValuesFallBackAndEveryValueIsRecordedWhereItLies)
{
    const int tint = GetFastPropertyNameID("_PpTint");
    const int cutoff = GetFastPropertyNameID("_PpCutoff");
    const int xform = GetFastPropertyNameID("_PpXform");
    const int absent = GetFastPropertyNameID("_PpAbsent");
    const int mainTex = GetFastPropertyNameID("_PpMainTex");
    const int bumpTex = GetFastPropertyNameID("_PpBumpTex");
    const int data = GetFastPropertyNameID("_PpData");
    ASSERT_LT(tint, cutoff);
    ASSERT_LT(cutoff, xform);
    ASSERT_LT(xform, absent);
    const int lodFade = GetFastPropertyNameID("tolva_LODFade");
    const int viewMatrix = GetFastPropertyNameID("tolva_MatrixV");
    const int bump = GetFastPropertyNameID("bump");
    ASSERT_EQ(static_cast<uint32_t>(lodFade), 0x40000000u | 60);
    ASSERT_EQ(static_cast<uint32_t>(bump), 0xC0000000u | 7);

    GpuProgramParameters params;
    params.AddVectorParam(0, 0, 4, "_PpTint", -1, nullptr);
    params.AddVectorParam(16, 0, 1, "_PpCutoff", -1, nullptr);
    params.AddMatrixParam(32, 0, "_PpXform", 4, 4, -1, nullptr);
    params.AddVectorParam(96, 0, 4, "_PpAbsent", -1, nullptr);
    const int cb = params.AddConstantBuffer("PpPerCamera", 80);
    params.AddVectorParam(0, 0, 4, "tolva_LODFade", cb, nullptr);
    params.AddMatrixParam(16, 0, "tolva_MatrixV", 4, 4, cb, nullptr);
    params.AddTextureParam(0, 1, "_PpMainTex", 2, nullptr);
    params.AddTextureParam(2, 3, "_PpBumpTex", 2, nullptr);
    params.AddBufferParam(5, "_PpData", 1, 0, nullptr);

    BuiltinShaderParamValues builtins;
    builtins.SetVectorParam(60, Vector4f(0.5f, 0.25f, 0, 1));
    Matrix4x4f view;
    for (int i = 0; i < 16; i++)
        view.m_Data[i] = static_cast<float>(i + 1);
    builtins.SetMatrixParam(0, view);
    builtins.SetTexEnvParam(7, BuiltinTexEnv{77, 2, 5, -1});
    ShaderPropertySheet local;
    ShaderPropertySheet global;
    local.SetVector(tint, Vector4f(1, 2, 3, 4), false);
    global.SetFloat(cutoff, 0.5f);
    local.SetTextureValue(mainTex, 42, 2);
    // Not set, its default is the built-in "bump".
    local.AddTextureWithDefault(bumpTex, 2, bump);
    global.SetBuffer(data, 9);
    const ShaderPropertyValueScope scope = {&local, &global, builtins};

    GpuProgramValueRecorder recorder;
    recorder.position = 1000;
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    EXPECT_FALSE(PrepareGpuProgramValues(params, scope, buffer, &recorder));

    ProgramStream expected;
    expected.Int(0).Float(1).Float(2).Float(3).Float(4);               // local
    expected.Int(16).Float(0.5f).Float(0).Float(0).Float(0);           // global
    expected.Int(32);                                                  // absent matrix: identity
    for (int i = 0; i < 16; i++)
        expected.Float(i % 5 == 0 ? 1.0f : 0.0f);
    expected.Int(96).Float(0).Float(0).Float(0).Float(0);              // absent vector: zero
    expected.Int(-1);
    // Built-ins; matrix ids are negative, so the matrix sorts first.
    expected.Int(16);
    for (int i = 0; i < 16; i++)
        expected.Float(static_cast<float>(i + 1));
    expected.Int(0).Float(0.5f).Float(0.25f).Float(0).Float(1);
    expected.Int(-1);
    expected.Int(2).Int(0).Int(1).Int(42).Int(2).Int(3).Int(77);
    expected.Int(5).Int(9).Int(-1);
    EXPECT_EQ(ProgramWords(buffer), expected.m_Words);

    // Byte positions of the values above, as laid out.
    const int tintAt = 4, cutoffAt = 24, xformAt = 44, absentAt = 112, viewAt = 136, lodAt = 204;
    const int mainAt = 228, bumpAt = 240, dataAt = 256;
    const int localTint = local.FindVectorOffset(tint);
    const int localMain = local.FindPropertyOffset(mainTex, ShaderPropertySheet::kKindTexture);
    struct Expected
    {
        int kind;
        GpuProgramValuePatch patch;
    };
    const Expected patches[] = {
        {kGpuProgramValueFloat, {-1, cutoff, 1000 + cutoffAt, {0, 0}}},
        {kGpuProgramValueVector, {localTint, tint, 1000 + tintAt, {0, 0}}},
        {kGpuProgramValueVector, {-1, absent, 1000 + absentAt, {0, 0}}},
        {kGpuProgramValueVector, {-1, lodFade, 1000 + lodAt, {0, 0}}},
        {kGpuProgramValueMatrix, {-1, xform, 1000 + xformAt, {0, 0}}},
        {kGpuProgramValueMatrix, {-1, viewMatrix, 1000 + viewAt, {0, 0}}},
        {kGpuProgramValueTexture, {localMain, mainTex, 1000 + mainAt, {0, 1}}},
        {kGpuProgramValueTexture, {-1, bump, 1000 + bumpAt, {2, 3}}},
        {kGpuProgramValueBuffer, {-1, data, 1000 + dataAt, {0, 0}}},
    };
    size_t seen[kGpuProgramValueKindCount] = {};
    for (const Expected& want : patches)
    {
        ASSERT_LT(seen[want.kind], recorder.patches[want.kind].size()) << want.patch.nameID;
        const GpuProgramValuePatch& got = recorder.patches[want.kind][seen[want.kind]++];
        EXPECT_EQ(got.sheetOffset, want.patch.sheetOffset) << want.patch.nameID;
        EXPECT_EQ(got.nameID, want.patch.nameID) << want.patch.nameID;
        EXPECT_EQ(got.dataOffset, want.patch.dataOffset) << want.patch.nameID;
        EXPECT_EQ(got.bindingWords[0], want.patch.bindingWords[0]) << want.patch.nameID;
        EXPECT_EQ(got.bindingWords[1], want.patch.bindingWords[1]) << want.patch.nameID;
    }
    for (int kind = 0; kind < kGpuProgramValueKindCount; kind++)
        EXPECT_EQ(seen[kind], recorder.patches[kind].size()) << kind;

    // A texture with nothing to bind is reported, and the same values come without a recorder.
    params.AddTextureParam(4, 4, "_PpLostTex", 2, nullptr);
    dynamic_array<uint8_t> again(kMemTempAlloc);
    EXPECT_TRUE(PrepareGpuProgramValues(params, scope, again, nullptr));
    EXPECT_EQ(std::memcmp(again.data(), buffer.data(), mainAt - 4), 0);
    int32_t textureCount = 0;
    std::memcpy(&textureCount, again.data() + mainAt - 4, 4);
    EXPECT_EQ(textureCount, 3);
}
}
