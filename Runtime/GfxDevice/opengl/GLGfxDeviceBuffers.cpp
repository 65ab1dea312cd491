/*
 * Keeps index and vertex buffers either in GL buffer objects or in system memory and draws from
 * them through the legacy vertex arrays. UpdateBuffer picks the storage; later writes go through a
 * BeginBufferWrite and EndBufferWrite pair, which maps the GL buffer or hands out the system copy.
 * DrawBuffers turns channel assignments into vertex slots, switches off slots left from earlier
 * draws and then issues a GL draw for each range it accepts. The device state records the bound
 * buffers and slots so that draws can skip redundant GL calls, which means a change of binding has
 * to update the record as well.
 */
#include "Runtime/GfxDevice/opengl/GLGfxDevice.h"

#include <GL/glew.h>

#include "Runtime/Allocator/ExternalAllocations.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/BuffersGL.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
GLenum TargetOf(const GfxBuffer& buffer)
{
    return buffer.target == kGfxBufferTargetIndex ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
}

// Releases the GL buffer and its allocation record, which is keyed by the address of data. A name
// of 0 means there is no GL storage, so calling this twice, or on a system memory buffer, does
// nothing. The system copy is left alone.
void ForgetGLStorage(GLBufferData& data)
{
    if (data.m_Buffer == 0)
        return;
    glDeleteBuffersARB(1, &data.m_Buffer);
    unregister_external_allocation(&data);
    data.m_Buffer = 0;
}

// Buffer operations always bind afresh; the draw path keeps the recorded bindings.
void BindForOperation(GLGfxDevice& device, const GfxBuffer& buffer, const GLBufferData& data)
{
    // The record is rewritten below with the name just bound. DrawBuffers and SetVertexSlot skip
    // their own bind when the record matches, so a stale one would make them use the wrong buffer.
    device.InvalidateBufferBindings();
    glBindBufferARB(TargetOf(buffer), data.m_Buffer);
    if (buffer.target == kGfxBufferTargetIndex)
        device.GetState().elementBuffer = static_cast<int>(data.m_Buffer);
    else
        device.GetState().arrayBuffer = static_cast<int>(data.m_Buffer);
}

// Formats 0 to 4 index the table; a value outside it falls back to GL_FLOAT instead of reading
// past the end.
GLenum VertexFormatType(int format)
{
    const GLenum kTypes[] = { GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_INT };
    return format >= 0 && format < 5 ? kTypes[format] : GL_FLOAT;
}

struct PrimitiveGL { GLenum mode; int primitives; };

// Pairs the GL mode with the number of primitives for the statistics. Lists drop an incomplete
// tail, so 7 triangle vertices count as 7 / 3 = 2, while a strip of 7 counts 5 and a strip of 1 is
// clamped to 0. The draw itself still gets the full count.
PrimitiveGL PrimitiveOf(int topology, int count)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return { GL_TRIANGLES, count / 3 };
        case kPrimitiveTriangleStrip: return { GL_TRIANGLE_STRIP, std::max(count - 2, 0) };
        case kPrimitiveQuads: return { GL_QUADS, count / 4 };
        case kPrimitiveLines: return { GL_LINES, count / 2 };
        case kPrimitiveLineStrip: return { GL_LINE_STRIP, std::max(count - 1, 0) };
        case kPrimitivePoints: return { GL_POINTS, count };
        default: return { GL_TRIANGLES, 0 };
    }
}
}

// The target field decides the downcast, so it has to agree with the type the buffer was created
// as.
GLBufferData& GetGLBufferData(GfxBuffer& buffer)
{
    if (buffer.target == kGfxBufferTargetIndex)
        return static_cast<IndexBufferGL&>(buffer).data;
    return static_cast<VertexBufferGL&>(buffer).data;
}

