/*
 * Keeps uniform block contents in CPU shadows and brings the GL buffers up to date in one pass.
 * AddBuffer makes a block, FindBuffer turns its name and size into an index and may store a
 * binding point, SetConstant edits the shadow at that index, and UpdateBuffers uploads and binds
 * before a draw. m_Keys and m_Blocks run in parallel, so an index is valid in both and stays so
 * until Clear.
 */
#include "Runtime/GfxDevice/opengl/ConstantBuffersGLES.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const uintptr_t kGLConstantBufferMemoryTag = 0xB0000000u;
const int kGLMaxConstantBlockSize = 0xFFFF;

uint32_t MakeBlockKey(int name, int size)
{
    // The size fills the upper 16 bits and the name the lower: name 5 with 64 bytes gives
    // 0x00400005.
    return (static_cast<uint32_t>(name) & 0xFFFFu) | static_cast<uint32_t>(size) << 16;
}

const void* GetMemoryIdentifier(GLuint buffer)
{
    // Allocation records are keyed by pointer, so the GL name is tagged to make one: buffer 3
    // becomes 0xB0000003.
    return reinterpret_cast<const void*>(buffer | kGLConstantBufferMemoryTag);
}
}

void ConstantBuffersGLES::AddBuffer(int name, int size)
{
    if (size <= 0 || size > kGLMaxConstantBlockSize)
    {
        ErrorString(Format("Constant buffer of %d bytes refused: blocks hold 1 to %d bytes", size, kGLMaxConstantBlockSize).c_str());
        return;
    }
    const uint32_t key = MakeBlockKey(name, size);
    for (uint32_t existing : m_Keys)
    {
        if (existing == key)
            return;
    }
    Block block;
    block.shadow.assign(static_cast<size_t>(size), 0);
    block.buffer = gGL->CreateBuffer(kGLBufferUniform, size, nullptr, GL_DYNAMIC_DRAW);
    block.bindingPoint = -1;
    // The GL buffer is created without data, so the first update must upload the zeroed shadow.
    block.dirty = true;
    register_external_allocation(GetMemoryIdentifier(block.buffer), static_cast<size_t>(size), this, __FILE__, __LINE__);
    m_Blocks.push_back(std::move(block));
    m_Keys.push_back(key);
}

int ConstantBuffersGLES::FindBuffer(int name, int bindingPoint, int size)
{
    const uint32_t key = MakeBlockKey(name, size);
    for (size_t index = 0; index < m_Keys.size(); ++index)
    {
        if (m_Keys[index] != key)
            continue;
        if (bindingPoint >= 0)
            m_Blocks[index].bindingPoint = static_cast<int16_t>(bindingPoint);
        return static_cast<int>(index);
    }
    return -1;
}

void ConstantBuffersGLES::SetConstant(int index, int offset, const void* data, int count)
{
    if (index < 0 || index >= GetBufferCount())
        return;
    Block& block = m_Blocks[static_cast<size_t>(index)];
    // Both values are known to be non-negative before the cast, and adding them as size_t avoids
    // int overflow.
    if (offset < 0 || count < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > block.shadow.size())
    {
        ErrorString(Format("Constant write of %d bytes at %d is outside its %d-byte block", count, offset, static_cast<int>(block.shadow.size())).c_str());
        return;
    }
    uint8_t* target = block.shadow.data() + offset;
    if (std::memcmp(target, data, static_cast<size_t>(count)) == 0)
        return;
    std::memcpy(target, data, static_cast<size_t>(count));
    block.dirty = true;
}

void ConstantBuffersGLES::UpdateBuffers()
{
    for (Block& block : m_Blocks)
    {
        if (block.dirty)
            gGL->BufferSubData(block.buffer, kGLBufferUniform, 0, static_cast<GLsizeiptr>(block.shadow.size()), block.shadow.data());
        // Bound even when nothing changed, since the binding point may have been given to another
        // buffer since the last update.
        if (block.bindingPoint >= 0)
            gGL->BindUniformBuffer(block.bindingPoint, block.buffer);
        block.dirty = false;
    }
}

void ConstantBuffersGLES::Clear()
{
    for (Block& block : m_Blocks)
    {
        if (block.buffer == 0)
            continue;
        unregister_external_allocation(GetMemoryIdentifier(block.buffer));
        gGL->DeleteBuffer(block.buffer);
    }
    m_Blocks.clear();
    m_Keys.clear();
}
