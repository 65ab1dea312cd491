#pragma once

// A manager in its context slot, where loading "globalgamemanagers" puts it, for the shell's
// tests. The object world is made on first use, once per process; each holder produces a new
// manager with its defaults and destroys it again. Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

template<class Manager>
class LoadedManager
{
public:
    explicit LoadedManager(int slot)
    {
        MakeObjectWorldOnce();
        m_Manager = static_cast<Manager*>(Object::Produce(Manager::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Manager->Reset();
        SetManagerPtrInContext(slot, m_Manager);
    }
    ~LoadedManager() { DestroySingleObject(m_Manager); }
    LoadedManager(const LoadedManager&) = delete;
    LoadedManager& operator=(const LoadedManager&) = delete;

    Manager* operator->() const { return m_Manager; }
    Manager& operator*() const { return *m_Manager; }

private:
    static void MakeObjectWorldOnce()
    {
        static const bool made = [] {
            InitializeMemory();
            ExecuteInitializations();
            RegisterBuiltinClasses();
            Object::InitializeAllClasses();
            GetManagerContext().InitializeClassIDs();
            return true;
        }();
        (void)made;
    }

    Manager* m_Manager = nullptr;
};
