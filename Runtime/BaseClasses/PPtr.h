#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"

// A reference to an engine object by instance ID. Dereferencing finds the object in the
// instance-ID map, or asks the persistent manager to load it; 0 is the null reference. A typed
// reference answers only objects of its class (one derived-from bit test), so that a stored
// reference to an object of another class cannot be used as the wrong type.
template<class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int  GetInstanceID() const              { return m_InstanceID; }
    void SetInstanceID(int instanceID)      { m_InstanceID = instanceID; }
    bool IsNull() const                     { return m_InstanceID == 0; }

    PPtr& operator=(const T* object)        { m_InstanceID = object != nullptr ? object->GetInstanceID() : 0; return *this; }
    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }
    bool operator<(const PPtr& other) const  { return m_InstanceID < other.m_InstanceID; }

    // The object, loaded when needed; null for 0, for an object that does not exist, and for an
    // object of another class.
    operator T*() const                     { return Resolve(); }
    T* operator->() const                   { return Resolve(); }
    T& operator*() const                    { return *Resolve(); }

    static const char* GetTypeString()      { return T::GetPPtrTypeString(); }
    static bool MightContainPPtr()          { return true; }

    // Transfers visit a reference as its instance ID; the transfer kind maps it to and from the
    // stored form.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }

private:
    T* Resolve() const
    {
        if (m_InstanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(m_InstanceID);
        if (object == nullptr)
            object = ReadObjectFromPersistentManager(m_InstanceID);
        if constexpr (std::is_same<T, Object>::value)
            return object;
        else
            return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
    }

    int m_InstanceID;
};
