#pragma once

// A list of camera instance IDs ascending by depth, equal depths in joining order, that finds an
// ID's place and a joining camera's place without walking the list. Each listed ID keeps the depth
// it joined with; a listed camera whose depth changes in place (not by leaving and joining again)
// or that is gone ("dead") keeps its place. A dead or NaN-depth entry never decides where another
// camera joins; once a live entry's depth changes in place, places are found by walking the list
// with the current depths until the list empties.

#include <functional>
#include <list>
#include <map>
#include <unordered_map>

class DepthOrderedCameras
{
public:
    typedef std::list<int> CameraList;
    // The current depth of a listed camera; false when the camera is gone.
    typedef std::function<bool(int instanceID, float& depth)> DepthOf;

    const CameraList& GetList() const           { return m_List; }
    bool Contains(int instanceID) const         { return m_Places.count(instanceID) != 0; }
    bool IsSorted() const                       { return m_Sorted; }

    // Before the first listed camera, live and of a greater depth; depthOf reads the current depths
    // once a change in place has unsorted the list. An ID already listed is not listed again.
    void Insert(int instanceID, float depth, const DepthOf& depthOf);
    bool Remove(int instanceID);                // false when not listed
    void MarkDead(int instanceID);              // stays listed, no longer decides joining places
    void DepthChangedInPlace(int instanceID, float depth);  // keeps its place

private:
    typedef std::multimap<float, CameraList::iterator> ByDepth;
    struct Place
    {
        CameraList::iterator at;
        ByDepth::iterator key;
        bool keyed;                             // in m_ByDepth: live, not NaN, list sorted
        bool dead;
    };

    void Unkey(Place& place);

    CameraList m_List;
    std::unordered_map<int, Place> m_Places;
    ByDepth m_ByDepth;
    bool m_Sorted = true;
};
