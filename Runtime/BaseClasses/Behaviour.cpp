/*
 * Turns changes of the enabled flag and of the game object's active state into AddToManager and
 * RemoveFromManager calls, comparing the wanted membership with m_IsAddedToManager so that neither
 * is made twice in a row.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"

namespace Tolva
{
void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateEnabledState(IsActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    const bool wanted = active && GetEnabled();
    if (wanted == m_IsAddedToManager)
        return;
    m_IsAddedToManager = wanted;
    if (wanted)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(DeactivateOperation)
{
    // A behaviour disabled earlier has already left, so deactivating its object must not ask the
    // subclass to leave again.
    if (!m_IsAddedToManager)
        return;
    m_IsAddedToManager = false;
    RemoveFromManager();
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Tolva::Behaviour)
