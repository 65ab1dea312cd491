#pragma once

// The LZMA decoder behind the compression front end: a block is 5 property bytes followed by the
// raw stream. Decoder tables and stream states live under kMemFile.

#include "Runtime/Utilities/Compression/Compression.h"

class LzmaDecompressor : public Decompressor
{
public:
    CompressionType GetCompressionType() const override { return kCompressionLzma; }
    // One-shot decode that may stop when the destination is full; *sourceSize becomes the bytes
    // consumed (header included). On failure both sizes are left unchanged.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const override;
    // Allocates a state when *state is null; otherwise frees its decoder tables. Then resets it
    // (header not read).
    bool BeginStreaming(void** state) const override;
    // Frees the decoder tables and the state.
    void EndStreaming(void* state) const override;
    // Reads the header from the first chunk (at least 5 bytes; a dictionary above 128 MiB is
    // refused before anything is allocated), then decodes until the requested
    // output is produced, the stream's end mark is met or the input runs out. A last chunk that
    // runs out before its output is complete is truncated data: false.
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, bool last) const override;
};
