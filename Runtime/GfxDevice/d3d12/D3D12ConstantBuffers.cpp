/*
 * Keeps constant buffer contents in ordinary memory and copies them to GPU-visible upload memory
 * on demand. The manager owns the records; value streams are decoded into a record's bytes, and
 * the upload step turns those bytes into a GPU address. The changed flag and gpuAddress tie the
 * steps together: a write that alters bytes sets the flag, an upload clears it and stores the
 * address, and the frame's end resets both.
 */
#include "Runtime/GfxDevice/d3d12/D3D12ConstantBuffers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
// Direct3D 12 requires constant buffer views to start at multiples of 256 bytes and to span such
// multiples.
const size_t kUploadAlignment = 256;

// Moves the cursor on success alone. With a null end nothing is checked, so such a stream must
// hold complete entries and its terminator.
bool Read(const uint8_t*& at, const uint8_t* end, void* out, size_t bytes)
{
    if (end != nullptr && static_cast<size_t>(end - at) < bytes)
        return false;
    std::memcpy(out, at, bytes);
    at += bytes;
    return true;
}
}

D3D12ConstantBufferManager::~D3D12ConstantBufferManager()
{
    Clear();
}

D3D12ConstantBuffer* D3D12ConstantBufferManager::GetConstantBuffer(int name, int size)
{
    if (size <= 0 || size > kMaxSize)
    {
        ErrorString(Format("d3d12: a constant buffer of %d bytes is outside 1 to %d bytes", size, static_cast<int>(kMaxSize)).c_str());
        return nullptr;
    }
    // The subscript inserts a null pointer for a new key, and the reference lets the code below
    // fill that slot. The size test comes first so that a refused size leaves no entry behind.
    D3D12ConstantBuffer*& buffer = m_Buffers[Key(name, size)];
    if (buffer == nullptr)
    {
        buffer = TOLVA_NEW(D3D12ConstantBuffer, kMemGfxDevice);
        buffer->size = size;
        buffer->data = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemGfxDevice, static_cast<size_t>(size), 16));
        std::memset(buffer->data, 0, static_cast<size_t>(size));
    }
    return buffer;
}

D3D12ConstantBuffer* D3D12ConstantBufferManager::FindConstantBuffer(int name, int size) const
{
    const auto found = m_Buffers.find(Key(name, size));
    return found != m_Buffers.end() ? found->second : nullptr;
}

void D3D12ConstantBufferManager::EndFrame()
{
    for (const auto& entry : m_Buffers)
    {
        // The bytes stay as they are; clearing the address as well keeps a later draw from binding
        // a copy in reused upload memory.
        entry.second->changed = true;
        entry.second->gpuAddress = 0;
    }
}

void D3D12ConstantBufferManager::Clear()
{
    // Pointers handed out by GetConstantBuffer and FindConstantBuffer dangle after this.
    for (const auto& entry : m_Buffers)
    {
        TOLVA_FREE(kMemGfxDevice, entry.second->data);
        TOLVA_DELETE(entry.second, kMemGfxDevice);
    }
    m_Buffers.clear();
}

