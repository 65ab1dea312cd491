#pragma once

// The project's advertising settings (manager-context slot 17), read by the managed advertising
// library. This platform shows no ads: the settings only carry what the project set.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

class TolvaAdsSettings : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(TolvaAdsSettings, GlobalGameManager, 292, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    // The runtime platforms that have a game identifier.
    static const int kIPhonePlatform = 8;
    static const int kAndroidPlatform = 11;

    TolvaAdsSettings(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool IsEnabled() const                          { return m_Enabled; }
    void SetEnabled(bool enabled)                   { m_Enabled = enabled; }
    bool GetInitializeOnStartup() const             { return m_InitializeOnStartup; }
    void SetInitializeOnStartup(bool value)         { m_InitializeOnStartup = value; }
    bool GetTestMode() const                        { return m_TestMode; }
    void SetTestMode(bool value)                    { m_TestMode = value; }
    // Bit platform (modulo 32) of the enabled platforms.
    bool IsPlatformEnabled(int platform) const;
    // Only for the platforms with a game identifier; others are ignored.
    void SetPlatformEnabled(int platform, bool enabled);
    // "Invalid Game Id", with a logged error, for a platform without one.
    TolvaStr GetGameId(int platform) const;
    // Logs an error for a platform without a game identifier.
    void SetGameId(int platform, const TolvaStr& gameId);

protected:
    ~TolvaAdsSettings() override {}

private:
    bool m_Enabled;
    bool m_InitializeOnStartup;
    bool m_TestMode;
    uint32_t m_EnabledPlatforms;
    TolvaStr m_IosGameId;
    TolvaStr m_AndroidGameId;
};

TolvaAdsSettings* GetTolvaAdsSettingsPtr();     // slot 17 of the manager context; null when absent

template<class TransferFunction>
void TolvaAdsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    transfer.Align();
    transfer.Transfer(m_EnabledPlatforms, "m_EnabledPlatforms");
    transfer.Transfer(m_IosGameId, "m_IosGameId");
    transfer.Align();
    transfer.Transfer(m_AndroidGameId, "m_AndroidGameId");
    transfer.Align();
}
