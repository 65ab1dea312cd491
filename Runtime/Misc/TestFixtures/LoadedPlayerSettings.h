#pragma once

// Player settings in context slot 0, where loading "globalgamemanagers" puts them, for the shell's
// tests. The object world is made on first use, once per process; each holder produces a new
// manager with the defaults and destroys it again. Tests only.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

class LoadedPlayerSettings
{
public:
    LoadedPlayerSettings()
    {
        MakeObjectWorldOnce();
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(PlayerSettings::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Settings->Reset();
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    }
    ~LoadedPlayerSettings() { DestroySingleObject(m_Settings); }
    LoadedPlayerSettings(const LoadedPlayerSettings&) = delete;
    LoadedPlayerSettings& operator=(const LoadedPlayerSettings&) = delete;

    PlayerSettings* operator->() const { return m_Settings; }
    PlayerSettings& operator*() const { return *m_Settings; }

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

    PlayerSettings* m_Settings = nullptr;
};
