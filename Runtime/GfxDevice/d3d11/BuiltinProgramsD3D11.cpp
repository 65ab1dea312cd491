/*
 * Assembles small shader containers in memory from signature descriptions, without a shader
 * compiler. Each chunk is built as a byte vector with its own header, and BuildDXBCContainer joins
 * them into the caller's array. The programs hold no instructions beyond their framing tokens; the
 * signatures carry the information.
 */
#include "Runtime/GfxDevice/d3d11/BuiltinProgramsD3D11.h"

#include "Runtime/GfxDevice/d3d11/DXBCContainer.h"

#include <string>

namespace
{
void AppendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    const uint8_t* data = reinterpret_cast<const uint8_t*>(&word);
    bytes.insert(bytes.end(), data, data + 4);
}

// dataSize leaves out the 8 bytes of this header.
void AppendChunkHeader(std::vector<uint8_t>& chunk, uint32_t fourCC, size_t dataSize)
{
    AppendWord(chunk, fourCC);
    AppendWord(chunk, static_cast<uint32_t>(dataSize));
}

// A signature chunk (header included): count, 8, 24-byte elements, then the names.
std::vector<uint8_t> SignatureChunk(uint32_t fourCC, const std::vector<BuiltinSignatureElement>& elements)
{
    std::vector<uint8_t> data;
    AppendWord(data, static_cast<uint32_t>(elements.size()));
    AppendWord(data, 8);
    std::string names;
    // Name offsets count from the start of the chunk data, after the header. With two elements the
    // names start at 8 + 48 = 56; if the first is "POSITION", 9 bytes with its terminator, the
    // second starts at 65.
    const uint32_t namesStart = 8 + 24 * static_cast<uint32_t>(elements.size());
    for (const BuiltinSignatureElement& element : elements)
    {
        AppendWord(data, namesStart + static_cast<uint32_t>(names.size()));
        AppendWord(data, element.index);
        AppendWord(data, 0);
        AppendWord(data, element.type);
        AppendWord(data, element.reg);
        // The mask goes in twice, as declared and as used components: 0xF becomes 0x0F0F.
        AppendWord(data, static_cast<uint32_t>(element.mask) | (static_cast<uint32_t>(element.mask) << 8));
        names += element.name;
        names += '\0';
    }
    data.insert(data.end(), names.begin(), names.end());
    // Padding comes before the header is written, so the stored size includes it and stays a
    // multiple of 4.
    while (data.size() % 4 != 0)
        data.push_back(0);
    std::vector<uint8_t> chunk;
    AppendChunkHeader(chunk, fourCC, data.size());
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}
}

void BuildBuiltinProgram(uint32_t programType, const std::vector<BuiltinSignatureElement>& inputs,
                         const std::vector<BuiltinSignatureElement>& outputs, bool withLevel9, dynamic_array<uint8_t>& container)
{
    const std::vector<uint8_t> input = SignatureChunk(MakeDXBCFourCC('I', 'S', 'G', 'N'), inputs);
    const std::vector<uint8_t> output = SignatureChunk(MakeDXBCFourCC('O', 'S', 'G', 'N'), outputs);
    // Model 4.0 of the stage: its version and length tokens.
    std::vector<uint8_t> program;
    AppendChunkHeader(program, MakeDXBCFourCC('S', 'H', 'D', 'R'), 8);
    AppendWord(program, (programType << 16) | 0x40u);
    // The length counts both tokens, this one included.
    AppendWord(program, 2);
    // The level-9 form: a 2.0 program of the stage (vertex 0xFFFE, pixel 0xFFFF), ended at once.
    std::vector<uint8_t> level9;
    AppendChunkHeader(level9, MakeDXBCFourCC('A', 'o', 'n', '9'), 8);
    AppendWord(level9, (programType == 1 ? 0xFFFE0000u : 0xFFFF0000u) | 0x0200u);
    AppendWord(level9, 0x0000FFFFu);
    // The level-9 chunk stands last so that a count of 3 leaves it out.
    const uint8_t* chunks[4] = {input.data(), output.data(), program.data(), level9.data()};
    BuildDXBCContainer(chunks, withLevel9 ? 4 : 3, container);
}
