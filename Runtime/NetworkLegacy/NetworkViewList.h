#pragma once

// Network views in the order they joined, each view listed once; a view is found, added and taken
// out without walking the list, and the others keep their order.

#include <cstddef>
#include <list>
#include <unordered_map>

class NetworkView;

class NetworkViewList
{
public:
    typedef std::list<NetworkView*>::const_iterator const_iterator;

    const_iterator begin() const                { return m_Views.begin(); }
    const_iterator end() const                  { return m_Views.end(); }
    size_t size() const                         { return m_Views.size(); }
    bool empty() const                          { return m_Views.empty(); }
    bool Contains(NetworkView* view) const      { return m_Places.count(view) != 0; }

    bool PushBack(NetworkView* view);           // false (and no change) when already listed
    bool Remove(NetworkView* view);             // false when not listed
    void Clear();

private:
    std::list<NetworkView*> m_Views;
    std::unordered_map<NetworkView*, std::list<NetworkView*>::iterator> m_Places;
};

inline bool NetworkViewList::PushBack(NetworkView* view)
{
    if (Contains(view))
        return false;
    m_Places.emplace(view, m_Views.insert(m_Views.end(), view));
    return true;
}

inline bool NetworkViewList::Remove(NetworkView* view)
{
    const std::unordered_map<NetworkView*, std::list<NetworkView*>::iterator>::iterator found = m_Places.find(view);
    if (found == m_Places.end())
        return false;
    m_Views.erase(found->second);
    m_Places.erase(found);
    return true;
}

inline void NetworkViewList::Clear()
{
    m_Views.clear();
    m_Places.clear();
}
