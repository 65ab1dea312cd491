/*
 * Announces changes of a group to the subtree below it and computes the combined alpha of nested
 * groups. The setters, the hierarchy handlers and the manager callbacks all end in AnnounceChange,
 * which sends nothing while the game object is inactive. No product is stored: GetGroupAlpha walks
 * up the parents each time it is called.
 */
#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
float ClampAlpha(float alpha)
{
    // Written as a negation because alpha <= 0 is false for NaN, which would then come out as 1
    // below.
    if (!(alpha > 0))               // NaN too
        return 0;
    return alpha < 1 ? alpha : 1;
}
}

void CanvasGroup::AnnounceChange()
{
    if (!IsActive())
        return;
    MessageData data;
    GetGameObject().QueryComponentTransform()->BroadcastMessageAny(kCanvasGroupChanged, data);
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampAlpha(alpha);
    AnnounceChange();
}

void CanvasGroup::SetInteractable(bool interactable)
{
    // An unchanged value returns early and spares the subtree a broadcast.
    if (interactable == m_Interactable)
        return;
    m_Interactable = interactable;
    AnnounceChange();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks)
{
    if (blocks == m_BlocksRaycasts)
        return;
    m_BlocksRaycasts = blocks;
    AnnounceChange();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore)
{
    if (ignore == m_IgnoreParentGroups)
        return;
    m_IgnoreParentGroups = ignore;
    AnnounceChange();
}

void CanvasGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Skipped only when bits 1 and 4 are both set: modes 0, 1 and 4 announce, 5 does not.
    if ((mode & 1) == 0 || (mode & 4) == 0)
        AnnounceChange();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Transfer writes the field directly, past the clamp in SetAlpha.
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::AddToManager()
{
    AnnounceChange();
}

void CanvasGroup::RemoveFromManager()
{
    AnnounceChange();
}

void CanvasGroup::OnHierarchyChanged(void* receiver, int, MessageData&)
{
    // The cast relies on the handler being registered under this class's ID only.
    static_cast<CanvasGroup*>(receiver)->AnnounceChange();
}

void CanvasGroup::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformParentChanged, OnHierarchyChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChildrenChanged, OnHierarchyChanged, kNoParameter);
}

float GetGroupAlpha(Transform* from, Transform* stop, float factor)
{
    float result = 1;
    // Each continue still steps to the parent, so objects without an enabled group are passed
    // over. With no group at all the result is factor.
    for (Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        Tolva::GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        CanvasGroup* group = static_cast<CanvasGroup*>(gameObject->QueryComponentExactTypeImplementation(CanvasGroup::GetClassIDStatic()));
        if (group == nullptr || !group->GetEnabled())
            continue;
        // The group's own alpha counts before the ignore check. With 0.8 below 0.5 and factor 0.5
        // the result is 0.2, or 0.8 if the lower group ignores its parents.
        result *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return result;
    }
    return result * factor;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)
