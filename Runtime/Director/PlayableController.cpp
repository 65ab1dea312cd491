/*
 * Runs the clock of a played graph and ties its roots to players. Bind links a root to the player
 * sentinel, notes the binding with the director and walks the graph once for its hash. Register
 * then puts the player data in the frame and, outside manual time, hands the controller to the
 * director. Destroy frees an unregistered controller at once and queues a registered one for
 * removal. The player data is held by a strong handle from Bind on.
 */
#include "Runtime/Director/PlayableController.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableScripting.h"
#include "Runtime/Director/PlayableTraverser.h"
#include "Runtime/Logging/LogAssert.h"

PlayableController::PlayableController()
    : m_Bindings(kMemDirector)
    , m_Names(kMemDirector)
    , m_RecordPlaces(kMemDirector)
{
    GetDirectorManager().TrackController(*this);
}

PlayableController::~PlayableController()
{
    PlayableScripting* scripting = GetPlayableScripting();
    if (m_PlayerDataHandle != 0 && scripting != nullptr)
        scripting->FreeHandle(m_PlayerDataHandle);
    GetDirectorManager().UntrackController(*this);
}

void PlayableController::Bind(Playable* playable, DirectorPlayer* player, int outputPort, void* playerData)
{
    if (playable == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    Playable::Connect(playable, kPlayerSentinel, -1, -1);
    playable->MarkBoundAsRoot();
    const size_t binding = m_Bindings.size();
    // A negative port picks the last output, counted after the connect above: with 3 outputs that
    // is port 2. The hash stays 0 until the walk below has run.
    m_Bindings.push_back(Binding{ player, playable, 0, outputPort < 0 ? playable->GetOutputCount() - 1 : outputPort });
    GetDirectorManager().NoteBinding(*this, *playable, *player);
    m_FrameData.updateId = 0;
    PlayableScripting* scripting = GetPlayableScripting();
    // The controller holds one handle, so a later Bind releases the earlier one before overwriting
    // it.
    if (m_PlayerDataHandle != 0 && scripting != nullptr)
        scripting->FreeHandle(m_PlayerDataHandle);
    m_PlayerDataHandle = playerData != nullptr && scripting != nullptr ? scripting->NewStrongHandle(playerData) : 0;
    const PrepareResult prepared = PrepareGraph(m_FrameData, *playable);
    m_FrameData.allScriptFree = prepared.allScriptFree;
    m_Bindings[binding].topologyHash = prepared.hash;
}

void PlayableController::Register()
{
    if (m_Registered)
        return;
    PlayableScripting* scripting = GetPlayableScripting();
    m_FrameData.playerData = m_PlayerDataHandle != 0 && scripting != nullptr ? scripting->GetHandleTarget(m_PlayerDataHandle) : nullptr;
    if (m_TimeUpdateMode != kManualTime)
        GetDirectorManager().AddController(*this);
    m_Registered = true;
}

void PlayableController::Destroy()
{
    m_Destroyed = true;
    PlayableScripting* scripting = GetPlayableScripting();
    if (m_PlayerDataHandle != 0 && scripting != nullptr)
        scripting->FreeHandle(m_PlayerDataHandle);
    // Zeroed so that the destructor does not free the same handle again.
    m_PlayerDataHandle = 0;
    m_FrameData.playerData = nullptr;
    // Its player may go before the removal: nothing may reach the player through it any more.
    m_Bindings.clear();
    // An unregistered controller is in no list a phase walks, so it goes at once.
    if (!m_Registered)
    {
        GetDirectorManager().RemoveController(*this);
        // The object is gone after this line, so neither this method nor its caller may touch it
        // again.
        TOLVA_DELETE(this, kMemDirector);
        return;
    }
    m_Registered = false;
    GetDirectorManager().QueueControllerRemoval(*this);
}

void PlayableController::SetTimeUpdateMode(int mode)
{
    if (mode == kManualTime)
        GetDirectorManager().RemoveController(*this);
    m_TimeUpdateMode = mode;
}

void PlayableController::SetUpdatePhase(int phase)
{
    // The phase is held within 0 to kPhaseCount - 1; other values leave it unchanged.
    if (!m_Registered && phase >= 0 && phase < DirectorManager::kPhaseCount)
        m_UpdatePhase = phase;
}

void PlayableController::AdvanceTime(double delta, float timeScale)
{
    m_FrameData.flags = 0;
    m_FrameData.timeScale = timeScale;
    ++m_FrameData.updateId;
    // Saved before the time moves: from 2.0 with a delta of 0.5, lastTime is 2.0 and time 2.5. The
    // delta is added as given; timeScale is only passed on in the frame.
    m_FrameData.lastTime = m_FrameData.time;
    m_FrameData.time = m_FrameData.time + delta;
}

uint64_t PlayableController::ComputeTopologyHash(Playable& root)
{
    return PrepareGraph(m_FrameData, root).hash;
}

bool PlayableController::RemoveBindingsOf(const Playable& root)
{
    bool removed = false;
    // Walks backwards, so an erase shifts only bindings already checked, and the test before the
    // decrement ends the unsigned index at 0.
    for (size_t i = m_Bindings.size(); i-- > 0;)
    {
        if (m_Bindings[i].root != &root)
            continue;
        m_Bindings.erase(m_Bindings.begin() + i);
        removed = true;
    }
    return removed;
}
