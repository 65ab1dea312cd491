#pragma once

// The Direct3D 9 device's maker and the screen code's video-mode change on it.

#include "External/Win32/Win32Types.h"

class GfxDevice;

// InitializeD3D (the reference rasterizer when asked), the capabilities with the "Direct3D:"
// block, then the device with a windowed back buffer of the window's size; null when the runtime
// or the device could not be made.
GfxDevice* CreateD3D9GfxDeviceImpl(bool forceReferenceRasterizer, HWND window, int width, int height);
// Resets the device for a mode: the back buffer of the window's size, rendering at the render
// size (an offscreen surface stretched into the window when they differ). False (logged) when
// the device cannot take it; the caller tries other modes.
bool SetD3D9VideoMode(GfxDevice& device, HWND window, int backBufferWidth, int backBufferHeight, int renderWidth, int renderHeight,
                      int refreshRate, bool fullscreen, int vsyncCount, int antiAliasing);
