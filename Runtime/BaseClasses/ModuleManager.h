#pragma once

#include "Runtime/Core/Callbacks/CallbackArray.h"

// The one place through which the core reaches the optional modules at start-up and shut-down.
// Each module has one registration function ("RegisterModule_" and its name) that appends its
// callbacks to the lists here; the player provides the functions of the modules it links, and the
// first Invoke loads them once, in the fixed module order. Main thread only.

struct ClassRegistrationContext;
class ModuleManager;

typedef void (*ModuleRegistrationFunction)();

class ModuleManager
{
public:
    enum { kModuleCount = 24 };

    // The instance, created on first use; destroyed by the start-up registry's cleanup pass.
    static ModuleManager& Get();

    // The module names in load order ("ClusterRenderer" … "JSONSerialize").
    static const char* GetModuleName(int index);
    // Gives the registration function of the named module; false (logged) for an unknown name or
    // once the modules are loaded.
    bool ProvideModule(const char* moduleName, ModuleRegistrationFunction registration);

    // Appending to a full list (64) logs and changes nothing.
    void AddSetupCallback(void (*callback)())                                   { m_Setup.Register(callback); }
    void AddRegisterClassesCallback(void (*callback)(ClassRegistrationContext&)) { m_RegisterClasses.Register(callback); }
    void AddRegisterICallsCallback(void (*callback)())                          { m_RegisterICalls.Register(callback); }
    void AddCleanupAllModulesCallback(void (*callback)())                       { m_Cleanup.Register(callback); }
    void AddInitCallback(void (*callback)(ModuleManager&))                      { m_Init.Register(callback); }

    // Each loads the modules first, then runs its list in registration order.
    void InvokeSetup();
    void InvokeRegisterClasses(ClassRegistrationContext& context);
    void InvokeRegisterICalls();
    void InvokeCleanupAllModules();
    // The scripting runtime is up: the register-icalls list runs now when the modules are
    // loaded, else right after they load (without loading them here).
    void RegisterICallsWhenLoaded();

    bool IsLoaded() const                       { return m_Loaded; }

    ModuleManager();

private:
    // Once: the provided registration functions in module order, the pending start-up entries they
    // added, then the init callbacks.
    void Load();

    CallbackArray m_Setup;
    CallbackArray1<ClassRegistrationContext&> m_RegisterClasses;
    CallbackArray m_RegisterICalls;
    CallbackArray m_Cleanup;
    CallbackArray1<ModuleManager&> m_Init;
    bool m_Loaded;
    bool m_RegisterICallsOnLoad;
    ModuleRegistrationFunction m_Registrations[kModuleCount];
};
