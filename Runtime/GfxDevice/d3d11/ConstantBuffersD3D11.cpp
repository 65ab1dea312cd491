/*
 * Keeps a CPU copy and a native D3D11 buffer for each (name, size) key and sends both data and
 * bindings to the context on commit. A pair must be created before slots or values can be set,
 * since those calls only look the key up. Setters change the CPU copy and the dirty flag, and
 * nothing reaches the context until CommitConstantBuffers, which uploads before it binds. m_Keys
 * and m_Buffers run in parallel, so one index addresses both, while m_Bound remembers what each
 * stage slot was last given so that repeated binds are skipped.
 */
#include "Runtime/GfxDevice/d3d11/ConstantBuffersD3D11.h"

#include "Runtime/GfxDevice/d3d11/D3D11Context.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

ConstantBuffersD3D11::ConstantBuffersD3D11()
{
    // m_Bound is a plain array with no initializer, so without this the first commit would compare
    // against indeterminate pointers.
    ResetBoundCache();
}

ConstantBuffersD3D11::~ConstantBuffersD3D11()
{
    DestroyAllConstantBuffers();
}

int ConstantBuffersD3D11::FindIndex(Key key) const
{
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

void ConstantBuffersD3D11::FindOrCreateConstantBuffer(int nameID, int size)
{
    const Key key = MakeKey(nameID, size);
    if (FindIndex(key) >= 0)
        return;
    // The upper limit is 4096 elements of 16 bytes, or 65536. A refused pair gets no entry, so
    // later lookups of it return -1.
    if (size < 16 || size > static_cast<int>(D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT * 16) || size % 16 != 0)
    {
        ErrorString(Format("d3d11: constant buffer %d has an invalid size of %d bytes", nameID, size).c_str());
        return;
    }
    Buffer record;
    for (int& slot : record.stageSlots)
        slot = -1;
    record.stageMask = 0;
    // CreateBuffer below gets no initial data, so the first commit has to upload the zeros.
    record.dirty = true;
    record.data = dynamic_array<uint8_t>(kMemGfxDevice);
    record.data.resize_initialized(static_cast<size_t>(size), 0);
    record.buffer = nullptr;
    const D3D11_BUFFER_DESC desc = {static_cast<UINT>(size), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
    ID3D11Device* device = GetD3D11Device();
    // A failed creation still falls through to the push_backs: the pair keeps an index and a CPU
    // copy with a null native buffer, and asking for it again does not retry.
    if (device != nullptr && SUCCEEDED(device->CreateBuffer(&desc, nullptr, &record.buffer)) && record.buffer != nullptr)
    {
        register_external_allocation(record.buffer, static_cast<size_t>(size), this, "Runtime/GfxDevice/d3d11/ConstantBuffersD3D11", 101);
        SetD3D11DebugName(record.buffer, Format("ConstantBuffer-%d-%d", nameID, size).c_str());
    }
    // Both vectors must grow together, because FindIndex searches m_Keys and its result is used to
    // index m_Buffers.
    m_Buffers.push_back(std::move(record));
    m_Keys.push_back(key);
}

int ConstantBuffersD3D11::SetBufferStageSlot(int nameID, ShaderType stage, int slot, int size)
{
    const int index = FindIndex(MakeKey(nameID, size));
    // An invalid stage still returns the index that was found, but records nothing.
    if (index < 0 || stage <= kShaderNone || stage >= kShaderTypeCount)
        return index;
    // A negative slot makes the call a pure lookup: a slot recorded earlier for the stage stays in
    // force.
    if (slot >= 0)
    {
        m_Buffers[index].stageSlots[stage] = slot;
        m_Buffers[index].stageMask |= 1u << stage;
    }
    return index;
}

void ConstantBuffersD3D11::ResetStageSlots(ShaderType stage)
{
    if (stage <= kShaderNone || stage >= kShaderTypeCount)
        return;
    for (Buffer& buffer : m_Buffers)
    {
        buffer.stageSlots[stage] = -1;
        buffer.stageMask &= ~(1u << stage);
    }
}

void ConstantBuffersD3D11::SetConstantsByKey(Key key, int byteOffset, const void* data, int byteCount)
{
    SetConstantsByIndex(FindIndex(key), byteOffset, data, byteCount);
}

void ConstantBuffersD3D11::SetConstantsByIndex(int index, int byteOffset, const void* data, int byteCount)
{
    if (index < 0 || index >= GetBufferCount())
        return;
    Buffer& buffer = m_Buffers[index];
    // The negative checks come first because a negative int cast to size_t would become huge.
    // Adding as size_t also keeps two large ints from overflowing. Writing 16 bytes at offset 8 of
    // a 16-byte buffer gives 24 > 16 and is refused.
    if (byteOffset < 0 || byteCount < 0 || static_cast<size_t>(byteOffset) + static_cast<size_t>(byteCount) > buffer.data.size())
    {
        ErrorString(Format("d3d11: constant write of %d bytes at %d outside a buffer of %d bytes", byteCount, byteOffset,
                           static_cast<int>(buffer.data.size())).c_str());
        return;
    }
    uint8_t* target = buffer.data.data() + byteOffset;
    // Single words take a shortcut. They are compared as bits, so 0.0f and -0.0f count as
    // different, and memcpy spares data and target any alignment requirement.
    if (byteCount == 4)
    {
        uint32_t value, old;
        std::memcpy(&value, data, 4);
        std::memcpy(&old, target, 4);
        if (value == old)
            return;
        std::memcpy(target, &value, 4);
        buffer.dirty = true;
        return;
    }
    if (std::memcmp(target, data, static_cast<size_t>(byteCount)) == 0)
        return;
    std::memcpy(target, data, static_cast<size_t>(byteCount));
    buffer.dirty = true;
}

void ConstantBuffersD3D11::CommitConstantBuffers()
{
    ID3D11DeviceContext* context = GetD3D11Context();
    if (context == nullptr)
        return;
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        Buffer& buffer = m_Buffers[i];
        // Skipping here leaves dirty set, so values written while no stage uses the buffer are
        // uploaded once one does.
        if (buffer.stageMask == 0)
            continue;
        if (buffer.dirty)
        {
            // The high half of the key is the byte size, which is also the length of data.
            const int size = static_cast<int>(m_Keys[i] >> 32);
            D3D11_MAPPED_SUBRESOURCE mapped;
            const HRESULT result = buffer.buffer != nullptr ? context->Map(buffer.buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped) : E_POINTER;
            if (FAILED(result))
                printf_console("d3d11: failed to lock constant buffer %p of size %i [0x%X].\n", static_cast<void*>(buffer.buffer), size,
                               static_cast<unsigned>(result));
            else
            {
                // WRITE_DISCARD leaves the old contents undefined, so the whole copy is written
                // even if only four bytes changed.
                std::memcpy(mapped.pData, buffer.data.data(), static_cast<size_t>(size));
                context->Unmap(buffer.buffer, 0);
            }
        }
        for (int stage = kShaderVertex; stage <= kShaderDomain; ++stage)
        {
            const int slot = buffer.stageSlots[stage];
            // The range test must come before the m_Bound lookup, since a recorded slot of 16 or
            // more would index past the stage's row.
            if (slot < 0 || slot >= kSlotsPerStage || m_Bound[stage][slot] == buffer.buffer)
                continue;
            ID3D11Buffer* const bound[1] = {buffer.buffer};
            switch (stage)
            {
                case kShaderVertex: context->VSSetConstantBuffers(static_cast<UINT>(slot), 1, bound); break;
                case kShaderFragment: context->PSSetConstantBuffers(static_cast<UINT>(slot), 1, bound); break;
                case kShaderGeometry: context->GSSetConstantBuffers(static_cast<UINT>(slot), 1, bound); break;
                case kShaderHull: context->HSSetConstantBuffers(static_cast<UINT>(slot), 1, bound); break;
                default: context->DSSetConstantBuffers(static_cast<UINT>(slot), 1, bound); break;
            }
            m_Bound[stage][slot] = buffer.buffer;
        }
        buffer.dirty = false;
    }
}

void ConstantBuffersD3D11::ResetBoundCache()
{
    // Only the memory of what was bound is cleared; the context keeps its bindings. This is needed
    // whenever the context's constant buffer bindings change by another route, or commit would
    // skip binds that are required.
    std::memset(m_Bound, 0, sizeof(m_Bound));
}

void ConstantBuffersD3D11::DestroyAllConstantBuffers()
{
    // The cached pointers are about to go stale. A later buffer allocated at the same address
    // would otherwise be taken for one already bound.
    ResetBoundCache();
    for (Buffer& buffer : m_Buffers)
        ReleaseD3D11Tracked(buffer.buffer);
    // Indices handed out earlier are invalid from here on, though the pool can be filled again.
    m_Buffers.clear();
    m_Keys.clear();
}
