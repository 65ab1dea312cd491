#include "Runtime/Director/DirectorPlayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Director/Playable.h"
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
    ReleaseController();
}

PlayableController::PlayableController(Playable* root, int timeUpdateMode, uint32_t customDataHandle)
    : m_Root(root), m_TimeUpdateMode(timeUpdateMode), m_CustomDataHandle(customDataHandle)
{
}

PlayableController::~PlayableController()
{
    PlayableScripting* scripting = GetPlayableScripting();
    if (m_CustomDataHandle != 0 && scripting != nullptr)
        scripting->ReleaseScriptHandle(m_CustomDataHandle);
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

void DirectorPlayer::Play(Playable* playable, uint32_t customDataHandle)
{
    Stop();
    m_PlayableController = TOLVA_NEW(PlayableController, kMemDirector)(playable, GetTimeUpdateMode(), customDataHandle);
}

void DirectorPlayer::ReleaseController()
{
    TOLVA_DELETE(m_PlayableController, kMemDirector);
    m_PlayableController = nullptr;
}

void DirectorPlayer::UpdateGraph(void* context, double firstValue, double secondValue)
{
    if (m_PlayableController == nullptr || m_PlayableController->GetRoot() == nullptr)
        return;
    WalkPlayableGraph(context, *m_PlayableController->GetRoot(), nullptr, firstValue, secondValue, 0.0, 1.0f,
                      &ForwardPlayableVisit);
}

bool ForwardPlayableVisit(void* context, Playable& playable, Playable*, double firstValue, double secondValue,
                          double thirdValue)
{
    return playable.ProcessGraphVisit(secondValue, context, firstValue, thirdValue);
}
