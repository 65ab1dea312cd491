/*
 * Assembles three small shader model 5.0 programs in memory, a vertex program and two pixel
 * programs that sample a texture, so that no shader compiler is needed. The token arrays hold the
 * instructions, and helpers wrap them with input and output signatures into DXBC chunks, which are
 * joined into one container per program. All three are built together on the first valid request
 * and kept in a static object, so the returned bytecode points into memory that callers do not
 * own.
 */
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"

#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// Program tokens: the opcode in bits 0 to 10, the instruction's length in words from bit 24.
constexpr uint32_t Op(uint32_t opcode, uint32_t length, uint32_t controls = 0)
{
    // The length counts the opcode word itself: a mov between registers is 1 + 2 + 2 = 5 words,
    // giving Op(54, 5) = 0x05000036. A wrong length makes the reader take the next instruction
    // from the wrong word.
    return opcode | (controls << 11) | (length << 24);
}

enum : uint32_t
{
    kOpMov = 54, kOpRet = 62, kOpSample = 69, kOpDclResource = 88, kOpDclSampler = 90, kOpDclInput = 95,
    kOpDclInputPS = 98, kOpDclOutput = 101, kOpDclOutputSIV = 103, kOpDclTemps = 104, kOpDclGlobalFlags = 106,
};

// Operand tokens: 4 components selected by a mask (mode 0) or a swizzle (mode 1), the register
// type from bit 12, one immediate index.
constexpr uint32_t Masked(uint32_t type, uint32_t mask)       { return 2 | (mask << 4) | (type << 12) | (1u << 20); }
// Each component selector takes two bits, x lowest. Reading xyxx from an input gives 0x00101046,
// and the register number follows as the next word.
constexpr uint32_t Swizzled(uint32_t type, uint32_t x, uint32_t y, uint32_t z, uint32_t w)
{
    return 2 | (1u << 2) | ((x | (y << 2) | (z << 4) | (w << 6)) << 4) | (type << 12) | (1u << 20);
}
enum : uint32_t { kTemp = 0, kInput = 1, kOutput = 2, kImmediate = 4, kSampler = 6, kResource = 7 };
// One component and no register index, so the word after it is the value itself.
const uint32_t kScalarImmediate = 1 | (kImmediate << 12);
// A sampler has no components to select, which leaves the type and the single index; the word
// after it is the sampler's slot.
const uint32_t kSamplerOperand = (kSampler << 12) | (1u << 20);
const uint32_t kOne = 0x3F800000;   // 1.0f

// vs_5_0: o0 = float4(v0.xyz, 1), o1.xy = v1.xy.
const uint32_t kVertexTokens[] = {
    Op(kOpDclGlobalFlags, 1, 1),                                    // refactoring allowed
    Op(kOpDclInput, 3), Masked(kInput, 0x7), 0,
    Op(kOpDclInput, 3), Masked(kInput, 0x3), 1,
    Op(kOpDclOutputSIV, 4), Masked(kOutput, 0xF), 0, 1,             // position
    Op(kOpDclOutput, 3), Masked(kOutput, 0x3), 1,
    Op(kOpMov, 5), Masked(kOutput, 0x7), 0, Swizzled(kInput, 0, 1, 2, 0), 0,
    Op(kOpMov, 5), Masked(kOutput, 0x8), 0, kScalarImmediate, kOne,
    Op(kOpMov, 5), Masked(kOutput, 0x3), 1, Swizzled(kInput, 0, 1, 0, 0), 1,
    Op(kOpRet, 1),
};

// ps_5_0: o0 = t0.Sample(s0, v1.xy).
const uint32_t kPixelTokens[] = {
    Op(kOpDclGlobalFlags, 1, 1),
    Op(kOpDclSampler, 3), kSamplerOperand, 0,
    Op(kOpDclResource, 4, 3), (kResource << 12) | (1u << 20), 0, 0x5555,   // 2D, four float components
    Op(kOpDclInputPS, 3, 2), Masked(kInput, 0x3), 1,                        // linear
    Op(kOpDclOutput, 3), Masked(kOutput, 0xF), 0,
    Op(kOpSample, 9), Masked(kOutput, 0xF), 0, Swizzled(kInput, 0, 1, 0, 0), 1, Swizzled(kResource, 0, 1, 2, 3), 0,
    kSamplerOperand, 0,
    Op(kOpRet, 1),
};

// ps_5_0: o0 = t0.Sample(s0, float3(v1.xy, 0)), t0 a one-slice view of a 2D array (a cube's face).
const uint32_t kArrayPixelTokens[] = {
    Op(kOpDclGlobalFlags, 1, 1),
    Op(kOpDclSampler, 3), kSamplerOperand, 0,
    Op(kOpDclResource, 4, 5), (kResource << 12) | (1u << 20), 0, 0x5555,   // 2D array, four float components
    Op(kOpDclInputPS, 3, 2), Masked(kInput, 0x3), 1,                        // linear
    Op(kOpDclOutput, 3), Masked(kOutput, 0xF), 0,
    Op(kOpDclTemps, 2), 1,
    Op(kOpMov, 5), Masked(kTemp, 0x3), 0, Swizzled(kInput, 0, 1, 0, 0), 1,
    Op(kOpMov, 5), Masked(kTemp, 0x4), 0, kScalarImmediate, 0,
    Op(kOpSample, 9), Masked(kOutput, 0xF), 0, Swizzled(kTemp, 0, 1, 2, 0), 0, Swizzled(kResource, 0, 1, 2, 3), 0,
    kSamplerOperand, 0,
    Op(kOpRet, 1),
};

