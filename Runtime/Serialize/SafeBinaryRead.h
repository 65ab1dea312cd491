#pragma once

#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializedReference.h"
#include "Runtime/Serialize/StoredArrayCount.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <string>
#include <type_traits>
#include <vector>

class SafeBinaryRead;
// Reads the stored value of the current field and stores it as the requested type.
typedef bool (*ConversionFunction)(void* data, SafeBinaryRead& transfer);

// Reads an object whose stored layout may differ from the running code's, by following the type
// tree stored with the data: each field the code asks for is looked up by name among the stored
// children of the current node (or under an old name registered as a name conversion) and read
// where its bytes lie; fields the data lacks keep their values, stored fields the code no longer
// asks for are walked over, and basic values whose stored type changed go through a registered
// converter. Stored counts are bounded by the object's bytes before anything is resized.
class SafeBinaryRead : public TransferBase
{
public:
    enum { kNotFound = 0, kFound = 1, kFastPathMatchesType = 2, kMatchesType = 1, kNeedConversion = -1 };

    SafeBinaryRead();

    // Binds the reader to the object stored at [position, position + size) with the stored tree
    // at root; the caller binds the returned cache with InitRead over the same range.
    CachedReader& Init(TypeTreeIterator root, size_t position, size_t size, TransferInstructionFlags flags, MemLabelId label);
    // A reader that continues at other's current field, over the rest of other's range.
    void    Init(SafeBinaryRead& other);
    CachedReader& GetCachedReader()             { return m_Cache; }
    bool IsOutOfBounds() const                  { return m_Cache.IsOutOfBounds(); }

    bool IsReading() const                      { return true; }
    bool IsReadingPPtr() const                  { return true; }
    bool NeedsInstanceIDRemapping() const       { return (m_Flags & kNeedsInstanceIDRemapping) != 0; }
    bool ConvertEndianess() const               { return (m_Flags & kConvertEndianess) != 0; }
    bool DidReadLastProperty() const            { return m_DidReadLastProperty; }
    bool DidReadLastPPtrProperty() const        { return m_DidReadLastProperty; }
    bool IsReadingBackwardsCompatible() const   { return true; }
    bool IsCurrentVersion() const               { return m_Stack.back().type.GetNode().m_Version == m_Stack.back().version; }
    bool IsOldVersion(int version) const        { return m_Stack.back().type.GetNode().m_Version == version; }
    bool IsVersionSmallerOrEqual(int version) const { return m_Stack.back().type.GetNode().m_Version <= version; }
    void SetVersion(int version)                { m_Stack.back().version = version; }

    // Finds the field: kNotFound, kFound, kFastPathMatchesType (fixed size, no alignment flags) or
    // kNeedConversion (its stored basic type differs; *converter is the registered one or null).
    int     BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool composite);
    void    EndTransfer();
    bool    BeginArrayTransfer(const char* name, const char* typeName, int32_t& size);
    void    EndArrayTransfer();
    void    OverrideRootTypeName(const char* typeName)  { m_Stack.back().typeName = typeName; }
    void    SetAllowNameConversions(const AllowNameConversions* table) { m_NameConversions = table; }
    // Advances position past the stored field at it.
    void    Walk(TypeTreeIterator it, size_t* position);
    // The stored node of the field being read (for converters).
    TypeTreeIterator GetCurrentStoredType() const { return m_Stack.back().type; }

    // Reads the current field's stored bytes as T, swapped when the data is big-endian.
    template<class T>
    void TransferBasicData(T& data)
    {
        m_Cache.SetPosition(m_Stack.back().position);
        m_Cache.Read(data);
        if (ConvertEndianess())
            SwapEndianBytes(data);
    }
    void TransferBasicData(bool& data)
    {
        uint8_t byte = 0;
        TransferBasicData(byte);
        data = byte != 0;
    }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags = kNoTransferFlags) { TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString()); }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags = kNoTransferFlags);
    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kNoTransferFlags);

    void TransferPPtr(int32_t& instanceID);
    void TransferTypeless(uint32_t* byteCount, const char* name, TransferMetaFlags = kNoTransferFlags);
    void TransferTypelessData(uint32_t byteCount, void* data, TransferMetaFlags = kNoTransferFlags);
    void TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, uint32_t);

    static void RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction function);
    static void CleanupConverterTable();

