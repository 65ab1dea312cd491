/*
 * Repairs a game object's component list: entries that repeat, cannot be loaded or belong to
 * another object are dropped, and surplus transforms are merged into one, which moves to the
 * front. CheckConsistency runs the repairs in a fixed order and ends with EnsureUniqueTransform,
 * which uses MergeTransformInto to save a transform's place in the hierarchy before destroying it.
 * Loops that erase the current entry leave their index in place, because the next entry moves into
 * the gap.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
enum { kUnloadableSilentClassID = 17, kBrokenReferenceHideFlags = 61 };

bool IsTransformClassID(int classID)
{
    return classID == Transform::GetClassIDStatic() || classID == RectTransform::GetClassIDStatic();
}
}

// Leaves the source with neither parent nor children, so it can then be destroyed alone. With
// copyLocal the destination also takes the source's local position, rotation and scale; otherwise
// it keeps its own.
void MergeTransformInto(Transform& source, Transform& destination, bool copyLocal)
{
    destination.m_SendsTransformChanged = source.m_SendsTransformChanged;
    if (Transform* parent = source.m_Father)
    {
        source.m_Father = nullptr;
        Transform::iterator slot = parent->Find(&source);
        if (slot != parent->end())
        {
            // A destination that has a parent keeps it, and the source's slot is just cleared.
            // Otherwise it takes over that very slot, which preserves sibling order: a source that
            // was the third child gives index 2, and the destination becomes third. It leaves the
            // scene's roots first, since it now gets a parent.
            if (destination.m_Father != nullptr)
                parent->ClearChild(&source);
            else
            {
                RemoveRootTransformFromScene(destination);
                parent->ChildPlacesChangedFrom(static_cast<size_t>(slot - parent->begin()));
                *slot = &destination;
                destination.m_Father = parent;
            }
        }
    }
    for (ImmediatePtr<Transform>& child : source.m_Children)
    {
        // A child already listed under the destination must not be appended a second time.
        if (child == nullptr || destination.Find(child) != destination.end())
            continue;
        child->m_Father = &destination;
        destination.AppendChild(child);
    }
    Transform::TransformComList empty(source.m_Children.get_label());
    source.m_Children.swap(empty);
    source.m_ChildPlacesKnown = 0;
    if (!copyLocal)
        return;
    destination.m_LocalPosition = source.m_LocalPosition;
    destination.m_PendingChangeMask |= kPositionChanged;
    // A rect transform also gets its anchored position, from x and y alone: (3, 4, 5) gives (3,
    // 4).
    if (destination.GetClassID() == RectTransform::GetClassIDStatic())
    {
        const Vector3f& position = source.m_LocalPosition;
        static_cast<RectTransform&>(destination).SetAnchoredPosition(Vector2f(position.x, position.y));
    }
    destination.m_LocalRotation = source.m_LocalRotation;
    destination.m_LocalScale = source.m_LocalScale;
    destination.m_PendingChangeMask |= kRotationChanged | kScaleChanged;
    destination.RecalculateTransformType();
}

namespace Tolva
{
void GameObject::RemoveUnloadedComponentAt(size_t index)
{
    // The text is built before the erase, while the entry still holds the stored class ID; the
    // component is null and cannot name its class.
    ErrorStringObject(Format("Failed to load component (%s)! Removing it!", Object::ClassIDToString(m_Component[index].first)).c_str(),
                      GetInstanceID());
    m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(index));
}

void GameObject::RemoveUnloadedComponents()
{
    for (size_t i = 0; i < m_Component.size();)
    {
        if (m_Component[i].second == nullptr)
            RemoveUnloadedComponentAt(i);
        else
            ++i;
    }
}

// Returns true when at most one transform was found, also when there was none and one is added.
// Two of the same class leave the earlier one with its own local values. When a plain and a rect
// transform first meet, the rect one stays and takes the other's local values, unless
// laterReplaces is set, which lets the later one win.
bool GameObject::EnsureUniqueTransform(bool laterReplaces, bool allowPersistent)
{
    int found = 0;
    Transform* kept = nullptr;
    int keptIndex = 0;
    bool merged = false;
    for (int i = 0; i < GetComponentCount();)
    {
        Component* component = GetComponentPtrAtIndex(i);
        if (component == nullptr || !IsTransformClassID(component->GetClassID()))
        {
            ++i;
            continue;
        }
        Transform* transform = static_cast<Transform*>(component);
        ++found;
        // Unless allowPersistent is set, a second transform on a persistent object ends the call
        // before anything has been merged, removed or moved.
        if (kept == nullptr)
        {
            kept = transform;
            keptIndex = i;
            ++i;
        }
        else if (!allowPersistent && IsPersistent())
            return false;
        else if (merged || transform->GetClassID() == kept->GetClassID())
        {
            MergeTransformInto(*transform, *kept, false);
            RemoveComponentAtIndex(i);
            DestroySingleObject(transform);
        }
        else if (laterReplaces || kept->GetClassID() != RectTransform::GetClassIDStatic())
        {
            MergeTransformInto(*kept, *transform, true);
            RemoveComponentAtIndex(keptIndex);
            DestroySingleObject(kept);
            kept = transform;
            // The kept entry lay before i, so its removal shifts the later transform to i - 1 and
            // leaves i at the next unread entry. For transform, collider, rect transform, i is 2
            // and the rect transform ends at 1.
            keptIndex = i - 1;
            merged = true;
        }
        else
        {
            MergeTransformInto(*transform, *kept, true);
            RemoveComponentAtIndex(i);
            DestroySingleObject(transform);
            merged = true;
        }
    }
    if (found == 0)
    {
        ErrorStringObject("Transform component could not be found on game object. Adding one!", GetInstanceID());
        Component* added = AddComponentUnchecked(*this, Transform::GetClassIDStatic(), nullptr, nullptr);
        keptIndex = added != nullptr ? GetComponentIndex(added) : 0;
    }
    if (keptIndex > 0)
    {
        // Erasing before inserting keeps the order of the others and needs no more room than the
        // list had: A B C T becomes T A B C.
        const ComponentPair entry = m_Component[static_cast<size_t>(keptIndex)];
        m_Component.erase(m_Component.begin() + keptIndex);
        m_Component.insert(m_Component.begin(), entry);
    }
    return found <= 1;
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const int id = GetInstanceID();
    // Duplicate entries: a later entry holding the same component (or null again) goes.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        // For the IDs 5, 8, 5, 5 the entry at j = 2 is erased twice, leaving 5 and 8.
        const int instanceID = m_Component[i].second.GetInstanceID();
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].second.GetInstanceID() != instanceID)
            {
                ++j;
                continue;
            }
            ErrorStringObject(Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!", GetClassNameA(),
                                     GetName(), Object::ClassIDToString(m_Component[i].first)).c_str(), id);
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
    // Components that cannot be loaded.
    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentPair entry = m_Component[i];
        if (IsInstanceIDAvailable(entry.second.GetInstanceID()))
        {
            ++i;
            continue;
        }
        if (entry.first == kUnloadableSilentClassID)
            DestroyObjectByInstanceID(entry.second.GetInstanceID());
        else
            ErrorStringObject(Format("Component %s could not be loaded when loading game object. Cleaning up!",
                                     Object::ClassIDToString(entry.first)).c_str(), id);
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Stored class IDs follow the components' real ones.
    for (ComponentPair& entry : m_Component)
    {
        // A null component keeps its stored class ID, which RemoveUnloadedComponentAt needs for
        // its message.
        if (entry.second != nullptr && entry.first != entry.second->GetClassID())
            entry.first = entry.second->GetClassID();
    }
    ComponentListChanged();
    // Back references.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].second;
        if (component == nullptr)
        {
            RemoveUnloadedComponentAt(i);
            continue;
        }
        if (component->GetGameObjectPtr() == nullptr)
        {
            component->SetGameObjectInternal(this);
            ErrorStringObject(Format("Component (%s) has a broken GameObject reference. Fixing!", component->GetClassNameA()).c_str(), id);
        }
        else if (component->GetGameObjectPtr() != this)
        {
            ErrorStringObject(Format("Failed to load component (%s)! Removing it!", component->GetClassNameA()).c_str(), id);
            // The component stays with the game object it names and only leaves this list. This
            // comes before EnsureUniqueTransform, which could otherwise merge and destroy another
            // object's transform.
            component->SetHideFlags(kBrokenReferenceHideFlags);
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    // On false, a persistent object has been left as it was, while any other has already been
    // merged; the message follows that difference.
    if (!EnsureUniqueTransform(false, false))
        ErrorStringObject(IsPersistent() ? "Prefab has multiple Transform components! Removing them automatically would not be safe."
                                         : "GameObject has multiple Transform components! Merged into single one.", id);
}
}
