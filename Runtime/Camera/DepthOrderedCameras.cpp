/*
 * Keeps the list, a map from ID to list position and a depth index of list iterators in step.
 * Inserting looks up the index while the list is sorted and walks the list otherwise; removal and
 * death take the entry out of the index.
 */
#include "Runtime/Camera/DepthOrderedCameras.h"

#include <cmath>

void DepthOrderedCameras::Insert(int instanceID, float depth, const DepthOf& depthOf)
{
    if (Contains(instanceID))
        return;
    Place place;
    place.keyed = false;
    place.dead = false;
    if (!m_Sorted)
    {
        CameraList::iterator position = m_List.begin();
        for (float listed = 0.0f; position != m_List.end(); ++position)
        {
            // The strict comparison puts a newcomer behind equal depths; cameras that are gone are
            // passed over.
            if (depthOf(*position, listed) && listed > depth)
                break;
        }
        place.at = m_List.insert(position, instanceID);
    }
    else if (std::isnan(depth))
        place.at = m_List.insert(m_List.end(), instanceID);   // no depth compares greater
    else
    {
        // The first greater depth: among -1, 0, 0 and 5, a camera at 0 goes before the 5.
        const ByDepth::iterator next = m_ByDepth.upper_bound(depth);
        place.at = m_List.insert(next == m_ByDepth.end() ? m_List.end() : next->second, instanceID);
        place.key = m_ByDepth.emplace_hint(next, depth, place.at);
        place.keyed = true;
    }
    m_Places.emplace(instanceID, place);
}

bool DepthOrderedCameras::Remove(int instanceID)
{
    const std::unordered_map<int, Place>::iterator found = m_Places.find(instanceID);
    if (found == m_Places.end())
        return false;
    // The index entry goes first, since it holds the list iterator erased next.
    Unkey(found->second);
    m_List.erase(found->second.at);
    m_Places.erase(found);
    if (m_List.empty())
        m_Sorted = true;
    return true;
}

void DepthOrderedCameras::MarkDead(int instanceID)
{
    const std::unordered_map<int, Place>::iterator found = m_Places.find(instanceID);
    if (found == m_Places.end())
        return;
    Unkey(found->second);
    found->second.dead = true;
}

void DepthOrderedCameras::DepthChangedInPlace(int instanceID, float depth)
{
    const std::unordered_map<int, Place>::iterator found = m_Places.find(instanceID);
    if (found == m_Places.end() || found->second.dead || !m_Sorted)
        return;
    // An unkeyed live entry in a sorted list joined with NaN.
    const bool unchanged = found->second.keyed ? found->second.key->first == depth : std::isnan(depth);
    if (unchanged)
        return;
    // The list may no longer ascend: joining places come from the list itself from now on.
    m_Sorted = false;
    m_ByDepth.clear();
    // Clearing the index invalidated every stored key, so none may be erased later.
    for (std::pair<const int, Place>& entry : m_Places)
        entry.second.keyed = false;
}

void DepthOrderedCameras::Unkey(Place& place)
{
    if (!place.keyed)
        return;
    m_ByDepth.erase(place.key);
    place.keyed = false;
}
