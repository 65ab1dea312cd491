/*
 * Keeps the advertising switches, a bit mask of enabled platforms and two game identifiers, and
 * answers for them by runtime platform number. The constructor runs Reset, so a new object starts
 * from the defaults. Of the three write and remap transfers at the end, two do nothing and one
 * writes the object.
 */
#include "Runtime/CloudWebServices/TolvaAdsSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

TolvaAdsSettings::TolvaAdsSettings(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    Reset();
}

void TolvaAdsSettings::Reset()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    // With all 32 bits set, every platform counts as enabled until its bit is cleared.
    m_EnabledPlatforms = 0xFFFFFFFFu;
    m_IosGameId.clear();
    m_AndroidGameId.clear();
}

bool TolvaAdsSettings::IsPlatformEnabled(int platform) const
{
    // The shift wraps at 32: platform 40 reads the bit of platform 8, and -1 becomes unsigned and
    // reads bit 31.
    return (m_EnabledPlatforms >> (uint32_t(platform) % 32u)) & 1u;
}

void TolvaAdsSettings::SetPlatformEnabled(int platform, bool enabled)
{
    if (platform != kIPhonePlatform && platform != kAndroidPlatform)
        return;
    // Only 8 and 11 get here, so the shift stays in range: bit is 0x100 or 0x800.
    const uint32_t bit = 1u << uint32_t(platform);
    m_EnabledPlatforms = enabled ? (m_EnabledPlatforms | bit) : (m_EnabledPlatforms & ~bit);
}

TolvaStr TolvaAdsSettings::GetGameId(int platform) const
{
    if (platform == kIPhonePlatform)
        return m_IosGameId;
    if (platform == kAndroidPlatform)
        return m_AndroidGameId;
    ErrorString("Error: Trying to get gameId on unsupported platform");
    return "Invalid Game Id";
}

void TolvaAdsSettings::SetGameId(int platform, const TolvaStr& gameId)
{
    if (platform == kIPhonePlatform)
        m_IosGameId = gameId;
    else if (platform == kAndroidPlatform)
        m_AndroidGameId = gameId;
    else
        ErrorString("Error: Trying to set gameId on unsupported platform");
}

TolvaAdsSettings* GetTolvaAdsSettingsPtr()
{
    return static_cast<TolvaAdsSettings*>(GetManagerFromContext(ManagerContext::kTolvaAdsSettings));
}

TOLVA_IMPLEMENT_MANAGER_READ_SERIALIZE(TolvaAdsSettings)
void TolvaAdsSettings::VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
void TolvaAdsSettings::VirtualRedirectTransfer(RemapPPtrTransfer&) {}
void TolvaAdsSettings::VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) { transfer.Transfer(*this, "Base"); }
