#include "Runtime/Misc/PlayerSettings.h"

#include <atomic>

namespace
{
    std::atomic<PlayerSettings*> gPlayerSettings{nullptr};
}

PlayerSettings* GetPlayerSettings()
{
    return gPlayerSettings.load(std::memory_order_acquire);
}

void SetPlayerSettings(PlayerSettings* settings)
{
    gPlayerSettings.store(settings, std::memory_order_release);
}
