/*
 * Buffer objects are handed out by the pool with a size and usage; unless zero filling is asked
 * for, the GL storage is made by the first call that needs it. The pool's frame number drives
 * recycling: a render stamps it on the buffer, and release compares the stamp to choose between
 * the pending list and the free list of the usage. AdvanceFrame later moves buffers from pending
 * to free and deletes old ones by the same stamp. A buffer in a caller's hands is in neither list,
 * so the pool does not delete it.
 */
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/Logging/LogConsole.h"

#include <algorithm>
#include <cstdint>

namespace
{
BufferManagerGLES* gBufferManager = nullptr;

// Collection deletes a free buffer whose score (frames unused plus a size weight of at most 50)
// reaches this.
const float kGLBufferEvictionScore = 59.0f;
const float kGLBufferSizeWeightLimit = 50.0f;
// The weight grows linearly up to 300,000 bytes: 150,000 bytes weigh 25, while 600,000 would weigh
// 100 and are held to 50.
const float kGLBufferSizeWeightPerByte = kGLBufferSizeWeightLimit / 300000.0f;
const uint32_t kGLBufferCollectionInterval = 10;

// Or-ed into the GL name to form the identifier of the memory record; names below 0x40000000 leave
// the tag bits alone and so keep distinct identifiers.
const uintptr_t kGLBufferMemoryTag = 0xC0000000u;

GLenum GetUsageHint(uint32_t usage)
{
    // Indexed by DataBufferUsageGLES, so the entries must keep the order of the enum; a usage
    // added there without an entry here would get a hint of zero.
    static const GLenum kHints[kGLBufferUsageCount] =
    {
        GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
        GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
    };
    if (usage < kGLBufferUsageCount)
        return kHints[usage];
    printf_console("ERROR: Invalid DataBufferGLES usage: %d\n", static_cast<int>(usage));
    return GL_DYNAMIC_DRAW;
}
}

DataBufferGLES::DataBufferGLES(BufferManagerGLES& owner, uint32_t usage, int size, bool zeroFill)
    : m_Owner(owner)
    , m_Buffer(0)
    , m_Size(size)
    , m_Usage(usage)
    , m_UsageHint(GetUsageHint(usage))
    , m_Allocated(false)
    , m_ReadOnlyMapping(false)
    , m_CreationFrame(0)
    , m_UpdateFrame(0)
    , m_LastRenderFrame(0)
    , m_Rendered(false)
{
    // Without zero filling no GL call is made yet: m_Size is only the size the storage will get.
    if (!zeroFill)
        return;
    Recreate(size, nullptr);
    gGL->ClearBuffer(m_Buffer, GetUpdateTarget());
}

DataBufferGLES::~DataBufferGLES()
{
    if (m_Allocated)
        UnregisterMemory();
    if (m_Buffer != 0)
        gGL->DeleteBuffer(m_Buffer);
}

// Size and usage survive, so a later upload can make new storage. The zeroed name also keeps the
// destructor from calling GL.
void DataBufferGLES::ForgetStorage()
{
    // The memory record is found through m_Buffer, so it must go before the name is zeroed.
    if (m_Allocated)
        UnregisterMemory();
    m_Allocated = false;
    m_Buffer = 0;
}

int DataBufferGLES::GetUpdateTarget() const
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // The copy-write binding point feeds no draw, so updating through it leaves the array binding
    // and the vertex array's element binding as they were.
    const bool copyWrite = gles.hasCopyBuffer && !gles.useOwnTargetForBufferUpdates;
    if (m_Usage <= kGLBufferUsageStreamVertices)
        return copyWrite ? kGLBufferCopyWrite : kGLBufferArray;
    if (m_Usage >= kGLBufferUsageStaticIndices && m_Usage <= kGLBufferUsageStreamIndices)
        return copyWrite ? kGLBufferCopyWrite : kGLBufferElementArray;
    // The remaining usages, copy vertices among them, ignore useOwnTargetForBufferUpdates.
    return gles.hasCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray;
}

