// The assembler's vertex-program forms of the skinning programs (structured loads and stores,
// the vertex number, integer inputs), and the generated source of the skinning programs kept
// equal to what the assembler makes of their text.

#include "Tools/DXBCAssembler/DXBCAssembler.h"
#include "Tools/DXBCAssembler/DXBCAssemblerTestSupport.h"
#include "Tools/DXBCAssembler/SkinningPrograms.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using dxbcasmtest::Body;
using dxbcasmtest::Chunk;

// One decoded entry of the input signature. The entry's second word, the semantic index, is not
// kept.
struct SignatureEntry
{
    std::string name;
    uint32_t systemValue, componentType, reg, mask;
};

// ISGN: count, 8, then 24-byte entries (name offset from the chunk's data, index, system value,
// component type, register, mask byte).
std::vector<SignatureEntry> Inputs(const std::string& text)
{
    dxbcasm::Program program;
    std::string error;
    EXPECT_TRUE(dxbcasm::Assemble(text, program, error)) << error;
    // A container without an ISGN chunk gives no words here, and the loop's empty check then keeps
    // words[0] from being read.
    const std::vector<uint32_t> words = Chunk(program.container, "ISGN");
    std::vector<SignatureEntry> entries;
    const char* data = reinterpret_cast<const char*>(words.data());
    for (uint32_t i = 0; !words.empty() && i < words[0]; ++i)
    {
        // Two header words, then six words an entry: entry 1 starts at word 2 + 6 = 8.
        const uint32_t* entry = words.data() + 2 + 6 * i;
        // The name is found by a byte offset, so it is read through the char pointer and runs up
        // to its terminating zero. The mask is the low byte of the sixth word; the bytes above it
        // are cut off.
        entries.push_back({std::string(data + entry[0]), entry[2], entry[3], entry[4], entry[5] & 0xFF});
    }
    return entries;
}
}

// The first token carries the instruction's length in its top byte and the opcode in its low bits:
// 0x090000A7 is 9 words of opcode 0xA7 = 167. The nine are the token itself and four operands of
// two words each. The closing 0x0100003E is the one-word ret.
TEST(DXBCAssemblerVertexTest, StructuredLoadTakesElementOffsetAndResource)
{
    // ld_structured (167), 9 words; r1.xyzw = 0x001000F2, v3.x as a swizzle (xxxx) of an input
    // = 0x00101006, l(16) = 0x4001, t0.xyzw (swizzle 0xE4, type 7) = 0x00107E46.
    const std::vector<uint32_t> expected = {0x090000A7, 0x001000F2, 1, 0x00101006, 3, 0x4001, 16, 0x00107E46, 0, 0x0100003E};
    EXPECT_EQ(expected, Body("vs_5_0\nld_structured r1.xyzw, v3.x, l(16), t0.xyzw\nret\n"));
}

// The same text is checked twice, as tokens and as a signature entry, because the declaration has
// to put register 5 and system value 6 in both places.
TEST(DXBCAssemblerVertexTest, VertexNumberIsAnUnsignedSystemValueInput)
{
    // dcl_input_sgv (96), 4 words: v5.x declared (mask x) = 0x00101012, register 5, vertex id 6.
    const std::vector<uint32_t> expected = {0x04000060, 0x00101012, 5, 6, 0x0100003E};
    const std::string text = "vs_5_0\ndcl_input_sgv v5.x, vertex_id\nret\n";
    EXPECT_EQ(expected, Body(text));
    const std::vector<SignatureEntry> inputs = Inputs(text);
    // ASSERT stops the test on a wrong count, since the checks below index entry 0.
    ASSERT_EQ(1u, inputs.size());
    EXPECT_EQ("SV_VertexID", inputs[0].name);
    EXPECT_EQ(6u, inputs[0].systemValue);
    EXPECT_EQ(1u, inputs[0].componentType);
    EXPECT_EQ(5u, inputs[0].reg);
    EXPECT_EQ(1u, inputs[0].mask);
}

// An input without a type in parentheses counts as float; (int) and (uint) choose the other two.
// Entries come in the order of declaration, so index i here is not the register number: entry 2 is
// v6.
TEST(DXBCAssemblerVertexTest, InputsTakeTheirComponentType)
{
    const std::vector<SignatureEntry> inputs =
        Inputs("vs_5_0\ndcl_input v3.xy : BLENDWEIGHT\ndcl_input v4.xy : BLENDINDICES (int)\ndcl_input v6.x : COLOR (uint)\nret\n");
    ASSERT_EQ(3u, inputs.size());
    const uint32_t types[3] = {3, 2, 1};   // float, signed, unsigned
    const char* const names[3] = {"BLENDWEIGHT", "BLENDINDICES", "COLOR"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(names[i], inputs[i].name);
        EXPECT_EQ(types[i], inputs[i].componentType) << names[i];
    }
}

// A swizzle packs two bits a component from the lowest up: xyzx is 0 + (1 << 2) + (2 << 4) + (0 <<
// 6) = 0x24, which sits above the low four bits of 0x00100246. A store's destination has a mask in
// that place instead, where xyz is 7, as in 0x0011E072.
TEST(DXBCAssemblerVertexTest, AVertexProgramDeclaresAndStoresThroughAView)
{
    // dcl_resource_structured t0, 48 (162) and dcl_uav_structured u0, 40 (158): the register
    // without components (0x00107000, 0x0011E000), then its number and the stride.
    const std::vector<uint32_t> expected = {0x040000A2, 0x00107000, 0, 48, 0x0400009E, 0x0011E000, 0, 40,
                                            // store_structured u0.xyz (0x0011E072), v5.x, l(0), r3.xyzx (0x00100246)
                                            0x090000A8, 0x0011E072, 0, 0x00101006, 5, 0x4001, 0, 0x00100246, 3, 0x0100003E};
    EXPECT_EQ(expected, Body("vs_5_0\ndcl_resource_structured t0, 48\ndcl_uav_structured u0, 40\n"
                             "store_structured u0.xyz, v5.x, l(0), r3.xyzx\nret\n"));
}

