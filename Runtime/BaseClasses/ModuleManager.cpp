#include "Runtime/BaseClasses/ModuleManager.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
const char* const kModuleNames[ModuleManager::kModuleCount] = {
    "ClusterRenderer", "ClusterInput", "UI", "QNET", "DUriviv", "TolvaWebRequest", "Animation", "ParticleSystem",
    "ParticlesLegacy", "Terrain", "AI", "TerrainPhysics", "Physics", "Physics2D", "TolvaConnect", "TolvaAds",
    "CloudWebServices", "TolvaAnalytics", "Audio", "TextRendering", "Umbra", "VR", "IMGUI", "JSONSerialize",
};

ModuleManager* gModuleManager = nullptr;

void DestroyModuleManager(void*)
{
    TOLVA_DELETE(gModuleManager, kMemManager);
    gModuleManager = nullptr;
}

InitCleanupRegistration gModuleManagerRegistration(nullptr, DestroyModuleManager, 0);
}

ModuleManager::ModuleManager() : m_Loaded(false), m_RegisterICallsOnLoad(false), m_Registrations()
{
}

ModuleManager& ModuleManager::Get()
{
    if (gModuleManager == nullptr)
        gModuleManager = new (kMemManager, 16, __FILE__, __LINE__) ModuleManager();
    return *gModuleManager;
}

const char* ModuleManager::GetModuleName(int index)
{
    return index >= 0 && index < kModuleCount ? kModuleNames[index] : "";
}

bool ModuleManager::ProvideModule(const char* moduleName, ModuleRegistrationFunction registration)
{
    if (m_Loaded)
    {
        ErrorString(Format("The module %s is provided after the modules were loaded", moduleName).c_str());
        return false;
    }
    for (int i = 0; i < kModuleCount; ++i)
    {
        if (std::strcmp(kModuleNames[i], moduleName) == 0)
        {
            m_Registrations[i] = registration;
            return true;
        }
    }
    ErrorString(Format("There is no module named %s", moduleName).c_str());
    return false;
}

void ModuleManager::Load()
{
    if (m_Loaded)
        return;
    for (ModuleRegistrationFunction registration : m_Registrations)
    {
        if (registration != nullptr)
            registration();
    }
    ExecuteInitializations();
    m_Init.Invoke(*this);
    m_Loaded = true;
    if (m_RegisterICallsOnLoad)
    {
        m_RegisterICallsOnLoad = false;
        m_RegisterICalls.Invoke();
    }
}

void ModuleManager::RegisterICallsWhenLoaded()
{
    if (m_Loaded)
        m_RegisterICalls.Invoke();
    else
        m_RegisterICallsOnLoad = true;
}

void ModuleManager::InvokeSetup()
{
    Load();
    m_Setup.Invoke();
}

void ModuleManager::InvokeRegisterClasses(ClassRegistrationContext& context)
{
    Load();
    m_RegisterClasses.Invoke(context);
}

void ModuleManager::InvokeRegisterICalls()
{
    Load();
    m_RegisterICalls.Invoke();
}

void ModuleManager::InvokeCleanupAllModules()
{
    Load();
    m_Cleanup.Invoke();
}
