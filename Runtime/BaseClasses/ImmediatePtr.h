#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"

// A reference to an engine object held as a plain pointer: the scene graph's links (a game
// object's components, a component's game object, a transform's parent and children) are
// followed far more often than they change. It is stored exactly like a PPtr; reading resolves
// the stored reference to the object at once (while a file is being read, on whichever thread,
// through the persistent manager's preallocation), and a reference-remapping visit that writes
// back replaces the pointer.
template<class T>
class ImmediatePtr
{
public:
    ImmediatePtr() = default;
    ImmediatePtr(T* object) : m_Object(object) {}

    T*   GetPtr() const                     { return m_Object; }
    int  GetInstanceID() const              { return m_Object != nullptr ? m_Object->GetInstanceID() : 0; }
    bool IsNull() const                     { return m_Object == nullptr; }
    operator T*() const                     { return m_Object; }
    T*   operator->() const                 { return m_Object; }
    T&   operator*() const                  { return *m_Object; }
    ImmediatePtr& operator=(T* object)      { m_Object = object; return *this; }

    static const char* GetTypeString()      { return T::GetPPtrTypeString(); }
    static bool MightContainPPtr()          { return true; }

    // The object of an instance ID as a reader resolves it: null for 0, for an absent object and
    // for an object of another class.
    static T* Resolve(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = InstanceIDToObjectThreaded(instanceID, IsReadingFileOnCurrentThread());
        return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t instanceID = GetInstanceID();
        transfer.TransferPPtr(instanceID);
        if (transfer.IsReading() || transfer.IsReadingPPtr())
            m_Object = Resolve(instanceID);
    }

private:
    T* m_Object = nullptr;
};
