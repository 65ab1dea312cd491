#pragma once

// Shader constant buffers of the Direct3D 12 device: plain memory, one record per distinct name
// and size, shared by every program that declares such a buffer. Programs write their values
// into the records; a draw copies a changed record into the current context's upload memory
// (UploadD3D12ConstantBuffer) and binds that copy. Every record counts as changed again at the
// end of a frame, since the frame's upload memory is then reused.

#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>
#include <map>
#include <vector>

class D3D12CommandContext;
class D3D12Submission;

struct D3D12ConstantBuffer
{
    int      size = 0;          // bytes
    uint8_t* data = nullptr;    // zeroed when made: what no program writes reads as 0
    bool     changed = true;    // since the last upload, and after every frame's end
    uint64_t gpuAddress = 0;    // of the last upload in this frame; 0 when none
};

class D3D12ConstantBufferManager
{
public:
    D3D12ConstantBufferManager() = default;
    ~D3D12ConstantBufferManager();
    D3D12ConstantBufferManager(const D3D12ConstantBufferManager&) = delete;
    D3D12ConstantBufferManager& operator=(const D3D12ConstantBufferManager&) = delete;

    // The record of (name, size), made on first use; null (logged) for a size that is not
    // positive or past the largest buffer (65,536 bytes).
    D3D12ConstantBuffer* GetConstantBuffer(int name, int size);
    // The record of (name, size) if it was ever made.
    D3D12ConstantBuffer* FindConstantBuffer(int name, int size) const;
    void   EndFrame();
    void   Clear();
    size_t GetCount() const     { return m_Buffers.size(); }

    enum { kMaxSize = 65536 };

private:
    // Name and size each keep all their bits.
    static uint64_t Key(int name, int size) { return (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | static_cast<uint32_t>(name); }

    std::map<uint64_t, D3D12ConstantBuffer*> m_Buffers;
};

// Writes one buffer's values from the program's value stream (up to streamEnd; null for the
// device's own value buffer, which holds what the programs' parameters wrote): entries of a
// parameter's index (as the program values are written: a constant buffer value's byte offset)
// and its data, 16 floats for a matrix (64 bytes written) or an array (its elements 16 bytes
// apart, the last as wide as its columns, at most 64 bytes written) or 4 floats (as many as the
// parameter's columns written), truncated to integers for an integer parameter, ended by the
// index -1. A null buffer only reads past the stream. Returns the stream after the end, or null
// (logged, the buffer keeps what was written so far) when an index names no parameter, a write
// would pass the buffer's end or the stream ends early.
const uint8_t* WriteD3D12ConstantBufferValues(const uint8_t* stream, const uint8_t* streamEnd, D3D12ConstantBuffer* buffer,
                                              const std::vector<GpuProgramParameters::ValueParameter>& params);

// Copies a changed buffer into the context's upload memory at a 256-byte boundary (its size
// rounded up to 256 bytes; past the upload budget after the submission waited for the GPU, or at
// once without a submission, for a context that cannot be submitted yet) and
// keeps the copy's GPU address; an unchanged buffer keeps the copy it has. Returns the address,
// 0 when no upload memory could be had (logged).
uint64_t UploadD3D12ConstantBuffer(D3D12ConstantBuffer& buffer, D3D12CommandContext& context, D3D12Submission* submission);
