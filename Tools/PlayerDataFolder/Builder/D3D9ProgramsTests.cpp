// A shader's Direct3D 9 sub-programs become binary records of its sub-program blob: the text
// keeps its bindings and names the record, the record holds the assembled tokens and the
// bindings, and a fault in the assembly stops the build with its line.

#include "Tools/PlayerDataFolder/Builder/D3D9Programs.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParseEntry.h"
#include "Runtime/Utilities/Compression/Compression.h"

#include <cstring>
#include <memory>

namespace
{
using namespace GameBuilder;

// The sample mixes one "glcore " sub-program with two "d3d9 " ones, so a test can tell converted
// programs from those left as text. The vertex program's string opens on its own line and the
// pixel program's stands inline, which covers both layouts around the replaced string.
const char kShader[] =
    "Shader \"T\" { SubShader { Pass {\n"
    "  Program \"vp\" {\n"
    "    SubProgram \"glcore \" { Bind \"vertex\" Vertex \"void main() {}\" }\n"
    "    SubProgram \"d3d9 \" { Keywords { \"FOG_EXP\" } Bind \"vertex\" Vertex Matrix 0 [glstate_matrix_mvp] Vector 4 [_Tint]\n"
    "\"vs_2_0\n"
    "mov oPos, v0\n"
    "\" }\n"
    "  }\n"
    "  Program \"fp\" {\n"
    "    SubProgram \"d3d9 \" { SetTexture 0 [_MainTex] 2D 0 \"ps_2_0\ndcl_2d s0\nmov oC0, c0\" }\n"
    "  }\n"
    "} } }\n";

// The helpers undo the storage in steps: Decompressed unpacks the whole blob, Entry reads one
// record out of it by index, and Words views that record's program bytes as 32-bit tokens.
class D3D9ProgramsTest : public ::testing::Test
{
protected:
    // Runs once, ahead of the first test of the suite, so the engine is set up before a test calls
    // its parser or decompressor.
    static void SetUpTestSuite() { GameBuilder::InitializeBuilderEngine(); }

    // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a value,
    // which a function returning a vector cannot do.
    static std::vector<uint8_t> Decompressed(const D3D9ProgramBlob& blob)
    {
        std::unique_ptr<Decompressor> decompressor(CreateDecompressor(kCompressionLz4, kMemTempAlloc));
        std::vector<uint8_t> bytes(blob.decompressedSize);
        uint32_t sourceSize = static_cast<uint32_t>(blob.compressed.size());
        // Goes in as the room in bytes and is compared afterwards, so a decompressedSize that does
        // not match the real output fails the test.
        uint32_t size = blob.decompressedSize;
        EXPECT_TRUE(decompressor->Decompress(blob.compressed.data(), &sourceSize, bytes.data(), &size));
        EXPECT_EQ(blob.decompressedSize, size);
        return bytes;
    }
    // Null when the blob has no record at index. The first test relies on this to show that index
    // 2 does not exist.
    static std::unique_ptr<ParsedSubProgram> Entry(const std::vector<uint8_t>& blob, int index)
    {
        const uint8_t* entry = nullptr;
        size_t size = 0;
        if (!FindBinarySubProgramEntry(blob.data(), blob.size(), index, entry, size))
            return nullptr;
        return ReadBinarySubProgram(entry, size);
    }
    static std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
    {
        // The division drops a remainder of one to three bytes: 20 bytes give 5 words, and so
        // would 22. The copy avoids reading the byte buffer through a pointer of another type.
        std::vector<uint32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        return words;
    }
};

TEST_F(D3D9ProgramsTest, ProgramsBecomeRecordsTheTextNames)
{
    std::string text = kShader;
    D3D9ProgramBlob blob;
    std::string error;
    // Fatal on failure, since the checks below need both the rewritten text and a filled blob.
    ASSERT_TRUE(BuildD3D9Programs(text, blob, error)) << error;
    // Just the quoted string is replaced. The line break before it and the space and brace after
    // it stay, so this index follows a newline while the pixel program's follows a space.
    EXPECT_NE(std::string::npos, text.find("Vector 4 [_Tint]\nGpuProgramIndex 0 }"));
    EXPECT_NE(std::string::npos, text.find("SetTexture 0 [_MainTex] 2D 0 GpuProgramIndex 1 }"));
    EXPECT_EQ(std::string::npos, text.find("vs_2_0"));
    EXPECT_NE(std::string::npos, text.find("\"void main() {}\"")) << "other platforms keep their text";
    // The rewritten text must still parse as a shader, with GpuProgramIndex standing where the
    // program string was.
    ShaderErrors errors;
    EXPECT_TRUE(ParseShaderText(text.data(), text.size(), &errors, [](const char*) { return false; }) != nullptr);

    const std::vector<uint8_t> bytes = Decompressed(blob);
    // Records are numbered in text order over the converted programs alone: the "glcore " program
    // comes first in the text but takes no number, so the vertex program is 0 and the pixel
    // program 1.
    const std::unique_ptr<ParsedSubProgram> vertex = Entry(bytes, 0);
    ASSERT_TRUE(vertex);
    EXPECT_EQ(kShaderGpuProgramDX9VertexSM20, vertex->gpuProgramType);
    // vs_2_0, mov oPos, v0, end: worked by hand from the token encoding.
    EXPECT_EQ((std::vector<uint32_t>{0xFFFE0200, 0x02000001, 0xC00F0000, 0x90E40000, 0x0000FFFF}), Words(vertex->programData));
    EXPECT_EQ(std::vector<std::string>{"FOG_EXP"}, vertex->keywords);
    EXPECT_EQ(0, vertex->channels.source[0]);
    // The size is asserted first because the next lines index element 0.
    ASSERT_EQ(1u, vertex->matrixParams.size());
    EXPECT_EQ("glstate_matrix_mvp", vertex->matrixParams[0].name);
    EXPECT_EQ(0, vertex->matrixParams[0].index);
    EXPECT_EQ(4, vertex->matrixParams[0].rows);
    ASSERT_EQ(1u, vertex->vectorParams.size());
    EXPECT_EQ("_Tint", vertex->vectorParams[0].name);
    // The 4 of "Vector 4" is the register index. The 4 columns checked next are the vector's
    // width, and merely happen to be the same number.
    EXPECT_EQ(4, vertex->vectorParams[0].index);
    EXPECT_EQ(4, vertex->vectorParams[0].columns);

    const std::unique_ptr<ParsedSubProgram> pixel = Entry(bytes, 1);
    ASSERT_TRUE(pixel);
    EXPECT_EQ(kShaderGpuProgramDX9PixelSM20, pixel->gpuProgramType);
    ASSERT_EQ(1u, pixel->textureParams.size());
    EXPECT_EQ("_MainTex", pixel->textureParams[0].name);
    EXPECT_EQ(0, pixel->textureParams[0].index);
    EXPECT_EQ(0, pixel->textureParams[0].samplerIndex);
    EXPECT_FALSE(Entry(bytes, 2));
}

// Finding nothing to convert counts as success. The text must come back byte for byte and the blob
// stay empty, which is how a caller sees that no programs were made.
TEST_F(D3D9ProgramsTest, TextWithoutSuchProgramsIsLeftAlone)
{
    const std::string original = "Shader \"T\" { SubShader { Pass { Program \"vp\" { SubProgram \"glcore \" { \"x\" } } } } }";
    std::string text = original;
    D3D9ProgramBlob blob;
    std::string error;
    ASSERT_TRUE(BuildD3D9Programs(text, blob, error)) << error;
    EXPECT_EQ(original, text);
    EXPECT_TRUE(blob.compressed.empty());
    EXPECT_EQ(0u, blob.decompressedSize);
}

TEST_F(D3D9ProgramsTest, FaultsNameTheirLine)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"Shader \"T\" {\nSubProgram \"d3d9 \" { \"vs_2_0\nmov oPos, q7\" }", "line 2: d3d9 program: line 2: cannot assemble 'mov oPos, q7'"},
        {"Shader \"T\" {\n\nSubProgram \"d3d9 \" { \"mov oPos, v0\" }", "line 3: d3d9 program: no vs_2_0, vs_3_0, ps_2_0 or ps_3_0 version"},
        {"SubProgram \"d3d9 \" { Bind \"vertex\" Nowhere \"vs_2_0\" }", "line 1: d3d9 program: its bindings do not parse"},
        {"SubProgram \"d3d9 \" { \"vs_2_0\"", "a d3d9 sub-program without its closing brace or program string"},
        {"SubProgram \"d3d9 \" { Bind \"vertex\" Vertex }", "line 1: d3d9 program: no vs_2_0, vs_3_0, ps_2_0 or ps_3_0 version"},
        {"SubProgram \"d3d9 \" { }", "a d3d9 sub-program without its closing brace or program string"},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        D3D9ProgramBlob blob;
        std::string error;
        EXPECT_FALSE(BuildD3D9Programs(text, blob, error)) << c.text;
        // A substring match, so wording around the expected part may change without breaking the
        // test.
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
    }
}
}
