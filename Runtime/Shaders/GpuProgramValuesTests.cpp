#include "Runtime/Shaders/GpuProgramValues.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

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
}
