/*
 * Implements swap chains whose buffers are made and read back by the software device.
 * CreateSoftwareSwapChain checks the description, asks the device for its buffer interface, then
 * constructs the chain and makes its buffers. Present copies the first buffer into a frame record,
 * which GetSoftwarePresentedFrame hands out for inspection. The chain holds references on its
 * factory, device, buffers and fullscreen output until it is destroyed. Creation and resizing
 * share the same description rules and the same buffer-making step.
 */
#include "External/DXGI/DXGISwapChain.h"

#include "External/DXGI/RuntimeObject.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>

const IID IID_IDXGISwapChain = {0x310D36A0, 0xD2E7, 0x4C0A, {0xAA, 0x04, 0x6A, 0x9D, 0x23, 0xB8, 0x88, 0x6A}};
const IID IID_IDXGISwapChain1 = {0x790A45F7, 0x0D42, 0x4876, {0x98, 0x3A, 0x0A, 0x55, 0xCF, 0xE6, 0xF4, 0xAA}};
// Answered by devices of this runtime; CreateSoftwareSwapChain uses it to tell them from other
// devices.
const IID IID_ISoftwareSwapChainBuffers = {0x5B1E7A33, 0x4C2D, 0x4E61, {0x9A, 0x0F, 0x21, 0x73, 0xC4, 0x8E, 0x15, 0xD2}};

namespace
{
void LogRefusal(const char* what)
{
    char text[160];
    // snprintf cuts a message that would not fit, keeping at most 159 characters and the
    // terminator.
    std::snprintf(text, sizeof(text), "DXGI: swap chain refused: %s", what);
    ErrorString(text);
}

// Reference counting, QueryInterface and private data come from RuntimeObject; the last Release
// runs the private destructor. Construction alone gives no buffers: MakeBuffers must succeed
// before the chain is handed out.
class SoftwareSwapChain final : public RuntimeObject<IDXGISwapChain1, IID_IDXGIObject, IID_IDXGISwapChain, IID_IDXGISwapChain1>
{
public:
    SoftwareSwapChain(IDXGIFactory* factory, ISoftwareSwapChainBuffers* device, const DXGI_SWAP_CHAIN_DESC1& desc, HWND window,
                      BOOL windowed, DXGI_RATIONAL refreshRate)
        : m_Factory(factory), m_Device(device), m_Desc(desc), m_Window(window), m_Windowed(windowed), m_RefreshRate(refreshRate)
    {
        m_Factory->AddRef();
        m_Device->AddRef();
    }

    // Makes BufferCount buffers from m_Desc, which must already hold the wanted description, and
    // expects m_Buffers to be empty. It is all or nothing: if the third of three fails, the first
    // two are released again and the device's error is returned.
    HRESULT MakeBuffers()
    {
        for (UINT i = 0; i < m_Desc.BufferCount; ++i)
        {
            IUnknown* buffer = nullptr;
            const HRESULT result = m_Device->CreateSwapChainBuffer(m_Desc.Width, m_Desc.Height, m_Desc.Format, m_Desc.SampleDesc.Count,
                                                                   m_Desc.Stereo ? 2u : 1u, &buffer);
            if (FAILED(result))
            {
                LogRefusal("the device cannot make its buffers");
                ReleaseBuffers();
                return result;
            }
            // The reference the device returned now belongs to m_Buffers; ReleaseBuffers gives it
            // back.
            m_Buffers.push_back(buffer);
        }
        return S_OK;
    }

    HRESULT GetParent(REFIID iid, void** parent) override { return m_Factory->QueryInterface(iid, parent); }

    HRESULT GetBuffer(UINT index, REFIID iid, void** buffer) override
    {
        if (buffer == nullptr)
            return E_POINTER;
        *buffer = nullptr;
        // Only the back buffer is reachable through a discarding chain.
        const size_t reachable = m_Desc.SwapEffect == DXGI_SWAP_EFFECT_DISCARD ? 1 : m_Buffers.size();
        // A discarding chain of three buffers answers index 0 alone, while a flip chain of three
        // answers 0 to 2. The second test covers a chain that holds no buffers.
        if (index >= reachable || index >= m_Buffers.size())
            return DXGI_ERROR_INVALID_CALL;
        // QueryInterface adds a reference the caller must release, or a later ResizeBuffers is
        // refused.
        return m_Buffers[index]->QueryInterface(iid, buffer);
    }

