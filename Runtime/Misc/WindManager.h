#pragma once

// The process-wide ring of wind zones: every zone enabled on an active game object, in the order
// they joined. It exists from the start-up registry's first pass (order 0, before the SpeedTree
// wind manager) to its cleanup. Main thread only; readers on other threads work on copies taken
// there.

#include "Runtime/Containers/ListNode.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>

class AABB;
class WindZone;

class WindManager
{
public:
    typedef List<ListNode<WindZone>> ZoneRing;

    void  Add(WindZone& zone);                  // appended at the end; moved there when linked
    void  Remove(WindZone& zone);               // unlinked; nothing when not linked

    const ZoneRing& GetZones() const            { return m_Zones; }
    size_t GetActiveWindZoneCount() const       { return m_Zones.size(); }

    // The sum of every zone's force on the box, in ring order, at time t (seconds).
    Vector4f ComputeWindForce(const AABB& box, float time) const;
    // The same at the time since level load (zero without a time manager).
    Vector4f ComputeWindForce(const AABB& box) const;

private:
    ZoneRing m_Zones;
};

// The ring; it must exist (between start-up and shutdown).
WindManager& GetWindManager();
// The ring, or null before start-up and after shutdown.
WindManager* GetWindManagerPtr();
