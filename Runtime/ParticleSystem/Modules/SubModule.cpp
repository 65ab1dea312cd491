#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"

int SubModule::GetSubEmitters(int kind, ParticleSystem* out[kSlotsPerKind]) const
{
    if (kind < 0 || kind >= kKindCount)
        return 0;
    int count = 0;
    for (const PPtr<ParticleSystem>& slot : m_Slots[kind])
        if (ParticleSystem* system = slot)
            out[count++] = system;
    return count;
}

int SubModule::GetAllSubEmitters(ParticleSystem* out[kMaxSubEmitters]) const
{
    int count = 0;
    for (int kind = 0; kind < kKindCount; ++kind)
        count += GetSubEmitters(kind, out + count);
    return count;
}

int SubModule::GetSubEmitterCount(int kind) const
{
    ParticleSystem* systems[kSlotsPerKind];
    return GetSubEmitters(kind, systems);
}
