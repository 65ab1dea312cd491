#pragma once

// The objects of the Direct3D 9 software runtime behind its interfaces: the counted base and the
// surface, whose pixels are a byte array of height rows of pitch bytes (of block rows for the
// block-compressed formats).

#include "External/D3D9/D3D9.h"

#include <cstdint>
#include <memory>
#include <vector>

// Counts the objects of the runtime (GetLiveGraphicsRuntimeObjectCount) and deletes an object
// with its last reference. QueryInterface answers IUnknown only: the runtime's callers hold typed
// pointers.
template <class Interface> class SoftwareD3D9Object : public Interface
{
public:
    SoftwareD3D9Object() = default;
    SoftwareD3D9Object(const SoftwareD3D9Object&) = delete;
    SoftwareD3D9Object& operator=(const SoftwareD3D9Object&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown))
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IUnknown*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return m_Refs.Increment(); }
    ULONG Release() override
    {
        const ULONG count = m_Refs.Decrement();
        if (count == 0)
            delete this;
        return count;
    }

protected:
    virtual ~SoftwareD3D9Object() = default;

private:
    RuntimeRefCount m_Refs;
};

// Shared by a device and its resources: resources of the default pool count themselves here, and
// buffer locks are recorded.
struct SoftwareD3D9DeviceShared
{
    int defaultPoolResources = 0;
    int bufferLocks = 0;
    DWORD lastLockFlags = 0;
    int eventQueriesIssued = 0;
    uint64_t gpuTicks = 0;      // the GPU clock timestamps read
    bool lost = false;          // the device is lost: its swap chains present nothing
    int additionalPresents = 0;
};

class SoftwareD3D9Surface final : public SoftwareD3D9Object<IDirect3DSurface9>
{
public:
    // countsForReset: an application surface of the default pool (counted in shared).
    SoftwareD3D9Surface(const D3DSURFACE_DESC& desc, bool lockable, std::shared_ptr<SoftwareD3D9DeviceShared> shared,
                        bool countsForReset);

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return m_Desc; }
    int Pitch() const { return m_Pitch; }
    int PixelBytes() const { return m_PixelBytes; }
    uint8_t* Row(UINT y) { return m_Bytes.data() + static_cast<size_t>(y) * m_Pitch; }
    const uint8_t* Row(UINT y) const { return m_Bytes.data() + static_cast<size_t>(y) * m_Pitch; }
    bool IsLocked() const { return m_Locked; }

private:
    ~SoftwareD3D9Surface() override;

    D3DSURFACE_DESC m_Desc;
    bool m_Lockable;
    bool m_Locked = false;
    int  m_PixelBytes;          // 0 for a block format
    bool m_BlockRows = false;   // rows of 4x4 blocks
    int  m_Pitch;
    std::vector<uint8_t> m_Bytes;
    std::shared_ptr<SoftwareD3D9DeviceShared> m_Shared;
    bool m_CountsForReset;
};

// The bytes of a vertex or index buffer.
template <class Interface, class Desc> class SoftwareD3D9Buffer final : public SoftwareD3D9Object<Interface>
{
public:
    SoftwareD3D9Buffer(const Desc& desc, std::shared_ptr<SoftwareD3D9DeviceShared> shared)
        : m_Desc(desc), m_Bytes(desc.Size, 0), m_Shared(std::move(shared))
    {
        if (m_Desc.Pool == D3DPOOL_DEFAULT)
            ++m_Shared->defaultPoolResources;
    }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        if (data == nullptr)
            return D3DERR_INVALIDCALL;
        *data = nullptr;
        const bool dynamic = (m_Desc.Usage & D3DUSAGE_DYNAMIC) != 0;
        if (m_Locked || offset > m_Desc.Size || size > m_Desc.Size - offset ||
            ((flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) != 0 && !dynamic))
            return D3DERR_INVALIDCALL;
        m_Locked = true;
        ++m_Shared->bufferLocks;
        m_Shared->lastLockFlags = flags;
        *data = m_Bytes.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override
    {
        if (!m_Locked)
            return D3DERR_INVALIDCALL;
        m_Locked = false;
        return D3D_OK;
    }
    HRESULT GetDesc(Desc* desc) override
    {
        if (desc == nullptr)
            return D3DERR_INVALIDCALL;
        *desc = m_Desc;
        return D3D_OK;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    ~SoftwareD3D9Buffer() override
    {
        if (m_Desc.Pool == D3DPOOL_DEFAULT)
            --m_Shared->defaultPoolResources;
    }

    Desc m_Desc;
    std::vector<uint8_t> m_Bytes;
    std::shared_ptr<SoftwareD3D9DeviceShared> m_Shared;
    bool m_Locked = false;
};

// Whether a rectangle (null: the whole surface) lies inside a width x height surface and is not
// empty.
bool SoftwareD3D9RectInside(const RECT* rect, UINT width, UINT height, RECT& out);
