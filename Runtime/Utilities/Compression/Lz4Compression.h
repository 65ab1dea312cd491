#pragma once

// The LZ4 block codec behind the compression front end. Sizes of 0x7FFFFFFF bytes or more are
// refused. No streaming.

#include "Runtime/Utilities/Compression/Compression.h"

class Lz4Compressor : public Compressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    // n + n / 255 + 16 for n up to 0x7E000000, else 0.
    uint32_t GetMaxCompressedSize(uint32_t sourceSize) const override;
    // The fast block encoder (default acceleration), bounded by the destination capacity.
    bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize) const override;
};

class Lz4Decompressor : public Decompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLz4; }
    // The safe block decoder over the whole source; *sourceSize is left as given. On failure
    // *destinationSize becomes 0.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const override;
    bool BeginStreaming(void** state) const override { (void)state; return false; } // no streaming
    void EndStreaming(void* state) const override { (void)state; }                  // nothing
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, bool last) const override; // false: no streaming
};
