/*
 * Wraps the LZ4 library's one-shot block calls in the compressor and decompressor interfaces. The
 * library takes sizes as int, so each call checks its unsigned sizes before casting them, then
 * turns the library's result into a bool and a byte count. Decompression failures are logged,
 * while compression failures are reported by the return value alone.
 */
#include "Runtime/Utilities/Compression/Lz4Compression.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <lz4.h>

namespace
{
const uint32_t kLz4SizeLimit = 0x7FFFFFFF; // sizes at or above it do not fit the codec's int
}

uint32_t Lz4Compressor::GetMaxCompressedSize(uint32_t sourceSize) const
{
    // Checked while still unsigned, because a size of 0x80000000 or more would turn negative in
    // the cast.
    if (sourceSize > static_cast<uint32_t>(LZ4_MAX_INPUT_SIZE))
        return 0;
    return static_cast<uint32_t>(LZ4_compressBound(static_cast<int>(sourceSize)));
}

bool Lz4Compressor::Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize) const
{
    // This refusal leaves *destinationSize as it was; only a failed encoding sets it to 0.
    if (sourceSize >= kLz4SizeLimit || *destinationSize >= kLz4SizeLimit)
        return false;
    const int written = LZ4_compress_default(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = written > 0 ? static_cast<uint32_t>(written) : 0;
    return written > 0;
}

bool Lz4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const
{
    if (*sourceSize >= kLz4SizeLimit || *destinationSize >= kLz4SizeLimit)
    {
        ErrorString(Format("LZ4 decompression refused: source of %u bytes or destination of %u bytes is too large",
                           *sourceSize, *destinationSize).c_str());
        *destinationSize = 0;
        return false;
    }
    // A negative result covers both malformed input and a destination that is too small, so the
    // two cannot be told apart below.
    const int decoded = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                            static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    if (decoded < 0)
    {
        // The message is built before *destinationSize is cleared, so it reports the capacity the
        // caller gave.
        ErrorString(Format("LZ4 decompression failed: %u bytes of damaged or truncated data, or output larger than %u bytes",
                           *sourceSize, *destinationSize).c_str());
        *destinationSize = 0;
        return false;
    }
    // The one-byte empty block decodes to no bytes.
    *destinationSize = static_cast<uint32_t>(decoded);
    return true;
}

bool Lz4Decompressor::DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                       uint32_t* destinationSize, bool last) const
{
    (void)state, (void)source, (void)sourceSize, (void)destination, (void)destinationSize, (void)last;
    // The sizes are left untouched, so they do not describe any progress.
    return false;
}
