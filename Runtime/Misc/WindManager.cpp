/*
 * Links wind zones into one ring, through the list node each zone carries, and adds up their
 * forces on a box. The ring owns no zone, so a zone must be unlinked before it dies.
 */
#include "Runtime/Misc/WindManager.h"

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
RuntimeStatic<WindManager> gWindManager(kMemDefault, "Managers", "WindManager");
}

void WindManager::Add(WindZone& zone)
{
    ListNode<WindZone>& node = zone.GetWindManagerNode();
    // Unlinking first moves an already linked zone to the end rather than linking its node twice.
    node.RemoveFromList();
    m_Zones.push_back(node);
}

void WindManager::Remove(WindZone& zone)
{
    zone.GetWindManagerNode().RemoveFromList();
}

Vector4f WindManager::ComputeWindForce(const AABB& box, float time) const
{
    Vector4f sum(0, 0, 0, 0);
    for (const ListNode<WindZone>& node : m_Zones)
    {
        sum = sum + node.GetData()->ComputeWindForce(box, time);
    }
    return sum;
}

Vector4f WindManager::ComputeWindForce(const AABB& box) const
{
    const TimeManager* time = GetTimeManager();
    return ComputeWindForce(box, time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0f);
}

WindManager& GetWindManager()
{
    return *gWindManager;
}

WindManager* GetWindManagerPtr()
{
    return gWindManager.Get();
}
