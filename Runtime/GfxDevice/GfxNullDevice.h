#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

// The device of renderer kind 4: it accepts every operation and draws nothing. Creation calls
// succeed, queries answer fixed harmless values (identity matrices, the rectangle (0, 0, 1, 1),
// one shared state object per kind), and draw, upload and state calls do nothing. It cannot read
// pixels back: the read-backs answer false and leave the destination as it was.
class alignas(32) NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    void Clear(uint32_t, const float[4], float, int) override {}
    void SetInvertProjectionMatrix(bool) override {}

    const DeviceBlendState*   CreateBlendState(const GfxBlendState&) override;
    const DeviceDepthState*   CreateDepthState(const GfxDepthState&) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState&) override;
    const DeviceRasterState*  CreateRasterState(const GfxRasterState&) override;
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() const override { return false; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(int) override {}
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f&) override {}
    void SetViewMatrix(const Matrix4x4f&) override {}
    void SetProjectionMatrix(const Matrix4x4f&) override {}
    const Matrix4x4f& GetWorldViewMatrix() const override { return m_WorldView; }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return GetProjectionMatrix(); }
    void SetOddNegativeScale(bool) override {}

    void    SetViewport(const RectInt&) override {}
    RectInt GetViewport() const override { return RectInt(0, 0, 1, 1); }
    void    SetScissorRect(const RectInt&) override {}
    void    DisableScissor() override {}
    bool    IsScissorEnabled() const override { return false; }
    RectInt GetScissorRect() const override { return RectInt(0, 0, 1, 1); }
    void    BeforeDrawCall() override {}

    // Keeps the colour count, the first that many colour surfaces (the rest become null) and the
    // depth surface; a null active surface reads as the back buffer's.
    void SetRenderTargets(const GfxRenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int  GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int  RenderSurfaceStructMemorySize(bool) const override { return 32; }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int) override { return true; }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return true; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override {}

    // Buffers without storage, linked into the device's lists.
    IndexBuffer*  CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void DeleteBuffer(GfxBuffer* buffer) override;

    void UploadTexture2D(TextureID, TextureDimension, const uint8_t*, int, int, int, int, int, uint32_t, int, int) override {}
    void DeleteTexture(TextureID) override {}
    bool IsThreaded() const override { return false; }

    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentFrame() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }

    GfxTimerQuery* CreateTimerQuery() override { return nullptr; }
    void DeleteTimerQuery(GfxTimerQuery*) override {}
    void BeginTimerQueries() override {}
    void EndTimerQueries() override {}

private:
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldView;
    RenderSurfaceHandle m_ActiveColor[GfxRenderTargetSetup::kMaxColorTargets];
    RenderSurfaceHandle m_ActiveDepth;
    int m_ActiveColorCount;
};

// The name the older start-up code used for the null device.
typedef NullGfxDevice GfxNullDevice;

struct GraphicsCaps;

// What the null device can do: nothing that needs an API (no render textures, multisampling or
// shadows), 128 MB, 4096-pixel textures. Fields it does not name keep their values.
void FillNullGfxDeviceCaps(GraphicsCaps& caps);

// Fills the capabilities with the null device's, prints its identity to the console and makes
// the device (not yet current).
GfxDevice* CreateNullGfxDevice();
