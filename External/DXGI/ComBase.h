#pragma once

// The object model of the software graphics runtime: counted interfaces, interface identifiers,
// result codes and the count of live runtime objects (zero once every reference is released).

#include "External/Win32/Guid.h"
#include "External/Win32/Win32Types.h"

#include <atomic>
#include <cstddef>

typedef GUID IID;
typedef const GUID& REFIID;
typedef const GUID& REFGUID;

struct LUID
{
    DWORD LowPart;
    LONG  HighPart;
};

const HRESULT S_FALSE = 1;
const HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
const HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
const HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
const HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
const HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
const HRESULT DXGI_ERROR_INVALID_CALL = static_cast<HRESULT>(0x887A0001u);
const HRESULT DXGI_ERROR_NOT_FOUND = static_cast<HRESULT>(0x887A0002u);
const HRESULT DXGI_ERROR_MORE_DATA = static_cast<HRESULT>(0x887A0003u);
const HRESULT DXGI_ERROR_UNSUPPORTED = static_cast<HRESULT>(0x887A0004u);
const HRESULT DXGI_ERROR_DEVICE_REMOVED = static_cast<HRESULT>(0x887A0005u);
const HRESULT DXGI_ERROR_WAS_STILL_DRAWING = static_cast<HRESULT>(0x887A000Au);

inline bool SUCCEEDED(HRESULT result) { return result >= 0; }
inline bool FAILED(HRESULT result) { return result < 0; }

inline bool IsEqualGUID(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           a.Data4[0] == b.Data4[0] && a.Data4[1] == b.Data4[1] && a.Data4[2] == b.Data4[2] && a.Data4[3] == b.Data4[3] &&
           a.Data4[4] == b.Data4[4] && a.Data4[5] == b.Data4[5] && a.Data4[6] == b.Data4[6] && a.Data4[7] == b.Data4[7];
}

class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;   // E_NOINTERFACE, object null, when not one
    virtual ULONG   AddRef() = 0;                                    // the new count
    virtual ULONG   Release() = 0;                                   // the new count; 0 destroys
protected:
    ~IUnknown() = default;
};

extern const IID IID_IUnknown;

// Runtime objects alive now, across every interface of the runtime.
long GetLiveGraphicsRuntimeObjectCount();

// The reference count every runtime object keeps; starts at one and counts the object live.
class RuntimeRefCount
{
public:
    RuntimeRefCount();
    ~RuntimeRefCount();
    RuntimeRefCount(const RuntimeRefCount&) = delete;
    RuntimeRefCount& operator=(const RuntimeRefCount&) = delete;

    ULONG Increment() { return ++m_Count; }
    ULONG Decrement() { return --m_Count; }
    ULONG Get() const { return m_Count; }

private:
    std::atomic<ULONG> m_Count;
};

// Releases and clears a reference; nothing for null.
template <class T> inline void SafeRelease(T*& object)
{
    if (object != nullptr)
    {
        object->Release();
        object = nullptr;
    }
}
