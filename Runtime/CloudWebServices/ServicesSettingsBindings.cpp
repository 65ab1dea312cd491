// The internal calls of the advertising, analytics and connect settings. They read and change the
// managers of the global slots; without the manager a getter answers the field's default and a
// setter does nothing. This platform shows no ads and has no advertising identifier.

#include "Runtime/CloudWebServices/ServicesSettingsBindings.h"

#include "PlatformDependent/Win/DeviceIdentifier.h"
#include "Runtime/CloudWebServices/TolvaAdsSettings.h"
#include "Runtime/CloudWebServices/TolvaConnectSettings.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <iterator>

namespace
{
typedef uint8_t ManagedBool;

// Advertising.

ManagedBool TolvaAdsManager_get_enabled()
{
    const TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr();
    return settings != nullptr && settings->IsEnabled();
}

void TolvaAdsManager_set_enabled(ManagedBool value)
{
    if (TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr())
        settings->SetEnabled(value != 0);
}

ManagedBool TolvaAdsManager_IsPlatformEnabled(int platform)
{
    SCRIPTINGAPI_THREAD_CHECK("IsPlatformEnabled", 0);
    const TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr();
    return settings == nullptr || settings->IsPlatformEnabled(platform);
}

void TolvaAdsManager_SetPlatformEnabled(int platform, ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("SetPlatformEnabled");
    if (TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr())
        settings->SetPlatformEnabled(platform, value != 0);
}

ManagedBool TolvaAdsManager_get_initializeOnStartup()
{
    SCRIPTINGAPI_THREAD_CHECK("get_initializeOnStartup", 0);
    const TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr();
    return settings == nullptr || settings->GetInitializeOnStartup();
}

void TolvaAdsManager_set_initializeOnStartup(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_initializeOnStartup");
    if (TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr())
        settings->SetInitializeOnStartup(value != 0);
}

ManagedBool TolvaAdsManager_get_testMode()
{
    SCRIPTINGAPI_THREAD_CHECK("get_testMode", 0);
    const TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr();
    return settings != nullptr && settings->GetTestMode();
}

void TolvaAdsManager_set_testMode(ManagedBool value)
{
    SCRIPTINGAPI_THREAD_CHECK("set_testMode");
    if (TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr())
        settings->SetTestMode(value != 0);
}

ScriptingStringPtr TolvaAdsManager_GetGameId(int platform)
{
    SCRIPTINGAPI_THREAD_CHECK("GetGameId", nullptr);
    const TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr();
    const TolvaStr gameId = settings != nullptr ? settings->GetGameId(platform) : TolvaStr();
    return scripting_string_new(gameId.c_str(), unsigned(gameId.size()));
}

void TolvaAdsManager_SetGameId(int platform, ICallString gameId)
{
    SCRIPTINGAPI_THREAD_CHECK("SetGameId");
    if (TolvaAdsSettings* settings = GetTolvaAdsSettingsPtr())
        settings->SetGameId(platform, gameId.AsUTF8());
}

void TolvaAdsInternal_RegisterNative()
{
    SCRIPTINGAPI_THREAD_CHECK("RegisterNative");
}

void TolvaAdsInternal_Init(ICallString, ManagedBool, ICallString, ICallString)
{
    SCRIPTINGAPI_THREAD_CHECK("Init");
}

ManagedBool TolvaAdsInternal_Show(ICallString, ICallString)
{
    SCRIPTINGAPI_THREAD_CHECK("Show", 0);
    return 0;
}

ManagedBool TolvaAdsInternal_CanShowAds(ICallString)
{
    SCRIPTINGAPI_THREAD_CHECK("CanShowAds", 0);
    return 0;
}

void TolvaAdsInternal_SetLogLevel(int)
{
    SCRIPTINGAPI_THREAD_CHECK("SetLogLevel");
}

void TolvaAdsInternal_SetCampaignDataURL(ICallString)
{
    SCRIPTINGAPI_THREAD_CHECK("SetCampaignDataURL");
}

// Analytics.

ScriptingStringPtr TolvaAnalyticsManager_get_tolvaAdsId()
{
    return scripting_string_new("");
}

ManagedBool TolvaAnalyticsManager_get_tolvaAdsTrackingEnabled()
{
    SCRIPTINGAPI_THREAD_CHECK("get_tolvaAdsTrackingEnabled", 0);
    return 0;
}

ScriptingStringPtr TolvaAnalyticsManager_get_deviceUniqueIdentifier()
{
    SCRIPTINGAPI_THREAD_CHECK("get_deviceUniqueIdentifier", nullptr);
    const TolvaStr identifier = GetDeviceUniqueIdentifier();
    return scripting_string_new(identifier.c_str(), unsigned(identifier.size()));
}

// Connect: the two records of the connect settings, without a thread check.

TolvaPurchasingSettings* Purchasing()
{
    TolvaConnectSettings* settings = GetTolvaConnectSettingsPtr();
    return settings != nullptr ? &settings->GetPurchasing() : nullptr;
}

TolvaAnalyticsSettings* Analytics()
{
    TolvaConnectSettings* settings = GetTolvaConnectSettingsPtr();
    return settings != nullptr ? &settings->GetAnalytics() : nullptr;
}

ManagedBool TolvaPurchasingSettings_get_enabled()             { return Purchasing() != nullptr && Purchasing()->m_Enabled; }
void TolvaPurchasingSettings_set_enabled(ManagedBool value)   { if (Purchasing() != nullptr) Purchasing()->m_Enabled = value != 0; }
ManagedBool TolvaPurchasingSettings_get_testMode()            { return Purchasing() != nullptr && Purchasing()->m_TestMode; }
void TolvaPurchasingSettings_set_testMode(ManagedBool value)  { if (Purchasing() != nullptr) Purchasing()->m_TestMode = value != 0; }

ManagedBool TolvaAnalyticsSettings_get_enabled()              { return Analytics() != nullptr && Analytics()->m_Enabled; }
void TolvaAnalyticsSettings_set_enabled(ManagedBool value)    { if (Analytics() != nullptr) Analytics()->m_Enabled = value != 0; }
ManagedBool TolvaAnalyticsSettings_get_initializeOnStartup()  { return Analytics() == nullptr || Analytics()->m_InitializeOnStartup; }
void TolvaAnalyticsSettings_set_initializeOnStartup(ManagedBool value) { if (Analytics() != nullptr) Analytics()->m_InitializeOnStartup = value != 0; }
ManagedBool TolvaAnalyticsSettings_get_testMode()             { return Analytics() != nullptr && Analytics()->m_TestMode; }
void TolvaAnalyticsSettings_set_testMode(ManagedBool value)   { if (Analytics() != nullptr) Analytics()->m_TestMode = value != 0; }

ScriptingStringPtr UrlString(const TolvaStr* url)
{
    return url != nullptr ? scripting_string_new(url->c_str(), unsigned(url->size())) : scripting_string_new("");
}

ScriptingStringPtr TolvaAnalyticsSettings_get_testEventUrl()  { return UrlString(Analytics() != nullptr ? &Analytics()->m_TestEventUrl : nullptr); }
void TolvaAnalyticsSettings_set_testEventUrl(ICallString url) { if (Analytics() != nullptr) Analytics()->m_TestEventUrl = url.AsUTF8(); }
ScriptingStringPtr TolvaAnalyticsSettings_get_testConfigUrl() { return UrlString(Analytics() != nullptr ? &Analytics()->m_TestConfigUrl : nullptr); }
void TolvaAnalyticsSettings_set_testConfigUrl(ICallString url) { if (Analytics() != nullptr) Analytics()->m_TestConfigUrl = url.AsUTF8(); }

#define ADS_CALL(klass, name) "TolvaEngine.Advertisements." #klass "::" #name
const char* const kAdsNames[] = {
    ADS_CALL(TolvaAdsManager, get_enabled),
    ADS_CALL(TolvaAdsManager, set_enabled),
    ADS_CALL(TolvaAdsManager, IsPlatformEnabled),
    ADS_CALL(TolvaAdsManager, SetPlatformEnabled),
    ADS_CALL(TolvaAdsManager, get_initializeOnStartup),
    ADS_CALL(TolvaAdsManager, set_initializeOnStartup),
    ADS_CALL(TolvaAdsManager, get_testMode),
    ADS_CALL(TolvaAdsManager, set_testMode),
    ADS_CALL(TolvaAdsManager, GetGameId),
    ADS_CALL(TolvaAdsManager, SetGameId),
    ADS_CALL(TolvaAdsInternal, RegisterNative),
    ADS_CALL(TolvaAdsInternal, Init),
    ADS_CALL(TolvaAdsInternal, Show),
    ADS_CALL(TolvaAdsInternal, CanShowAds),
    ADS_CALL(TolvaAdsInternal, SetLogLevel),
    ADS_CALL(TolvaAdsInternal, SetCampaignDataURL),
    nullptr};
#undef ADS_CALL
const void* const kAdsFunctions[] = {
    SCRIPTING_ICALL(TolvaAdsManager_get_enabled),
    SCRIPTING_ICALL(TolvaAdsManager_set_enabled),
    SCRIPTING_ICALL(TolvaAdsManager_IsPlatformEnabled),
    SCRIPTING_ICALL(TolvaAdsManager_SetPlatformEnabled),
    SCRIPTING_ICALL(TolvaAdsManager_get_initializeOnStartup),
    SCRIPTING_ICALL(TolvaAdsManager_set_initializeOnStartup),
    SCRIPTING_ICALL(TolvaAdsManager_get_testMode),
    SCRIPTING_ICALL(TolvaAdsManager_set_testMode),
    SCRIPTING_ICALL(TolvaAdsManager_GetGameId),
    SCRIPTING_ICALL(TolvaAdsManager_SetGameId),
    SCRIPTING_ICALL(TolvaAdsInternal_RegisterNative),
    SCRIPTING_ICALL(TolvaAdsInternal_Init),
    SCRIPTING_ICALL(TolvaAdsInternal_Show),
    SCRIPTING_ICALL(TolvaAdsInternal_CanShowAds),
    SCRIPTING_ICALL(TolvaAdsInternal_SetLogLevel),
    SCRIPTING_ICALL(TolvaAdsInternal_SetCampaignDataURL),
};
static_assert(std::size(kAdsNames) == std::size(kAdsFunctions) + 1, "one function for each name");

const char* const kAnalyticsNames[] = {
    "TolvaEngine.Analytics.TolvaAnalyticsManager::get_tolvaAdsId",
    "TolvaEngine.Analytics.TolvaAnalyticsManager::get_tolvaAdsTrackingEnabled",
    "TolvaEngine.Analytics.TolvaAnalyticsManager::get_deviceUniqueIdentifier",
    nullptr};
const void* const kAnalyticsFunctions[] = {
    SCRIPTING_ICALL(TolvaAnalyticsManager_get_tolvaAdsId),
    SCRIPTING_ICALL(TolvaAnalyticsManager_get_tolvaAdsTrackingEnabled),
    SCRIPTING_ICALL(TolvaAnalyticsManager_get_deviceUniqueIdentifier),
};
static_assert(std::size(kAnalyticsNames) == std::size(kAnalyticsFunctions) + 1, "one function for each name");

#define CONNECT_CALL(klass, name) "TolvaEngine.Connect." #klass "::" #name
const char* const kConnectNames[] = {
    CONNECT_CALL(TolvaPurchasingSettings, get_enabled),
    CONNECT_CALL(TolvaPurchasingSettings, set_enabled),
    CONNECT_CALL(TolvaPurchasingSettings, get_testMode),
    CONNECT_CALL(TolvaPurchasingSettings, set_testMode),
    CONNECT_CALL(TolvaAnalyticsSettings, get_enabled),
    CONNECT_CALL(TolvaAnalyticsSettings, set_enabled),
    CONNECT_CALL(TolvaAnalyticsSettings, get_initializeOnStartup),
    CONNECT_CALL(TolvaAnalyticsSettings, set_initializeOnStartup),
    CONNECT_CALL(TolvaAnalyticsSettings, get_testMode),
    CONNECT_CALL(TolvaAnalyticsSettings, set_testMode),
    CONNECT_CALL(TolvaAnalyticsSettings, get_testEventUrl),
    CONNECT_CALL(TolvaAnalyticsSettings, set_testEventUrl),
    CONNECT_CALL(TolvaAnalyticsSettings, get_testConfigUrl),
    CONNECT_CALL(TolvaAnalyticsSettings, set_testConfigUrl),
    nullptr};
#undef CONNECT_CALL
const void* const kConnectFunctions[] = {
    SCRIPTING_ICALL(TolvaPurchasingSettings_get_enabled),
    SCRIPTING_ICALL(TolvaPurchasingSettings_set_enabled),
    SCRIPTING_ICALL(TolvaPurchasingSettings_get_testMode),
    SCRIPTING_ICALL(TolvaPurchasingSettings_set_testMode),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_get_enabled),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_set_enabled),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_get_initializeOnStartup),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_set_initializeOnStartup),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_get_testMode),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_set_testMode),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_get_testEventUrl),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_set_testEventUrl),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_get_testConfigUrl),
    SCRIPTING_ICALL(TolvaAnalyticsSettings_set_testConfigUrl),
};
static_assert(std::size(kConnectNames) == std::size(kConnectFunctions) + 1, "one function for each name");

const ScriptingInternalCallSetRegistrar gAdsInternalCallSet(&RegisterAdsBindings);
const ScriptingInternalCallSetRegistrar gAnalyticsInternalCallSet(&RegisterAnalyticsBindings);
const ScriptingInternalCallSetRegistrar gConnectInternalCallSet(&RegisterConnectBindings);
}

void RegisterAdsBindings()
{
    RegisterNewInternalCalls(kAdsNames, kAdsFunctions);
}

void RegisterAnalyticsBindings()
{
    RegisterNewInternalCalls(kAnalyticsNames, kAnalyticsFunctions);
}

void RegisterConnectBindings()
{
    RegisterNewInternalCalls(kConnectNames, kConnectFunctions);
}
