#pragma once

// The compression front end: type codes as archives store them, and the compressor and
// decompressor interfaces that hide the block codecs behind them. Codec objects hold no data of
// their own; they are made under the caller's label and freed with it (TOLVA_DELETE).

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

// Stored in archive headers and block tables: the values never change.
enum CompressionType : int
{
    kCompressionNone = 0,   // stored as is
    kCompressionLzma = 1,   // 5 property bytes, then the raw LZMA stream (no size field)
    kCompressionLz4 = 2,    // LZ4 block format
    kCompressionLz4HC = 3,  // LZ4 block format written by the high-compression encoder
};

class Compressor
{
public:
    virtual ~Compressor() {}
    // The type code this compressor writes.
    virtual CompressionType GetCompressionType() const = 0;
    // The largest output for an input of that size; 0 when the input is too large.
    virtual uint32_t GetMaxCompressedSize(uint32_t sourceSize) const = 0;
    // Compresses the source into at most *destinationSize bytes and stores the compressed size
    // there (0 when it did not fit); true when something was written.
    virtual bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize) const = 0;
    // Streaming compression; no codec here streams: false.
    virtual bool BeginStreaming(void** state) const { (void)state; return false; }
    // Ends a compression stream; nothing without streaming.
    virtual void EndStreaming(void* state) const { (void)state; }
    // One chunk of a compression stream; false without streaming.
    virtual bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                uint32_t* destinationSize, bool last) const
    {
        (void)state, (void)source, (void)sourceSize, (void)destination, (void)destinationSize, (void)last;
        return false;
    }
};

class Decompressor
{
public:
    virtual ~Decompressor() {}
    // The type code this decompressor reads (LZ4 reports 2 for both LZ4 codes).
    virtual CompressionType GetCompressionType() const = 0;
    // Decodes one block into at most *destinationSize bytes. On success *sourceSize and
    // *destinationSize become the bytes consumed and produced; damaged or truncated data gives
    // false with an error logged, and the destination is never written beyond its size.
    virtual bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const = 0;
    // Creates the caller's stream state when *state is null, else resets it; false when the codec
    // does not stream or the state cannot be made.
    virtual bool BeginStreaming(void** state) const = 0;
    // Releases a stream state (null is ignored).
    virtual void EndStreaming(void* state) const = 0;
    // Decodes the next chunk of a stream: *sourceSize and *destinationSize come in as what is
    // available and go out as what was consumed and produced. last marks the stream's final chunk.
    virtual bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize, bool last) const = 0;
};

// The compressor for the type (LZ4 for 2), made under the label; null for every other type.
Compressor* CreateCompressor(CompressionType type, MemLabelId label);
// The decompressor for the type (LZMA for 1, LZ4 for 2 and 3), made under the label; null for
// every other type.
Decompressor* CreateDecompressor(CompressionType type, MemLabelId label);
