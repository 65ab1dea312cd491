/*
 * Keeps a surface's pixels in a zeroed byte array and hands out pointers into it through locks.
 * The constructor fixes the row pitch that the lock arithmetic relies on. A surface that counts
 * for reset also raises a counter shared with the device, and its destructor lowers it again.
 */
#include "External/D3D9/SoftwareD3D9Objects.h"

#include "External/D3D9/SoftwareD3D9Formats.h"

// Right and bottom are exclusive, and null means the whole surface. out is written even when the
// result is false, so callers must test the result before using it.
bool SoftwareD3D9RectInside(const RECT* rect, UINT width, UINT height, RECT& out)
{
    if (rect == nullptr)
    {
        out = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        return width > 0 && height > 0;
    }
    out = *rect;
    return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom &&
           out.right <= static_cast<LONG>(width) && out.bottom <= static_cast<LONG>(height);
}

SoftwareD3D9Surface::SoftwareD3D9Surface(const D3DSURFACE_DESC& desc, bool lockable,
                                         std::shared_ptr<SoftwareD3D9DeviceShared> shared, bool countsForReset)
    : m_Desc(desc), m_Lockable(lockable), m_PixelBytes(SoftwareD3D9BytesPerPixel(desc.Format)),
      m_Shared(std::move(shared)), m_CountsForReset(countsForReset)
{
    // Rows start on four-byte boundaries, as a driver's would; a block format's rows are rows of
    // 4x4 blocks.
    const int blockBytes = SoftwareD3D9BlockBytes(desc.Format);
    m_BlockRows = blockBytes > 0;
    // DXT1 8 pixels wide: (8 + 3) / 4 = 2 blocks of 8 bytes, pitch 16. R5G6B5 3 wide: 6 bytes,
    // rounded up to 8.
    if (m_BlockRows)
        m_Pitch = static_cast<int>((desc.Width + 3u) / 4u) * blockBytes;
    else
        m_Pitch = static_cast<int>((desc.Width * static_cast<UINT>(m_PixelBytes) + 3u) & ~3u);
    const UINT rows = m_BlockRows ? (desc.Height + 3u) / 4u : desc.Height;
    m_Bytes.assign(static_cast<size_t>(m_Pitch) * rows, 0);
    if (m_CountsForReset && m_Shared)
        ++m_Shared->defaultPoolResources;
}

SoftwareD3D9Surface::~SoftwareD3D9Surface()
{
    // The same condition as in the constructor keeps the count balanced.
    if (m_CountsForReset && m_Shared)
        --m_Shared->defaultPoolResources;
}

HRESULT SoftwareD3D9Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = m_Desc;
    return D3D_OK;
}

HRESULT SoftwareD3D9Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    RECT area;
    if (locked == nullptr || !m_Lockable || m_Locked || m_Desc.MultiSampleType != D3DMULTISAMPLE_NONE ||
        !SoftwareD3D9RectInside(rect, m_Desc.Width, m_Desc.Height, area))
        return D3DERR_INVALIDCALL;
    if (m_BlockRows)
    {
        // Whole blocks only: a rectangle starts on a block and ends on one or at the edge.
        const auto aligned = [](LONG value, UINT edge) { return value % 4 == 0 || value == static_cast<LONG>(edge); };
        // Passing edge 0 for left and top leaves only multiples of four; right and bottom may also
        // equal the size.
        if (!aligned(area.left, 0) || !aligned(area.top, 0) || !aligned(area.right, m_Desc.Width) ||
            !aligned(area.bottom, m_Desc.Height))
            return D3DERR_INVALIDCALL;
        m_Locked = true;
        locked->Pitch = m_Pitch;
        locked->pBits = Row(static_cast<UINT>(area.top / 4)) +
                        static_cast<size_t>(area.left / 4) * static_cast<size_t>(SoftwareD3D9BlockBytes(m_Desc.Format));
        return D3D_OK;
    }
    m_Locked = true;
    locked->Pitch = m_Pitch;
    // The pitch stays that of the whole surface, even for a partial lock.
    locked->pBits = Row(static_cast<UINT>(area.top)) + static_cast<size_t>(area.left) * m_PixelBytes;
    return D3D_OK;
}

HRESULT SoftwareD3D9Surface::UnlockRect()
{
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    m_Locked = false;
    return D3D_OK;
}
