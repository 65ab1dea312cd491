/*
 * Holds the pointer to the current system and the parts of it that need no knowledge of the
 * worker: the blocking waits and the list of animated materials. On the main thread a wait drives
 * Update itself, because that step integrates finished work; another thread just sleeps until the
 * state changes. Animated materials are listed by instance ID and resolved at each step, so one
 * that is gone drops out.
 */
#include "Runtime/Graphics/Substance/SubstanceSystem.h"

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>

namespace
{
SubstanceSystem* gSubstanceSystem = nullptr;
const SubstanceOutputSet gEmptySubstanceOutputs;

const double kWaitStepSeconds = 0.001;
}

const SubstanceOutputSet& GetEmptySubstanceOutputs()
{
    return gEmptySubstanceOutputs;
}

SubstanceSystem* GetSubstanceSystem()
{
    return gSubstanceSystem;
}

void SetSubstanceSystem(SubstanceSystem* system)
{
    gSubstanceSystem = system;
}

void SubstanceSystem::WaitForMaterial(const ProceduralMaterial& material)
{
    // The earlier value is restored at the end, so a wait nested in another one does not clear the
    // flag while the outer wait still runs.
    const bool wasWaiting = m_Waiting;
    m_Waiting = true;
    while (material.IsProcessing())
    {
        if (!Thread::CurrentThreadIsMainThread())
        {
            Thread::Sleep(kWaitStepSeconds);
            continue;
        }
        Update(false);
        if (material.IsProcessing())
            WaitForProgress(kWaitStepSeconds);
    }
    m_Waiting = wasWaiting;
}

void SubstanceSystem::WaitForPendingWork()
{
    const bool wasWaiting = m_Waiting;
    m_Waiting = true;
    while (IsBusy())
    {
        if (!Thread::CurrentThreadIsMainThread())
        {
            Thread::Sleep(kWaitStepSeconds);
            continue;
        }
        Update(false);
        if (IsBusy())
            WaitForProgress(kWaitStepSeconds);
    }
    m_Waiting = wasWaiting;
}

void SubstanceSystem::WaitForProgress(double seconds)
{
    Thread::Sleep(seconds);
}

void SubstanceSystem::AddAnimatedMaterial(const ProceduralMaterial& material)
{
    if (!material.HasFlag(kFlagAnimated))
        return;
    const int id = material.GetInstanceID();
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), id) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(id);
}

void SubstanceSystem::RemoveAnimatedMaterial(int instanceID)
{
    const auto found = std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), instanceID);
    if (found != m_AnimatedMaterials.end())
        m_AnimatedMaterials.erase(found);
}

void SubstanceSystem::UpdateAnimatedMaterials(float time)
{
    for (size_t i = 0; i < m_AnimatedMaterials.size();)
    {
        ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(m_AnimatedMaterials[i]));
        if (material == nullptr)
        {
            // The index stays put after an erase because the next ID has moved into its place:
            // with {5, 7, 9} and 7 gone, index 1 then meets 9.
            m_AnimatedMaterials.erase(m_AnimatedMaterials.begin() + ptrdiff_t(i));
            continue;
        }
        material->UpdateAnimation(time);
        ++i;
    }
}