void DataBufferGLES::RegisterMemory() const
{
    register_external_allocation(reinterpret_cast<const void*>(m_Buffer | kGLBufferMemoryTag), static_cast<size_t>(m_Size), this,
                                 __FILE__, __LINE__);
}

void DataBufferGLES::UnregisterMemory() const
{
    unregister_external_allocation(reinterpret_cast<const void*>(m_Buffer | kGLBufferMemoryTag));
}

void DataBufferGLES::Recreate(int size, const void* data)
{
    // An existing GL name is kept and only its storage is replaced, so whoever holds the name
    // still refers to this buffer.
    if (m_Buffer != 0)
        gGL->BufferData(m_Buffer, GetUpdateTarget(), size, data, m_UsageHint);
    else
        m_Buffer = gGL->CreateBuffer(GetUpdateTarget(), size, data, m_UsageHint);
    // The old record has the same identifier when the name is kept, so it must be removed before
    // RegisterMemory adds the new size.
    if (m_Allocated)
        UnregisterMemory();
    m_Size = size;
    m_CreationFrame = m_Owner.GetFrame();
    m_Allocated = true;
    RegisterMemory();
}

void DataBufferGLES::EnsureSize(int size)
{
    if (!m_Allocated || m_Size < size)
        Recreate(size, nullptr);
}

void DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!m_Allocated)
    {
        // A first upload that covers the whole buffer hands its data over with the allocation. Any
        // other first upload allocates all m_Size bytes and then writes its part: 8 bytes at
        // offset 4 of a 16-byte buffer take both steps.
        if (offset == 0 && size == m_Size)
        {
            Recreate(size, data);
            RecordUpdate();
            return;
        }
        Recreate(m_Size, nullptr);
    }
    // Null data writes nothing, but the call still makes missing storage and counts as an update.
    if (data != nullptr)
        gGL->BufferSubData(m_Buffer, GetUpdateTarget(), offset, size, data);
    RecordUpdate();
}

void* DataBufferGLES::Map(int offset, int size, GLbitfield access)
{
    if (!m_Allocated)
        Recreate(m_Size, nullptr);
    // Remembered for Unmap, which has no access flags of its own and must not record an update
    // after a pure read.
    m_ReadOnlyMapping = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return gGL->MapBuffer(m_Buffer, GetUpdateTarget(), offset, size, access);
}

void DataBufferGLES::Unmap()
{
    gGL->UnmapBuffer(m_Buffer, GetUpdateTarget());
    if (!m_ReadOnlyMapping)
        RecordUpdate();
}

void DataBufferGLES::FlushMappedRange(int offset, int size)
{
    if (GetGraphicsCapsGLES().hasMapBufferRange)
        gGL->FlushBuffer(m_Buffer, GetUpdateTarget(), offset, size);
}

void DataBufferGLES::CopySubData(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int size)
{
    // Only the destination's storage is made on demand; the source must already have its own.
    if (!m_Allocated)
        Recreate(m_Size, nullptr);
    gGL->CopyBufferSubData(source.GetBuffer(), m_Buffer, sourceOffset, destinationOffset, size);
    RecordUpdate();
}

void DataBufferGLES::ClearToZero()
{
    gGL->ClearBufferSubData(m_Buffer, GetUpdateTarget(), 0, m_Size);
}

void DataBufferGLES::RecordRender()
{
    m_LastRenderFrame = m_Owner.GetFrame();
    m_Rendered = true;
}

void DataBufferGLES::RecordUpdate() { m_UpdateFrame = m_Owner.GetFrame(); }

bool DataBufferGLES::IsRecentlyUsed() const
{
    // A buffer rendered in frame 20 is recent through frame 23 and no longer in frame 24.
    // m_Rendered is needed because the initial stamp of 0 would make a never-rendered buffer look
    // recent in the first frames.
    return m_Rendered && m_Owner.GetFrame() - m_LastRenderFrame < kGLBufferGraceFrames;
}

BufferManagerGLES::~BufferManagerGLES()
{
    DeleteHeldBuffers(true);
}