    // Zero for count, width or height and DXGI_FORMAT_UNKNOWN keep the current value, but flags
    // are replaced as given. A chain of 3 buffers at 800x600 resized with (0, 1024, 0,
    // DXGI_FORMAT_UNKNOWN, 0) becomes 3 buffers at 1024x600 in the same format with flags 0.
    HRESULT ResizeBuffers(UINT count, UINT width, UINT height, DXGI_FORMAT format, UINT flags) override
    {
        for (IUnknown* buffer : m_Buffers)
        {
            // The AddRef and Release pair reads the count, which Release returns. The chain's own
            // reference gives 1; one held outside makes it 2, and the resize is refused before
            // anything has changed.
            buffer->AddRef();
            if (buffer->Release() > 1)
            {
                LogRefusal("ResizeBuffers while a buffer is still referenced");
                return DXGI_ERROR_INVALID_CALL;
            }
        }
        DXGI_SWAP_CHAIN_DESC1 desc = m_Desc;
        desc.BufferCount = count != 0 ? count : m_Desc.BufferCount;
        if (width != 0)
            desc.Width = width;
        if (height != 0)
            desc.Height = height;
        if (format != DXGI_FORMAT_UNKNOWN)
            desc.Format = format;
        desc.Flags = flags;
        // A stereo chain was made where windowed stereo is enabled, and keeps its eyes.
        if (!IsValid(desc, m_Desc.Stereo != FALSE))
            return DXGI_ERROR_INVALID_CALL;
        const DXGI_SWAP_CHAIN_DESC1 previous = m_Desc;
        // Old buffers go only after the new description has passed, so a refused one leaves the
        // chain intact. m_Desc must be set before MakeBuffers, which reads it.
        ReleaseBuffers();
        m_Desc = desc;
        const HRESULT result = MakeBuffers();
        if (FAILED(result))
        {
            // Goes back to the old description and makes fresh buffers for it; their contents are
            // not restored. The caller still receives the error of the failed resize.
            m_Desc = previous;
            MakeBuffers();
        }
        return result;
    }

    HRESULT ResizeTarget(const DXGI_MODE_DESC* mode) override
    {
        if (mode == nullptr)
            return DXGI_ERROR_INVALID_CALL;
        m_TargetMode = *mode;
        return S_OK;
    }

    HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* output) override
    {
        m_Windowed = fullscreen ? FALSE : TRUE;
        SafeRelease(m_Output);
        // An output is kept for fullscreen only; going back to windowed drops it, so
        // GetFullscreenState then reports null.
        if (fullscreen && output != nullptr)
        {
            m_Output = output;
            m_Output->AddRef();
        }
        return S_OK;
    }

    // Either pointer may be null if the caller does not want that answer. A non-null output comes
    // with a reference the caller must release.
    HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** output) override
    {
        if (fullscreen != nullptr)
            *fullscreen = m_Windowed ? FALSE : TRUE;
        if (output != nullptr)
        {
            *output = m_Output;
            if (m_Output != nullptr)
                m_Output->AddRef();
        }
        return S_OK;
    }

    // Joins the buffer description with the window, windowed state and refresh rate, which
    // DXGI_SWAP_CHAIN_DESC1 does not carry. The refresh rate is the one given at creation.
    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override
    {
        if (desc == nullptr)
            return E_INVALIDARG;
        *desc = {{m_Desc.Width, m_Desc.Height, m_RefreshRate, m_Desc.Format}, m_Desc.SampleDesc, m_Desc.BufferUsage, m_Desc.BufferCount,
                 m_Window, m_Windowed, m_Desc.SwapEffect, m_Desc.Flags};
        return S_OK;
    }

    HRESULT GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) override
    {
        if (desc == nullptr)
            return E_INVALIDARG;
        *desc = m_Desc;
        return S_OK;
    }

    BOOL IsStereo() override { return m_Desc.Stereo; }

    // Accepts intervals 0 to 4; a refused call leaves the recorded frame and its count as they
    // were. Buffers do not rotate, so index 0 is the one read at each present.
    HRESULT Present(UINT syncInterval, UINT) override
    {
        if (syncInterval > 4)
        {
            LogRefusal("a sync interval above 4");
            return DXGI_ERROR_INVALID_CALL;
        }
        ++m_Frame.presentCount;
        m_Frame.lastSyncInterval = syncInterval;
        m_Frame.width = m_Desc.Width;
        m_Frame.height = m_Desc.Height;
        // A failed read leaves an empty image but still counts as a present and returns S_OK, so
        // readers of the frame must allow for empty pixels.
        if (FAILED(m_Device->ReadSwapChainBuffer(m_Buffers[0], 0, m_Frame.rgba)))
            m_Frame.rgba.clear();
        // Cleared first, so a mono chain has no right-eye image.
        m_Frame.rightRgba.clear();
        if (m_Desc.Stereo && FAILED(m_Device->ReadSwapChainBuffer(m_Buffers[0], 1, m_Frame.rightRgba)))
            m_Frame.rightRgba.clear();
        return S_OK;
    }

    const SoftwarePresentedFrame& GetFrame() const { return m_Frame; }

    // The rules a description must meet; each refusal is logged.
    static bool IsValid(const DXGI_SWAP_CHAIN_DESC1& desc, bool stereoEnabled)
    {
        // The tests run in order and the first fault found is the one logged. A flip chain of 2
        // buffers with 4 samples passes the general sample range but fails the flip rule.
        const char* fault = nullptr;
        if (desc.Width == 0 || desc.Height == 0 || desc.Width > 16384 || desc.Height > 16384)
            fault = "a size of zero or above 16384";
        else if (desc.SampleDesc.Count < 1 || desc.SampleDesc.Count > 32)
            fault = "a sample count outside 1 to 32";
        else if (desc.BufferCount < 1 || desc.BufferCount > 16)
            fault = "a buffer count outside 1 to 16";
        else if (desc.SwapEffect == DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL && (desc.BufferCount < 2 || desc.SampleDesc.Count != 1))
            fault = "a flip chain needs two buffers or more of one sample";
        else if (desc.SwapEffect != DXGI_SWAP_EFFECT_DISCARD && desc.SwapEffect != DXGI_SWAP_EFFECT_SEQUENTIAL &&
                 desc.SwapEffect != DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL)
            fault = "an unknown swap effect";
        else if (desc.Stereo && (desc.SwapEffect != DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL || !stereoEnabled))
            fault = "stereo needs a flip chain where windowed stereo is enabled";
        if (fault != nullptr)
            LogRefusal(fault);
        return fault == nullptr;
    }