TEST(DXBCAssemblerVertexTest, FormsOutsideTheirProgramsAreRefused)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"vs_4_0\ndcl_uav_structured u0, 12\nret", "line 2: dcl_uav_structured wants a compute program (or vs_5_0)"},
        {"ps_5_0\ndcl_input_sgv v0.x, vertex_id\nret", "line 2: dcl_input_sgv wants a vertex program"},
        {"vs_5_0\ndcl_input_sgv v0.xy, vertex_id\nret", "line 2: dcl_input_sgv wants"},
        {"vs_5_0\ndcl_input_sgv v0.x, instance_id\nret", "line 2: dcl_input_sgv wants"},
        {"vs_5_0\ndcl_input v0.x : BONEINDEX (float)\nret", "line 2: only a vertex program's input takes a type"},
        {"vs_5_0\nld_structured u0.x, v0.x, l(0), t0.xyzw\nret", "line 2: ld_structured wants a register, an element, a byte offset and t<n>, not 'u0.x'"},
        {"vs_5_0\nld_structured r0.x, v0.x, l(0), r1.xyzw\nret", "ld_structured wants a register, an element, a byte offset and t<n>, not 'r1.xyzw'"},
        {"vs_5_0\nld_structured r0.x, t0.x, l(0), t0.xyzw\nret", "not 't0.x'"},
        {"vs_5_0\nld_structured r0.x, v0.x, t0.xyzw\nret", "line 2: ld_structured wants 4 operands"},
    };
    for (const auto& c : cases)
    {
        dxbcasm::Program program;
        std::string error;
        EXPECT_FALSE(dxbcasm::Assemble(c.text, program, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << ": " << error;
    }
}

// Entry = group x 4 + mask index, so 0, 1, 6 and 11 between them touch all three bone groups and
// all four masks. Entry 6 is group 1 (two bones) with mask 2: position 12 + normal 12 + tangent 16
// = 40 bytes.
TEST(DXBCAssemblerSkinningTest, EachProgramDeclaresItsChannelsBonesAndStride)
{
    const struct
    {
        int entry;
        uint32_t stride;
        std::vector<std::string> inputs;
    } cases[] = {
        {0, 12, {"POSITION", "BONEINDEX", "SV_VertexID"}},
        {1, 24, {"POSITION", "NORMAL", "BONEINDEX", "SV_VertexID"}},
        {6, 40, {"POSITION", "NORMAL", "TANGENT", "BLENDWEIGHT", "BLENDINDICES", "SV_VertexID"}},
        {11, 28, {"POSITION", "TANGENT", "BLENDWEIGHT", "BLENDINDICES", "SV_VertexID"}},
    };
    for (const auto& c : cases)
    {
        const std::string text = dxbcasm::SkinningProgramText(c.entry);
        std::vector<std::string> names;
        for (const SignatureEntry& entry : Inputs(text))
            names.push_back(entry.name);
        // The lists are compared in order, so moving a declaration in the program's text fails
        // here too.
        EXPECT_EQ(c.inputs, names) << c.entry;
        EXPECT_EQ(static_cast<int>(c.stride), dxbcasm::SkinningOutputStride(c.entry));
        const std::vector<uint32_t> body = Body(text);
        bool declared = false;
        // Looks for the four-word dcl_uav_structured token; the stride is three words on, after
        // the operand and the register number. Writing the bound as i + 3 < size keeps that read
        // inside the body, also for a body shorter than four words.
        for (size_t i = 0; i + 3 < body.size(); ++i)
            declared = declared || (body[i] == 0x0400009E && body[i + 3] == c.stride);
        EXPECT_TRUE(declared) << "u0's stride in entry " << c.entry;
        dxbcasm::Program program;
        std::string error;
        ASSERT_TRUE(dxbcasm::Assemble(text, program, error));
        EXPECT_EQ(1u, program.resourceViews);
        EXPECT_EQ(1u, program.unorderedAccessViews);
        // A signature without entries is still two words, the count 0 and the constant 8. A
        // missing chunk has size 0 and fails the first half before [0] is read.
        EXPECT_TRUE(Chunk(program.container, "OSGN").size() == 2 && Chunk(program.container, "OSGN")[0] == 0) << "no outputs";
    }
    // The first index past the end and a negative one both give empty text.
    EXPECT_TRUE(dxbcasm::SkinningProgramText(12).empty());
    EXPECT_TRUE(dxbcasm::SkinningProgramText(-1).empty());
}

TEST(DXBCAssemblerSkinningTest, TheDevicesSourceIsWhatTheAssemblerMakes)
{
    std::string source, error;
    ASSERT_TRUE(dxbcasm::WriteSkinningProgramsSource(source, error)) << error;
    // Binary mode keeps line ends as they are, because the comparison is byte for byte. A file
    // that can't be opened reads as empty and so fails against the generated source.
    std::ifstream file(TOLVA_SKINNING_PROGRAMS_SOURCE, std::ios::binary);
    std::stringstream committed;
    committed << file.rdbuf();
    EXPECT_TRUE(committed.str() == source) << "run WriteD3D12SkinningPrograms " TOLVA_SKINNING_PROGRAMS_SOURCE;
}
