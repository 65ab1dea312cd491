#pragma once

// The records the client device hands out for device objects that the render thread has not made
// yet. Each record is valid on the calling thread at once; its real-object slot is filled once,
// by the worker when it replays the creating command or by the client on the direct path, before
// any later command that uses it runs. A record is freed by the side that executes its
// destroying operation.

#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"

#include <cstdint>

// State records: the description (the base's sourceState) and the real device's state object.
struct ClientBlendState : DeviceBlendState
{
    const DeviceBlendState* deviceState = nullptr;
};
struct ClientDepthState : DeviceDepthState
{
    const DeviceDepthState* deviceState = nullptr;
};
struct ClientStencilState : DeviceStencilState
{
    const DeviceStencilState* deviceState = nullptr;
};
struct ClientRasterState : DeviceRasterState
{
    const DeviceRasterState* deviceState = nullptr;
};

// A render surface of the client: the description callers read and the real device's record.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface;  // null until made
    uint32_t           surfaceTag;   // 0 when allocated; copied by CopyRenderSurfaceDesc
    int                loadState;    // the tiled-GPU mark; 0 after allocation
};

// What the client keeps of a buffer besides its GfxBuffer part.
struct ClientBufferData
{
    uint8_t*   staging = nullptr;    // BeginBufferWrite's memory while recording
    uint32_t   stagingOffset = 0;
    uint32_t   stagingSize = 0;
    GfxBuffer* realBuffer = nullptr; // the real device's buffer; null until made
    bool       lost = false;         // the device was lost; cleared by UpdateBuffer
};

class ClientVertexBuffer : public VertexBuffer, public ClientBufferData
{
public:
    void Release() override { lost = true; }
};

class ClientIndexBuffer : public IndexBuffer, public ClientBufferData
{
public:
    void Release() override { lost = true; }
};

// The client part of a buffer the client made (its target tells which of the two kinds it is).
ClientBufferData& GetClientBufferData(GfxBuffer* buffer);
// The real buffer behind a client buffer; null for null.
GfxBuffer* GetRealBuffer(GfxBuffer* buffer);

// A skinning instance the client hands out; the real device's instance is made into it.
class ClientGPUSkinningInstance : public GPUSkinningInstance
{
public:
    int                  vertexCount = 0;         // the bone count of the last UpdateSkinSourceData
    GPUSkinningInstance* realInstance = nullptr;
};

class ClientVertexDeclaration : public VertexDeclaration
{
public:
    VertexDeclaration* realDeclaration = nullptr;
    bool               created = false;  // the real declaration was asked for
};

// The real surface behind a client surface; null for null or when not yet made.
inline RenderSurfaceBase* GetRealSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientRenderSurface*>(surface)->realSurface : nullptr;
}
