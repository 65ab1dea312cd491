#pragma once

// The process-wide list of active wind zones: a zone is listed while its game object is active
// in the hierarchy. Main thread only; readers on other threads work on copies taken there.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

class WindZone;

class WindManager
{
public:
    WindManager();

    void Add(WindZone& zone);           // nothing when listed
    void Remove(WindZone& zone);        // the last entry moves into its slot; nothing when not listed

    size_t GetActiveWindZoneCount() const           { return m_Zones.size(); }
    WindZone& GetActiveWindZone(size_t index) const { return *m_Zones[index]; }

private:
    dynamic_array<WindZone*> m_Zones;
};

WindManager& GetWindManager();
