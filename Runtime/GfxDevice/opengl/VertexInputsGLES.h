#pragma once

// The per-draw vertex input set-up of the unified GL device: a program's channel assignments
// and a vertex declaration become GL attribute pointers (the GL layer skips unchanged ones).

#include "Runtime/GfxDevice/VertexDeclaration.h"

class ApiGLES;
class ChannelAssigns;
class GfxBuffer;
class GfxDevice;

// The device's declaration of a channel layout.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsLayout& layout) : m_Layout(layout) {}
    const VertexChannelsLayout& GetLayout() const { return m_Layout; }

private:
    VertexChannelsLayout m_Layout;
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// One vertex stream of a draw: its buffer and the bytes between two vertices.
struct VertexInputStreamGLES
{
    GfxBuffer*  buffer;
    int         stride;
};

// Points the attributes of the assigned input slots at their channels; a channel of the stream
// just past the given ones reads the device's default vertex data of vertexCount vertices (none
// when it is 0). Attributes from 1 up that this draw does not use are disabled.
void SetupVertexInputsGLES(ApiGLES& api, GfxDevice& device, const ChannelAssigns& assigns, const VertexChannelsLayout& layout,
                           const VertexInputStreamGLES* streams, int firstVertex, int streamCount, int vertexCount);
