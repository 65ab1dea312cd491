#pragma once

// Swap chains of the software runtime: their buffers are textures of the device they were made
// for, held in memory. Present shows buffer 0: it counts the frame and keeps a copy of its image
// (8-bit RGBA, top row first) for whoever looks at the window, a test or a viewer.

#include "External/DXGI/DXGI.h"
#include "External/DXGI/DXGIFormat.h"

#include <cstdint>
#include <vector>

enum DXGI_SWAP_EFFECT : int
{
    DXGI_SWAP_EFFECT_DISCARD = 0,
    DXGI_SWAP_EFFECT_SEQUENTIAL = 1,
    DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL = 3,
};

const UINT DXGI_USAGE_SHADER_INPUT = 0x10;
const UINT DXGI_USAGE_RENDER_TARGET_OUTPUT = 0x20;
const UINT DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH = 2;
const UINT DXGI_MWA_NO_WINDOW_CHANGES = 1;
const UINT DXGI_MWA_NO_ALT_ENTER = 2;

struct DXGI_RATIONAL
{
    UINT Numerator;
    UINT Denominator;
};

struct DXGI_SAMPLE_DESC
{
    UINT Count;
    UINT Quality;
};

struct DXGI_MODE_DESC
{
    UINT          Width;
    UINT          Height;
    DXGI_RATIONAL RefreshRate;
    DXGI_FORMAT   Format;
};

struct DXGI_SWAP_CHAIN_DESC
{
    DXGI_MODE_DESC   BufferDesc;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT             BufferUsage;
    UINT             BufferCount;
    HWND             OutputWindow;
    BOOL             Windowed;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT             Flags;
};

struct DXGI_SWAP_CHAIN_DESC1
{
    UINT             Width;
    UINT             Height;
    DXGI_FORMAT      Format;
    BOOL             Stereo;
    DXGI_SAMPLE_DESC SampleDesc;
    UINT             BufferUsage;
    UINT             BufferCount;
    DXGI_SWAP_EFFECT SwapEffect;
    UINT             Flags;
};

struct DXGI_SWAP_CHAIN_FULLSCREEN_DESC
{
    DXGI_RATIONAL RefreshRate;
    BOOL          Windowed;
};

class IDXGISwapChain : public IDXGIObject
{
public:
    // The buffer as the interface asked (the device's 2D texture); only buffer 0 can be written.
    virtual HRESULT GetBuffer(UINT index, REFIID iid, void** buffer) = 0;
    // DXGI_ERROR_INVALID_CALL while a reference to a buffer is held elsewhere. Zero keeps the
    // count, a zero size keeps the size and DXGI_FORMAT_UNKNOWN keeps the format.
    virtual HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) = 0;
    virtual HRESULT ResizeTarget(const DXGI_MODE_DESC* mode) = 0;
    virtual HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* output) = 0;
    virtual HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** output) = 0;
    virtual HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) = 0;
    // syncInterval 0 to 4; DXGI_ERROR_INVALID_CALL above.
    virtual HRESULT Present(UINT syncInterval, UINT flags) = 0;
protected:
    ~IDXGISwapChain() = default;
};

class IDXGISwapChain1 : public IDXGISwapChain
{
public:
    virtual HRESULT GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) = 0;
    virtual BOOL IsStereo() = 0;
protected:
    ~IDXGISwapChain1() = default;
};

extern const IID IID_IDXGISwapChain;
extern const IID IID_IDXGISwapChain1;

// What a device of the runtime offers the swap chains made for it: buffers that are its own
// textures (array slices for the eyes of a stereo chain), and their pixels read back.
class ISoftwareSwapChainBuffers : public IUnknown
{
public:
    virtual HRESULT CreateSwapChainBuffer(UINT width, UINT height, DXGI_FORMAT format, UINT samples, UINT slices, IUnknown** buffer) = 0;
    // One slice as 8-bit RGBA rows, top row first, the samples averaged; E_INVALIDARG for no
    // buffer of this device or a format that is not 8-bit RGBA or BGRA.
    virtual HRESULT ReadSwapChainBuffer(IUnknown* buffer, UINT slice, std::vector<uint8_t>& rgba) = 0;
protected:
    ~ISoftwareSwapChainBuffers() = default;
};

extern const IID IID_ISoftwareSwapChainBuffers;

// What the window shows of a swap chain of this runtime: its presents so far, the sync interval
// of the last one and the image it presented (eye 0, and the right eye's of a stereo chain);
// false for anything else.
struct SoftwarePresentedFrame
{
    int presentCount = 0;
    UINT lastSyncInterval = 0;
    UINT width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> rightRgba;     // empty without a right eye
};
bool GetSoftwarePresentedFrame(IDXGISwapChain* swapChain, SoftwarePresentedFrame& frame);
// Made by the factories (null device, window or description: DXGI_ERROR_INVALID_CALL).
HRESULT CreateSoftwareSwapChain(IDXGIFactory* factory, IUnknown* device, const DXGI_SWAP_CHAIN_DESC1& desc, HWND window, BOOL windowed,
                                DXGI_RATIONAL refreshRate, IDXGISwapChain1** swapChain);