private:
    // Buffers are released while the device that made them is still referenced.
    ~SoftwareSwapChain() override
    {
        ReleaseBuffers();
        SafeRelease(m_Output);
        m_Device->Release();
        m_Factory->Release();
    }

    void ReleaseBuffers()
    {
        for (IUnknown*& buffer : m_Buffers)
            SafeRelease(buffer);
        m_Buffers.clear();
    }

    IDXGIFactory* m_Factory;
    // The constructor adds a reference to this and to m_Factory; the destructor releases both.
    ISoftwareSwapChainBuffers* m_Device;
    DXGI_SWAP_CHAIN_DESC1 m_Desc;
    HWND m_Window;
    BOOL m_Windowed;
    DXGI_RATIONAL m_RefreshRate;
    DXGI_MODE_DESC m_TargetMode = {};
    IDXGIOutput* m_Output = nullptr;
    // One owned reference per buffer. Index 0 is the image that Present records.
    std::vector<IUnknown*> m_Buffers;
    SoftwarePresentedFrame m_Frame;
};
}

HRESULT CreateSoftwareSwapChain(IDXGIFactory* factory, IUnknown* device, const DXGI_SWAP_CHAIN_DESC1& desc, HWND window, BOOL windowed,
                                DXGI_RATIONAL refreshRate, IDXGISwapChain1** swapChain)
{
    if (swapChain == nullptr)
        return E_POINTER;
    *swapChain = nullptr;
    if (device == nullptr || window == nullptr)
    {
        LogRefusal("no device or no window");
        return DXGI_ERROR_INVALID_CALL;
    }
    IDXGIFactory2* factory2 = nullptr;
    // On a machine without the second factory interface the query fails and the && stops before
    // the null factory2 is used, so stereo counts as disabled.
    const bool stereoEnabled = SUCCEEDED(factory->QueryInterface(IID_IDXGIFactory2, reinterpret_cast<void**>(&factory2))) &&
                               factory2->IsWindowedStereoEnabled();
    SafeRelease(factory2);
    if (!SoftwareSwapChain::IsValid(desc, stereoEnabled))
        return DXGI_ERROR_INVALID_CALL;
    ISoftwareSwapChainBuffers* buffers = nullptr;
    if (FAILED(device->QueryInterface(IID_ISoftwareSwapChainBuffers, reinterpret_cast<void**>(&buffers))))
    {
        LogRefusal("the device is not one of this runtime");
        return DXGI_ERROR_INVALID_CALL;
    }
    SoftwareSwapChain* made = new SoftwareSwapChain(factory, buffers, desc, window, windowed, refreshRate);
    // The chain took its own reference in its constructor, so the one from QueryInterface is given
    // back here.
    buffers->Release();
    const HRESULT result = made->MakeBuffers();
    if (FAILED(result))
    {
        // Destroys the chain, which returns its references on the factory and device; the caller's
        // pointer stays null.
        made->Release();
        return result;
    }
    *swapChain = made;
    return S_OK;
}

// dynamic_cast gives null for a null pointer or a foreign swap chain; the result is then false and
// frame is untouched. Otherwise the caller gets a copy that later presents do not change.
bool GetSoftwarePresentedFrame(IDXGISwapChain* swapChain, SoftwarePresentedFrame& frame)
{
    const SoftwareSwapChain* software = dynamic_cast<const SoftwareSwapChain*>(swapChain);
    if (software == nullptr)
        return false;
    frame = software->GetFrame();
    return true;
}