DataBufferGLES* BufferManagerGLES::AcquireBuffer(int size, uint32_t usage, bool zeroFill)
{
    if (usage >= kGLBufferUsageCount)
        return TOLVA_NEW(DataBufferGLES, kMemGfxDevice)(*this, usage, size, zeroFill);
    std::multimap<int, DataBufferGLES*>& free = m_Free[usage];
    // The first entry not smaller than the request is the tightest fit, so if it is too big the
    // rest are as well. A request for 1,000 bytes takes one of 1,500 but refuses one of 2,500.
    auto fit = free.lower_bound(size);
    if (fit == free.end() || fit->first >= 2 * size)
        return TOLVA_NEW(DataBufferGLES, kMemGfxDevice)(*this, usage, size, zeroFill);
    DataBufferGLES* buffer = fit->second;
    // Off the list, the buffer belongs to the caller until ReleaseBuffer gets it back.
    free.erase(fit);
    if (zeroFill)
        buffer->ClearToZero();
    return buffer;
}

void BufferManagerGLES::ReleaseBuffer(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // Usages without a free list are not kept.
    if (buffer->GetUsage() >= kGLBufferUsageCount)
    {
        TOLVA_DELETE(buffer, kMemGfxDevice);
        return;
    }
    if (buffer->IsRecentlyUsed())
        m_Pending.push_back(buffer);
    else
        m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
}

void BufferManagerGLES::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (buffer->IsRecentlyUsed())
        {
            ++i;
            continue;
        }
        m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
        // The last entry fills the gap, and the index stays put so that this entry is checked in
        // the same pass. The order of the pending list is not kept.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
    }
    if (m_Frame % kGLBufferCollectionInterval == 0)
        CollectGarbage();
}

void BufferManagerGLES::CollectGarbage()
{
    for (std::multimap<int, DataBufferGLES*>& free : m_Free)
    {
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES* buffer = it->second;
            const float unused = static_cast<float>(m_Frame - buffer->GetLastRenderFrame());
            const float weight = std::min(static_cast<float>(buffer->GetSize()) * kGLBufferSizeWeightPerByte, kGLBufferSizeWeightLimit);
            // With a limit of 59, a buffer of 300,000 bytes or more goes after 9 unused frames and
            // a tiny one after 59, each at the next collection.
            if (unused + weight < kGLBufferEvictionScore)
            {
                ++it;
                continue;
            }
            TOLVA_DELETE(buffer, kMemGfxDevice);
            it = free.erase(it);
        }
    }
}

void BufferManagerGLES::DeleteHeldBuffers(bool deleteGLBuffers)
{
    const auto release = [deleteGLBuffers](DataBufferGLES* buffer)
    {
        // Forgetting the storage first makes the destructor skip its GL delete, while the memory
        // record is still removed.
        if (!deleteGLBuffers)
            buffer->ForgetStorage();
        TOLVA_DELETE(buffer, kMemGfxDevice);
    };
    for (DataBufferGLES* buffer : m_Pending)
        release(buffer);
    m_Pending.clear();
    for (std::multimap<int, DataBufferGLES*>& free : m_Free)
    {
        for (const auto& entry : free)
            release(entry.second);
        free.clear();
    }
}

void BufferManagerGLES::InvalidateAll()
{
    DeleteHeldBuffers(false);
}

size_t BufferManagerGLES::GetFreeCount() const
{
    size_t count = 0;
    for (const std::multimap<int, DataBufferGLES*>& free : m_Free)
        count += free.size();
    return count;
}

BufferManagerGLES& GetBufferManagerGLES()
{
    if (gBufferManager == nullptr)
        gBufferManager = TOLVA_NEW(BufferManagerGLES, kMemGfxDevice)();
    return *gBufferManager;
}

bool IsBufferManagerGLES() { return gBufferManager != nullptr; }

void ReleaseBufferManagerGLES()
{
    // Buffers still held by callers reach the pool through m_Owner, so they must be finished with
    // before this. The next GetBufferManagerGLES starts a new, empty pool.
    TOLVA_DELETE(gBufferManager, kMemGfxDevice);
    gBufferManager = nullptr;
}
