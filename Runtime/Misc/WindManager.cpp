#include "Runtime/Misc/WindManager.h"

#include "Runtime/Misc/WindZone.h"

WindManager::WindManager() : m_Zones(kMemDefault)
{
}

void WindManager::Add(WindZone& zone)
{
    if (zone.GetWindManagerIndex() >= 0)
        return;
    zone.SetWindManagerIndex(int(m_Zones.size()));
    m_Zones.push_back(&zone);
}

void WindManager::Remove(WindZone& zone)
{
    const int index = zone.GetWindManagerIndex();
    if (index < 0)
        return;
    WindZone* last = m_Zones.back();
    m_Zones[size_t(index)] = last;
    last->SetWindManagerIndex(index);
    m_Zones.pop_back();
    zone.SetWindManagerIndex(-1);
}

WindManager& GetWindManager()
{
    static WindManager manager;
    return manager;
}
