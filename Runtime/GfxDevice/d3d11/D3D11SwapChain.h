#pragma once

// The player window's swap chain on Direct3D 11. The screen code makes and resizes it with each
// video mode; the device renders into its buffer and presents it. One window: the swap chain and
// its settings are module-wide.

#include "External/Win32/Win32Types.h"

class GfxDevice;
class IDXGISwapChain;

// Makes or resizes the swap chain for the window and sizes the back-buffer surfaces, rendered
// at the rendering size; antiAliasing is the wanted sample count (below 2: none) and comes back
// as the count the frame got, reduced to the memory budget and to what the format renders with.
// Stereo asks for two eyes, which only a factory with windowed stereo enabled gives. False
// (logged) when no swap chain results; the caller tries other modes.
bool SetD3D11VideoMode(GfxDevice& device, HWND window, int windowWidth, int windowHeight, int renderWidth, int renderHeight,
                       int refreshRate, bool fullscreen, bool stereo, int syncInterval, int& antiAliasing);
// A new size for the swap chain's buffers (the window was resized); nothing without a swap chain.
void ResizeD3D11SwapChain(GfxDevice& device, int width, int height);

IDXGISwapChain* GetD3D11SwapChain();
int GetD3D11SyncInterval();

// The milliseconds' wait between two polls of the frame-latency limit (the thread's sleep
// unless replaced; null restores it).
typedef void (*D3D11PresentSleepFunc)(int milliseconds);
void SetD3D11PresentSleep(D3D11PresentSleepFunc sleep);
