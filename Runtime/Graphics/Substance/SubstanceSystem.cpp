#include "Runtime/Graphics/Substance/SubstanceSystem.h"

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Threads/Thread.h"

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
    while (material.IsProcessing())
    {
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        if (material.IsProcessing())
            Thread::Sleep(kWaitStepSeconds);
    }
}

void SubstanceSystem::WaitForPendingWork()
{
    while (IsBusy())
    {
        if (Thread::CurrentThreadIsMainThread())
            Update(false);
        if (IsBusy())
            Thread::Sleep(kWaitStepSeconds);
    }
}
