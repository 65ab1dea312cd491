#pragma once

// A linked procedural graph: its inputs and outputs by UID, and the generator that computes an
// output's pixels from the input values. Inputs and outputs belong to a group, one instance of a
// prototype: an output's seed comes from the inputs of its own group only, so materials linked
// together never mix their values. Each byte of an output's texels is one channel of a source
// (the generator's UID of an output and its channel), optionally mapped through levels. The
// linked bytes are little-endian:
//   "TSBL", u32 version 2, u32 input count, per input {u32 uid, u32 type, u32 group, u8 image format},
//   u32 output count, per output {u32 uid, u16 width, u16 height, u8 mipmaps (0 or 1), u32 group,
//   4 x {u32 source UID (0: the output's own), u8 source channel 0 to 3, f32 level low, f32 level high},
//   u8 levels used (0 or 1), u8 format (the linker's output format; the pixels are RGBA bytes whatever it is)}.
// Sizes are 1 to 4096 and at most 256 inputs and 256 outputs are allowed.

#include <cstddef>
#include <cstdint>
#include <vector>

enum SubstanceGraphInputType
{
    kSubstanceGraphFloat1 = 0,
    kSubstanceGraphFloat2 = 1,
    kSubstanceGraphFloat3 = 2,
    kSubstanceGraphFloat4 = 3,
    kSubstanceGraphInteger1 = 4,
    kSubstanceGraphImage = 5
};

struct SubstanceGraphInput
{
    uint32_t uid = 0;
    uint32_t type = kSubstanceGraphFloat1;
    uint32_t group = 0;
    // Of an image input, the pixels the kit asks for: 0 RGBA, 8 RGB, 12 luminance, each at 8 bits a
    // channel, and 16 more for 16 bits a channel. Other values are kept as given.
    uint8_t format = 0;
};

struct SubstanceGraphChannel
{
    uint32_t source = 0;            // generator UID of the source output; 0: the output's own
    uint8_t channel = 0;
    float levelLow = 0.0f;
    float levelHigh = 1.0f;
};

struct SubstanceGraphOutput
{
    uint32_t uid = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    bool mipmaps = false;
    uint32_t group = 0;
    // Byte i of each texel; by default channel i of the output itself.
    SubstanceGraphChannel channels[4] = {{0, 0, 0.0f, 1.0f}, {0, 1, 0.0f, 1.0f}, {0, 2, 0.0f, 1.0f}, {0, 3, 0.0f, 1.0f}};
    bool levels = false;            // channel values mapped from [0, 1] to [low, high]
    uint8_t format = 0;
};

struct SubstanceGraph
{
    std::vector<SubstanceGraphInput> inputs;
    std::vector<SubstanceGraphOutput> outputs;
};

const int kSubstanceGraphMaxSide = 4096;
const size_t kSubstanceGraphMaxEntries = 256;

std::vector<uint8_t> WriteSubstanceGraph(const SubstanceGraph& graph);
// False for bytes that are short, long, of another version or out of the ranges above.
bool ReadSubstanceGraph(const uint8_t* bytes, size_t size, SubstanceGraph& graph);

bool SubstanceGraphSideFits(int side);     // 1 to kSubstanceGraphMaxSide
// Levels of a chain from width x height down to 1 x 1 (1 without mipmaps).
int SubstanceMipCount(int width, int height, bool mipmaps);
// Bytes of all levels of an RGBA output.
size_t SubstanceOutputByteCount(int width, int height, int mipCount);

// The generator's seed: the sum of every numeric component of the inputs (the components its
// type has) plus, for image inputs, the red byte of the first texel divided by 255, times 256,
// rounded half up.
int32_t SubstanceGeneratorSeed(double componentSum);
// Fills one level of an output: for texel (x, y) of a w x h level,
//   r = (256 * x / w + seed) mod 256, g = (256 * y / h + uid) mod 256,
//   b = seed mod 256 on the 8 x 8 checker squares where (x / 8 + y / 8) is even, else 255 - that,
//   a = 255
// (divisions truncate; mod gives 0 to 255).
void GenerateSubstanceLevel(int32_t seed, uint32_t uid, int width, int height, uint8_t* rgba);
// Every level of an output into rgba (SubstanceOutputByteCount bytes).
void GenerateSubstanceOutput(int32_t seed, uint32_t uid, int width, int height, int mipCount, uint8_t* rgba);
// Every level of a linked output: byte i of a texel is the source channel of channels[i] at that
// texel, with levels low + (high - low) * value, the value and result in 0 to 255 rounded half up
// and kept to that range.
void GenerateLinkedSubstanceOutput(int32_t seed, const SubstanceGraphOutput& output, int mipCount, uint8_t* rgba);
