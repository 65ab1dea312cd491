/*
 * Answers Direct3D 9's adapter and capability questions from adapter profiles held in memory, and
 * creates software devices. A request goes through the adapter lookup first, then the device type,
 * then the profile's mode and format lists, so in the Check methods a bad ordinal gives
 * D3DERR_INVALIDCALL while an unsupported combination gives D3DERR_NOTAVAILABLE. The object takes
 * its machine description when constructed and passes it on to the devices it creates. Callers
 * start at Direct3DCreate9 and own the object it returns.
 */
#include "External/D3D9/D3D9.h"

#include "External/D3D9/SoftwareD3D9Device.h"
#include "External/D3D9/SoftwareD3D9Formats.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
class SoftwareDirect3D9 final : public SoftwareD3D9Object<IDirect3D9>
{
public:
    SoftwareDirect3D9() : m_Machine(GetSoftwareD3D9Machine()) {}

    UINT GetAdapterCount() override { return static_cast<UINT>(m_Machine.adapters.size()); }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || identifier == nullptr)
            return D3DERR_INVALIDCALL;
        std::memset(identifier, 0, sizeof(*identifier));
        std::snprintf(identifier->Driver, sizeof(identifier->Driver), "%s", profile->driver.c_str());
        std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", profile->description.c_str());
        // Device names count from one, so adapter 0 becomes \\.\DISPLAY1.
        std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY%u", adapter + 1);
        identifier->DriverVersion.HighPart = static_cast<LONG>(profile->driverVersionHigh);
        identifier->DriverVersion.LowPart = profile->driverVersionLow;
        identifier->VendorId = profile->vendorId;
        identifier->DeviceId = profile->deviceId;
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr)
            return 0;
        // This count is the upper bound for the index of EnumAdapterModes, which filters by the
        // same format.
        return static_cast<UINT>(std::count_if(profile->modes.begin(), profile->modes.end(),
                                               [format](const D3DDISPLAYMODE& m) { return m.Format == format; }));
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* out) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || out == nullptr)
            return D3DERR_INVALIDCALL;
        for (const D3DDISPLAYMODE& mode : profile->modes)
        {
            // The index falls only on modes of the wanted format, because the format test comes
            // first. With formats A, B, A and index 1, the first A lowers it to 0, B is skipped,
            // and the second A is returned.
            if (mode.Format == format && index-- == 0)
            {
                *out = mode;
                return D3D_OK;
            }
        }
        return D3DERR_INVALIDCALL;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        // The first mode in the profile stands for the desktop mode, so an empty list cannot be
        // answered.
        if (profile == nullptr || mode == nullptr || profile->modes.empty())
            return D3DERR_INVALIDCALL;
        *mode = profile->modes.front();
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || !TypeAvailable(type))
            return D3DERR_INVALIDCALL;
        // A windowed device shares the desktop, so its adapter format must equal that of the first
        // mode; full screen accepts the format of any listed mode.
        if (windowed && adapterFormat != profile->modes.front().Format)
            return D3DERR_NOTAVAILABLE;
        if (!HasModeFormat(*profile, adapterFormat) ||
            !Supports(*profile, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, backBufferFormat))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || !TypeAvailable(type))
            return D3DERR_INVALIDCALL;
        if (!HasModeFormat(*profile, adapterFormat) || !Supports(*profile, usage, resourceType, format))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL,
                                       D3DMULTISAMPLE_TYPE samples, DWORD* qualityLevels) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || !TypeAvailable(type))
            return D3DERR_INVALIDCALL;
        const bool known = std::any_of(profile->formats.begin(), profile->formats.end(),
                                       [format](const SoftwareD3D9FormatSupport& f) { return f.format == format; });
        // The named values cover no multisampling and the nonmaskable type; the rest are sample
        // counts. With maxSamples 4, the values 2 to 4 pass and 8 is refused.
        const bool count = samples == D3DMULTISAMPLE_NONE || samples == D3DMULTISAMPLE_NONMASKABLE ||
                           (samples >= 2 && samples <= 16 && samples <= profile->maxSamples);
        if (!known || !count)
            return D3DERR_NOTAVAILABLE;
        if (qualityLevels != nullptr)
            *qualityLevels = 1;
        return D3D_OK;
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTarget,
                                   D3DFORMAT depthStencil) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || !TypeAvailable(type))
            return D3DERR_INVALIDCALL;
        if (!HasModeFormat(*profile, adapterFormat) ||
            !Supports(*profile, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, renderTarget) ||
            !Supports(*profile, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depthStencil))
            return D3DERR_NOTAVAILABLE;
        return D3D_OK;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || caps == nullptr || !TypeAvailable(type))
            return D3DERR_INVALIDCALL;
        *caps = profile->caps;
        // The stored caps serve both device types, so type and ordinal are overwritten with the
        // caller's values after the copy.
        caps->DeviceType = type;
        caps->AdapterOrdinal = adapter;
        return D3D_OK;
    }

    // Adding one keeps the token of adapter 0 distinct from the null that an unknown ordinal gets.
    HMONITOR GetAdapterMonitor(UINT adapter) override
    {
        // A stable token per adapter: the monitor's identity is its adapter ordinal.
        return Adapter(adapter) != nullptr ? reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(adapter) + 1) : nullptr;
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** device) override
    {
        if (device == nullptr)
            return D3DERR_INVALIDCALL;
        *device = nullptr;
        const SoftwareD3D9AdapterProfile* profile = Adapter(adapter);
        if (profile == nullptr || params == nullptr || profile->modes.empty())
            return D3DERR_INVALIDCALL;
        if (!TypeAvailable(type))
            return D3DERR_NOTAVAILABLE;
        // Masking the two flags and comparing for equality demands exactly one of them: neither
        // flag, or both together, is refused.
        const DWORD processing = behaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING);
        if (processing != D3DCREATE_HARDWARE_VERTEXPROCESSING && processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        if (processing == D3DCREATE_HARDWARE_VERTEXPROCESSING && (profile->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) == 0)
            return D3DERR_INVALIDCALL;
        SoftwareD3D9Device* created = new SoftwareD3D9Device(m_Machine, profile->modes.front(), adapter, type, behaviorFlags);
        // The swap chain code fills in defaults, so it works on a copy and the caller's parameters
        // change only on success.
        D3DPRESENT_PARAMETERS chosen = *params;
        if (!created->CreateSwapChainSurfaces(chosen))
        {
            // Gives up the new device's reference; *device is still null from the start of the
            // call.
            created->Release();
            return D3DERR_INVALIDCALL;
        }
        *params = chosen;
        *device = created;
        return D3D_OK;
    }

