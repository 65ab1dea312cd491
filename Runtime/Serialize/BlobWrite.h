#pragma once

#include "Runtime/Serialize/OffsetPtr.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"

#include <type_traits>
#include <vector>

// Platforms whose blobs carry 64-bit offset pointers; a transfer without a target builds for this
// machine, which has them too. Every other target gets 4-byte ones.
inline bool TargetUses64BitOffsetPtr(BuildTargetPlatform target) { return target < 0 || target == 19 || target == 24 || target == 25; }

// Types whose blob layout is their memory layout byte for byte, without offset pointers or
// padding: arrays of them are written with one copy. A record says so with a static constexpr
// bool kBlobPlain = true.
template<class T, class = void> struct IsBlobPlain : std::is_arithmetic<T> {};
template<class T> struct IsBlobPlain<T, std::void_t<decltype(T::kBlobPlain)>> : std::bool_constant<T::kBlobPlain> {};

// Measures a structure in a blob's target layout: basic values at their own alignment, offset
// pointers as 8 or 4 bytes, the whole rounded up to its largest alignment.
class BlobSize : public TransferBase
{
public:
    explicit BlobSize(bool use64BitOffsetPtr) : m_Use64BitOffsetPtr(use64BitOffsetPtr), m_Size(0), m_Alignment(1) {}

    size_t GetSize() const          { return (m_Size + m_Alignment - 1) & ~(m_Alignment - 1); }
    size_t GetAlignment() const     { return m_Alignment; }

    // The size and alignment of data in the target layout; types aligned to 16 bytes or more in
    // memory (four-float vectors) keep that alignment.
    template<class T>
    static BlobSize Measure(T& data, bool use64BitOffsetPtr)
    {
        BlobSize measure(use64BitOffsetPtr);
        SerializeTraits<T>::Transfer(data, measure);
        if (alignof(T) >= 16 && alignof(T) > measure.m_Alignment)
            measure.m_Alignment = alignof(T);
        return measure;
    }

    template<class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        const BlobSize inner = Measure(data, m_Use64BitOffsetPtr);
        Add(inner.GetSize(), inner.GetAlignment());
    }
    template<class T>
    void Transfer(OffsetPtr<T>&, const char*, TransferMetaFlags = kNoTransferFlags)          { AddPointer(); }
    template<class T>
    void TransferOffsetPtrArray(OffsetPtr<T>&, uint32_t, const char*)                       { AddPointer(); }
    template<class T>
    void TransferBasicData(T&)      { Add(sizeof(T), sizeof(T)); }

private:
    void AddPointer()               { const size_t size = m_Use64BitOffsetPtr ? 8 : 4; Add(size, size); }
    void Add(size_t size, size_t alignment)
    {
        m_Size = ((m_Size + alignment - 1) & ~(alignment - 1)) + size;
        if (alignment > m_Alignment)
            m_Alignment = alignment;
    }

    bool m_Use64BitOffsetPtr;
    size_t m_Size;
    size_t m_Alignment;
};

// Writes a structure and everything its offset pointers reach into one 16-byte aligned,
// relocatable blob: the root (field "Base") first at offset 0, each pointee in a piece of its
// own after it, at the pointee's own alignment. It can write for a target with 4-byte offset pointers or the opposite byte order
// (flag kConvertEndianess), and can fold a pushed copy into an earlier identical one.
class BlobWrite : public TransferBase
{
public:
    typedef dynamic_array<uint8_t, 16> container_type;

    BlobWrite(container_type& output, TransferInstructionFlags flags, BuildTargetPlatform target);

    // The byte count of data's blob for this machine (no target, no swap, no reduce-copy),
    // laid out without writing anything.
    template<class T>
    static size_t MeasureBlob(T& data)
    {
        container_type unused;
        BlobWrite measure(unused, kNoTransferInstructionFlags, kBuildNoTargetPlatform);
        measure.m_MeasureOnly = true;
        measure.Transfer(data, "Base");
        return measure.m_End;
    }

    bool IsWriting() const                          { return true; }
    bool IsWritingPPtr() const                      { return true; }
    bool IsWritingGameReleaseData() const           { return true; }
    bool IsSerializingForGameRelease() const        { return true; }
    bool HasOffsetPtrWithDebugPtr() const           { return false; }
    bool NeedsInstanceIDRemapping() const           { return (m_Flags & kNeedsInstanceIDRemapping) != 0; }
    bool ConvertEndianess() const                   { return m_Swap; }
    bool Use64BitOffsetPtr() const                  { return m_Use64BitOffsetPtr; }
    bool AllowDataLayoutValidation() const          { return m_Use64BitOffsetPtr == (sizeof(void*) == 8); }
    BuildTargetPlatform GetBuildingTargetPlatform() const { return m_Target; }
    bool IsBuildingTargetPlatform(BuildTargetPlatform p) const { return p == kBuildAnyPlayerPlatform ? m_Target >= 1 : m_Target == p; }
    void SetReduceCopy(bool reduce)                 { m_ReduceCopy = reduce; }

