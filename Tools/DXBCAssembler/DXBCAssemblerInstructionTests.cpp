// The assembler's comparisons, logic, selections, discards and saturation, token by token, and
// what the system's program translator makes of them: each becomes the operation it names, and
// every Direct3D 11-family program of the built-in shaders translates.

#include "Tools/DXBCAssembler/DXBCAssembler.h"
#include "Tools/DXBCAssembler/DXBCAssemblerTestSupport.h"

#include <gtest/gtest.h>
#include <vkd3d_shader.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace
{
using dxbcasmtest::Body;

// The translator's program words, empty with its messages when it refuses the program.
std::vector<uint32_t> Translate(const std::vector<uint8_t>& container, std::string& messages)
{
    vkd3d_shader_compile_info info = {};
    info.type = VKD3D_SHADER_STRUCTURE_TYPE_COMPILE_INFO;
    info.source.code = container.data();
    info.source.size = container.size();
    info.source_type = VKD3D_SHADER_SOURCE_DXBC_TPF;
    info.target_type = VKD3D_SHADER_TARGET_SPIRV_BINARY;
    info.log_level = VKD3D_SHADER_LOG_WARNING;
    vkd3d_shader_code out = {};
    char* text = nullptr;
    const int result = vkd3d_shader_compile(&info, &out, &text);
    messages = text != nullptr ? text : "";
    vkd3d_shader_free_messages(text);
    std::vector<uint32_t> words;
    if (result == 0)
    {
        const uint32_t* begin = static_cast<const uint32_t*>(out.code);
        words.assign(begin, begin + out.size / 4);
    }
    else
        messages += " (result " + std::to_string(result) + ")";
    vkd3d_shader_free_shader_code(&out);
    return words;
}

// The operation codes of the translated program's instructions, after its five header words.
std::vector<uint32_t> Operations(const std::vector<uint32_t>& words)
{
    std::vector<uint32_t> operations;
    for (size_t at = 5; at < words.size() && words[at] >> 16 != 0; at += words[at] >> 16)
        operations.push_back(words[at] & 0xFFFF);
    return operations;
}

std::vector<uint32_t> TranslatedOperations(const std::string& text)
{
    dxbcasm::Program program;
    std::string error, messages;
    EXPECT_TRUE(dxbcasm::Assemble(text, program, error)) << error;
    const std::vector<uint32_t> words = Translate(program.container, messages);
    EXPECT_FALSE(words.empty()) << messages;
    return Operations(words);
}

bool Has(const std::vector<uint32_t>& operations, uint32_t operation)
{
    return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

const char kPixelHead[] = "ps_4_0\ndcl_input_ps linear v1.xyzw : COLOR0\ndcl_output o0.xyzw\ndcl_temps 2\n";
}

TEST(DXBCAssemblerInstructionTest, ComparisonsAndLogicWriteTheirOpcodeAndThreeOperands)
{
    // Each as "<name> r0.xy, v1.xyxx, cb0[1].xyxx": the opcode with a length of 8 words; r0.xy
    // written (mask 0x3 in bits 4-7, one index) = 0x00100032, 0; v1 through the swizzle xyxx
    // (0x04) = 0x00101046, 1; cb0[1] (type 8, two indices) = 0x00208046, 0, 1.
    const struct
    {
        const char* name;
        uint32_t opcode;
    } cases[] = {
        {"lt", 49}, {"ge", 29}, {"eq", 24}, {"ne", 57}, {"ilt", 34}, {"ige", 33}, {"ieq", 32}, {"ine", 39},
        {"ult", 79}, {"uge", 80}, {"and", 1}, {"or", 60}, {"min", 51}, {"max", 52},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint32_t> expected = {0x08000000u | c.opcode, 0x00100032, 0, 0x00101046, 1, 0x00208046, 0, 1, 0x0100003E};
        EXPECT_EQ(expected, Body(std::string("ps_4_0\n") + c.name + " r0.xy, v1.xyxx, cb0[1].xyxx\nret\n")) << c.name;
    }
}

TEST(DXBCAssemblerInstructionTest, SelectionNotDiscardsAndSaturationHaveTheirTokens)
{
    const struct
    {
        const char* line;
        std::vector<uint32_t> tokens;
    } cases[] = {
        // movc (55), 12 words: r0.xyzw = 0x001000F2; r1.xxxx = 0x00100006; v1.xyzw = 0x00101E46; an
        // immediate of four components = 0x00004002 and its four words.
        {"movc r0.xyzw, r1.xxxx, v1.xyzw, l(0, 0, 0, 0)", {0x0C000037, 0x001000F2, 0, 0x00100006, 1, 0x00101E46, 1, 0x00004002, 0, 0, 0, 0}},
        // not (59), 5 words: r0.x = 0x00100012, r1.xxxx.
        {"not r0.x, r1.x", {0x0500003B, 0x00100012, 0, 0x00100006, 1}},
        // discard (13) with the non-zero test (bit 18), 3 words: r0's x selected alone (mode 2 in
        // bits 2-3, component 0 in bits 4-5) = 0x0010000A.
        {"discard_nz r0.x", {0x0304000D, 0x0010000A, 0}},
        // the zero test leaves bit 18 clear; r1's w alone (component 3) = 0x0010003A.
        {"discard_z r1.w", {0x0300000D, 0x0010003A, 1}},
        // a float alone is one component (0x00004001) of its bits: 0.5 = 0x3F000000; lt r0.y
        // (mask 0x2) = 0x00100022; cb0[2].xxxx = 0x00208006.
        {"lt r0.y, l(0.5), cb0[2].x", {0x08000031, 0x00100022, 0, 0x00004001, 0x3F000000, 0x00208006, 0, 2}},
        // mul (56) saturated (bit 13), 7 words: o0.xyzw (type 2) = 0x001020F2, r0.xyzw = 0x00100E46.
        {"mul_sat o0.xyzw, r0.xyzw, v1.xyzw", {0x07002038, 0x001020F2, 0, 0x00100E46, 0, 0x00101E46, 1}},
    };
    for (const auto& c : cases)
    {
        std::vector<uint32_t> expected = c.tokens;
        expected.push_back(0x0100003E);
        EXPECT_EQ(expected, Body(std::string("ps_4_0\n") + c.line + "\nret\n")) << c.line;
    }
}

TEST(DXBCAssemblerInstructionTest, ACubeTextureDeclaresItsDimension)
{
    // dcl_resource (88), 4 words, the dimension in bits 11-15: a 2D texture 3 (0x1800), a cube 6
    // (0x3000); t2 without components = 0x00107000, 2; four float returns = 0x5555.
    EXPECT_EQ((std::vector<uint32_t>{0x04001858, 0x00107000, 2, 0x5555, 0x0100003E}),
              Body("ps_4_0\ndcl_resource_texture2d (float,float,float,float) t2\nret\n"));
    EXPECT_EQ((std::vector<uint32_t>{0x04003058, 0x00107000, 2, 0x5555, 0x0100003E}),
              Body("ps_4_0\ndcl_resource_texturecube (float,float,float,float) t2\nret\n"));
}

TEST(DXBCAssemblerInstructionTest, MisusedFormsAreRefused)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"ps_4_0\ndiscard_nz r0.xy\nret", "line 2: discard_nz wants a pixel program and one component of a register to test"},
        {"ps_4_0\ndiscard_z r0\nret", "line 2: discard_z wants a pixel program and one component"},
        {"ps_4_0\ndiscard_nz l(1)\nret", "line 2: discard_nz wants a pixel program and one component"},
        {"vs_4_0\ndiscard_nz r0.x\nret", "line 2: discard_nz wants a pixel program"},
        {"ps_4_0\nlt_sat r0.x, r1.x, r2.x\nret", "line 2: lt does not saturate"},
        {"ps_4_0\nmovc r0.x, r1.x, r2.x\nret", "line 2: movc wants 4 operands"},
        {"ps_4_0\nmax_sat r0.x, r1.x\nret", "line 2: max_sat wants 3 operands"},
        {"ps_4_0\nlte r0.x, r1.x, r2.x\nret", "line 2: unknown instruction 'lte'"},
    };
    for (const auto& c : cases)
    {
        dxbcasm::Program program;
        std::string error;
        EXPECT_FALSE(dxbcasm::Assemble(c.text, program, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << ": " << error;
    }
}

TEST(DXBCAssemblerInstructionTest, TheTranslatorMakesEachInstructionTheOperationItNames)
{
    // The translated program's operations: float comparisons are ordered but for "not equal",
    // which is true of a NaN; integer ones signed or unsigned; a discard kills the pixel after
    // its test; a saturation clamps through the extended instructions (OpExtInst, 12).
    const uint32_t kFOrdLessThan = 184, kFOrdGreaterThanEqual = 190, kFOrdEqual = 180, kFUnordNotEqual = 183, kSLessThan = 177,
                   kSGreaterThanEqual = 175, kIEqual = 170, kINotEqual = 171, kULessThan = 176, kUGreaterThanEqual = 174,
                   kBitwiseAnd = 199, kBitwiseOr = 197, kNot = 200, kSelect = 169, kKill = 252, kExtInst = 12;
    const struct
    {
        const char* line;
        std::vector<uint32_t> operations;
    } cases[] = {
        {"lt r0.x, v1.x, v1.y", {kFOrdLessThan}},
        {"ge r0.x, v1.x, v1.y", {kFOrdGreaterThanEqual}},
        {"eq r0.x, v1.x, v1.y", {kFOrdEqual}},
        {"ne r0.x, v1.x, v1.y", {kFUnordNotEqual}},
        {"ilt r0.x, v1.x, v1.y", {kSLessThan}},
        {"ige r0.x, v1.x, v1.y", {kSGreaterThanEqual}},
        {"ieq r0.x, v1.x, v1.y", {kIEqual}},
        {"ine r0.x, v1.x, v1.y", {kINotEqual}},
        {"ult r0.x, v1.x, v1.y", {kULessThan}},
        {"uge r0.x, v1.x, v1.y", {kUGreaterThanEqual}},
        {"and r0.x, v1.x, v1.y", {kBitwiseAnd}},
        {"or r0.x, v1.x, v1.y", {kBitwiseOr}},
        {"not r0.x, v1.x", {kNot}},
        {"movc r0.xyzw, v1.xxxx, v1.xyzw, l(0, 0, 0, 0)", {kINotEqual, kSelect}},
        {"discard_nz v1.x", {kINotEqual, kKill}},
        {"discard_z v1.x", {kIEqual, kKill}},
        {"mul_sat r0.xyzw, v1.xyzw, v1.xyzw", {kExtInst}},
    };
    for (const auto& c : cases)
    {
        const std::vector<uint32_t> operations = TranslatedOperations(std::string(kPixelHead) + c.line + "\nmov o0.xyzw, r0.xyzw\nret\n");
        for (const uint32_t operation : c.operations)
            EXPECT_TRUE(Has(operations, operation)) << c.line << ": operation " << operation;
        // Only a discard kills.
        EXPECT_EQ(Has(c.operations, kKill), Has(operations, kKill)) << c.line;
    }
}

TEST(DXBCAssemblerInstructionTest, TheTranslatorSamplesACubeThroughACubeImage)
{
    // OpTypeImage (25): result, sampled type, then the dimension: 1 for 2D, 3 for a cube.
    const char* const forms[2] = {"texture2d", "texturecube"};
    for (int cube = 0; cube < 2; ++cube)
    {
        dxbcasm::Program program;
        std::string error, messages;
        ASSERT_TRUE(dxbcasm::Assemble(std::string("ps_4_0\ndcl_sampler s0, mode_default\ndcl_resource_") + forms[cube] +
                                          " (float,float,float,float) t0\ndcl_input_ps linear v1.xyz : TEXCOORD0\ndcl_output o0.xyzw\n"
                                          "sample o0.xyzw, v1.xyzx, t0.xyzw, s0\nret\n",
                                      program, error))
            << error;
        const std::vector<uint32_t> words = Translate(program.container, messages);
        ASSERT_FALSE(words.empty()) << messages;
        std::vector<uint32_t> dimensions;
        for (size_t at = 5; at + 3 < words.size() && words[at] >> 16 != 0; at += words[at] >> 16)
            if ((words[at] & 0xFFFF) == 25)
                dimensions.push_back(words[at + 3]);
        EXPECT_EQ(std::vector<uint32_t>{cube != 0 ? 3u : 1u}, dimensions) << forms[cube];
    }
}

TEST(DXBCAssemblerInstructionTest, EveryBuiltinShaderProgramAssemblesAndTranslates)
{
    // Each "d3d11 " sub-program's last string is its assembly.
    DIR* folder = opendir(TOLVA_BUILTIN_SHADER_FOLDER);
    ASSERT_NE(nullptr, folder);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".shader") == 0)
            names.push_back(name);
    }
    closedir(folder);
    int programs = 0;
    for (const std::string& name : names)
    {
        std::ifstream file(std::string(TOLVA_BUILTIN_SHADER_FOLDER) + "/" + name);
        std::stringstream read;
        read << file.rdbuf();
        const std::string text = read.str();
        static const std::string kHead = "SubProgram \"d3d11 \" {";
        for (size_t at = text.find(kHead); at != std::string::npos; at = text.find(kHead, at + 1))
        {
            const size_t begin = text.find("\"vs_", at) < text.find("\"ps_", at) ? text.find("\"vs_", at) : text.find("\"ps_", at);
            ASSERT_NE(std::string::npos, begin) << name;
            const size_t end = text.find('"', begin + 1);
            ASSERT_NE(std::string::npos, end) << name;
            dxbcasm::Program program;
            std::string error, messages;
            ASSERT_TRUE(dxbcasm::Assemble(text.substr(begin + 1, end - begin - 1), program, error)) << name << ": " << error;
            EXPECT_FALSE(Translate(program.container, messages).empty()) << name << ": " << messages;
            ++programs;
        }
    }
    EXPECT_GE(programs, 6) << "the blit copy, GUI texture and default sprite shaders have two each";
}
