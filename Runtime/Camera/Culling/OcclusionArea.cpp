#include "Runtime/Camera/Culling/OcclusionArea.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddOcclusionAreaRegistration(void*)
{
    AddCoreClassRegistration(&OcclusionArea::RegisterClassCallbacks);
}

InitCleanupRegistration gOcclusionAreaRegistration(AddOcclusionAreaRegistration, nullptr);
}

OcclusionArea::OcclusionArea(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode), m_Size(1.0f, 1.0f, 1.0f), m_Center(0.0f, 0.0f, 0.0f), m_IsViewVolume(true)
{
}

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0f, 1.0f, 1.0f);
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    m_IsViewVolume = true;
}

template<class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Align();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)
