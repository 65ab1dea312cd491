#pragma once

// The screen code's entries to the Direct3D 12 swap chain of the player window. The window is
// the window layer's handle, passed through untouched: the runtime's types and the window
// layer's do not meet in one file.

class GfxDevice;

// Makes (at the first call) or changes the swap chain for the mode; antiAliasing is the wanted
// sample count. False (logged) when there is no Direct3D 12 device, the size is empty or the
// swap chain could not be made; the caller tries other modes.
bool SetD3D12VideoMode(GfxDevice& device, void* window, int windowWidth, int windowHeight, int width, int height, int refreshRate,
                       bool fullscreen, bool stereo, int syncInterval, int antiAliasing);
// A new size for the swap chain's buffers (the window was resized); nothing without a swap chain.
void ResizeD3D12SwapChain(GfxDevice& device, int width, int height);
