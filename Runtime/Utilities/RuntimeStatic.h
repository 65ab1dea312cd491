#pragma once

#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>
#include <new>

// A file-scope holder whose object is created by the init/cleanup registry's init pass and
// destroyed by its cleanup pass. Before the first pass and after cleanup the object is null, and
// users must tolerate that.
template <typename T>
class RuntimeStatic
{
public:
    // Registers with order 0. The names are the object's allocation-root area and object name.
    explicit RuntimeStatic(const char* areaName = nullptr, const char* objectName = nullptr);

    T* Get() const { return m_Object; }                // the object, or null
    T* operator->() const { return m_Object; }         // the object; it must exist
    T& operator*() const { return *m_Object; }         // the object; it must exist
    const char* GetAreaName() const { return m_AreaName; }     // "" for none
    const char* GetObjectName() const { return m_ObjectName; } // "" for none

    // Init function: creates the object unless it exists; a failed allocation leaves it null.
    static void Create(void* self);
    // Cleanup function: destroys the object and sets it null; nothing while it is null.
    static void Destroy(void* self);

private:
    enum { kNameSize = 32, kAlignment = 16 };
    static void CopyName(char (&buffer)[kNameSize], const char* name);

    T* m_Object = nullptr;
    char m_AreaName[kNameSize];
    char m_ObjectName[kNameSize];
};

template <typename T>
RuntimeStatic<T>::RuntimeStatic(const char* areaName, const char* objectName)
{
    CopyName(m_AreaName, areaName);
    CopyName(m_ObjectName, objectName);
    InitCleanupRegistry::Get().Add(&Create, &Destroy, 0, this);
}

template <typename T>
void RuntimeStatic<T>::CopyName(char (&buffer)[kNameSize], const char* name)
{
    std::memset(buffer, 0, kNameSize);
    if (name != nullptr)
        std::memcpy(buffer, name, strnlen(name, kNameSize - 1));
}

template <typename T>
void RuntimeStatic<T>::Create(void* self)
{
    RuntimeStatic& holder = *static_cast<RuntimeStatic*>(self);
    if (holder.m_Object != nullptr)
        return;
    void* storage = ::operator new(sizeof(T), std::align_val_t(kAlignment), std::nothrow);
    if (storage != nullptr)
        holder.m_Object = new (storage) T();
}

template <typename T>
void RuntimeStatic<T>::Destroy(void* self)
{
    RuntimeStatic& holder = *static_cast<RuntimeStatic*>(self);
    if (holder.m_Object == nullptr)
        return;
    holder.m_Object->~T();
    ::operator delete(holder.m_Object, std::align_val_t(kAlignment));
    holder.m_Object = nullptr;
}
