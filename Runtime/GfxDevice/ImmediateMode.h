#pragma once

// Immediate-mode drawing on top of a device: begin a primitive, set the current normal, colour
// and texture coordinates, emit vertices, end. Vertices collect in batches of up to 768, drawn
// when a batch is full or the primitive ends; a triangle strip goes on across batches.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

class GfxBuffer;
class GfxDevice;

enum ImmediateShapeType
{
    kImmediateShapeCube = 0,
    kImmediateShapeDodecahedron = 1,
};

struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88, "an immediate vertex is 88 bytes");

class ImmediateModeState
{
public:
    enum { kMaxBatchVertices = 768, kQuadIndexCount = kMaxBatchVertices / 4 * 6 };

    explicit ImmediateModeState(GfxDevice& device);
    ~ImmediateModeState();

    void ResetCurrentVertex();
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    // Nothing while a primitive is open; channels null: position, normal, colour and texture
    // coordinates 0 to 3 feed slots 0, 2, 1, 4, 5, 6, 7.
    void Begin(GfxPrimitiveType type, const ChannelAssigns* channels);
    void End();

    bool IsOpen() const { return m_WritePtr != nullptr; }
    const ChannelAssigns& GetDefaultChannels() const { return m_DefaultChannels; }
    const VertexChannelsLayout& GetVertexLayout() const { return m_Layout; }

private:
    bool OpenBatch();
    void DrawBatch();
    GfxBuffer* GetQuadIndexBuffer();

    GfxDevice&           m_Device;
    ChannelAssigns       m_Channels;
    ChannelAssigns       m_DefaultChannels;
    VertexChannelsLayout m_Layout;
    GfxBuffer*           m_VertexBuffer;
    GfxBuffer*           m_QuadIndexBuffer;
    uint8_t*             m_WritePtr;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVertex      m_Current;
    ImmediateVertex      m_StripCarry;
    GfxPrimitiveType     m_Mode;
    int                  m_Count;
    bool                 m_UseDynamicVBO;
};

// Draws a cube (half size) or a dodecahedron (circumradius about 1.26 size) through the device's
// immediate mode; logs an error for any other ImmediateShapeType value.
void DrawImmediateShape(GfxDevice& device, float x, float y, float z, float size, int shape);

// The primitives n vertices make in a mode.
int GetPrimitiveCount(GfxPrimitiveType mode, int vertexCount);
