// Model 4.0 and 5.0 program text becomes a program container (signatures and the program's
// tokens), and a shader's "d3d11 " sub-programs become binary records of its sub-program blob that
// carry the container behind the flag byte and counts the Direct3D 11-family devices read.

#include "Tools/DXBCAssembler/DXBCAssembler.h"
#include "Tools/PlayerDataFolder/Builder/D3D9Programs.h"
#include "Tools/PlayerDataFolder/Builder/GameBuilder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ShaderParser/BinarySubProgram.h"
#include "Runtime/Shaders/ShaderParser/ParsedShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderBuildSource.h"
#include "Runtime/Utilities/Compression/Compression.h"

#include <cstring>
#include <memory>

namespace
{
// Reads four bytes in the host's order, copied because the position need not be aligned. A
// position too close to the end gives 0, so a container that is too short fails a comparison
// instead of being read past its end.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t word = 0;
    if (at + 4 <= bytes.size())
        std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

// The words of the container's chunk with the code, empty when it has none.
std::vector<uint32_t> ChunkWords(const std::vector<uint8_t>& container, const char fourCC[4])
{
    // The word at byte 28 counts the chunks and a table of their byte offsets starts at byte 32.
    // An empty container gives a count of 0 here, and so an empty result.
    const uint32_t count = WordAt(container, 28);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = WordAt(container, 32 + i * 4);
        // The chunk's eight header bytes, its code and its length, must lie inside the container
        // before memcmp may look at them.
        if (offset + 8 > container.size() || std::memcmp(container.data() + offset, fourCC, 4) != 0)
            continue;
        // The chunk's length is in bytes and its data starts after the header. A chunk of 32 bytes
        // becomes 8 words, read from offset + 8 to offset + 36.
        std::vector<uint32_t> words(WordAt(container, offset + 4) / 4);
        for (size_t w = 0; w < words.size(); ++w)
            words[w] = WordAt(container, offset + 8 + w * 4);
        return words;
    }
    return {};
}

// The program's tokens after its version and length tokens.
std::vector<uint32_t> Instructions(const std::string& text)
{
    dxbcasm::Program program;
    std::string error;
    // EXPECT and not ASSERT, because an ASSERT macro returns without a value and this function
    // returns a vector. After a failure the code goes on and the size check below guards the
    // reads.
    EXPECT_TRUE(dxbcasm::Assemble(text, program, error)) << error;
    std::vector<uint32_t> words = ChunkWords(program.container, "SHEX");
    if (words.size() < 2)
        return {};
    // The length includes the version token and the length token itself: a program of nothing but
    // ret has length 3. Both are cut off on return, so the cases list just what their own line
    // produces.
    EXPECT_EQ(words.size(), words[1]) << "the length token counts every token";
    return std::vector<uint32_t>(words.begin() + 2, words.end());
}

