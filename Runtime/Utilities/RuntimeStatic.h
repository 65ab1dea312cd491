#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>

// A file-scope holder whose object is created by the init/cleanup registry's init pass and
// destroyed by its cleanup pass. Before the first pass and after cleanup the object is null, and
// users must tolerate that.
template <typename T>
class RuntimeStatic
{
public:
    // Registers with order 0. The object is allocated under the label; with an area name it
    // becomes an allocation root named area/object.
    explicit RuntimeStatic(MemLabelId label, const char* areaName = nullptr, const char* objectName = nullptr);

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
    MemLabelId m_Label;
    char m_AreaName[kNameSize];
    char m_ObjectName[kNameSize];
};

template <typename T>
RuntimeStatic<T>::RuntimeStatic(MemLabelId label, const char* areaName, const char* objectName) : m_Label(label)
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
    const char* kFile = "Runtime/Utilities/RuntimeStatic";
    if (holder.m_AreaName[0] != '\0')
    {
        holder.m_Object = PopAllocationRootAfterConstruction(
            new (holder.m_Label, kAlignment, holder.m_AreaName, holder.m_ObjectName, kFile, 55) T());
    }
    else
    {
        holder.m_Object = new (holder.m_Label, kAlignment, kFile, 57) T();
    }
}

template <typename T>
void RuntimeStatic<T>::Destroy(void* self)
{
    RuntimeStatic& holder = *static_cast<RuntimeStatic*>(self);
    if (holder.m_Object == nullptr)
        return;
    DeleteWithLabel(holder.m_Object, holder.m_Label);
    holder.m_Object = nullptr;
}