    // A round-up of address to alignment (a power of two).
    static size_t AlignAddress(size_t address, size_t alignment) { return address + ((0 - address) & (alignment - 1)); }
    size_t GetActiveOffset() const                  { return m_Pieces.back().start + m_Pieces.back().cursor; }
    uint8_t* GetActiveBlobPtr()                     { return m_Output.data() + GetActiveOffset(); }

    template<class T>
    void Transfer(T& data, const char*, TransferMetaFlags = kNoTransferFlags)
    {
        const BlobSize measure = BlobSize::Measure(data, m_Use64BitOffsetPtr);
        const bool root = m_PushNext;
        if (root)
            Push(measure.GetSize(), &data, measure.GetAlignment());
        AlignCursor(measure.GetAlignment());
        if constexpr (IsBlobPlain<T>::value && !std::is_arithmetic<T>::value)
        {
            if (!m_Swap && measure.GetSize() == sizeof(T))
                Store(&data, sizeof(T));
            else
                SerializeTraits<T>::Transfer(data, *this);
        }
        else
            SerializeTraits<T>::Transfer(data, *this);
        if (root)
            m_Pieces.pop_back();
    }
    template<class T>
    void TransferBasicData(T& data)
    {
        T value = data;
        if (m_Swap)
            SwapEndianBytes(value);
        AlignCursor(sizeof(T));
        Store(&value, sizeof(T));
    }

    // One pointee: the pointer at the active location, then the pointee in a piece of its own.
    template<class T>
    void Transfer(OffsetPtr<T>& pointer, const char* name, TransferMetaFlags = kNoTransferFlags)
    {
        T* data = pointer.Get();
        WritePointer(data != nullptr, data, data != nullptr ? 1u : 0u, name);
    }
    // An array of count elements (null when count is 0, whatever the pointer holds).
    template<class T>
    void TransferOffsetPtrArray(OffsetPtr<T>& pointer, uint32_t count, const char* name)
    {
        WritePointer(count != 0 && !pointer.IsNull(), pointer.Get(), count, name);
    }

private:
    struct Piece
    {
        size_t start;
        size_t cursor;
        const void* source;
        size_t size;
    };
    struct ReduceCopyData
    {
        size_t location;
        size_t dataStart;
        size_t blobSizeBefore;
    };

    // A new piece at the end; its bytes start as zeros unless the caller writes them all.
    void Push(size_t size, const void* source, size_t alignment, bool zeroFill = true);
    void AlignCursor(size_t alignment);
    void Store(const void* bytes, size_t count);        // at the active offset, then advances
    void WritePtrValueAtLocation(size_t location, int64_t value);
    void ReduceCopyImpl(const ReduceCopyData& data, size_t alignment);

    template<class T>
    void WritePointer(bool hasData, T* elements, uint32_t count, const char* name)
    {
        const size_t pointerSize = m_Use64BitOffsetPtr ? 8 : 4;
        AlignCursor(pointerSize);
        const size_t location = GetActiveOffset();
        const BlobSize measure = hasData ? BlobSize::Measure(elements[0], m_Use64BitOffsetPtr) : BlobSize(m_Use64BitOffsetPtr);
        const size_t alignment = hasData ? measure.GetAlignment() : 1;
        const size_t target = AlignAddress(m_End, alignment);
        WritePtrValueAtLocation(location, hasData ? int64_t(target) - int64_t(location) : 0);
        m_Pieces.back().cursor += pointerSize;
        if (!hasData)
            return;
        const ReduceCopyData reduce = {location, target, m_End};
        const size_t size = AlignAddress(measure.GetSize() * count, alignment);
        if constexpr (IsBlobPlain<T>::value)
        {
            if (!m_Swap && measure.GetSize() == sizeof(T))
            {
                Push(size, elements, alignment, false);
                Store(elements, sizeof(T) * count);
                m_Pieces.pop_back();
                ReduceCopyImpl(reduce, alignment);
                return;
            }
        }
        Push(size, elements, alignment);
        for (uint32_t i = 0; i < count; ++i)
            Transfer(elements[i], name);
        m_Pieces.pop_back();
        ReduceCopyImpl(reduce, alignment);
    }

    container_type&     m_Output;
    BuildTargetPlatform m_Target;
    bool                m_PushNext;
    bool                m_ReduceCopy;
    bool                m_Use64BitOffsetPtr;
    bool                m_Swap;
    bool                m_MeasureOnly;      // lay out without writing: m_End only
    size_t              m_End;              // the blob's size so far
    std::vector<Piece>  m_Pieces;          // the pieces being written, innermost last
};
