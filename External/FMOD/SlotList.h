#pragma once

#include <cstddef>
#include <vector>

namespace FMOD
{
// An ordered list of pointers whose items each keep their slot in it (the member Slot): taking an
// item out leaves a hole, in constant time; the holes are squeezed out, keeping the order, once
// they outnumber the items or before an item is looked up by its position. A walk over Slots()
// skips the null holes. An item is in at most one list through the same member.
template<class T, size_t T::*Slot>
class SlotList
{
public:
    void PushBack(T* item)              { item->*Slot = m_Slots.size(); m_Slots.push_back(item); }
    void Erase(T* item);
    void Clear()                        { m_Slots.clear(); m_Holes = 0; }
    size_t Size() const                 { return m_Slots.size() - m_Holes; }
    bool Empty() const                  { return m_Slots.empty(); }     // holes never trail
    T* Back() const                     { return m_Slots.back(); }      // not empty
    T* At(size_t index)                 { Squeeze(); return m_Slots[index]; }   // index < Size()
    const std::vector<T*>& Slots() const { return m_Slots; }

private:
    void Squeeze();

    std::vector<T*> m_Slots;
    size_t m_Holes = 0;
};

template<class T, size_t T::*Slot>
void SlotList<T, Slot>::Erase(T* item)
{
    m_Slots[item->*Slot] = nullptr;
    ++m_Holes;
    while (!m_Slots.empty() && m_Slots.back() == nullptr)
    {
        m_Slots.pop_back();
        --m_Holes;
    }
    if (m_Holes > Size())
        Squeeze();
}

template<class T, size_t T::*Slot>
void SlotList<T, Slot>::Squeeze()
{
    if (m_Holes == 0)
        return;
    size_t kept = 0;
    for (T* item : m_Slots)
    {
        if (item == nullptr)
            continue;
        item->*Slot = kept;
        m_Slots[kept++] = item;
    }
    m_Slots.resize(kept);
    m_Holes = 0;
}
}
