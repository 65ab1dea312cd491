#pragma once

// The reference count of the infrastructure's objects; the last release deletes.

#include "External/D3D12/D3D12.h"

#include <atomic>

namespace D3D12DXGI
{
inline bool Is(REFIID iid, const IID& other)
{
    return IsEqualGUID(iid, other);
}

template<class Interface>
class Counted : public Interface
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_References; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Counted() = default;

    // This object as the interface asked when it is one of the two given, else E_NOINTERFACE.
    HRESULT Answer(REFIID iid, void** object, const IID& first, const IID& second)
    {
        if (object == nullptr)
            return E_POINTER;
        if (Is(iid, IID_IUnknown) || Is(iid, first) || Is(iid, second))
        {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    std::atomic<ULONG> m_References{1};
};

}
