#include "External/D3D9/SoftwareD3D9Device.h"

#include "External/D3D9/SoftwareD3D9Formats.h"

#include <algorithm>
#include <vector>

namespace
{
// One level of a volume: depth slices of height rows of pitch bytes.
struct VolumeLevel
{
    D3DVOLUME_DESC desc;
    UINT rowPitch;
    UINT slicePitch;
    std::vector<uint8_t> bytes;
    bool locked = false;
};

class SoftwareD3D9VolumeTexture final : public SoftwareD3D9Object<IDirect3DVolumeTexture9>
{
public:
    explicit SoftwareD3D9VolumeTexture(std::vector<VolumeLevel> levels) : m_Levels(std::move(levels)) {}
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_Levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override
    {
        if (desc == nullptr || level >= m_Levels.size())
            return D3DERR_INVALIDCALL;
        *desc = m_Levels[level].desc;
        return D3D_OK;
    }
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD) override
    {
        if (locked == nullptr || level >= m_Levels.size() || m_Levels[level].locked)
            return D3DERR_INVALIDCALL;
        VolumeLevel& l = m_Levels[level];
        const D3DBOX whole = {0, 0, l.desc.Width, l.desc.Height, 0, l.desc.Depth};
        const D3DBOX& b = box != nullptr ? *box : whole;
        if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > l.desc.Width || b.Bottom > l.desc.Height ||
            b.Back > l.desc.Depth)
            return D3DERR_INVALIDCALL;
        l.locked = true;
        locked->RowPitch = l.rowPitch;
        locked->SlicePitch = l.slicePitch;
        locked->pBits = l.bytes.data() + static_cast<size_t>(b.Front) * l.slicePitch + static_cast<size_t>(b.Top) * l.rowPitch +
                        static_cast<size_t>(b.Left) * static_cast<size_t>(SoftwareD3D9BytesPerPixel(l.desc.Format));
        return D3D_OK;
    }
    HRESULT UnlockBox(UINT level) override
    {
        if (level >= m_Levels.size() || !m_Levels[level].locked)
            return D3DERR_INVALIDCALL;
        m_Levels[level].locked = false;
        return D3D_OK;
    }

private:
    ~SoftwareD3D9VolumeTexture() override = default;
    std::vector<VolumeLevel> m_Levels;
};
}

HRESULT SoftwareD3D9Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE*)
{
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    UINT fullChain = 1;
    for (UINT size = std::max(std::max(width, height), depth); size > 1; size /= 2)
        ++fullChain;
    const UINT pixelBytes = static_cast<UINT>(SoftwareD3D9BytesPerPixel(format));
    if (width == 0 || height == 0 || depth == 0 || width > 2048 || height > 2048 || depth > 2048 || levels > fullChain ||
        pixelBytes == 0 || SoftwareD3D9IsDepthFormat(format) || (usage & ~D3DUSAGE_DYNAMIC) != 0 || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    std::vector<VolumeLevel> chain(levels == 0 ? fullChain : levels);
    for (UINT level = 0; level < chain.size(); ++level)
    {
        VolumeLevel& l = chain[level];
        l.desc = {format, D3DRTYPE_VOLUME, usage, pool, std::max(width >> level, 1u), std::max(height >> level, 1u),
                  std::max(depth >> level, 1u)};
        // Rows start on four-byte boundaries, as a driver's would.
        l.rowPitch = (l.desc.Width * pixelBytes + 3u) & ~3u;
        l.slicePitch = l.rowPitch * l.desc.Height;
        l.bytes.assign(static_cast<size_t>(l.slicePitch) * l.desc.Depth, 0);
    }
    *texture = new SoftwareD3D9VolumeTexture(std::move(chain));
    return D3D_OK;
}
