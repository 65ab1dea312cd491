#pragma once

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BlobWrite.h"
#include "Runtime/kinetra/BlobAllocator.h"

#include <memory>
#include <type_traits>
#include <vector>

// How the animation core's blob records meet every transfer kind. The blob kinds (the writer and
// its size pass) see a record as laid out in memory: counts as fields, offset pointers, fixed
// arrays in place. Every other kind sees the stored form: a pointer's target in place (type
// "OffsetPtr" with child "data"), an array as a "vector" of its elements without the record's
// count field, a fixed array as a "staticvector". Readers take the memory of targets and arrays
// from the BlobAllocator carried as the transfer's user data.

namespace kinetra
{
template<class TransferFunction>
inline constexpr bool kIsBlobTransfer = std::is_same_v<TransferFunction, BlobWrite> || std::is_same_v<TransferFunction, BlobSize>;

template<class TransferFunction>
BlobAllocator* GetTransferBlobAllocator(TransferFunction& transfer) { return static_cast<BlobAllocator*>(transfer.GetUserData()); }

// A fixed array of N elements stored in place.
template<class T, size_t N>
struct StaticArray
{
    T m_Data[N];

    static constexpr bool kBlobPlain = IsBlobPlain<T>::value;
    static constexpr size_t size()              { return N; }
    T*          data()                          { return m_Data; }
    const T*    data() const                    { return m_Data; }
    T&          operator[](size_t i)            { return m_Data[i]; }
    const T&    operator[](size_t i) const      { return m_Data[i]; }
};

// The stored form's view of a fixed array: written as N elements, read by filling from the
// front; stored elements beyond N are read and dropped, the ones not stored keep their values.
template<class T>
class StaticArrayFill
{
public:
    StaticArrayFill(T* data, size_t capacity) : m_Data(data), m_Capacity(capacity), m_Filled(0) {}
    size_t  size() const                        { return m_Capacity; }
    bool    empty() const                       { return m_Capacity == 0; }
    T*      begin()                             { return m_Data; }
    T*      end()                               { return m_Data + m_Capacity; }
    void    clear()                             { m_Filled = 0; }
    void    insert(T*, T&& element)             { if (m_Filled < m_Capacity) m_Data[m_Filled++] = std::move(element); }

private:
    T*      m_Data;
    size_t  m_Capacity;
    size_t  m_Filled;
};

// The stored form's view of a blob array: count elements at an offset pointer. Reading sizes it
// from the stored count: the elements come from the allocator (the blob allocator, or any with
// the same ConstructArray) in their default state. When no memory can be had, the stored
// elements are read into scratch storage and dropped, so the stream stays in step, and the array
// is left empty.
template<class T, class Allocator = BlobAllocator>
class BlobArrayField
{
public:
    BlobArrayField(OffsetPtr<T>& pointer, uint32_t& count, Allocator* allocator)
        : m_Pointer(pointer), m_Count(count), m_Allocator(allocator), m_Data(count != 0 ? pointer.Get() : nullptr) {}

    size_t  size() const                        { return m_Data != nullptr ? m_Count : m_ScratchCount; }
    bool    empty() const                       { return size() == 0; }
    T*      data()                              { return m_Data != nullptr ? m_Data : m_Scratch.get(); }
    T*      begin()                             { return data(); }
    T*      end()                               { return data() + size(); }
    void    clear()                             { Resize(0); }
    void    Resize(size_t count)
    {
        m_Pointer.Set(nullptr);
        m_Count = 0;
        m_Data = nullptr;
        m_Scratch.reset();
        m_ScratchCount = 0;
        if (count == 0)
            return;
        if (m_Allocator == nullptr)
            ErrorString("A blob array is read without a blob allocator: its elements are dropped");
        T* elements = m_Allocator != nullptr ? m_Allocator->template ConstructArray<T>(count) : nullptr;
        if (elements == nullptr)
        {
            m_Scratch.reset(new T[count]());
            m_ScratchCount = count;
            return;
        }
        m_Pointer.Set(elements);
        m_Count = uint32_t(count);
        m_Data = elements;
    }

private:
    OffsetPtr<T>&   m_Pointer;
    uint32_t&       m_Count;
    Allocator*      m_Allocator;
    T*              m_Data;
    std::unique_ptr<T[]> m_Scratch;              // not a vector: bools need addressable elements
    size_t          m_ScratchCount = 0;
};

// The stored form's view of one offset pointer: its target in place under "data". A null
// pointer is read into a fresh default target from the blob allocator, and written as a
// default target.
template<class T>
class OffsetPtrField
{
public:
    OffsetPtrField(OffsetPtr<T>& pointer, BlobAllocator* allocator) : m_Pointer(pointer), m_Allocator(allocator) {}

