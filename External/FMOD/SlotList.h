#pragma once

#include <cstddef>
#include <vector>

namespace FMOD
{
// An ordered list of pointers whose items each keep their slot in it (the member Slot): taking an
// item out leaves a hole, in constant time; the holes are squeezed out, keeping the order, once
// they outnumber the items or before an item is looked up by its position. A walk over Slots()
// skips the null holes. An item is in at most one list through the same member. A user that
// keeps a place in the list (a slot number, at most its length: a walk done up to there) has
// Erase carry it along as the slots are renumbered.
template<class T, size_t T::*Slot>
class SlotList
{
public:
    void PushBack(T* item)              { item->*Slot = m_Slots.size(); m_Slots.push_back(item); }
    // mark, when given, is a place in the list before: after, the same place among the items left.
    void Erase(T* item, size_t* mark = nullptr);
    void Clear()                        { m_Slots.clear(); m_Holes = 0; }
    size_t Size() const                 { return m_Slots.size() - m_Holes; }
    bool Empty() const                  { return m_Slots.empty(); }     // holes never trail
    T* Back() const                     { return m_Slots.back(); }      // not empty
    T* At(size_t index)                 { Squeeze(); return m_Slots[index]; }   // index < Size()
    const std::vector<T*>& Slots() const { return m_Slots; }

private:
    void Squeeze(size_t* mark = nullptr);

    std::vector<T*> m_Slots;
    size_t m_Holes = 0;
};

template<class T, size_t T::*Slot>
void SlotList<T, Slot>::Erase(T* item, size_t* mark)
{
    m_Slots[item->*Slot] = nullptr;
    ++m_Holes;
    while (!m_Slots.empty() && m_Slots.back() == nullptr)
    {
        m_Slots.pop_back();
        --m_Holes;
    }
    // Past the end there were only holes: the place is the end.
    if (mark != nullptr && *mark > m_Slots.size())
        *mark = m_Slots.size();
    if (m_Holes > Size())
        Squeeze(mark);
}

template<class T, size_t T::*Slot>
void SlotList<T, Slot>::Squeeze(size_t* mark)
{
    if (m_Holes == 0)
        return;
    size_t kept = 0, keptBeforeMark = 0;
    for (size_t slot = 0; slot < m_Slots.size(); ++slot)
    {
        T* item = m_Slots[slot];
        if (item == nullptr)
            continue;
        if (mark != nullptr && slot < *mark)
            keptBeforeMark = kept + 1;
        item->*Slot = kept;
        m_Slots[kept++] = item;
    }
    if (mark != nullptr)
        *mark = keptBeforeMark;
    m_Slots.resize(kept);
    m_Holes = 0;
}
}
