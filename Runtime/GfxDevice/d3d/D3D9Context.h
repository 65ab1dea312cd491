#pragma once

// The process-wide Direct3D 9 context: the runtime object, the one device, its present
// parameters and the back-buffer surfaces. It creates the device, rebuilds it when the window,
// resolution, vertical sync or anti-aliasing change, and carries it through loss and reset. All
// of it runs on the thread that owns the device; only whether the device is lost may be asked
// from any thread.

#include "External/D3D9/D3D9.h"
#include "Runtime/GfxDevice/d3d/D3D9DeviceCombos.h"

// What the back buffer became (bytes per pixel of colour, desktop and depth, and the samples).
struct D3D9BackBufferInfo
{
    int colorBytes = 4;
    int displayBytes = 4;
    int depthBytes = 4;
    int samples = 0;
};

// The runtime's library is part of the player (never loaded from a file). false, with the reason
// printed, when it has no usable adapter; then nothing stays made.
bool InitializeD3D(D3DDEVTYPE type);
// Releases the device and the runtime object; safe in any state.
void CleanupD3D();

// Creates the device on the first call, else resets it with new parameters. A render size that
// differs from the back-buffer size renders into an offscreen colour surface that the present
// stretches into the back buffer.
bool InitializeOrResetD3DDevice(HWND window, int backBufferWidth, int backBufferHeight, int renderWidth,
                                int renderHeight, int refreshRate, bool fullscreen, int vsyncCount, int antiAliasing,
                                D3D9BackBufferInfo& info);
// Binds the main colour and depth surfaces as the only targets.
void BindMainBackBuffer();
// Copies the main colour surface (resolved when multisampled) into the real back buffer's
// rectangle; nothing without an offscreen colour surface.
void BlitBackBufferToWindow(int x, int y, int width, int height);
// The frame's present: the blit, then Present; a lost or crashed driver marks the device lost.
// false while lost.
bool PresentD3DFrame(int x, int y, int width, int height);
bool ResetD3DDevice();
// Polls a lost device and resets it once the driver allows; true when the device can draw again.
bool HandleD3DDeviceLost();
void DestroyD3DDevice();

// The frame's scene; a reset inside it ends the scene and opens it again afterwards.
bool BeginD3DScene();
void EndD3DScene();
bool IsD3DInsideScene();
bool IsD3DDeviceLost();
// A present elsewhere (a secondary display's swap chain) found the device lost.
void MarkD3DDeviceLost();
IDirect3DDevice9* GetD3DDevice();
IDirect3D9* GetD3DObject();
const D3D9DeviceComboList& GetD3DDeviceCombos();
D3DFORMAT GetD3DAdapterFormat();
UINT GetD3DAdapter();
D3DDEVTYPE GetD3DDeviceType();
const D3DPRESENT_PARAMETERS& GetD3DPresentParams();
// The surfaces rendering targets: the offscreen one in offscreen mode, else the back buffer.
IDirect3DSurface9* GetD3DMainColorSurface();
IDirect3DSurface9* GetD3DMainDepthSurface();
bool IsD3DUsingOffscreenBackBuffer();
