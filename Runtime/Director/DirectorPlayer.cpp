/*
 * Plays a graph through a controller that exists only between Play and Stop. Play builds and
 * registers it, Stop gives it up, and the time calls pass through to it or do nothing without one.
 * ProcessPhase is static: it works from the binding records it is handed, not from one player's
 * state.
 */
#include "Runtime/Director/DirectorPlayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Director/PlayableTraverser.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddDirectorPlayerRegistration(void*)
{
    AddCoreClassRegistration(&DirectorPlayer::RegisterClassCallbacks);
}

InitCleanupRegistration gDirectorPlayerRegistration(AddDirectorPlayerRegistration, nullptr);
} // namespace

DirectorPlayer::DirectorPlayer(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode)
    , m_PlayableController(nullptr)
{
}

DirectorPlayer::~DirectorPlayer()
{
    // Does nothing after MainThreadCleanup, which has already cleared the controller.
    Stop();
}

void DirectorPlayer::MainThreadCleanup()
{
    // Stop alone would leave the player's records in the phase until the next one runs, so the
    // director forgets them first.
    GetDirectorManager().ForgetPlayer(*this);
    Stop();
    Super::MainThreadCleanup();
}

void DirectorPlayer::GetPhaseCallbacks(dynamic_array<DirectorPhaseCallbackPair>& callbacks) const
{
    callbacks.push_back({ &DirectorPlayer::ProcessPhase, 2 });
}

void DirectorPlayer::SetTime(double time)
{
    if (m_PlayableController != nullptr)
        m_PlayableController->SetTime(time);
}

double DirectorPlayer::GetTime() const
{
    return m_PlayableController != nullptr ? m_PlayableController->GetTime() : 0.0;
}

void DirectorPlayer::Play(Playable* playable, void* playerData)
{
    // Without this, a second Play would overwrite the pointer to the first controller and never
    // destroy it.
    Stop();
    m_PlayableController = TOLVA_NEW(PlayableController, kMemDirector)();
    m_PlayableController->SetTimeUpdateMode(GetTimeUpdateMode());
    ApplyUpdatePhase();
    m_PlayableController->Bind(playable, this, -1, playerData);
    m_PlayableController->Register();
}

void DirectorPlayer::Stop()
{
    if (m_PlayableController == nullptr)
        return;
    PlayableController* controller = m_PlayableController;
    // Cleared before Destroy, so a Stop reached from within it returns at once.
    m_PlayableController = nullptr;
    controller->Destroy();
}

void DirectorPlayer::ApplyUpdatePhase()
{
    if (m_PlayableController != nullptr)
        m_PlayableController->SetUpdatePhase(2);
}

void DirectorPlayer::ProcessPhase(dynamic_array<BindingRecord>& records)
{
    PlayableTraverser traverser(&PlayableTraverser::ProcessVisit);
    for (size_t i = 0; i < records.size(); ++i)
    {
        // A copy, so the record stays valid if the walk changes the array.
        const BindingRecord record = records[i];
        traverser.Visit(record.controller->GetFrameData(), record.root, nullptr, record.player, record.outputPort, 1.0f);
    }
}
