#pragma once

// A device buffer of vertices or indices, made by a back end. The device keeps every live buffer
// in one of two lists (vertex, index), through which it reports their count and memory and drops
// their API resources when the device is lost.

#include <cstddef>

enum GfxBufferTarget
{
    kGfxBufferTargetVertex = 0,
    kGfxBufferTargetIndex = 1,
};

enum GfxBufferMode
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,      // the two dynamic kinds a lost device releases
    kGfxBufferModeStreaming = 2,
    kGfxBufferModeSystemMemory = 4, // bytes kept in system memory and drawn from there (legacy GL)
};

class GfxBuffer;

// A link of a circular list of buffers; a list's head is a link without a buffer.
struct GfxBufferLink
{
    GfxBufferLink* next = nullptr;
    GfxBufferLink* previous = nullptr;
    GfxBuffer*     buffer = nullptr;
};

class GfxBuffer
{
public:
    explicit GfxBuffer(GfxBufferTarget bufferTarget) : target(bufferTarget) { link.buffer = this; }
    virtual ~GfxBuffer() {}
    // Drops the API resources (a lost device); the buffer stays in its list.
    virtual void Release() {}

    GfxBufferTarget target;
    GfxBufferMode   mode = kGfxBufferModeImmutable;   // of the last UpdateBuffer
    int             usage = 0;                        // buffers of usage 0 count toward the buffer memory
    int             size = 0;                         // bytes

    // The device's list link; null neighbours while the buffer is in no list.
    GfxBufferLink   link;
};

class VertexBuffer : public GfxBuffer
{
public:
    VertexBuffer() : GfxBuffer(kGfxBufferTargetVertex) {}
};

class IndexBuffer : public GfxBuffer
{
public:
    IndexBuffer() : GfxBuffer(kGfxBufferTargetIndex) {}
};
