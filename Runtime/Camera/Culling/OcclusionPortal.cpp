/*
 * Keeps a portal's stored flag and its gate in the scene settings in step. Loading, setting the
 * flag and deactivating all go through PushState, which does nothing until a gate index has been
 * assigned. What is pushed is the effective state, not the raw flag, so a closed portal on an
 * inactive game object still opens its gate.
 */
#include "Runtime/Camera/Culling/OcclusionPortal.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Culling/SceneSettings.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
void AddOcclusionPortalRegistration(void*)
{
    AddCoreClassRegistration(&OcclusionPortal::RegisterClassCallbacks);
}

InitCleanupRegistration gOcclusionPortalRegistration(AddOcclusionPortalRegistration, nullptr);
}

OcclusionPortal::OcclusionPortal(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode), m_Open(true), m_Center(0.0f, 0.0f, 0.0f), m_Size(1.0f, 1.0f, 1.0f), m_PortalIndex(-1)
{
}

bool OcclusionPortal::GetIsOpen() const
{
    const Tolva::GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive() ? m_Open : true;
}

void OcclusionPortal::SetIsOpen(bool open)
{
    m_Open = open;
    PushState(GetIsOpen());
}

void OcclusionPortal::PushState(bool open) const
{
    if (m_PortalIndex == -1)
        return;
    if (SceneSettings* settings = GetSceneSettingsPtr())
        settings->SetPortalOpen(m_PortalIndex, open);
}

void OcclusionPortal::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    PushState(GetIsOpen());
}

void OcclusionPortal::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Pushes open outright rather than GetIsOpen(), which looks only at the game object and could
    // still report a closed flag.
    PushState(true);
}

template<class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    // Pads after the one-byte flag so that the vectors' floats start aligned in the stored data.
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)
