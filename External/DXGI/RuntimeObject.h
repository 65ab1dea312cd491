#pragma once

// The part every object of the software runtime shares: its reference count (the last Release
// deletes it), its private data and the identifiers QueryInterface answers with the object's
// own interface.

#include "External/DXGI/PrivateData.h"

// Hands an object out through an interface pointer: one more reference.
template <class T> HRESULT HandOutReference(T* object, void** out)
{
    object->AddRef();
    *out = object;
    return S_OK;
}

// The same through a typed pointer, for objects shared between equal descriptions.
template <class Interface, class T> HRESULT ShareReference(T* object, Interface** out)
{
    object->AddRef();
    *out = object;
    return S_OK;
}

// Interface is the object's primary interface (its GetPrivateData and SetPrivateData included);
// kAnswered are the identifiers besides IID_IUnknown that name it.
template <class Interface, const IID&... kAnswered> class RuntimeObject : public Interface
{
public:
    RuntimeObject() = default;
    RuntimeObject(const RuntimeObject&) = delete;
    RuntimeObject& operator=(const RuntimeObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (!Answers(iid))
            return E_NOINTERFACE;
        return HandOutReference(static_cast<Interface*>(this), object);
    }
    ULONG AddRef() override { return m_Refs.Increment(); }
    ULONG Release() override
    {
        const ULONG count = m_Refs.Decrement();
        if (count == 0)
            delete this;
        return count;
    }
    HRESULT SetPrivateData(REFGUID tag, UINT size, const void* data) override { return m_Data.Set(tag, size, data); }
    HRESULT GetPrivateData(REFGUID tag, UINT* size, void* data) override { return m_Data.Get(tag, size, data); }
    const PrivateDataStore& GetData() const { return m_Data; }

protected:
    virtual ~RuntimeObject() = default;
    // Whether iid names this object; an object whose interfaces depend on the machine widens it.
    virtual bool Answers(REFIID iid) const
    {
        if (IsEqualGUID(iid, IID_IUnknown))
            return true;
        for (const IID* answered : {&kAnswered...})
        {
            if (IsEqualGUID(iid, *answered))
                return true;
        }
        return false;
    }

private:
    RuntimeRefCount m_Refs;
    PrivateDataStore m_Data;
};
