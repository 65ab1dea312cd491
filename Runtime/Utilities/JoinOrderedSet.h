#pragma once

// Pointers in the order they joined, each listed once; one is found, added and taken out without
// walking the list, and the others keep their order. Not thread-safe: the owner's thread only.

#include <cstddef>
#include <list>
#include <unordered_map>

template <class T>
class JoinOrderedSet
{
public:
    typedef typename std::list<T*>::const_iterator const_iterator;

    const_iterator begin() const                { return m_Members.begin(); }
    const_iterator end() const                  { return m_Members.end(); }
    size_t size() const                         { return m_Members.size(); }
    bool empty() const                          { return m_Members.empty(); }
    bool Contains(T* member) const              { return m_Places.count(member) != 0; }

    bool PushBack(T* member);                   // false (and no change) when already listed
    bool Remove(T* member);                     // false when not listed
    void Clear();

private:
    std::list<T*> m_Members;
    std::unordered_map<T*, typename std::list<T*>::iterator> m_Places;
};

template <class T>
bool JoinOrderedSet<T>::PushBack(T* member)
{
    if (Contains(member))
        return false;
    m_Places.emplace(member, m_Members.insert(m_Members.end(), member));
    return true;
}

template <class T>
bool JoinOrderedSet<T>::Remove(T* member)
{
    const typename std::unordered_map<T*, typename std::list<T*>::iterator>::iterator found = m_Places.find(member);
    if (found == m_Places.end())
        return false;
    m_Members.erase(found->second);
    m_Places.erase(found);
    return true;
}

template <class T>
void JoinOrderedSet<T>::Clear()
{
    m_Members.clear();
    m_Places.clear();
}
