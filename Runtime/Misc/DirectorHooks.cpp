/*
 * Connects the player loop to the director manager through one table that pairs each callback slot
 * with its function. Installing and removing both walk that table, so a new slot needs just a new
 * row. The time hooks pass on the time manager's values and do nothing while there is no time
 * manager.
 */
#include "Runtime/Misc/DirectorHooks.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerLoop.h"

namespace
{
void UpdateTime()
{
    const TimeManager* time = GetTimeManager();
    if (time != nullptr)
        GetDirectorManager().UpdateTime(time->GetDeltaTime(), static_cast<float>(time->GetUnscaledDeltaTime()),
                                        time->GetTimeScale());
}

void UpdateFixedTime()
{
    const TimeManager* time = GetTimeManager();
    if (time != nullptr)
        GetDirectorManager().UpdateFixedTime(time->GetFixedDeltaTime(), time->GetTimeScale());
}

// Hooks take no argument, so the phase is fixed at compile time: RunPhase<3> is a separate
// function that runs phase 3.
template<int Phase>
void RunPhase()
{
    GetDirectorManager().RunPhase(Phase);
}

struct Slot
{
    PlayerLookCallbacks::Hook PlayerLookCallbacks::* slot;
    PlayerLookCallbacks::Hook hook;
};

const Slot kSlots[] = {
    { &PlayerLookCallbacks::DirectorPrepareFrame, &UpdateTime },
    { &PlayerLookCallbacks::DirectorPrepareFixedStep, &UpdateFixedTime },
    { &PlayerLookCallbacks::DirectorStage0, &RunPhase<0> },
    { &PlayerLookCallbacks::DirectorStage1, &RunPhase<1> },
    { &PlayerLookCallbacks::DirectorStage2, &RunPhase<2> },
    { &PlayerLookCallbacks::DirectorStage3, &RunPhase<3> },
    { &PlayerLookCallbacks::DirectorStage4, &RunPhase<4> },
    { &PlayerLookCallbacks::DirectorStage5, &RunPhase<5> },
    { &PlayerLookCallbacks::DirectorStage6, &RunPhase<6> },
};
} // namespace

void InstallDirectorHooks()
{
    for (const Slot& slot : kSlots)
        gPlayerLoopCallbacks.*slot.slot = slot.hook;
}

void RemoveDirectorHooks()
{
    // Clears a slot only while it still holds this table's hook, so a callback installed there
    // later by other code survives.
    for (const Slot& slot : kSlots)
        if (gPlayerLoopCallbacks.*slot.slot == slot.hook)
            gPlayerLoopCallbacks.*slot.slot = nullptr;
}