// An operand worked through: in 0x00101556 the low two bits, 2, mean four components, the next
// two, 1, a swizzle, and bits 4-11, 0x55, choose y four times. Bits 12-19 give type 1, an input,
// and bits 20-21 one index, the register number in the next token.
TEST(DXBCAssemblerTest, InstructionsBecomeTheirTokens)
{
    // Worked by hand from the token format: the opcode in bits 0-10, its controls in 11-23, the
    // length in 24-30; an operand token's component count, selection mode, mask or swizzle, type
    // and index dimension, then its indices.
    const uint32_t one = 0x3F800000;
    // The length in an opcode token counts that token too. The mov has 8 tokens: its opcode, two
    // for o0 and five for the literal, one operand token and four floats. The mul also has 8,
    // since a constant buffer operand takes three: its token, the slot and the element.
    const struct
    {
        const char* line;
        // Chooses the version line the case is assembled under. It matters for declarations such
        // as dcl_input_ps, which belong to pixel programs.
        bool pixel;
        std::vector<uint32_t> tokens;
    } cases[] = {
        {"dcl_globalFlags refactoringAllowed", false, {0x0100086A}},
        {"dcl_constantbuffer cb0[4], immediateIndexed", false, {0x04000059, 0x00208E46, 0, 4}},
        {"dcl_input v0.xyzw : POSITION0", false, {0x0300005F, 0x001010F2, 0}},
        {"dcl_input_ps linear v1.xy : TEXCOORD0", true, {0x03001062, 0x00101032, 1}},
        {"dcl_output o0.xyzw", true, {0x03000065, 0x001020F2, 0}},
        {"dcl_output_siv o0.xyzw, position", false, {0x04000067, 0x001020F2, 0, 1}},
        {"dcl_temps 2", false, {0x02000068, 2}},
        {"mov o0.xyzw, l(1.0, 1.0, 1.0, 1.0)", true, {0x08000036, 0x001020F2, 0, 0x00004002, one, one, one, one}},
        {"mul r0.xyzw, v0.yyyy, cb0[1].xyzw", false, {0x08000038, 0x001000F2, 0, 0x00101556, 0, 0x00208E46, 0, 1}},
        {"dp4 o0.x, v0.xyzw, cb0[0].xyzw", false, {0x08000011, 0x00102012, 0, 0x00101E46, 0, 0x00208E46, 0, 0}},
        {"mad r1.xy, r0.x, cb0[2].zwzw, r0", false, {0x0A000032, 0x00100032, 1, 0x00100006, 0, 0x00208EE6, 0, 2, 0x00100E46, 0}},
        // A sampler and a resource have no components in their declarations; the resource's
        // dimension (2D: 3) sits in the opcode's controls, its return type (float: 5) per
        // component in one more token.
        {"dcl_sampler s1, mode_default", true, {0x0300005A, 0x00106000, 1}},
        {"dcl_resource_texture2d (float,float,float,float) t2", true, {0x04001858, 0x00107000, 2, 0x00005555}},
        {"sample o0.xyzw, v1.xyxx, t2.xyzw, s1", true, {0x09000045, 0x001020F2, 0, 0x00101046, 1, 0x00107E46, 2, 0x00106000, 1}},
    };
    for (const auto& c : cases)
    {
        // The line under test stands alone between a version and ret, so a case such as the mul
        // uses registers that nothing declares. The assembler is expected to accept that.
        const std::string text = std::string(c.pixel ? "ps_4_0\n" : "vs_4_0\n") + c.line + "\nret\n";
        std::vector<uint32_t> expected = c.tokens;
        // The token of the closing ret: length 1 in the top byte, opcode 0x3E.
        expected.push_back(0x0100003E);
        EXPECT_EQ(expected, Instructions(text)) << c.line;
    }
}

// The length of 41 is the sum of the rows below: 2 + 1 + 4 + 4 + 2 + 2 + 4 + 6 + 8 + 7 + 1. A
// change to the program text has to change that sum as well.
TEST(DXBCAssemblerTest, AComputeProgramBecomesItsTokensWithoutSignatures)
{
    // u0[i] = i << 1 over 64 threads a group, worked by hand: the views' declarations have no
    // components (types 30 and 7, one index) and their strides; vThreadID (type 32) has no index; l(n) is
    // one integer component (type 4).
    dxbcasm::Program program;
    std::string error;
    // ASSERT ends the test here when the text does not assemble, since the checks after it would
    // compare an unfilled program.
    ASSERT_TRUE(dxbcasm::Assemble("cs_5_0\ndcl_globalFlags refactoringAllowed\ndcl_uav_structured u0, 4\ndcl_resource_structured t2, 16\ndcl_input vThreadID.x\n"
                                  "dcl_temps 1\ndcl_thread_group 64, 1, 1\nishl r0.x, vThreadID.x, l(1)\n"
                                  "store_structured u0.x, vThreadID.x, l(0), r0.x\niadd r0.x, r0.x, l(3)\nret\n",
                                  program, error))
        << error;
    EXPECT_EQ(dxbcasm::kCompute, program.kind);
    // The view counts are the highest register plus one, as for textures: u0 alone gives 1 and t2
    // alone gives 3.
    EXPECT_EQ(1u, program.unorderedAccessViews);
    EXPECT_EQ(3u, program.resourceViews);
    const std::vector<uint32_t> expected = {
        0x00050050, 41,                                                                 // compute 5.0, 41 tokens
        0x0100086A,
        0x0400009E, 0x0011E000, 0, 4,
        0x040000A2, 0x00107000, 2, 16,
        0x0200005F, 0x00020012,
        0x02000068, 1,
        0x0400009B, 64, 1, 1,
        0x06000029, 0x00100012, 0, 0x00020006, 0x00004001, 1,
        0x080000A8, 0x0011E012, 0, 0x00020006, 0x00004001, 0, 0x00100006, 0,
        0x0700001E, 0x00100012, 0, 0x00100006, 0, 0x00004001, 3,
        0x0100003E,
    };
    EXPECT_EQ(expected, ChunkWords(program.container, "SHEX"));
    // Both signature chunks are present though they have no entries. ChunkWords returns an empty
    // vector for an absent chunk, so comparing with the two header words, a count of 0 and the 8,
    // also proves that the chunk is there.
    EXPECT_EQ((std::vector<uint32_t>{0, 8}), ChunkWords(program.container, "ISGN"));
    EXPECT_EQ((std::vector<uint32_t>{0, 8}), ChunkWords(program.container, "OSGN"));
}