private:
    ~SoftwareDirect3D9() override = default;

    // Turns an ordinal into a profile. Null means out of range, and the pointer refers into
    // m_Machine, so it is good while this object lives.
    const SoftwareD3D9AdapterProfile* Adapter(UINT adapter) const
    {
        return adapter < m_Machine.adapters.size() ? &m_Machine.adapters[adapter] : nullptr;
    }
    // Hardware is always offered, the reference type only if the machine has it, and other types
    // are refused.
    bool TypeAvailable(D3DDEVTYPE type) const
    {
        return type == D3DDEVTYPE_HAL || (type == D3DDEVTYPE_REF && m_Machine.referenceRasterizer);
    }
    static bool HasModeFormat(const SoftwareD3D9AdapterProfile& profile, D3DFORMAT format)
    {
        return std::any_of(profile.modes.begin(), profile.modes.end(),
                           [format](const D3DDISPLAYMODE& m) { return m.Format == format; });
    }
    // Plain usage 0 needs a plain entry; other usages need an entry carrying all their bits.
    static bool Supports(const SoftwareD3D9AdapterProfile& profile, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format)
    {
        return std::any_of(profile.formats.begin(), profile.formats.end(), [&](const SoftwareD3D9FormatSupport& f) {
            // The bits must come from one entry: a request for two usages fails if two entries
            // hold one each. An entry with a usage set does not answer a request for usage 0.
            return f.format == format && f.resourceType == type && (usage == 0 ? f.usage == 0 : (f.usage & usage) == usage);
        });
    }

    SoftwareD3D9Machine m_Machine;
};
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // A caller built for another SDK version gets null, not an error code.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new SoftwareDirect3D9();
}
