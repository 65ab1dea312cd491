#include "Runtime/CloudWebServices/CloudWebServicesModule.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/CloudWebServices/CloudWebServicesBindings.h"
#include "Runtime/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/CloudWebServices/ServicesSettingsBindings.h"
#include "Runtime/CloudWebServices/TolvaAdsSettings.h"
#include "Runtime/CloudWebServices/TolvaAnalyticsManager.h"
#include "Runtime/CloudWebServices/TolvaConnectSettings.h"

namespace
{
void RegisterCloudWebServicesClasses(ClassRegistrationContext&)
{
    CloudWebServicesManager::RegisterClassCallbacks();
}

void RegisterAdsClasses(ClassRegistrationContext&)
{
    TolvaAdsSettings::RegisterClassCallbacks();
}

void RegisterAnalyticsClasses(ClassRegistrationContext&)
{
    TolvaAnalyticsManager::RegisterClassCallbacks();
}

void RegisterConnectClasses(ClassRegistrationContext&)
{
    TolvaConnectSettings::RegisterClassCallbacks();
}

void RegisterModule(void (*classes)(ClassRegistrationContext&), void (*bindings)())
{
    ModuleManager& modules = ModuleManager::Get();
    modules.AddRegisterClassesCallback(classes);
    modules.AddRegisterICallsCallback(bindings);
}
}

extern "C" void RegisterModule_CloudWebServices()
{
    RegisterModule(&RegisterCloudWebServicesClasses, &RegisterCloudWebServicesBindings);
}

extern "C" void RegisterModule_TolvaAds()
{
    RegisterModule(&RegisterAdsClasses, &RegisterAdsBindings);
}

extern "C" void RegisterModule_TolvaAnalytics()
{
    RegisterModule(&RegisterAnalyticsClasses, &RegisterAnalyticsBindings);
}

extern "C" void RegisterModule_TolvaConnect()
{
    RegisterModule(&RegisterConnectClasses, &RegisterConnectBindings);
}