TEST(DXBCAssemblerTest, ContainerHoldsSignaturesAndVersion)
{
    dxbcasm::Program program;
    std::string error;
    // The declared buffer is cb1 without a cb0, and the semantic index 3 differs from the register
    // 0, so a count of declarations or a mix-up of the two fields would show in the checks below.
    ASSERT_TRUE(dxbcasm::Assemble("vs_5_0 // a comment\ndcl_constantbuffer cb1[4], immediateIndexed\ndcl_input v0.xyz : TEXCOORD3\n"
                                  "dcl_output_siv o0.xyzw, position\nmov o0, v0\nret\n",
                                  program, error))
        << error;
    EXPECT_EQ(dxbcasm::kVertex, program.kind);
    EXPECT_EQ(5u, program.major);
    EXPECT_EQ(2u, program.constantBuffers) << "cb1 needs two slots";
    // The header with its chunk count ends at byte 32. The memcmp below reads the bytes directly,
    // without the bounds check of WordAt, so the size is asserted first.
    ASSERT_GE(program.container.size(), 32u);
    EXPECT_EQ(0, std::memcmp(program.container.data(), "DXBC", 4));
    EXPECT_EQ(program.container.size(), WordAt(program.container, 24));
    // The three chunks are the input signature, the output signature and the program's tokens.
    EXPECT_EQ(3u, WordAt(program.container, 28));
    // Version token: vertex (1) in bits 16-31, major 5 in 4-7, minor 0.
    EXPECT_EQ(0x00010050u, ChunkWords(program.container, "SHEX").at(0));
    // Signature: count, 8, then per entry name offset, index, system value, type, register, masks.
    const std::vector<uint32_t> inputs = ChunkWords(program.container, "ISGN");
    // Two header words and six words for the one entry make 8. Words 2 to 7 belong to the entry,
    // so its semantic index is word 3 and its register word 6.
    ASSERT_GE(inputs.size(), 8u);
    EXPECT_EQ(1u, inputs[0]);
    EXPECT_EQ(3u, inputs[3]) << "semantic index";
    EXPECT_EQ(0u, inputs[4]) << "no system value";
    EXPECT_EQ(0u, inputs[6]) << "register";
    // The mask takes one bit per component, x 1, y 2 and z 4, together 7. The rest of the word is
    // cut off because it holds more than this mask.
    EXPECT_EQ(0x07u, inputs[7] & 0xFF) << "mask xyz";
    const std::vector<uint32_t> outputs = ChunkWords(program.container, "OSGN");
    ASSERT_GE(outputs.size(), 8u);
    EXPECT_EQ(1u, outputs[0]);
    // The system value comes from dcl_output_siv. The input declared by a plain dcl_input has 0 in
    // the same place.
    EXPECT_EQ(1u, outputs[4]) << "position";
}

// The program declares t0 and t2 and leaves t1 out. The count has to be 3 and not 2, because the
// slots run from 0 to the highest register. AssembleD3D11 puts these counts in front of the
// container.
TEST(DXBCAssemblerTest, DeclaredResourcesAndSamplersAreCountedUpToTheHighestRegister)
{
    dxbcasm::Program program;
    std::string error;
    ASSERT_TRUE(dxbcasm::Assemble("ps_4_0\ndcl_sampler s0, mode_default\ndcl_resource_texture2d (float,float,float,float) t0\n"
                                  "dcl_resource_texture2d (float,float,float,float) t2\ndcl_input_ps linear v1.xy : TEXCOORD0\n"
                                  "dcl_output o0.xyzw\nsample o0.xyzw, v1.xyxx, t2.xyzw, s0\nret\n",
                                  program, error))
        << error;
    EXPECT_EQ(3u, program.resourceViews) << "t2 needs three slots";
    EXPECT_EQ(1u, program.samplers);
    EXPECT_EQ(0u, program.constantBuffers);
}