IndexBuffer* GLGfxDevice::CreateIndexBuffer()
{
    IndexBufferGL* buffer = TOLVA_NEW(IndexBufferGL, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

VertexBuffer* GLGfxDevice::CreateVertexBuffer()
{
    VertexBufferGL* buffer = TOLVA_NEW(VertexBufferGL, kMemGfxDevice)();
    LinkBufferToList(buffer);
    return buffer;
}

// Same mode and size with storage present means the contents are overwritten in place; otherwise
// the storage is replaced. Null bytes leave existing matching storage as it is, or allocate new
// storage without data from the caller.
void GLGfxDevice::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, int usage, int size, const void* bytes, uint32_t)
{
    if (buffer == nullptr || size < 0)
        return;
    GLBufferData& data = GetGLBufferData(*buffer);
    // A write still open would leave the buffer mapped while its contents or storage are replaced
    // below.
    if (data.m_Open)
        EndBufferWrite(buffer, 0);
    buffer->usage = usage;
    if (data.HasStorage() && mode == buffer->mode && size == buffer->size)
    {
        if (bytes != nullptr)
        {
            if (void* destination = BeginBufferWrite(buffer, 0, static_cast<size_t>(size)))
                std::memcpy(destination, bytes, static_cast<size_t>(size));
            EndBufferWrite(buffer, static_cast<size_t>(size));
        }
        return;
    }
    buffer->mode = mode;
    buffer->size = size;
    if (mode == kGfxBufferModeSystemMemory)
    {
        ForgetGLStorage(data);
        if (bytes != nullptr)
            data.m_SystemCopy.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
        else
            data.m_SystemCopy.resize(static_cast<size_t>(size), 0);
        return;
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(data.m_SystemCopy);
    ForgetGLStorage(data);
    glGenBuffersARB(1, &data.m_Buffer);
    BindForOperation(*this, *buffer, data);
    glBufferDataARB(TargetOf(*buffer), size, bytes, mode != kGfxBufferModeImmutable ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    register_external_allocation(&data, static_cast<size_t>(size), buffer, __FILE__, __LINE__);
    // A changeable buffer created without data is expected to be filled through later writes. The
    // flag selects explicit flushing in BeginBufferWrite, and EndBufferWrite reads it to match.
    data.m_Streaming = bytes == nullptr && mode != kGfxBufferModeImmutable;
}

// Returns a pointer that already points at offset, or null on failure. The caller writes through
// it and then calls EndBufferWrite; a second Begin closes the first write, so the earlier pointer
// is dead from then on.
void* GLGfxDevice::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr)
        return nullptr;
    GLBufferData& data = GetGLBufferData(*buffer);
    if (!data.HasStorage())
    {
        printf_console("GL: attempt to use null buffer\n");
        return nullptr;
    }
    if (data.m_Open)
        EndBufferWrite(buffer, 0);
    const size_t total = static_cast<size_t>(buffer->size);
    // Size 0 asks for the rest of the buffer: of 100 bytes, offset 40 gives 60. Offset 120 gives 0
    // and is then refused by the range check, as 120 is more than 100.
    if (size == 0)
        size = total - std::min(offset, total);
    if (offset + size > total)
    {
        ErrorString("GL: buffer write beyond the buffer's end");
        return nullptr;
    }
    data.m_MappedOffset = offset;
    data.m_MappedSize = size;
    data.m_Open = true;
    if (data.m_Buffer == 0)
        return data.m_SystemCopy.data() + offset;
    BindForOperation(*this, *buffer, data);
    const GraphicsCapsGL& gl = GetGraphicsCapsGL();
    const bool whole = offset == 0 && size == total;
    // Streaming maps below carry no invalidate bit, so the old contents are discarded here. It has
    // to come before the map, since GL refuses to invalidate a mapped buffer.
    if (gl.hasInvalidateSubdata && data.m_Streaming)
    {
        if (whole)
            glInvalidateBufferData(data.m_Buffer);
        else
            glInvalidateBufferSubData(data.m_Buffer, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size));
    }
    if (gl.hasMapBufferRange)
    {
        // The invalidate bits make the old bytes of the range undefined, so the caller has to
        // write all of the range it asked for, not just the bytes that changed.
        const GLbitfield access = data.m_Streaming ? GL_MAP_FLUSH_EXPLICIT_BIT : (whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT);
        return glMapBufferRange(TargetOf(*buffer), static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), GL_MAP_WRITE_BIT | access);
    }
    // This older call maps the buffer from its start, unlike glMapBufferRange, so the offset is
    // added by hand.
    uint8_t* mapped = static_cast<uint8_t*>(glMapBufferARB(TargetOf(*buffer), GL_WRITE_ONLY));
    return mapped != nullptr ? mapped + offset : nullptr;
}

