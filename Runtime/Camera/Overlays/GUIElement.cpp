/*
 * Connects GUI elements to one lazily created registry: an element's manager hooks only queue its
 * instance ID there, and membership takes effect when ApplyPendingChanges replays the queue. Hit
 * tests go through the subclass's GetScreenRect.
 */
#include "Runtime/Camera/Overlays/GUIElement.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/Overlays/GUIElementRegistry.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
GUIElementRegistry* gGUIElementRegistry = nullptr;

void DestroyGUIElementRegistry(void*)
{
    delete gGUIElementRegistry;
    gGUIElementRegistry = nullptr;
}

InitCleanupRegistration gGUIElementRegistryCleanup(nullptr, DestroyGUIElementRegistry);
}

void GUIElementRegistry::ApplyPendingChanges()
{
    // Replaying in queue order lets the last change for an ID win: add, remove, add leaves it in.
    // A repeated add or the removal of an absent ID has no effect on the set.
    for (const std::pair<Change, int>& change : m_Pending)
    {
        if (change.first == kAdd)
            m_Elements.insert(change.second);
        else
            m_Elements.erase(change.second);
    }
    m_Pending.clear();
}

GUIElementRegistry& GetGUIElementRegistry()
{
    if (gGUIElementRegistry == nullptr)
        gGUIElementRegistry = new GUIElementRegistry();
    return *gGUIElementRegistry;
}

void GUIElement::AddToManager()
{
    GetGUIElementRegistry().QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    GetGUIElementRegistry().QueueRemove(GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    return GetScreenRect(cameraRect).Contains(point.x, point.y);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(GUIElement)