TEST(DXBCAssemblerTest, FaultsNameTheirLine)
{
    const struct
    {
        const char* text;
        // A part of the expected error is enough, as the check looks for it anywhere in the text.
        // Some cases stop after "wants" and leave the rest of the wording free.
        const char* message;
    } cases[] = {
        {"mov o0, v0\nret", "line 1: not a vs_4_0, vs_5_0, ps_4_0, ps_5_0 or cs_5_0 version"},
        {"cs_4_0\nret", "line 1: not a vs_4_0"},
        {"vs_4_0\ndcl_thread_group 1, 1, 1\nret", "line 2: dcl_thread_group wants a compute program"},
        {"cs_5_0\ndcl_thread_group 8, 0, 1\nret", "line 2: dcl_thread_group wants a compute program and three counts above 0"},
        {"cs_5_0\ndcl_uav_structured u64, 4\nret", "line 2: dcl_uav_structured wants"},
        {"cs_5_0\ndcl_uav_structured u0, 6\nret", "line 2: dcl_uav_structured wants"},
        {"cs_5_0\ndcl_resource_structured t0.x, 4\nret", "line 2: dcl_resource_structured wants"},
        {"ps_4_0\ndcl_resource_structured t0, 4\nret", "line 2: dcl_resource_structured wants a compute program"},
        {"ps_4_0\ndcl_uav_structured u0, 4\nret", "line 2: dcl_uav_structured wants a compute program"},
        {"cs_5_0\ndcl_input v0.x : POSITION\nret", "line 2: a compute program's dcl_input wants vThreadID.<mask>"},
        {"cs_5_0\ndcl_output o0.xyzw\nret", "line 2: a compute program has no outputs"},
        {"cs_5_0\nmov u0.x, r0.x\nret", "line 2: mov cannot write 'u0.x'"},
        {"cs_5_0\nstore_structured r0.x, r0.x, l(0), r0.x\nret", "line 2: store_structured wants u<n> to write, not 'r0.x'"},
        {"cs_5_0\nmov r0.x, u0.x\nret", "line 2: bad operand 'u0.x'"},
        {"cs_5_0\nmov vThreadID.x, r0.x\nret", "line 2: bad operand 'vThreadID.x'"},
        {"vs_3_0\nret", "line 1: not a vs_4_0"},
        {"vs_4_0\nmov o0, v0", "does not end with ret"},
        {"vs_4_0\nret\nmov o0, v0", "line 3: an instruction after ret"},
        {"vs_4_0\nsampler r0, v0\nret", "line 2: unknown instruction 'sampler'"},
        {"ps_4_0\nsample r0, v0\nret", "line 2: sample wants 4 operands"},
        {"ps_4_0\nsample r0, v0, s0, t0\nret", "line 2: sample wants a register, an address, t<n> and s<n>, not 's0'"},
        {"ps_4_0\nsample r0, t0, t0, s0\nret", "line 2: sample wants a register, an address, t<n> and s<n>, not 't0'"},
        {"ps_4_0\nsample r0, v0, t0, s0.x\nret", "line 2: bad operand 's0.x'"},
        {"ps_4_0\ndcl_sampler s16, mode_default\nret", "line 2: dcl_sampler wants s<n>, mode_default, n below 16"},
        {"ps_4_0\ndcl_sampler s0, mode_comparison\nret", "line 2: dcl_sampler wants"},
        {"ps_4_0\ndcl_resource_texture2d (float,float,float,float) t128\nret", "line 2: dcl_resource_texture2d wants"},
        {"ps_4_0\ndcl_resource_texture2d (uint,uint,uint,uint) t0\nret", "line 2: dcl_resource_texture2d wants"},
        {"ps_4_0\ndcl_resource_texture2d (float,float,float,float) t0.xy\nret", "line 2: dcl_resource_texture2d wants"},
        {"vs_4_0\nmov v0, o0\nret", "line 2: bad operand 'v0'"},
        {"vs_4_0\nmov o0.yx, v0\nret", "line 2: bad operand 'o0.yx'"},
        {"vs_4_0\nmov o0, v0.xq\nret", "line 2: bad operand 'v0.xq'"},
        {"vs_4_0\nmov o0, cb0[x]\nret", "line 2: bad operand 'cb0[x]'"},
        {"vs_4_0\nmov o0, l(1, 2)\nret", "line 2: bad operand 'l(1, 2)'"},
        {"vs_4_0\nmad o0, v0, v0\nret", "line 2: mad wants 4 operands"},
        {"vs_4_0\ndcl_input v0\nret", "line 2: dcl_input wants ' : SEMANTIC' after its register"},
        {"ps_4_0\ndcl_input v0 : COLOR\nret", "line 2: a pixel program declares its inputs with dcl_input_ps"},
        {"ps_4_0\ndcl_output o0 : COLOR\nret", "line 2: a pixel program's outputs are its targets"},
        {"vs_4_0\ndcl_constantbuffer cb0[4], dynamicIndexed\nret", "line 2: dcl_constantbuffer wants"},
        {"vs_4_0\ndcl_output_siv o0, clip_distance\nret", "line 2: dcl_output_siv wants"},
        {"vs_4_0\ndcl_temps many\nret", "line 2: dcl_temps wants a count"},
        {"vs_4_0\nmov o0, r99999999999\nret", "line 2: bad operand"},
    };
    // The cases include registers that are out of range (s16, t128, u64), a register number too
    // large for 32 bits, and a write mask out of order (o0.yx). All of these must be refused, not
    // wrapped or reordered.
    for (const auto& c : cases)
    {
        dxbcasm::Program program;
        std::string error;
        EXPECT_FALSE(dxbcasm::Assemble(c.text, program, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << ": " << error;
    }
}

// The assembler tests above run without the engine. These tests need it, because BuildD3D9Programs
// also uses the engine's shader parser and its compressor.
class D3D11ProgramsTest : public ::testing::Test
{
protected:
    // Runs once before the first test of this fixture, not before every test.
    static void SetUpTestSuite() { GameBuilder::InitializeBuilderEngine(); }
};

TEST_F(D3D11ProgramsTest, ProgramsBecomeRecordsWithTheirConstantBuffers)
{
    // The line breaks inside the program strings are real ones, because the assembler works line
    // by line. The vertex program has a line break after ret and the pixel program ends right at
    // ret, so both endings are covered.
    std::string text =
        "Shader \"T\" { SubShader { Pass {\n"
        "  Program \"vp\" { SubProgram \"d3d11 \" { Bind \"vertex\" Vertex\n"
        "    ConstBuffer \"$Globals\" 80 Matrix 0 [glstate_matrix_mvp] Vector 64 [_Tint] BindCB \"$Globals\" 0\n"
        "\"vs_4_0\ndcl_constantbuffer cb0[5], immediateIndexed\ndcl_input v0.xyzw : POSITION0\ndcl_output_siv o0.xyzw, position\n"
        "mov o0, v0\nret\n\" } }\n"
        "  Program \"fp\" { SubProgram \"d3d11_9x \" { \"kept\" } SubProgram \"d3d11 \" { SetTexture 0 [_MainTex] 2D 0\n"
        "\"ps_5_0\ndcl_sampler s0, mode_default\ndcl_resource_texture2d (float,float,float,float) t0\ndcl_input_ps linear v1.xy : TEXCOORD0\n"
        "dcl_output o0.xyzw\nsample o0.xyzw, v1.xyxx, t0.xyzw, s0\nret\" } }\n"
        "} } }\n";
    D3D9ProgramBlob blob;
    std::string error;
    ASSERT_TRUE(GameBuilder::BuildD3D9Programs(text, blob, error)) << error;
    // The text is rewritten in place: the program string gives way to an index, while the bindings
    // before it stay. Indices follow the order in the text, and the d3d11_9x program between the
    // two takes none, so the pixel program gets 1.
    EXPECT_NE(std::string::npos, text.find("BindCB \"$Globals\" 0\nGpuProgramIndex 0 }"));
    EXPECT_NE(std::string::npos, text.find("SetTexture 0 [_MainTex] 2D 0\nGpuProgramIndex 1 }"));
    EXPECT_NE(std::string::npos, text.find("SubProgram \"d3d11_9x \" { \"kept\" }")) << "level 9 programs are not ours";

    std::unique_ptr<Decompressor> decompressor(CreateDecompressor(kCompressionLz4, kMemTempAlloc));
    // The decompressed size is stored beside the compressed bytes and gives the size of the buffer
    // to decompress into.
    std::vector<uint8_t> bytes(blob.decompressedSize);
    uint32_t sourceSize = static_cast<uint32_t>(blob.compressed.size());
    uint32_t size = blob.decompressedSize;
    ASSERT_TRUE(decompressor->Decompress(blob.compressed.data(), &sourceSize, bytes.data(), &size));
    const struct
    {
        int index;
        int type;
        // These are the count bytes expected after the flag. The vertex program has one constant
        // buffer, giving 1, 0, 1, 0, 0; the pixel program has a texture and a sampler, giving 1,
        // 1, 0, 1, 0.
        uint8_t views, constantBuffers, samplers;
    } cases[] = {{0, kShaderGpuProgramDX11VertexSM40, 0, 1, 0}, {1, kShaderGpuProgramDX11PixelSM50, 1, 0, 1}};
    for (const auto& c : cases)
    {
        const uint8_t* entry = nullptr;
        size_t entrySize = 0;
        ASSERT_TRUE(FindBinarySubProgramEntry(bytes.data(), bytes.size(), c.index, entry, entrySize));
        const std::unique_ptr<ParsedSubProgram> program = ReadBinarySubProgram(entry, entrySize);
        ASSERT_TRUE(program);
        EXPECT_EQ(c.type, program->gpuProgramType);
        // The flag 1, the counts of views, constant buffers, samplers and unordered-access views.
        ASSERT_GT(program->programData.size(), 9u);
        EXPECT_EQ((std::vector<uint8_t>{1, c.views, c.constantBuffers, c.samplers, 0}), std::vector<uint8_t>(program->programData.begin(), program->programData.begin() + 5));
        EXPECT_EQ(0, std::memcmp(program->programData.data() + 5, "DXBC", 4));
        // The container starts after the five leading bytes, so its size word, at byte 24 of the
        // container, is at byte 29 of the program data. The size it holds leaves the five bytes
        // out.
        EXPECT_EQ(program->programData.size() - 5, WordAt(program->programData, 5 + 24)) << "the container's own size";
        // The checks after this branch are for the constant buffer, which the vertex program alone
        // declares.
        if (c.index != 0)
        {
            ASSERT_EQ(1u, program->textureParams.size());
            EXPECT_EQ("_MainTex", program->textureParams[0].name);
            continue;
        }
        ASSERT_EQ(1u, program->constantBuffers.size());
        EXPECT_EQ("$Globals", program->constantBuffers[0].name);
        // The matrix takes bytes 0 to 63 and _Tint the 16 bytes from 64, which gives 80. A
        // parameter's index is thus its byte offset in the buffer.
        EXPECT_EQ(80, program->constantBuffers[0].size);
        ASSERT_EQ(1u, program->constantBuffers[0].matrixParams.size());
        EXPECT_EQ("glstate_matrix_mvp", program->constantBuffers[0].matrixParams[0].name);
        ASSERT_EQ(1u, program->constantBuffers[0].vectorParams.size());
        EXPECT_EQ(64, program->constantBuffers[0].vectorParams[0].index);
        ASSERT_EQ(1u, program->constantBufferBindings.size());
        EXPECT_EQ("$Globals", program->constantBufferBindings[0].name);
        EXPECT_EQ(0, program->constantBufferBindings[0].bindPoint);
        // Parameters listed after a ConstBuffer belong to that buffer. Record writes them in the
        // buffer's block, and the global block before it has no parameters.
        EXPECT_TRUE(program->vectorParams.empty() && program->matrixParams.empty()) << "nothing in the global block";
    }

    // The two line numbers in the expected message count differently: the first is where the
    // program string starts in the shader text, the second is a line within the program. No Shader
    // or Pass is needed around the block, because the search looks for the sub-program's head and
    // assembling comes before the bindings are parsed.
    std::string bad = "SubProgram \"d3d11 \" {\n\"vs_4_0\nmov o0, q0\nret\" }";
    EXPECT_FALSE(GameBuilder::BuildD3D9Programs(bad, blob, error));
    EXPECT_NE(std::string::npos, error.find("line 2: d3d11 program: line 2: bad operand 'q0'")) << error;
}
}
