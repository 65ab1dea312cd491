/*
 * Keeps one off-mesh connection in the navigation mesh in step with two transforms and the
 * component's settings. Every change of position or area goes through Rebuild, which removes the
 * old connection and makes a new one, while activation and cost are changed on the existing
 * connection. m_LinkRef is 0 when there is no connection, and m_ManagerIndex is -1 when the
 * component is not registered. The cached end points and radius record the last connection made or
 * attempted, and the manager's periodic update compares the transforms with them to decide whether
 * to rebuild.
 */
#include "Runtime/AI/Internal/Components/OffMeshLink.h"

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshTile.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include <limits>

namespace
{
// An area that gets no connection at all: MakeConnection returns early for it.
const unsigned kNotWalkableArea = 1;
}

// The start's cache is copied from the end's, which relies on the class declaring m_CachedEnd
// first. Infinity makes the first comparison of positions count as a move.
OffMeshLink::OffMeshLink(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode)
    , m_LinkRef(0)
    , m_CachedEnd(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity())
    , m_CachedStart(m_CachedEnd)
    , m_CachedRadius(0.5f)
    , m_CostOverride(-1.0f)
    , m_AreaIndex(0)
    , m_ManagerIndex(-1)
    , m_AutoUpdatePositions(false)
    , m_PositionsDirty(false)
    , m_BiDirectional(true)
    , m_Activated(true)
{
}

void OffMeshLink::CheckConsistency()
{
    Super::CheckConsistency();
    // The connection's flag is 1 shifted by its area and its cost one of the filters' 32.
    if (m_AreaIndex >= unsigned(kNavMeshAreaCount))
        m_AreaIndex = kNavMeshAreaCount - 1;
}

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Rebuild();
}

// Registers once and only marks the positions dirty. The connection follows with the next rebuild,
// at the latest in UpdateMovedPositions, even when automatic updates are off.
void OffMeshLink::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || m_ManagerIndex != -1)
        return;
    manager->RegisterOffMeshLink(*this, m_ManagerIndex);
    m_PositionsDirty = true;
}

// The connection goes before the registration. Both steps check their own state, so a second call
// does nothing more.
void OffMeshLink::RemoveFromManager()
{
    RemoveConnection();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr && m_ManagerIndex != -1)
        manager->UnregisterOffMeshLink(m_ManagerIndex);
    m_ManagerIndex = -1;
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    // Stored even without a connection, since MakeConnection applies it to the next one. The cost
    // override works the same way.
    m_Activated = activated;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_LinkRef != 0 && manager != nullptr)
        manager->SetOffMeshLinkActivated(m_LinkRef, activated);
}

bool OffMeshLink::GetOccupied() const
{
    const NavMeshManager* manager = GetNavMeshManagerPtr();
    return m_LinkRef != 0 && manager != nullptr && manager->IsOffMeshLinkOccupied(m_LinkRef);
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    m_CostOverride = cost;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_LinkRef != 0 && manager != nullptr)
        manager->SetOffMeshLinkCostModifier(m_LinkRef, cost);
}

void OffMeshLink::SetArea(unsigned area)
{
    if (area >= unsigned(kNavMeshAreaCount))
    {
        // A bad index from a caller is refused and the old area kept, whereas CheckConsistency
        // clamps one that was loaded.
        ErrorStringObject("Area index out of bounds", GetInstanceID());
        return;
    }
    if (area == m_AreaIndex)
        return;
    m_AreaIndex = area;
    // The area is fixed when a connection is added, so a new area needs a new connection. Changing
    // to the not walkable area just removes it.
    UpdatePositions();
}

void OffMeshLink::SetTransform(PPtr<Transform>& reference, Transform* transform)
{
    if (transform == static_cast<Transform*>(reference))
        return;
    reference = PPtr<Transform>(transform != nullptr ? transform->GetInstanceID() : 0);
    // With automatic updates off, a new transform takes effect only when the connection is next
    // made.
    m_PositionsDirty = m_AutoUpdatePositions;
}

Transform* OffMeshLink::GetStartTransform() const
{
    return m_Start;
}

Transform* OffMeshLink::GetEndTransform() const
{
    return m_End;
}

void OffMeshLink::SetStartTransform(Transform* transform)
{
    SetTransform(m_Start, transform);
}

void OffMeshLink::SetEndTransform(Transform* transform)
{
    SetTransform(m_End, transform);
}

void OffMeshLink::Rebuild()
{
    if (!IsActive() || !GetEnabled())
        return;
    // The removal must come first, because MakeConnection overwrites m_LinkRef and the old
    // connection could then no longer be removed.
    RemoveConnection();
    MakeConnection();
    m_PositionsDirty = false;
}

void OffMeshLink::UpdatePositions()
{
    Rebuild();
}

void OffMeshLink::UpdateMovedPositions()
{
    if (m_PositionsDirty || (m_AutoUpdatePositions && NeedsPositionUpdate()))
        Rebuild();
}

void OffMeshLink::RemoveConnection()
{
    if (m_LinkRef == 0)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RemoveOffMeshLink(m_LinkRef);
    // Cleared even when the manager is gone. The caches stay, so with unmoved transforms and no
    // dirty mark the connection does not come back by itself.
    m_LinkRef = 0;
}

void OffMeshLink::MakeConnection()
{
    Transform* end = m_End;
    // The start is looked up only if the end exists, so the single null check below covers both.
    Transform* start = end != nullptr ? static_cast<Transform*>(m_Start) : nullptr;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (start == nullptr || m_AreaIndex == kNotWalkableArea || manager == nullptr)
        return;
    const Vector3f startPosition = start->GetPosition();
    const Vector3f endPosition = end->GetPosition();
    m_LinkRef = manager->AddOffMeshLink(startPosition, endPosition, GetInstanceID(), m_BiDirectional, uint8_t(m_AreaIndex));
    if (m_LinkRef == 0)
    {
        // Remembering the failed positions keeps the automatic update from trying again every
        // frame. It waits until a transform has moved beyond the radius.
        m_CachedStart = startPosition;
        m_CachedEnd = endPosition;
        return;
    }
    manager->SetOffMeshLinkCostModifier(m_LinkRef, m_CostOverride);
    manager->SetOffMeshLinkActivated(m_LinkRef, m_Activated);
    // Read back from the manager, so later moves are measured against the connection's own end
    // points and radius.
    manager->GetOffMeshLinkEndPoints(m_LinkRef, m_CachedStart, m_CachedEnd, m_CachedRadius);
}

bool OffMeshLink::NeedsPositionUpdate() const
{
    const Transform* start = m_Start;
    const Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    // Squared to compare without a root: with a radius of 0.5 the limit is 0.25, so a move of 0.3
    // (0.09) stays and a move of 1 rebuilds.
    const float limit = m_CachedRadius * m_CachedRadius;
    // A distance that cannot be compared (an infinite cache) counts as moved.
    const float startMoved = SqrMagnitude(start->GetPosition() - m_CachedStart);
    const float endMoved = SqrMagnitude(end->GetPosition() - m_CachedEnd);
    return !(startMoved <= limit) || !(endMoved <= limit);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)