void GLGfxDevice::EndBufferWrite(GfxBuffer* buffer, size_t)
{
    if (buffer == nullptr)
        return;
    GLBufferData& data = GetGLBufferData(*buffer);
    if (!data.HasStorage())
    {
        printf_console("OPENGL: attempt to use null buffer\n");
        return;
    }
    if (data.m_Open && data.m_Buffer != 0)
    {
        // Other buffers may have been bound since the write began, and flush and unmap act on
        // whatever is bound to the target.
        BindForOperation(*this, *buffer, data);
        // The flush offset counts from the start of the mapped range, hence 0 and not
        // m_MappedOffset. The condition mirrors the one under which BeginBufferWrite asked for
        // explicit flushing; GL rejects a flush of a range mapped without it.
        if (data.m_Streaming && GetGraphicsCapsGL().hasMapBufferRange)
            glFlushMappedBufferRange(TargetOf(*buffer), 0, static_cast<GLsizeiptr>(data.m_MappedSize));
        glUnmapBufferARB(TargetOf(*buffer));
    }
    data.m_Open = false;
    data.m_MappedOffset = data.m_MappedSize = 0;
}

void GLGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    GLBufferData& data = GetGLBufferData(*buffer);
    const int name = static_cast<int>(data.m_Buffer);
    if (data.m_Buffer != 0 && name == m_State.elementBuffer)
        m_State.elementBuffer = 0;
    else if (data.m_Buffer != 0 && name == m_State.arrayBuffer)
        m_State.arrayBuffer = 0;
    // GL may hand the freed name to a new buffer. A component count of -1 matches no real setup,
    // so the next SetVertexSlot sets the pointer again instead of taking the slot as unchanged.
    for (VertexSlotGL& slot : m_State.slots)
        if (data.m_Buffer != 0 && slot.buffer == data.m_Buffer)
            slot.components = -1;
    UnlinkBufferFromList(buffer);
    if (data.m_Open)
        EndBufferWrite(buffer, 0);
    ForgetGLStorage(data);
    if (buffer->target == kGfxBufferTargetIndex)
        TOLVA_DELETE(static_cast<IndexBufferGL*>(buffer), kMemGfxDevice);
    else
        TOLVA_DELETE(static_cast<VertexBufferGL*>(buffer), kMemGfxDevice);
}

void GLGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                              int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    if (declaration == nullptr || rangeCount <= 0)
        return;
    SetupVertexInput(channels, static_cast<VertexDeclarationGL*>(declaration)->layout, streams, streamCount,
                     static_cast<int>(ranges[0].baseVertex));
    BeforeDrawCall();
    GLBufferData* indices = indexBuffer != nullptr ? &GetGLBufferData(*indexBuffer) : nullptr;
    if (indices != nullptr && !indices->HasStorage())
        return;
    // A system memory index buffer has name 0, and binding 0 makes glDrawElements read its last
    // argument as a client address.
    if (indices != nullptr && static_cast<int>(indices->m_Buffer) != m_State.elementBuffer)
    {
        glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, indices->m_Buffer);
        m_State.elementBuffer = static_cast<int>(indices->m_Buffer);
    }
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        const int count = static_cast<int>(indices != nullptr ? range.indexCount : range.vertexCount);
        const PrimitiveGL primitive = PrimitiveOf(range.topology, count);
        if (indices != nullptr)
        {
            // Indices are 16 bits wide, so firstByte 10 with 6 indices needs 22 bytes. The check
            // covers the system copy, which GL would read through a plain pointer; a refused range
            // is skipped and the rest still draw.
            if (indices->m_Buffer == 0 && static_cast<size_t>(range.firstByte) + size_t(range.indexCount) * 2 > indices->m_SystemCopy.size())
            {
                ErrorString("GL: draw range beyond the index buffer's end");
                continue;
            }
            // With a GL buffer bound the pointer argument is a byte offset, so the base is null.
            const uint8_t* base = indices->m_Buffer != 0 ? nullptr : indices->m_SystemCopy.data();
            glDrawElements(primitive.mode, count, GL_UNSIGNED_SHORT, base + range.firstByte);
        }
        else
        {
            glDrawArrays(primitive.mode, static_cast<GLint>(range.firstVertex), count);
        }
        if (m_Stats.recording)
        {
            m_Stats.primitives += primitive.primitives;
            m_Stats.vertices += static_cast<int32_t>(range.vertexCount);
            ++m_Stats.drawCalls;
            // One call counts as one batch however many ranges it has, so the batch is counted
            // with range 0.
            if (i == 0)
                ++m_Stats.batches;
        }
    }
}

// Draws vertices without any vertex data, for programs that need none. Nothing is drawn unless
// exactly one instance is asked for.
void GLGfxDevice::DrawNullGeometry(GfxPrimitiveType type, int vertexCount, int instanceCount)
{
    if (vertexCount <= 0 || instanceCount != 1)
        return;
    DisableUnusedVertexSlots(0);
    BeforeDrawCall();
    const PrimitiveGL primitive = PrimitiveOf(type, vertexCount);
    glDrawArrays(primitive.mode, 0, vertexCount);
    if (m_Stats.recording)
    {
        m_Stats.primitives += primitive.primitives;
        m_Stats.vertices += vertexCount;
        ++m_Stats.drawCalls;
        ++m_Stats.batches;
    }
}

void GLGfxDevice::SetupVertexInput(const ChannelAssigns& channels, const VertexChannelsLayout& layout, const VertexStreamSource* streams,
                                   int streamCount, int baseVertex)
{
    uint32_t used = 0;
    const uint32_t targets = channels.GetTargetMap();
    for (int slot = 0; slot < DeviceStateGL::kVertexSlots && (targets >> slot) != 0; ++slot)
    {
        if ((targets & (1u << slot)) == 0)
            continue;
        const uint8_t channel = channels.GetSourceForTarget(slot);
        const ChannelInfo* info = channel < VertexChannelsLayout::kChannelCount ? &layout.channels[channel] : nullptr;
        // A channel the layout lacks leaves its slot out of the used mask, so its array is
        // switched off at the end.
        if (info == nullptr || info->dimension == 0)
        {
            // Without a colour array GL uses the current colour, which may be left over from
            // earlier drawing; white keeps it neutral when multiplied.
            if (slot == 1)
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            continue;
        }
        if (info->stream >= streamCount || streams[info->stream].buffer == nullptr)
            continue;
        const VertexStreamSource& stream = streams[info->stream];
        const GLBufferData& data = GetGLBufferData(*stream.buffer);
        if (!data.HasStorage())
            continue;
        used |= 1u << slot;
        const uint8_t* base = data.m_Buffer != 0 ? nullptr : data.m_SystemCopy.data();
        // The base vertex is folded into the pointer: stride 36, base vertex 10 and channel offset
        // 12 give 372. For a GL buffer that is an offset, for a system copy an address.
        const void* pointer = base + static_cast<size_t>(stream.stride) * baseVertex + info->offset;
        SetVertexSlot(data.m_Buffer, info->dimension, VertexFormatType(info->format), static_cast<int>(stream.stride), pointer, slot);
    }
    DisableUnusedVertexSlots(used);
}

