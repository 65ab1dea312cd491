#pragma once

// The device's shader constant buffers: one native buffer per distinct (name, size) pair, shared
// by every program and stage, with a CPU copy whose changed bytes are uploaded before a draw to
// the buffers the bound programs use, bound at the slots those programs expect.
//
// The key is 64 bits, the name id in the low half and the byte size in the high one: sizes up to
// the 65,536-byte maximum and name ids of any value stay distinct.

#include "External/D3D11/D3D11.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class ConstantBuffersD3D11
{
public:
    enum { kSlotsPerStage = 16 };
    typedef uint64_t Key;
    static Key MakeKey(int nameID, int size) { return static_cast<uint32_t>(nameID) | (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32); }

    ConstantBuffersD3D11();
    ~ConstantBuffersD3D11();
    ConstantBuffersD3D11(const ConstantBuffersD3D11&) = delete;
    ConstantBuffersD3D11& operator=(const ConstantBuffersD3D11&) = delete;

    // Makes the buffer of the pair unless it exists; sizes outside 16..65536 or not a multiple of
    // 16 are refused with an error.
    void FindOrCreateConstantBuffer(int nameID, int size);
    // Records slot (when not negative) as the buffer's slot for the stage; the buffer's index, or
    // -1 when no buffer has the pair.
    int  SetBufferStageSlot(int nameID, ShaderType stage, int slot, int size);
    // No buffer has a slot for the stage any more.
    void ResetStageSlots(ShaderType stage);
    // Writes byteCount bytes at byteOffset of the buffer's CPU copy when they differ from what is
    // there (marking it dirty); a range outside the buffer is refused with an error.
    void SetConstantsByKey(Key key, int byteOffset, const void* data, int byteCount);
    void SetConstantsByIndex(int index, int byteOffset, const void* data, int byteCount);
    // Uploads every dirty buffer some stage uses, then binds each at its slots where the bound one
    // differs.
    void CommitConstantBuffers();
    void ResetBoundCache();                 // the next commit binds every used buffer again
    void DestroyAllConstantBuffers();

    int  GetBufferCount() const { return static_cast<int>(m_Keys.size()); }
    ID3D11Buffer* GetNativeBuffer(int index) const { return m_Buffers[index].buffer; }
    bool IsDirty(int index) const { return m_Buffers[index].dirty; }

private:
    struct Buffer
    {
        int stageSlots[kShaderTypeCount];
        uint32_t stageMask;
        bool dirty;
        dynamic_array<uint8_t> data;
        ID3D11Buffer* buffer;
    };
    int FindIndex(Key key) const;

    std::vector<Key> m_Keys;
    std::vector<Buffer> m_Buffers;
    ID3D11Buffer* m_Bound[kShaderTypeCount][kSlotsPerStage];
};