    static const char* GetTypeString()          { return "OffsetPtr"; }
    static bool MightContainPPtr()              { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (m_Pointer.IsNull() && transfer.IsReading())
        {
            if (m_Allocator == nullptr)
                ErrorString("A blob pointer is read without a blob allocator: its target is dropped");
            m_Pointer.Set(m_Allocator != nullptr ? m_Allocator->Construct<T>() : nullptr);
        }
        if (!m_Pointer.IsNull())
        {
            transfer.Transfer(*m_Pointer, "data");
            return;
        }
        T standIn{};
        transfer.Transfer(standIn, "data");
    }

private:
    OffsetPtr<T>&   m_Pointer;
    BlobAllocator*  m_Allocator;
};

// A record's count field: a field of its own for the blob kinds only.
template<class TransferFunction>
void TransferBlobCount(TransferFunction& transfer, uint32_t& count, const char* name)
{
    if constexpr (kIsBlobTransfer<TransferFunction>)
        transfer.Transfer(count, name);
}

// An array of count elements at pointer (the count transferred before it by TransferBlobCount).
template<class T, class TransferFunction>
void TransferBlobArray(TransferFunction& transfer, OffsetPtr<T>& pointer, uint32_t& count, const char* name)
{
    if constexpr (kIsBlobTransfer<TransferFunction>)
        transfer.TransferOffsetPtrArray(pointer, count, name);
    else
    {
        BlobArrayField<T> field(pointer, count, GetTransferBlobAllocator(transfer));
        transfer.Transfer(field, name);
    }
}

// One target at pointer.
template<class T, class TransferFunction>
void TransferBlobPointer(TransferFunction& transfer, OffsetPtr<T>& pointer, const char* name)
{
    if constexpr (kIsBlobTransfer<TransferFunction>)
        transfer.Transfer(pointer, name);
    else
    {
        OffsetPtrField<T> field(pointer, GetTransferBlobAllocator(transfer));
        transfer.Transfer(field, name);
    }
}
}

template<class T, size_t N>
struct SerializeTraits<kinetra::StaticArray<T, N>>
{
    static const char*  GetTypeString()             { return "staticvector"; }
    static bool         AllowTransferOptimization() { return false; }
    static bool         MightContainPPtr()          { return SerializeTraits<T>::MightContainPPtr(); }
    static size_t       GetMinStoredSize()          { return 4; }
    template<class TransferFunction>
    static void Transfer(kinetra::StaticArray<T, N>& data, TransferFunction& transfer)
    {
        if constexpr (kinetra::kIsBlobTransfer<TransferFunction>)
        {
            for (T& element : data.m_Data)
                transfer.Transfer(element, "data");
        }
        else
        {
            kinetra::StaticArrayFill<T> fill(data.m_Data, N);
            transfer.TransferSTLStyleArray(fill);
        }
    }
};

// An element of an array of records: the blob kinds write the pointer and its record apart;
// every other kind sees the record in place, as a lone pointer member is seen.
template<class T>
struct SerializeTraits<OffsetPtr<T>>
{
    static const char*  GetTypeString()             { return "OffsetPtr"; }
    static bool         AllowTransferOptimization() { return false; }
    static bool         MightContainPPtr()          { return false; }
    static size_t       GetMinStoredSize()          { return 4; }     // every record stores at least one word
    template<class TransferFunction>
    static void Transfer(OffsetPtr<T>& data, TransferFunction& transfer)
    {
        if constexpr (kinetra::kIsBlobTransfer<TransferFunction>)
            transfer.Transfer(data, "data");
        else
            kinetra::OffsetPtrField<T>(data, kinetra::GetTransferBlobAllocator(transfer)).Transfer(transfer);
    }
};

template<class T>
struct SerializeTraits<kinetra::StaticArrayFill<T>> : SerializeContainerTraits<kinetra::StaticArrayFill<T>, T>
{
    static const char*  GetTypeString()     { return "staticvector"; }
    static constexpr bool kContiguous = false;
};

template<class T, class Allocator>
struct SerializeTraits<kinetra::BlobArrayField<T, Allocator>> : SerializeContainerTraits<kinetra::BlobArrayField<T, Allocator>, T>
{
    static const char*  GetTypeString()     { return "vector"; }
    static constexpr bool kContiguous = true;
    static void ResizeForRead(kinetra::BlobArrayField<T, Allocator>& data, size_t count, MemLabelId, bool) { data.Resize(count); }
};
