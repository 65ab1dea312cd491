#pragma once

// Reading back what the assembler wrote, for its tests: a chunk's words and a program's tokens.

#include "Tools/DXBCAssembler/DXBCAssembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace dxbcasmtest
{
inline uint32_t Word(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The words of the chunk's data (after its FourCC and size); the container's header is 32 bytes,
// its chunk offsets follow.
inline std::vector<uint32_t> Chunk(const std::vector<uint8_t>& container, const char fourCC[4])
{
    const uint32_t count = Word(container, 28);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = Word(container, 32 + 4 * i);
        if (std::memcmp(container.data() + offset, fourCC, 4) != 0)
            continue;
        const uint32_t size = Word(container, offset + 4);
        std::vector<uint32_t> words(size / 4);
        std::memcpy(words.data(), container.data() + offset + 8, size);
        return words;
    }
    return {};
}

// The tokens after the version and length words.
inline std::vector<uint32_t> Body(const std::string& text)
{
    dxbcasm::Program program;
    std::string error;
    EXPECT_TRUE(dxbcasm::Assemble(text, program, error)) << error;
    const std::vector<uint32_t> words = Chunk(program.container, "SHEX");
    return words.size() < 2 ? words : std::vector<uint32_t>(words.begin() + 2, words.end());
}
}