void GLGfxDevice::SetVertexSlot(unsigned buffer, int components, unsigned type, int stride, const void* pointer, int slotIndex)
{
    VertexSlotGL& slot = m_State.slots[slotIndex];
    // Starting from a copy carries the enabled flag over, so the comparison turns on the fields
    // set here.
    VertexSlotGL wanted = slot;
    wanted.buffer = buffer;
    wanted.components = components;
    wanted.type = type;
    wanted.stride = stride;
    wanted.pointer = pointer;
    // A disabled slot goes on even when the values match, because its array still has to be
    // enabled.
    if (slot.enabled && wanted == slot)
        return;
    slot = wanted;
    // The gl*Pointer calls capture the buffer bound to GL_ARRAY_BUFFER at that moment, so the bind
    // comes first.
    if (static_cast<int>(buffer) != m_State.arrayBuffer)
    {
        glBindBufferARB(GL_ARRAY_BUFFER, buffer);
        m_State.arrayBuffer = static_cast<int>(buffer);
    }
    const auto enable = [&slot](GLenum array) {
        if (!slot.enabled)
            glEnableClientState(array);
        slot.enabled = true;
    };
    if (slotIndex == 0)
    {
        glVertexPointer(components, type, stride, pointer);
        enable(GL_VERTEX_ARRAY);
    }
    else if (slotIndex == 1)
    {
        glColorPointer(components, type, stride, pointer);
        enable(GL_COLOR_ARRAY);
    }
    else if (slotIndex == 2)
    {
        glNormalPointer(type, stride, pointer);
        enable(GL_NORMAL_ARRAY);
    }
    else if (slotIndex == 3)
    {
        printf_console("Warning: unspecified texcoord bound\n");
    }
    else if (slotIndex < 12)
    {
        // Texture coordinate slots 4 to 11 map to units 0 to 7. The pointer and enable calls act
        // on the client-active unit, so it is selected first.
        glClientActiveTextureARB(GL_TEXTURE0 + static_cast<GLenum>(slotIndex - 4));
        glTexCoordPointer(components, type, stride, pointer);
        enable(GL_TEXTURE_COORD_ARRAY);
    }
    else
    {
        // Slots from 12 up are generic attributes from 0 up. GL_TRUE normalises integer types, so
        // an unsigned byte of 255 arrives as 1.0.
        glVertexAttribPointerARB(static_cast<GLuint>(slotIndex - 12), components, type, GL_TRUE, stride, pointer);
        if (!slot.enabled)
            glEnableVertexAttribArrayARB(static_cast<GLuint>(slotIndex - 12));
        slot.enabled = true;
    }
}

// Switches off enabled arrays whose bit is clear in usedMask and resets their records, so a later
// SetVertexSlot enables them again. A mask of 0 covers all the slots it visits; slot 3 is passed
// over, as SetVertexSlot never enables it.
void GLGfxDevice::DisableUnusedVertexSlots(uint32_t usedMask)
{
    const GLenum kArrays[] = { GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY };
    const auto unused = [&](int slot) { return m_State.slots[slot].enabled && (usedMask & (1u << slot)) == 0; };
    for (int slot = 0; slot < 3; ++slot)
    {
        if (!unused(slot))
            continue;
        glDisableClientState(kArrays[slot]);
        m_State.slots[slot] = VertexSlotGL();
    }
    for (int set = 0; set < std::min(GetGraphicsCaps().maxTexCoords, 8); ++set)
    {
        if (!unused(4 + set))
            continue;
        glClientActiveTextureARB(GL_TEXTURE0 + static_cast<GLenum>(set));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        m_State.slots[4 + set] = VertexSlotGL();
    }
    for (int attribute = 0; attribute < GetGraphicsCapsGL().maxVertexAttribs; ++attribute)
    {
        if (!unused(12 + attribute))
            continue;
        glDisableVertexAttribArrayARB(static_cast<GLuint>(attribute));
        m_State.slots[12 + attribute] = VertexSlotGL();
    }
}
