#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"

#include <optional>

namespace Tolva
{
// The awake queue of one activation pass: the caller's, or one of the pass's own that is made
// only when a component is first queued. Deactivations and moves that wake nothing never build
// the queue's ten groups.
class ActivationAwakeQueue
{
public:
    explicit ActivationAwakeQueue(AwakeFromLoadQueue* given) : m_Queue(given) {}
    ActivationAwakeQueue(const ActivationAwakeQueue&) = delete;
    ActivationAwakeQueue& operator=(const ActivationAwakeQueue&) = delete;

    void Add(Component& component)
    {
        if (m_Queue == nullptr)
            m_Queue = &m_Own.emplace(kMemTempAlloc);
        m_Queue->Add(component);
    }

    // Recomputes the state of the object and its subtree, then wakes what became active (mode 8,
    // no consistency check).
    static void ApplyChange(GameObject& gameObject, DeactivateOperation operation)
    {
        ActivationAwakeQueue queue(nullptr);
        gameObject.ActivateAwakeRecursivelyInternal(operation, queue);
        if (queue.m_Own.has_value() && !queue.m_Own->IsEmpty())
            queue.m_Own->AwakeFromLoad(kActivateAwakeFromLoad, false);
    }

private:
    AwakeFromLoadQueue* m_Queue;
    std::optional<AwakeFromLoadQueue> m_Own;
};

namespace
{
const ProfilerInformation gActivateMarker("GameObject.Activate", kProfilerScripts);
const ProfilerInformation gDeactivateMarker("GameObject.Deactivate", kProfilerScripts);

const char kAlreadyActivating[] = "GameObject is already being activated or deactivated.";

void ApplyActivationChange(GameObject& gameObject, DeactivateOperation operation)
{
    ActivationAwakeQueue::ApplyChange(gameObject, operation);
}
}

bool GameObject::ComputeIsActive() const
{
    const bool self = m_IsActive && !IsPersistent();
    m_IsActiveCached = self ? 1 : 0;
    const Transform* transform = QueryComponentTransform();
    if (transform == nullptr || transform->GetParent() == nullptr)
        return self;
    const GameObject* parent = transform->GetParent()->GetGameObjectPtr();
    if (parent == nullptr)
        return self;
    m_IsActiveCached = self && parent->IsActive() ? 1 : 0;
    return m_IsActiveCached != 0;
}

bool GameObject::IsActiveIgnoreImplicitPrefab() const
{
    const GameObject* parent = GetParentGameObject();
    return parent != nullptr ? m_IsActive && parent->IsActiveIgnoreImplicitPrefab() : m_IsActive;
}

void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue)
{
    ActivationAwakeQueue given(&queue);
    ActivateAwakeRecursivelyInternal(operation, given);
}

void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, ActivationAwakeQueue& queue)
{
    if (m_IsActivating)
    {
        ErrorStringObject(kAlreadyActivating, GetInstanceID());
        return;
    }
    m_IsActivating = true;
    bool changed = true;
    bool now;
    if (m_IsActiveCached == 255)
        now = IsActive();
    else
    {
        const uint8_t old = m_IsActiveCached;
        m_IsActiveCached = 255;
        now = IsActive();
        changed = (now ? 1 : 0) != old;
    }

    // Children first: each computes its state from this object's fresh one.
    if (Transform* transform = QueryComponentTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->ActivateAwakeRecursivelyInternal(operation, queue);
        }
    }
    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].second;
            if (component == nullptr)
                continue;
            if (now)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
                component->Deactivate(operation);
        }
    }
    if (now)
        UpdateActiveGONode();
    else if (m_ActiveGONode.IsInList())
        m_ActiveGONode.RemoveFromList();
    m_IsActivating = false;
}

void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    ApplyActivationChange(*this, operation);
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    ProfilerAutoSample sample(&gActivateMarker, GetInstanceID());
    m_IsActive = true;
    if (m_Component.empty())
        ActivateWithoutComponents();
    else
        ApplyActivationChange(*this, kNormalDeactivate);
}

void GameObject::ActivateWithoutComponents()
{
    m_IsActiveCached = 255;
    UpdateActiveGONode();
}

