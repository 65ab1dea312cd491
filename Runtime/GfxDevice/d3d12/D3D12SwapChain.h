#pragma once

// The main window's swap chain: three flip-discard buffers and the device's back-buffer
// surfaces over them. Rendering goes to the render colour surface, which is the current back
// buffer itself, or with multisampling a target of its own resolved into the back buffer just
// before the present.

#include "External/D3D12/D3D12DXGI.h"
#include "Runtime/GfxDevice/d3d12/RenderSurfaceD3D12.h"

#include <cstdint>

class D3D12CommandContext;

class D3D12SwapChain
{
public:
    enum { kBufferCount = 3, kMaxSurfaceSets = 2 };
    enum Flags : uint32_t { kChangesTarget = 1 };   // a mode change resizes the target and switches full screen

    explicit D3D12SwapChain(uint32_t flags);
    // Releases the buffers and the surfaces' resources; the caller has waited for the GPU.
    ~D3D12SwapChain();
    D3D12SwapChain(const D3D12SwapChain&) = delete;
    D3D12SwapChain& operator=(const D3D12SwapChain&) = delete;

    // Makes the chain at the first call, then applies the mode: sample count from the
    // anti-aliasing level (the quality level's, which the screen code reads), new buffers and
    // surfaces. False (logged)
    // when the chain could not be made or the buffers not resized.
    bool SetVideoMode(void* window, int screenWidth, int screenHeight, int width, int height, int refreshRate, bool fullscreen,
                      bool stereo, int syncInterval, int antiAliasing);
    // New buffers of the size; at the current size only the sRGB flags are set again.
    void Resize(int width, int height);

    RenderSurfaceD3D12* GetColorSurface(int set)       { return &m_RenderColor[ClampSet(set)]; }
    RenderSurfaceD3D12* GetDepthSurface(int set)       { return &m_Depth[ClampSet(set)]; }
    ID3D12Resource*     GetCurrentBackBuffer() const   { return m_Buffers[m_Index]; }
    D3D12DXGI::IDXGISwapChain3* GetNative() const      { return m_SwapChain; }
    int  GetSamples() const                            { return m_Samples; }
    int  GetSyncInterval() const                       { return m_SyncInterval; }
    int  GetBackBufferIndex() const                    { return m_Index; }

    // Resolves a multisampled frame into the back buffer and moves the back buffer to the
    // present state, in the context.
    void PrepareForPresent(D3D12CommandContext& context);
    // Presents the back buffer; a failure is logged and the frame goes on.
    void Present();
    // The next back buffer becomes the one the surfaces refer to.
    void Advance();

private:
    static int ClampSet(int set) { return set <= 0 ? 0 : kMaxSurfaceSets - 1; }
    bool CreateNative(void* window, int width, int height, bool fullscreen);
    bool ApplyVideoMode(int screenWidth, int screenHeight, int width, int height, int refreshRate, bool fullscreen, bool stereo,
                        int syncInterval, int antiAliasing, bool firstCreation);
    bool RebuildBuffers(int width, int height, bool releaseMultisampled);
    bool GetBackBuffers();
    void ReleaseBackBuffers();
    void CreateSurfaces(int width, int height, bool releaseMultisampled);
    void ReleaseSurfaceResource(RenderSurfaceD3D12& surface);
    void SetSRGBFlags();
    void PointAtBackBuffer();

    uint32_t                    m_Flags;
    D3D12DXGI::IDXGISwapChain3* m_SwapChain;
    int                         m_SyncInterval;
    int                         m_Samples;
    int                         m_Sets;
    int                         m_Index;
    ID3D12Resource*             m_Buffers[kBufferCount];
    RenderSurfaceD3D12          m_RenderColor[kMaxSurfaceSets];
    RenderSurfaceD3D12          m_Depth[kMaxSurfaceSets];
    RenderSurfaceD3D12          m_BackBufferColor[kMaxSurfaceSets];
};

// The sample count of an anti-aliasing level over the multisample mask of the back buffer's
// format (bit n: n samples): the level, lowered until its bit is set, at least 1.
int GetD3D12BackBufferSampleCount(int antiAliasing, uint32_t sampleMask);
// The present flags of a sync interval: DXGI_PRESENT_RESTART for 0, none otherwise.
UINT GetD3D12PresentFlags(int syncInterval);
