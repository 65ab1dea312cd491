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

void DirectorPlayer::Play(Playable& playable)
{
    ReleaseController();
    m_PlayableController = TOLVA_NEW(PlayableController, kMemDirector)(&playable);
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