void GameObject::DeactivateWithoutChildren(DeactivateOperation operation)
{
    if (m_IsActivating)
    {
        ErrorStringObject(kAlreadyActivating, GetInstanceID());
        return;
    }
    m_IsActivating = true;
    // Without its own flag the object is inactive whatever its parent is; a state not computed yet
    // counts as changed.
    const bool changed = m_IsActiveCached != 0;
    m_IsActiveCached = 0;
    if (changed)
    {
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            if (Component* component = m_Component[i].second)
                component->Deactivate(operation);
        }
    }
    if (m_ActiveGONode.IsInList())
        m_ActiveGONode.RemoveFromList();
    m_IsActivating = false;
}

void GameObject::Deactivate(DeactivateOperation operation, const Transform* transform)
{
    ProfilerAutoSample sample(&gDeactivateMarker, GetInstanceID());
    if (IsActive())
    {
        m_IsActive = false;
        // While the object is being activated no child can join it, so one without children now
        // has none when its components are told.
        if (transform == nullptr || transform->GetChildrenCount() == 0)
            DeactivateWithoutChildren(operation);
        else
            ApplyActivationChange(*this, operation);
    }
    else
        m_IsActive = false;
}

void GameObject::DeactivateAndMarkDestroyingBareLeaf()
{
    ProfilerAutoSample sample(&gDeactivateMarker, GetInstanceID());
    const bool wasActive = IsActive();
    m_IsActive = false;
    if (wasActive)
    {
        m_IsActiveCached = 0;
        if (m_ActiveGONode.IsInList())
            m_ActiveGONode.RemoveFromList();
    }
    m_IsDestroying = true;
}

void GameObject::SetSelfActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::MarkActiveRecursively(bool active)
{
    if (Transform* transform = QueryComponentTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                child->MarkActiveRecursively(active);
        }
    }
    m_IsActive = active;
}

void GameObject::SetActiveRecursivelyDeprecated(bool active)
{
    MarkActiveRecursively(active);
    ApplyActivationChange(*this, kNormalDeactivate);
}

void GameObject::TransformParentHasChanged(Transform& transform)
{
    if (m_IsActiveCached == 255)
        return;
    // A move that keeps every state of the subtree as it was wakes and deactivates nothing: only
    // the active-list relinking of the pass is left to do. The walks follow the transform that
    // moved, so the component lists are not read.
    // The parent is consulted only when the object's own flags allow it, as IsActive does.
    const Transform* parentTransform = transform.GetParent();
    const GameObject* parent = parentTransform != nullptr ? parentTransform->GetGameObjectPtr() : nullptr;
    const bool self = m_IsActive && !IsPersistent();
    if (ActivationPassWouldChangeNothing(transform, !self || parent == nullptr || parent->IsActive()))
    {
        RelinkActiveGONodesRecursively(transform);
        return;
    }
    ApplyActivationChange(*this, kNormalDeactivate);
}

bool GameObject::ActivationPassWouldChangeNothing(const Transform& transform, bool parentActive) const
{
    if (m_IsActivating || m_IsActiveCached == 255)
        return false;
    const bool now = m_IsActive && !IsPersistent() && parentActive;
    if ((now ? 1 : 0) != m_IsActiveCached)
        return false;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const Transform& childTransform = transform.GetChild(i);
        const GameObject* child = childTransform.GetGameObjectPtr();
        if (child != nullptr && !child->ActivationPassWouldChangeNothing(childTransform, now))
            return false;
    }
    return true;
}

void GameObject::RelinkActiveGONodesRecursively(Transform& transform)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& childTransform = transform.GetChild(i);
        if (GameObject* child = childTransform.GetGameObjectPtr())
            child->RelinkActiveGONodesRecursively(childTransform);
    }
    if (m_IsActiveCached != 0)
        UpdateActiveGONode();
    else if (m_ActiveGONode.IsInList())
        m_ActiveGONode.RemoveFromList();
}

void GameObject::UpdateActiveGONode()
{
    // A node in no list (a new object's) is linked without the call that unlinks.
    if (m_ActiveGONode.IsInList())
        m_ActiveGONode.RemoveFromList();
    if (!IsActive() || s_ActiveGameObjects == nullptr)
        return;
    if (m_Tag != 0)
        s_ActiveGameObjects->tagged.push_back(m_ActiveGONode);
    else
        s_ActiveGameObjects->untagged.push_back(m_ActiveGONode);
}
}
