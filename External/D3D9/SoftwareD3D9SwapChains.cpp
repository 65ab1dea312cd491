/*
 * Adds swap chains beside the device's own. CreateAdditionalSwapChain validates the parameters and
 * returns a chain owning one back buffer. Chain and device share one state object, so a device
 * loss shows in the chain's Present, and the back buffer counts among the default-pool resources.
 */
#include "External/D3D9/SoftwareD3D9Device.h"

#include "External/D3D9/SoftwareD3D9Formats.h"

namespace
{
class SoftwareD3D9SwapChain final : public SoftwareD3D9Object<IDirect3DSwapChain9>
{
public:
    SoftwareD3D9SwapChain(const D3DPRESENT_PARAMETERS& params, std::shared_ptr<SoftwareD3D9DeviceShared> shared)
        : m_Params(params), m_Shared(shared)
    {
        D3DSURFACE_DESC desc = {};
        desc.Format = params.BackBufferFormat;
        desc.Type = D3DRTYPE_SURFACE;
        desc.Usage = D3DUSAGE_RENDERTARGET;
        desc.Pool = D3DPOOL_DEFAULT;
        desc.MultiSampleType = params.MultiSampleType;
        desc.MultiSampleQuality = params.MultiSampleQuality;
        desc.Width = params.BackBufferWidth;
        desc.Height = params.BackBufferHeight;
        // Not lockable, but counted for reset. shared can be moved here because m_Shared already
        // took its copy in the initializer list.
        m_BackBuffer = new SoftwareD3D9Surface(desc, false, std::move(shared), true);
    }
    HRESULT Present(const RECT*, const RECT*, HWND, const void*, DWORD) override
    {
        // Counted before the loss check, so a present on a lost device counts too.
        ++m_Shared->additionalPresents;
        return m_Shared->lost ? D3DERR_DEVICELOST : D3D_OK;
    }
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) override
    {
        if (surface == nullptr)
            return D3DERR_INVALIDCALL;
        *surface = nullptr;
        if (index != 0)
            return D3DERR_INVALIDCALL;
        // The caller gets its own reference and must release it.
        m_BackBuffer->AddRef();
        *surface = m_BackBuffer;
        return D3D_OK;
    }
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params) override
    {
        if (params == nullptr)
            return D3DERR_INVALIDCALL;
        *params = m_Params;
        return D3D_OK;
    }

private:
    // Drops the chain's reference only; a caller still holding the back buffer keeps its own.
    ~SoftwareD3D9SwapChain() override { m_BackBuffer->Release(); }
    D3DPRESENT_PARAMETERS m_Params;
    std::shared_ptr<SoftwareD3D9DeviceShared> m_Shared;
    SoftwareD3D9Surface* m_BackBuffer;
};
}

HRESULT SoftwareD3D9Device::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain)
{
    if (swapChain == nullptr)
        return D3DERR_INVALIDCALL;
    *swapChain = nullptr;
    // Windowed chains only, without an automatic depth buffer, 1 to 16384 pixels a side, in a
    // colour format with a known pixel size.
    if (params == nullptr || !params->Windowed || params->EnableAutoDepthStencil || params->BackBufferWidth == 0 ||
        params->BackBufferHeight == 0 || params->BackBufferWidth > 16384 || params->BackBufferHeight > 16384 ||
        SoftwareD3D9BytesPerPixel(params->BackBufferFormat) == 0 || SoftwareD3D9IsDepthFormat(params->BackBufferFormat) ||
        params->MultiSampleType > 16 || params->MultiSampleType == D3DMULTISAMPLE_NONMASKABLE)
        return D3DERR_INVALIDCALL;
    // Comes after the argument checks, so bad parameters give INVALIDCALL even on a lost device.
    if (m_Shared->lost)
        return D3DERR_DEVICELOST;
    *swapChain = new SoftwareD3D9SwapChain(*params, m_Shared);
    return D3D_OK;
}