private:
    struct StackEntry
    {
        TypeTreeIterator type;
        const char* typeName;
        size_t position;
        int version;
        TypeTreeIterator cachedChild;
        size_t cachedChildPosition;
    };
    struct ArrayEntry
    {
        int32_t index;
        size_t cachedPosition;
        int32_t cachedIndex;
    };

    template<class T> struct IsString : std::false_type {};
    template<class Traits, class Allocator> struct IsString<std::basic_string<char, Traits, Allocator>> : std::true_type {};

    bool    IsAccepted(const StackEntry& entry, TypeTreeIterator child, const char* name, bool allowOld) const;
    size_t  ElementPosition(TypeTreeIterator element, size_t dataPosition);
    size_t  GetBytesLeftAt(size_t position) const { return position < m_BaseEnd ? m_BaseEnd - position : 0; }

    CachedReader m_Cache;
    size_t m_BasePosition;
    size_t m_BaseEnd;
    TypeTreeIterator m_OldBaseType;
    std::vector<StackEntry> m_Stack;
    std::vector<ArrayEntry> m_ArrayStack;
    bool m_DidReadLastProperty;
    const AllowNameConversions* m_NameConversions;
};

template<class T>
void SafeBinaryRead::TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags)
{
    const bool basic = std::is_arithmetic<T>::value || IsString<T>::value;
    ConversionFunction converter = nullptr;
    const int found = BeginTransfer(name, typeName, &converter, !basic);
    if (found == kNotFound)
        return;
    if (found == kNeedConversion)
    {
        if (converter != nullptr)
            converter(&data, *this);
    }
    else if constexpr (std::is_arithmetic<T>::value)
        TransferBasicData(data);
    else
        SerializeTraits<T>::Transfer(data, *this);
    EndTransfer();
}

template<class Container>
void SafeBinaryRead::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef SerializeTraits<Container> Traits;
    typedef typename Traits::element_type Element;
    int32_t count = 0;
    if (!BeginArrayTransfer("Array", "Array", count))
        return;
    const size_t dataPosition = m_Stack.back().position + 4;
    if (!CheckStoredArrayCount(count, SerializeTraits<Element>::GetMinStoredSize(), GetBytesLeftAt(dataPosition)))
    {
        data.clear();
        m_Cache.RefuseRemainingData();
        EndArrayTransfer();
        return;
    }
    if constexpr (Traits::kContiguous)
    {
        // One run of bytes when the stored element is the code's element exactly.
        const TypeTreeIterator stored = m_Stack.back().type.Children().IsNull() ? TypeTreeIterator() : m_Stack.back().type.Children().Next();
        const bool direct = !stored.IsNull() && SerializeTraits<Element>::AllowTransferOptimization() &&
            std::is_arithmetic<Element>::value && !std::is_same<Element, bool>::value &&
            stored.GetNode().m_ByteSize == int32_t(sizeof(Element)) && !(stored.GetNode().m_MetaFlag & kAnyAlignBytesFlags) &&
            std::strcmp(stored.Type(), SerializeTraits<Element>::GetTypeString()) == 0 && (!ConvertEndianess() || sizeof(Element) == 1);
        Traits::ResizeForRead(data, size_t(count), m_MemLabel, direct);
        if (direct && count != 0)
        {
            m_Cache.SetPosition(dataPosition);
            m_Cache.Read(data.data(), size_t(count) * sizeof(Element));
        }
        else if (!direct)
            for (Element& element : data)
                Transfer(element, "data");
    }
    else
    {
        data.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            Element element = Element();
            Transfer(element, "data");
            data.insert(data.end(), std::move(element));
        }
    }
    EndArrayTransfer();
}

// Registers the built-in conversions between basic types (widening, narrowing, integer to
// float, sign and zero extension, truncation, nonzero to bool).
void RegisterBuiltinSafeBinaryReadConverters();
