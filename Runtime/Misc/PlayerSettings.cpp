#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/Logging/LogFile.h"

#include <atomic>

namespace
{
    std::atomic<PlayerSettings*> gPlayerSettings{nullptr};
}

PlayerSettings* GetPlayerSettings()
{
    return gPlayerSettings.load(std::memory_order_acquire);
}

const PlayerSettings& GetPlayerSettingsOrDefaults()
{
    static const PlayerSettings kDefaults;
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? *settings : kDefaults;
}

void SetPlayerSettings(PlayerSettings* settings)
{
    gPlayerSettings.store(settings, std::memory_order_release);
    // The log reads its one setting as a value, so that it stands below the settings.
    SetPlayerLogFileUsed(settings == nullptr || settings->GetUsePlayerLog());
}