const uint8_t* WriteD3D12ConstantBufferValues(const uint8_t* stream, const uint8_t* streamEnd, D3D12ConstantBuffer* buffer,
                                              const std::vector<GpuProgramParameters::ValueParameter>& params)
{
    for (;;)
    {
        int32_t index = 0;
        if (!Read(stream, streamEnd, &index, sizeof(index)))
            break;
        // Tested before the lookup, so -1 can't serve as a parameter's index.
        if (index == -1)
            return stream;
        const auto named = std::find_if(params.begin(), params.end(),
                                        [index](const GpuProgramParameters::ValueParameter& p) { return p.m_Index == index; });
        if (named == params.end())
        {
            ErrorString(Format("d3d12: program values name parameter index %d, which none of the %d parameters has", index, static_cast<int>(params.size())).c_str());
            return nullptr;
        }
        const GpuProgramParameters::ValueParameter& param = *named;
        // A matrix and an array come as 16 floats, the rest as 4.
        const bool array = !param.m_IsMatrix && param.m_ArraySize > 1;
        uint8_t values[64];
        // The bytes consumed depend on the parameter's kind, not on the bytes written: a single
        // float still takes 16 from the stream. Reading fewer would make the next index come from
        // leftover values.
        const size_t read = param.m_IsMatrix || array ? 64 : 16;
        if (!Read(stream, streamEnd, values, read))
            break;
        // Skipped only after the read, so the stream still advances and an unknown index still
        // fails.
        if (buffer == nullptr)
            continue;
        size_t bytes = 64;
        if (!param.m_IsMatrix)
        {
            // An array's elements lie 16 bytes apart, the last one as wide as its columns.
            const size_t columns = static_cast<size_t>(param.m_ColCount < 1 ? 1 : param.m_ColCount > 4 ? 4 : param.m_ColCount) * 4;
            // Three one-column elements give 16 x 2 + 4 = 36 bytes; five four-column ones would
            // give 80 and are cut to 64.
            bytes = array ? std::min<size_t>(64, 16 * static_cast<size_t>(param.m_ArraySize - 1) + columns) : columns;
            if (param.m_Type != 0)
            {
                // Converts in place, including the padding floats between array elements.
                for (size_t at = 0; at < bytes; at += 4)
                {
                    float value;
                    std::memcpy(&value, values + at, 4);
                    const int32_t integer = static_cast<int32_t>(value);
                    std::memcpy(values + at, &integer, 4);
                }
            }
        }
        // The order matters: a negative index is refused before its cast to unsigned, and an index
        // past the size before the subtraction could wrap. At offset 20 of 32 bytes, 12 remain, so
        // 16 are refused.
        if (param.m_Index < 0 || static_cast<size_t>(param.m_Index) > static_cast<size_t>(buffer->size) ||
            bytes > static_cast<size_t>(buffer->size) - static_cast<size_t>(param.m_Index))
        {
            ErrorString(Format("d3d12: %d bytes at offset %d pass the end of a constant buffer of %d bytes", static_cast<int>(bytes),
                               param.m_Index, buffer->size).c_str());
            return nullptr;
        }
        // Comparing first leaves the flag alone when the same values arrive again, which saves an
        // upload.
        if (std::memcmp(buffer->data + param.m_Index, values, bytes) != 0)
        {
            std::memcpy(buffer->data + param.m_Index, values, bytes);
            buffer->changed = true;
        }
    }
    // Both breaks end here, whether the index or its values were cut short.
    ErrorString("d3d12: program values end before their terminator");
    return nullptr;
}

uint64_t UploadD3D12ConstantBuffer(D3D12ConstantBuffer& buffer, D3D12CommandContext& context, D3D12Submission* submission)
{
    if (!buffer.changed && buffer.gpuAddress != 0)
        return buffer.gpuAddress;
    // Rounds up: 100 becomes 256, 256 stays, 257 becomes 512.
    const size_t size = (static_cast<size_t>(buffer.size) + kUploadAlignment - 1) / kUploadAlignment * kUploadAlignment;
    D3D12UploadChunk* chunk = context.AllocateUpload(size, kUploadAlignment, submission == nullptr);
    if (chunk == nullptr && submission != nullptr)
    {
        // The first attempt may be refused while a submission is there to wait on; the second
        // passes true, as a call without a submission does at once.
        submission->SubmitContextAndWait(context);
        chunk = context.AllocateUpload(size, kUploadAlignment, true);
    }
    if (chunk == nullptr)
    {
        // The record keeps its changed flag, so the next call tries again.
        printf_console("d3d12: no upload memory for a constant buffer of %d bytes\n", buffer.size);
        return 0;
    }
    // One offset serves both the CPU address and the GPU address of the chunk.
    const size_t offset = chunk->Take(size, kUploadAlignment);
    std::memcpy(chunk->address + offset, buffer.data, static_cast<size_t>(buffer.size));
    buffer.gpuAddress = chunk->resource->GetGPUVirtualAddress() + offset;
    buffer.changed = false;
    return buffer.gpuAddress;
}
