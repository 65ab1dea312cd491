#pragma once

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace dynamic_array_detail
{
// Storage of newBytes for an array: owned storage is reallocated in place when possible; storage
// the array only views is copied (usedBytes) into a new block. Null when out of memory.
void* Reallocate(void* data, size_t usedBytes, size_t newBytes, size_t alignment, MemLabelId label, bool owned);
// Frees owned storage.
void Free(void* data, MemLabelId label);
}

// The engine's growable array of trivially copyable elements. It carries its memory label (and
// owner), aligns its storage to Alignment, grows by reallocating in place through the memory
// manager and can view memory it does not own (it then never frees it and copies it on growth).
template <typename T, size_t Alignment = alignof(T)>
class dynamic_array
{
    static_assert(std::is_trivially_copyable<T>::value, "dynamic_array moves its elements as bytes");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    explicit dynamic_array(MemLabelId label = kMemDynamicArray) : m_Data(nullptr), m_Label(SetCurrentMemoryOwner(label)), m_Size(0), m_Capacity(0) {}
    // count elements of unspecified value.
    dynamic_array(size_t count, MemLabelId label) : dynamic_array(label) { resize_uninitialized(count); }
    dynamic_array(const dynamic_array& other) : dynamic_array(other, other.m_Label) {}
    dynamic_array(const dynamic_array& other, MemLabelId label) : dynamic_array(label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = other.m_Capacity = 0;
    }
    ~dynamic_array() { release(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    size_t size() const         { return m_Size; }
    size_t capacity() const     { return m_Capacity & ~kExternalBit; }
    bool   empty() const        { return m_Size == 0; }
    bool   owns_data() const    { return (m_Capacity & kExternalBit) == 0; }
    MemLabelId get_label() const { return m_Label; }

    T*       data()             { return m_Data; }
    const T* data() const       { return m_Data; }
    iterator begin()            { return m_Data; }
    iterator end()              { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const  { return m_Data + m_Size; }
    T&       operator[](size_t i)       { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T&       front()            { return m_Data[0]; }
    T&       back()             { return m_Data[m_Size - 1]; }
    const T& back() const       { return m_Data[m_Size - 1]; }

    // Storage for at least n elements; nothing when it already has it.
    void reserve(size_t n)
    {
        if (n <= capacity())
            return;
        m_Data = static_cast<T*>(dynamic_array_detail::Reallocate(m_Data, m_Size * sizeof(T), n * sizeof(T), Alignment, m_Label, owns_data()));
        m_Capacity = static_cast<uint32_t>(n);
    }

    // Appends a copy of value (doubling the capacity when full); returns the new element.
    T& push_back(const T& value)
    {
        if (m_Size + 1 > capacity())
            reserve(grown_capacity(m_Size + 1));
        T& slot = m_Data[m_Size++];
        slot = value;
        return slot;
    }
    void pop_back() { --m_Size; }

    // Inserts [first, last) before position; returns the first inserted element.
    iterator insert(iterator position, const T* first, const T* last)
    {
        const size_t index = static_cast<size_t>(position - m_Data);
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0)
            return m_Data + index;      // an empty range may come from an array that never held anything
        if (m_Size + count > capacity())
            reserve(grown_capacity(m_Size + count));
        std::memmove(m_Data + index + count, m_Data + index, (m_Size - index) * sizeof(T));
        std::memcpy(m_Data + index, first, count * sizeof(T));
        m_Size += static_cast<uint32_t>(count);
        return m_Data + index;
    }
    iterator insert(iterator position, const T& value) { const T copy = value; return insert(position, &copy, &copy + 1); }

    // Replaces the contents with [first, last).
    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (count > capacity())
            reserve(count);
        if (count != 0)
            std::memmove(m_Data, first, count * sizeof(T));
        m_Size = static_cast<uint32_t>(count);
    }

    // Removes [first, last); returns first.
    iterator erase(iterator first, iterator last)
    {
        // An array without storage has null iterators, which memmove must never see.
        if (last != end())
            std::memmove(first, last, static_cast<size_t>(end() - last) * sizeof(T));
        m_Size -= static_cast<uint32_t>(last - first);
        return first;
    }
    iterator erase(iterator position) { return erase(position, position + 1); }
    void clear() { m_Size = 0; }

    // Grows or shrinks to n, new elements set to value.
    void resize_initialized(size_t n, const T& value = T())
    {
        if (n > capacity())
            reserve(n);
        for (size_t i = m_Size; i < n; ++i)
            m_Data[i] = value;
        m_Size = static_cast<uint32_t>(n);
    }
    // As above; an array that never had storage takes label first.
    void resize_initialized(size_t n, MemLabelId label)
    {
        if (m_Data == nullptr)
            m_Label = label;
        resize_initialized(n);
    }
    // Grows or shrinks to n, new elements left as they are.
    void resize_uninitialized(size_t n)
    {
        if (n > capacity())
            reserve(n);
        m_Size = static_cast<uint32_t>(n);
    }

    // Views [first, last) without owning it; owned storage is freed first.
    void assign_external(T* first, T* last)
    {
        release();
        m_Data = first;
        m_Size = static_cast<uint32_t>(last - first);
        m_Capacity = m_Size | kExternalBit;
    }

    void swap(dynamic_array& other)
    {
        dynamic_array_swap(m_Data, other.m_Data);
        dynamic_array_swap(m_Label, other.m_Label);
        dynamic_array_swap(m_Size, other.m_Size);
        dynamic_array_swap(m_Capacity, other.m_Capacity);
    }

private:
    static const uint32_t kExternalBit = 0x80000000u;

    template <typename U>
    static void dynamic_array_swap(U& a, U& b) { U t = a; a = b; b = t; }

    size_t grown_capacity(size_t needed) const
    {
        const size_t doubled = capacity() * 2 > 1 ? capacity() * 2 : 1;
        return doubled > needed ? doubled : needed;
    }

    void release()
    {
        // An array that never held anything has nothing to hand back to its allocator.
        if (owns_data() && m_Data != nullptr)
            dynamic_array_detail::Free(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = m_Capacity = 0;
    }

    T* m_Data;
    MemLabelId m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity; // low 31 bits: elements the storage holds; top bit: the storage is not owned
};