// One row of a signature before it is written out. Registers and masks here have to agree with the
// declarations in the token arrays, as nothing compares the two.
struct SignatureEntry
{
    const char* name;
    uint32_t    systemValue;   // 0 none, 1 position
    uint32_t    reg;
    uint8_t     mask;
    uint8_t     used;          // inputs: the components read; outputs: those never written
};

// Writes the lowest byte first whatever the host's byte order, as the container format is
// little-endian.
void AppendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

// Overwrites four bytes that must already exist; it does not grow the vector.
void StoreWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
}

// A chunk's header and data: the code, the data size, then the data.
std::vector<uint8_t> Chunk(char a, char b, char c, char d, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> chunk;
    AppendWord(chunk, MakeDXBCFourCC(a, b, c, d));
    // The size covers the data alone, without these eight header bytes.
    AppendWord(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

// A signature: the entry count, 8, 24-byte entries (float components, semantic index 0), then
// the names, each entry pointing at its name from the start of the data.
std::vector<uint8_t> Signature(char kind, const SignatureEntry* entries, size_t count)
{
    std::vector<uint8_t> data;
    AppendWord(data, static_cast<uint32_t>(count));
    AppendWord(data, 8);
    // Two entries put the names at 8 + 48 = 56. POSITION and its terminator take 9 bytes, so
    // TEXCOORD starts at 65 and ends at 74, and padding brings the data to 76.
    const size_t names = 8 + 24 * count;
    // Makes room for all the entries up front, zeroed, so that names can be appended while the
    // entries are filled in.
    data.resize(names, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const size_t at = 8 + 24 * i;
        // The current end of the data is where this entry's name is about to go, so the offset has
        // to be stored before the name is inserted.
        StoreWord(data, at, static_cast<uint32_t>(data.size()));
        StoreWord(data, at + 4, 0);
        StoreWord(data, at + 8, entries[i].systemValue);
        StoreWord(data, at + 12, 3);
        StoreWord(data, at + 16, entries[i].reg);
        data[at + 20] = entries[i].mask;
        data[at + 21] = entries[i].used;
        data.insert(data.end(), entries[i].name, entries[i].name + std::strlen(entries[i].name) + 1);
    }
    // Whole words keep the next chunk in the container aligned.
    while (data.size() % 4 != 0)
        data.push_back(0);
    return Chunk(kind, 'S', 'G', 'N', data);
}

std::vector<uint8_t> Program(uint32_t programType, const uint32_t* tokens, size_t count)
{
    std::vector<uint8_t> data;
    // The program type sits in the high half: 1 for the vertex program gives 0x00010050, 0 for a
    // pixel program gives 0x00000050.
    AppendWord(data, (programType << 16) | 0x50);   // shader model 5.0
    // The length includes the version word and this word, hence the 2 added to the token count.
    AppendWord(data, static_cast<uint32_t>(count + 2));
    for (size_t i = 0; i < count; ++i)
        AppendWord(data, tokens[i]);
    return Chunk('S', 'H', 'E', 'X', data);
}

// No sizes are passed along, since each chunk carries its own in its header. The vectors may be
// temporaries because they outlive the call.
void Build(const std::vector<uint8_t>& input, const std::vector<uint8_t>& output, const std::vector<uint8_t>& program,
           dynamic_array<uint8_t>& out)
{
    const uint8_t* const chunks[] = { input.data(), output.data(), program.data() };
    BuildDXBCContainer(chunks, 3, out);
}

// Fills every container in its constructor and is not changed afterwards, so the data pointers
// handed out stay valid for as long as the object lives.
struct BuiltinShaders
{
    dynamic_array<uint8_t> programs[kD3D12BuiltinShaderCount];

    BuiltinShaders()
    {
        const SignatureEntry vertexInputs[] = { {"POSITION", 0, 0, 0x7, 0x7}, {"TEXCOORD", 0, 1, 0x3, 0x3} };
        const SignatureEntry vertexOutputs[] = { {"SV_POSITION", 1, 0, 0xF, 0x0}, {"TEXCOORD", 0, 1, 0x3, 0x0} };
        // The position is listed though the program reads none of it, which keeps the registers in
        // line with the vertex outputs: position in 0, coordinates in 1.
        const SignatureEntry pixelInputs[] = { {"SV_POSITION", 1, 0, 0xF, 0x0}, {"TEXCOORD", 0, 1, 0x3, 0x3} };
        const SignatureEntry pixelOutputs[] = { {"SV_TARGET", 0, 0, 0xF, 0x0} };
        Build(Signature('I', vertexInputs, 2), Signature('O', vertexOutputs, 2),
              Program(1, kVertexTokens, sizeof(kVertexTokens) / sizeof(kVertexTokens[0])), programs[kD3D12BuiltinBlitVertex]);
        Build(Signature('I', pixelInputs, 2), Signature('O', pixelOutputs, 1),
              Program(0, kPixelTokens, sizeof(kPixelTokens) / sizeof(kPixelTokens[0])), programs[kD3D12BuiltinBlitPixel]);
        // The array variant differs only in its tokens; it shares both signatures with the plain
        // pixel program.
        Build(Signature('I', pixelInputs, 2), Signature('O', pixelOutputs, 1),
              Program(0, kArrayPixelTokens, sizeof(kArrayPixelTokens) / sizeof(kArrayPixelTokens[0])), programs[kD3D12BuiltinBlitArrayPixel]);
    }
};
}

D3D12ShaderBytecode GetBuiltinShaderBytecode(int index)
{
    // An index out of range gives a null pointer and size 0, and does not trigger the build.
    if (index < 0 || index >= kD3D12BuiltinShaderCount)
        return D3D12ShaderBytecode{ nullptr, 0 };
    // The language guarantees that a local static is initialised once, even when several threads
    // make the first call together.
    static const BuiltinShaders shaders;
    return D3D12ShaderBytecode{ shaders.programs[index].data(), shaders.programs[index].size() };
}
