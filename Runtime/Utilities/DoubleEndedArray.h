#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// A growable array of trivially copyable elements kept in one block with free room before its
// first element as well as after its last, so that an element leaves or arrives at either end
// without the others moving. An erase or insert elsewhere moves the elements on its shorter side.
// When the end an element arrives at is full, the array re-centres its elements in the block if
// at least half as many slots as elements are free, otherwise it doubles the block, the new room
// all at that end. An array emptied by erasing starts again at the front of its block. An
// element's slot, front_room() plus its index, changes only when the element moves: an erase or
// insert that moves the elements before its position changes front_room() by one, one that moves
// those after it leaves front_room() as it was, and any other change of front_room() moved them
// all (a growth for room at the back keeps every slot). Like
// dynamic_array it carries its memory label (and owner) and aligns its storage to Alignment; it
// never views memory it does not own. Iterators are invalidated by any change of the elements.
template <typename T, size_t Alignment = alignof(T)>
class DoubleEndedArray
{
public:
    typedef T* iterator;
    typedef const T* const_iterator;

    explicit DoubleEndedArray(MemLabelId label = kMemDynamicArray)
        : m_Data(nullptr), m_LabelIdentifier(label.identifier), m_Front(0), m_LabelRoot(nullptr), m_Size(0), m_Capacity(0)
    {
        set_label(SetCurrentMemoryOwner(label));
    }
    DoubleEndedArray(const DoubleEndedArray&) = delete;
    DoubleEndedArray& operator=(const DoubleEndedArray&) = delete;
    ~DoubleEndedArray() { release(); }

    iterator begin()                { return m_Data; }
    const_iterator begin() const    { return m_Data; }
    iterator end()                  { return m_Data + m_Size; }
    const_iterator end() const      { return m_Data + m_Size; }
    T&       operator[](size_t i)       { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T*       data()                 { return m_Data; }        // the first element
    const T* data() const           { return m_Data; }
    size_t size() const             { return m_Size; }
    bool   empty() const            { return m_Size == 0; }
    size_t capacity() const         { return m_Capacity; }      // slots of the block, both rooms included
    size_t front_room() const       { return m_Front; }         // free slots before the first element
    MemLabelId get_label() const    { return CreateMemLabel(m_LabelIdentifier, m_LabelRoot); }

    // Room for at least n elements from the first one on; nothing when it already has it.
    void reserve(size_t n)
    {
        if (m_Front + n <= m_Capacity)
            return;
        if (n > m_Capacity)
            relocate(n, 0);
        else
            move_within(0);
    }

    // Appends a copy of value; returns the new element.
    T& push_back(const T& value)
    {
        if (m_Front + m_Size == m_Capacity)
            make_room(false);
        T& slot = m_Data[m_Size++];
        slot = value;
        return slot;
    }
    void pop_back()                 { --m_Size; restart_if_empty(); }

    // Inserts a copy of value before position; returns the inserted element.
    iterator insert(iterator position, const T& value)
    {
        const T copy = value;           // value may be one of the elements moved below
        const size_t index = static_cast<size_t>(position - m_Data);
        if (index < m_Size - index)
        {
            if (m_Front == 0)
                make_room(true);
            if (index != 0)
                std::memmove(m_Data - 1, m_Data, index * sizeof(T));
            --m_Data;
            --m_Front;
        }
        else
        {
            if (m_Front + m_Size == m_Capacity)
                make_room(false);
            if (index != m_Size)
                std::memmove(m_Data + index + 1, m_Data + index, (m_Size - index) * sizeof(T));
        }
        ++m_Size;
        m_Data[index] = copy;
        return m_Data + index;
    }

    // Removes the element at position; returns the element now at its index.
    iterator erase(iterator position)
    {
        const size_t index = static_cast<size_t>(position - m_Data);
        if (index < m_Size - 1 - index)
        {
            if (index != 0)
                std::memmove(m_Data + 1, m_Data, index * sizeof(T));
            ++m_Data;
            ++m_Front;
        }
        else if (index + 1 != m_Size)
            std::memmove(m_Data + index, m_Data + index + 1, (m_Size - 1 - index) * sizeof(T));
        --m_Size;
        restart_if_empty();
        return m_Data + index;
    }
    void clear()                    { m_Size = 0; restart_if_empty(); }

    // Grows or shrinks to n, new elements value-initialised.
    void resize_initialized(size_t n)
    {
        const size_t old = m_Size;
        resize_uninitialized(n);
        for (size_t i = old; i < n; ++i)
            m_Data[i] = T();
    }
    // Grows or shrinks to n, new elements left as they are.
    void resize_uninitialized(size_t n)
    {
        reserve(n);
        m_Size = static_cast<uint32_t>(n);
        restart_if_empty();
    }

    void swap(DoubleEndedArray& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_LabelIdentifier, other.m_LabelIdentifier);
        std::swap(m_LabelRoot, other.m_LabelRoot);
        std::swap(m_Front, other.m_Front);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

private:
    static_assert(std::is_trivially_copyable<T>::value, "DoubleEndedArray moves its elements as bytes");

    T* storage() const              { return m_Data - m_Front; }
    void set_label(MemLabelId label)
    {
        m_LabelIdentifier = label.identifier;
        m_LabelRoot = label.rootReference;
    }

    void restart_if_empty()
    {
        if (m_Size == 0)
        {
            m_Data = storage();
            m_Front = 0;
        }
    }

    // Called when the end an element is to arrive at has no free slot.
    void make_room(bool atFront)
    {
        const size_t free = m_Capacity - m_Size;
        if (free != 0 && free >= m_Size / 2)
        {
            move_within(atFront ? (free + 1) / 2 : free / 2);
            return;
        }
        const size_t capacity = m_Capacity != 0 ? size_t(m_Capacity) * 2 : 1;
        relocate(capacity, atFront ? m_Front + (capacity - m_Capacity) : m_Front);
    }

    // Moves the elements within the block, front free slots before them.
    void move_within(size_t front)
    {
        T* const first = storage() + front;
        std::memmove(first, m_Data, m_Size * sizeof(T));
        m_Data = first;
        m_Front = static_cast<uint32_t>(front);
    }

    // Moves the elements into a block of capacity slots, front free slots before them.
    void relocate(size_t capacity, size_t front)
    {
        T* block;
        if (front == 0 && m_Front == 0)
            block = static_cast<T*>(dynamic_array_detail::Reallocate(m_Data, m_Size * sizeof(T), capacity * sizeof(T), Alignment, get_label(), true));
        else
        {
            block = static_cast<T*>(dynamic_array_detail::Reallocate(nullptr, 0, capacity * sizeof(T), Alignment, get_label(), true));
            if (m_Size != 0)
                std::memcpy(block + front, m_Data, m_Size * sizeof(T));
            if (m_Data != nullptr)
                dynamic_array_detail::Free(storage(), get_label());
        }
        m_Data = block + front;
        m_Front = static_cast<uint32_t>(front);
        m_Capacity = static_cast<uint32_t>(capacity);
    }

    void release()
    {
        if (m_Data != nullptr)
            dynamic_array_detail::Free(storage(), get_label());
        m_Data = nullptr;
        m_Front = m_Size = m_Capacity = 0;
    }

    // The label is kept as its two parts around the front room's count, so that the array is no
    // larger than a dynamic_array.
    T* m_Data;                      // the first element
    MemLabelIdentifier m_LabelIdentifier;
    uint32_t m_Front;
    AllocationRootReference* m_LabelRoot;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
