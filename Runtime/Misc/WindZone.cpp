#include "Runtime/Misc/WindZone.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddWindZoneRegistration(void*)
{
    AddCoreClassRegistration(&WindZone::RegisterClassCallbacks);
}

InitCleanupRegistration gWindZoneRegistration(AddWindZoneRegistration, nullptr);
}

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode), m_Mode(kDirectional), m_Radius(20.0f), m_WindMain(1.0f), m_WindTurbulence(1.0f),
      m_WindPulseMagnitude(0.5f), m_WindPulseFrequency(0.01f), m_WindManagerIndex(-1)
{
}

WindZone::~WindZone()
{
    GetWindManager().Remove(*this);
}

void WindZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
        GetWindManager().Add(*this);
}

void WindZone::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    GetWindManager().Remove(*this);
}

void WindZone::Reset()
{
    Super::Reset();
    m_Mode = kDirectional;
    m_Radius = 20.0f;
    m_WindMain = 1.0f;
    m_WindTurbulence = 1.0f;
    m_WindPulseMagnitude = 0.5f;
    m_WindPulseFrequency = 0.01f;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(WindZone)
