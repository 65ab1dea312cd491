/*
 * Decodes LZMA blocks, either whole in one call or chunk by chunk through a heap-allocated state.
 * A streaming caller goes from BeginStreaming through repeated DecompressStream calls to
 * EndStreaming, and the first chunk brings the header that sizes the decoder's tables. The
 * headerRead flag records whether those tables exist, so it decides both whether a header is still
 * expected and whether there is anything to free. The SDK's memory requests go through
 * g_LzmaAllocator, and decoder errors are logged before false is returned.
 */
#include "Runtime/Utilities/Compression/LzmaCompression.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <LzmaDec.h>

namespace
{
void* AllocateLzmaTable(void*, size_t size)
{
    // Null on exhaustion lets the SDK return a memory error code, which the decode methods log and
    // turn into false.
    return malloc_internal(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void FreeLzmaTable(void*, void* block)
{
    TOLVA_FREE(kMemFile, block);
}

ISzAlloc g_LzmaAllocator = {AllocateLzmaTable, FreeLzmaTable};

struct LzmaStreamState
{
    // Owns its probability table and dictionary only while headerRead is true.
    CLzmaDec decoder;
    bool headerRead;
};

void ResetStreamState(LzmaStreamState& state)
{
    // Construct just clears the table pointers and frees nothing, so tables still held must be
    // freed before this call or they leak.
    LzmaDec_Construct(&state.decoder);
    state.headerRead = false;
}

// The largest dictionary an archive's encoder makes (the encoder's limit on the 32-bit platform
// the archives come from); a larger one in a header is damage, and would be allocated whole.
const uint32_t kMaxLzmaDictionarySize = 128u << 20;

bool CheckDictionarySize(const Byte* header)
{
    CLzmaProps properties;
    if (LzmaProps_Decode(&properties, header, LZMA_PROPS_SIZE) != SZ_OK)
        return true;  // the decoder reports bad properties itself
    // The limit itself passes: 134217728 bytes is accepted, 134217729 is refused.
    if (properties.dicSize <= kMaxLzmaDictionarySize)
        return true;
    ErrorString(Format("LZMA stream refused: a dictionary of %u bytes is larger than the %u bytes an archive may use",
                       properties.dicSize, kMaxLzmaDictionarySize).c_str());
    return false;
}

void LogLzmaError(const char* operation, SRes result, uint32_t sourceSize)
{
    ErrorString(Format("LZMA %s failed (error %d): %u bytes of damaged, truncated or unsupported data",
                       operation, result, sourceSize).c_str());
}
}

bool LzmaDecompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) const
{
    if (*sourceSize < LZMA_PROPS_SIZE)
    {
        ErrorString(Format("LZMA decompression failed: %u bytes cannot hold the 5-byte header", *sourceSize).c_str());
        return false;
    }
    const Byte* header = static_cast<const Byte*>(source);
    // Both sizes go in as capacities and come back as bytes used; locals keep the caller's values
    // intact on failure. CheckDictionarySize is not needed here, because LzmaDecode uses the
    // destination as its dictionary and allocates just the probability table.
    SizeT consumed = *sourceSize - LZMA_PROPS_SIZE;
    SizeT produced = *destinationSize;
    ELzmaStatus status;
    const SRes result = LzmaDecode(static_cast<Byte*>(destination), &produced, header + LZMA_PROPS_SIZE, &consumed,
                                   header, LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &g_LzmaAllocator);
    if (result != SZ_OK)
    {
        LogLzmaError("decompression", result, *sourceSize);
        return false;
    }
    *sourceSize = static_cast<uint32_t>(consumed) + LZMA_PROPS_SIZE;
    *destinationSize = static_cast<uint32_t>(produced);
    return true;
}

bool LzmaDecompressor::BeginStreaming(void** state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        // Raw memory with no constructor run; ResetStreamState below gives both fields their first
        // values.
        stream = static_cast<LzmaStreamState*>(TOLVA_MALLOC_NULL(kMemFile, sizeof(LzmaStreamState)));
        if (stream == nullptr)
        {
            ErrorString("LZMA stream state could not be allocated");
            return false;
        }
        *state = stream;
    }
    else if (stream->headerRead)
    {
        LzmaDec_Free(&stream->decoder, &g_LzmaAllocator);
    }
    ResetStreamState(*stream);
    return true;
}

void LzmaDecompressor::EndStreaming(void* state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    // A failed LzmaDec_Allocate keeps no memory, so a false flag means there are no tables to
    // free.
    if (stream->headerRead)
        LzmaDec_Free(&stream->decoder, &g_LzmaAllocator);
    TOLVA_FREE(kMemFile, stream);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                        uint32_t* destinationSize, bool last) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;

    const Byte* input = static_cast<const Byte*>(source);
    Byte* output = static_cast<Byte*>(destination);
    SizeT consumed = 0;
    SizeT produced = 0;
    if (!stream->headerRead)
    {
        if (*sourceSize < LZMA_PROPS_SIZE)
        {
            ErrorString(Format("LZMA stream failed: a first chunk of %u bytes cannot hold the 5-byte header", *sourceSize).c_str());
            return false;
        }
        if (!CheckDictionarySize(input))
            return false;
        const SRes result = LzmaDec_Allocate(&stream->decoder, input, LZMA_PROPS_SIZE, &g_LzmaAllocator);
        if (result != SZ_OK)
        {
            LogLzmaError("stream header", result, *sourceSize);
            return false;
        }
        // Init needs the allocated tables and puts the decoder at the start of a stream.
        LzmaDec_Init(&stream->decoder);
        stream->headerRead = true;
        // The stream bytes start right after the header, so a first chunk of exactly 5 bytes is
        // valid and leaves no input for the loop.
        consumed = LZMA_PROPS_SIZE;
    }

    // Keeps this value when no output is requested, so the truncation check below cannot fail a
    // call that only reads the header.
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    while (produced < *destinationSize)
    {
        // The decoder overwrites both counts with what it used, so they are recomputed from the
        // totals on each pass.
        SizeT inputCount = *sourceSize - consumed;
        SizeT outputCount = *destinationSize - produced;
        // The destination may end before the stream does, also in the last chunk; a last chunk
        // that runs out of input first is caught below.
        const SRes result = LzmaDec_DecodeToBuf(&stream->decoder, output + produced, &outputCount, input + consumed,
                                                &inputCount, LZMA_FINISH_ANY, &status);
        if (result != SZ_OK)
        {
            LogLzmaError("stream", result, *sourceSize);
            return false;
        }
        consumed += inputCount;
        produced += outputCount;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // Without progress on either side another pass would be the same, and the loop would not
        // end.
        if (inputCount == 0 && outputCount == 0)
            break;
    }
    // For example, 600 of 1000 requested bytes with the input used up is truncation. Stopping at
    // the end mark after 600 bytes is a success with a smaller size.
    if (last && status == LZMA_STATUS_NEEDS_MORE_INPUT && produced < *destinationSize)
    {
        ErrorString(Format("LZMA stream failed: the last chunk ends after %u of %u bytes (truncated data)",
                           static_cast<uint32_t>(produced), *destinationSize).c_str());
        return false;
    }
    *sourceSize = static_cast<uint32_t>(consumed);
    *destinationSize = static_cast<uint32_t>(produced);
    return true;
}
