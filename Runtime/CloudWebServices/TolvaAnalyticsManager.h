#pragma once

// The analytics service's global manager (manager-context slot 21). It stores nothing: the
// managed analytics library runs on the cloud web services and asks it for the device's
// identifiers.

#include "Runtime/BaseClasses/GameManager.h"

class TolvaAnalyticsManager : public GlobalGameManager
{
    TOLVA_DECLARE_OBJECT_CLASS(TolvaAnalyticsManager, GlobalGameManager, 303, kObjectClassNoFlags)
    TOLVA_DECLARE_GAME_MANAGER_BRANCH()

    TolvaAnalyticsManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

protected:
    ~TolvaAnalyticsManager() override {}
};
