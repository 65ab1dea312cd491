/*
 * Maps a stored type code to a new codec object made under the caller's label. Reading covers more
 * than writing: LZMA and LZ4HC data get a decompressor but no compressor, and both LZ4 codes share
 * one decoder.
 */
#include "Runtime/Utilities/Compression/Compression.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Lz4Compression.h"
#include "Runtime/Utilities/Compression/LzmaCompression.h"

Compressor* CreateCompressor(CompressionType type, MemLabelId label)
{
    if (type == kCompressionLz4)
        return TOLVA_NEW(Lz4Compressor, label)();
    return nullptr;
}

Decompressor* CreateDecompressor(CompressionType type, MemLabelId label)
{
    switch (type)
    {
        case kCompressionLzma:
            return TOLVA_NEW(LzmaDecompressor, label)();
        case kCompressionLz4:
        case kCompressionLz4HC:
            return TOLVA_NEW(Lz4Decompressor, label)();
        default:
            return nullptr;
    }
}
