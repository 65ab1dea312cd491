#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"

#include "Runtime/Shaders/ShaderParser/ParsedShader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Writes records the way the shader compiler stores them.
class RecordWriter
{
public:
    RecordWriter& Word(uint32_t word)
    {
        for (int i = 0; i < 4; i++)
            m_Bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        return *this;
    }

    RecordWriter& Text(const std::string& text)
    {
        Word(static_cast<uint32_t>(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0xEE);
        return *this;
    }

    size_t Size() const                 { return m_Bytes.size(); }
    std::vector<uint8_t>& Bytes()       { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Offsets of the fields the oversized-length tests overwrite.
struct ValidRecord
{
    RecordWriter writer;
    size_t keywordCountAt, firstKeywordAt, codeAt, bindingCountAt, bufferCountAt, bufferNameAt, recordCountAt;
};

void WriteValidRecord(ValidRecord& r)
{
    RecordWriter& w = r.writer;
    w.Word(kBinarySubProgramMagic).Word(5).Word(0).Word(0).Word(0);
    r.keywordCountAt = w.Size();
    w.Word(2);
    r.firstKeywordAt = w.Size();
    w.Text("SHADOWS_NATIVE").Text("FOG_ON");
    r.codeAt = w.Size();
    w.Text("program code");
    w.Word(1u << 6);                                   // source mask
    r.bindingCountAt = w.Size();
    w.Word(2).Word(0).Word(0).Word(3).Word(4);         // VERTEX -> vertex, TEXCOORD -> texcoord0
    r.bufferCountAt = w.Size();
    w.Word(2);
    r.bufferNameAt = w.Size();
    w.Text("$Globals").Word(32).Word(2);
    w.Text("_Color").Word(0).Word(1).Word(4).Word(0).Word(0).Word(16);
    w.Text("_World").Word(3).Word(4).Word(4).Word(1).Word(0).Word(64);
    w.Text("PerDraw").Word(20).Word(1);
    w.Text("_Scale").Word(1).Word(1).Word(2).Word(0).Word(0).Word(0);
    r.recordCountAt = w.Size();
    w.Word(4);
    w.Text("_MainTex").Word(0).Word(1).Word((3u << 8) | 2u);
    w.Text("_Shadow").Word(0).Word(2).Word(0xFFFFFF04u);
    w.Text("PerDraw").Word(1).Word(5).Word(0);
    w.Text("_Buffer").Word(2).Word(7).Word(0);
}

void Overwrite(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
}

std::unique_ptr<ParsedSubProgram> Read(const std::vector<uint8_t>& bytes, size_t size)
{
    // A copy of exactly the bytes, so that reading past them is caught by the address checker.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size == 0 ? 1 : size]);
    if (size > 0)
        std::memcpy(copy.get(), bytes.data(), size);
    return ReadBinarySubProgram(copy.get(), size);
}
}

TEST(BinarySubProgramTest, AValidRecordFillsEveryField)
{
    ValidRecord r;
    WriteValidRecord(r);
    std::unique_ptr<ParsedSubProgram> program = Read(r.writer.Bytes(), r.writer.Size());
    ASSERT_TRUE(program != nullptr);
    EXPECT_EQ(5, program->gpuProgramType);
    EXPECT_EQ((std::vector<std::string>{"SHADOWS_NATIVE", "FOG_ON"}), program->keywords);
    EXPECT_EQ("program code", std::string(program->programData.begin(), program->programData.end()));
    EXPECT_EQ(0, program->channels.source[0]);
    EXPECT_EQ(3, program->channels.source[4]);
    EXPECT_EQ((1u << 0) | (1u << 4), program->channels.targetMask);
    EXPECT_EQ((1u << 0) | (1u << 3) | (1u << 6), program->channels.sourceMask);
    ASSERT_EQ(1u, program->vectorParams.size());
    EXPECT_EQ("_Color", program->vectorParams[0].name);
    EXPECT_EQ(4, program->vectorParams[0].columns);
    EXPECT_EQ(16, program->vectorParams[0].index);
    ASSERT_EQ(1u, program->matrixParams.size());
    EXPECT_EQ(3, program->matrixParams[0].type);
    EXPECT_EQ(4, program->matrixParams[0].rows);
    EXPECT_EQ(64, program->matrixParams[0].index);
    ASSERT_EQ(1u, program->constantBuffers.size());
    EXPECT_EQ("PerDraw", program->constantBuffers[0].name);
    EXPECT_EQ(20, program->constantBuffers[0].size);
    ASSERT_EQ(1u, program->constantBuffers[0].vectorParams.size());
    EXPECT_EQ(2, program->constantBuffers[0].vectorParams[0].columns);
    ASSERT_EQ(2u, program->textureParams.size());
    EXPECT_EQ(1, program->textureParams[0].index);
    EXPECT_EQ(2, program->textureParams[0].dimension);
    EXPECT_EQ(3, program->textureParams[0].samplerIndex);
    EXPECT_EQ(-1, program->textureParams[1].samplerIndex);
    EXPECT_EQ(4, program->textureParams[1].dimension);
    ASSERT_EQ(1u, program->constantBufferBindings.size());
    EXPECT_EQ(5, program->constantBufferBindings[0].bindPoint);
    ASSERT_EQ(1u, program->bufferParams.size());
    EXPECT_EQ(7, program->bufferParams[0].index);
}

TEST(BinarySubProgramTest, ARecordTruncatedAnywhereIsRefused)
{
    ValidRecord r;
    WriteValidRecord(r);
    for (size_t size = 0; size < r.writer.Size(); size++)
        EXPECT_TRUE(Read(r.writer.Bytes(), size) == nullptr) << "truncated to " << size;
    EXPECT_TRUE(ReadBinarySubProgram(nullptr, 0) == nullptr);
}

TEST(BinarySubProgramTest, AWrongMagicIsRefused)
{
    ValidRecord r;
    WriteValidRecord(r);
    Overwrite(r.writer.Bytes(), 0, kBinarySubProgramMagic + 1);
    EXPECT_TRUE(Read(r.writer.Bytes(), r.writer.Size()) == nullptr);
}

TEST(BinarySubProgramTest, OversizedLengthsAndCountsAreRefusedWithoutOverflow)
{
    const uint32_t kHuge[] = {0xFFFFFFFFu, 0xFFFFFFFDu, 0x80000000u, 0x7FFFFFFFu, 1u << 20};
    for (uint32_t huge : kHuge)
    {
        ValidRecord r;
        WriteValidRecord(r);
        const size_t fields[] = {r.keywordCountAt, r.firstKeywordAt, r.codeAt, r.bindingCountAt, r.bufferCountAt,
                                 r.bufferNameAt, r.recordCountAt};
        for (size_t at : fields)
        {
            std::vector<uint8_t> bytes = r.writer.Bytes();
            Overwrite(bytes, at, huge);
            EXPECT_TRUE(Read(bytes, bytes.size()) == nullptr) << "field at " << at << " set to " << huge;
        }
    }
}
