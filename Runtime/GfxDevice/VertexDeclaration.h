#pragma once

// Vertex formats as the device sees them, and the cache that gives each back end one device
// vertex declaration (input layout) per distinct format, made on first use and kept until the
// device goes away.

#include "Runtime/Allocator/STLAllocator.h"

#include <cstdint>
#include <cstring>
#include <map>

// Where one vertex channel lives: its stream, byte offset in the vertex, format and component
// count (0: the channel is absent).
struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;
};

// The 32-byte description of a vertex format: the eight channels (position, normal, colour, four
// texture coordinates, tangent) in order.
struct VertexChannelsLayout
{
    enum { kChannelCount = 8 };
    ChannelInfo channels[kChannelCount];
};
static_assert(sizeof(VertexChannelsLayout) == 32, "a layout is 32 bytes");

// Layouts order by unsigned byte-wise comparison of their 32 bytes.
struct VertexChannelsLayoutLess
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
    {
        return std::memcmp(&a, &b, sizeof(VertexChannelsLayout)) < 0;
    }
};

// A back end's declaration object; each back end derives its own.
class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() {}
};

class VertexDeclarationCache
{
public:
    VertexDeclarationCache();
    virtual ~VertexDeclarationCache();

    // The cached declaration of the layout; made on the first request and kept whatever it is,
    // so a layout the back end cannot declare answers null every time.
    VertexDeclaration* GetVertexDecl(const VertexChannelsLayout& layout);
    // Destroys every cached declaration in layout order and empties the cache. Back ends call it
    // from their destructors.
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    typedef std::map<VertexChannelsLayout, VertexDeclaration*, VertexChannelsLayoutLess,
                     stl_allocator<std::pair<const VertexChannelsLayout, VertexDeclaration*>, MemLabelIdentifier_GfxDevice>> DeclarationMap;
    DeclarationMap m_Declarations;
};
