#include "Runtime/Director/PlayableController.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableScripting.h"
#include "Runtime/Director/PlayableTraverser.h"
#include "Runtime/Logging/LogAssert.h"

PlayableController::PlayableController()
    : m_Players(kMemDirector)
    , m_Roots(kMemDirector)
    , m_TopologyHashes(kMemDirector)
    , m_OutputPorts(kMemDirector)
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
    m_Players.push_back(player);
    m_OutputPorts.push_back(outputPort < 0 ? playable->GetOutputCount() - 1 : outputPort);
    m_Roots.push_back(playable);
    GetDirectorManager().NoteBinding(*this, *playable, *player);
    m_FrameData.updateId = 0;
    PlayableScripting* scripting = GetPlayableScripting();
    if (m_PlayerDataHandle != 0 && scripting != nullptr)
        scripting->FreeHandle(m_PlayerDataHandle);
    m_PlayerDataHandle = playerData != nullptr && scripting != nullptr ? scripting->NewStrongHandle(playerData) : 0;
    const PrepareResult prepared = PrepareGraph(m_FrameData, *playable);
    m_FrameData.allScriptFree = prepared.allScriptFree;
    m_TopologyHashes.push_back(prepared.hash);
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
    m_PlayerDataHandle = 0;
    m_FrameData.playerData = nullptr;
    // Its player may go before the removal: nothing may reach the player through it any more.
    m_Players.clear();
    m_Roots.clear();
    m_TopologyHashes.clear();
    m_OutputPorts.clear();
    // An unregistered controller is in no list a phase walks, so it goes at once.
    if (!m_Registered)
    {
        GetDirectorManager().RemoveController(*this);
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
    if (!m_Registered && phase >= 0 && phase < DirectorManager::kPhaseCount)
        m_UpdatePhase = phase;
}

void PlayableController::AdvanceTime(double delta, float timeScale)
{
    m_FrameData.flags = 0;
    m_FrameData.timeScale = timeScale;
    ++m_FrameData.updateId;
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
    for (size_t i = m_Roots.size(); i-- > 0;)
    {
        if (m_Roots[i] != &root)
            continue;
        m_Players.erase(m_Players.begin() + i);
        m_Roots.erase(m_Roots.begin() + i);
        m_TopologyHashes.erase(m_TopologyHashes.begin() + i);
        m_OutputPorts.erase(m_OutputPorts.begin() + i);
        removed = true;
    }
    return removed;
}
