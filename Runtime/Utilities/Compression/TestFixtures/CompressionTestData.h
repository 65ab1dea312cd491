#pragma once

// Test data for the codec tests: compressible bytes and LZMA blocks made by the SDK's encoder.

#include <LzmaEnc.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// count bytes of repetitive text with some noise: compresses well, not trivially.
inline std::vector<uint8_t> MakeCompressibleBytes(size_t count, uint32_t seed = 1)
{
    static const char kWords[] = "tolva player archive block header entry mesh texture shader ";
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = (seed >> 24) < 16 ? static_cast<uint8_t>(seed >> 16) : static_cast<uint8_t>(kWords[i % (sizeof(kWords) - 1)]);
    }
    return bytes;
}

namespace compression_test_detail
{
inline void* Allocate(void*, size_t size) { return std::malloc(size); }
inline void Free(void*, void* block) { std::free(block); }
}

// An LZMA block as the front end reads it: 5 property bytes, then the stream; with or without the
// end mark. Empty when the encoder fails.
inline std::vector<uint8_t> MakeLzmaBlock(const std::vector<uint8_t>& data, bool endMark)
{
    ISzAlloc allocator = {compression_test_detail::Allocate, compression_test_detail::Free};
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.dictSize = 1 << 16;
    props.writeEndMark = endMark ? 1 : 0;
    std::vector<uint8_t> block(LZMA_PROPS_SIZE + data.size() + data.size() / 2 + 1024);
    SizeT streamSize = block.size() - LZMA_PROPS_SIZE;
    SizeT propsSize = LZMA_PROPS_SIZE;
    const SRes result = LzmaEncode(block.data() + LZMA_PROPS_SIZE, &streamSize, data.data(), data.size(), &props,
                                   block.data(), &propsSize, endMark ? 1 : 0, nullptr, &allocator, &allocator);
    if (result != SZ_OK || propsSize != LZMA_PROPS_SIZE)
        return {};
    block.resize(LZMA_PROPS_SIZE + streamSize);
    return block;
}
