#pragma once

#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// What every transfer kind needs to know of a field's type: its type-tree name, how it is
// transferred, whether an array of it may be copied as one run of bytes, whether it may hold
// object references, and the fewest bytes one value takes in the stream (which bounds stored
// element counts before anything is allocated).
//
// A class is transferred by its member template Transfer and names itself with a static
// GetTypeString(); it may declare static AllowTransferOptimization() (its stored layout is its
// memory layout, so arrays of it are one copy) and MightContainPPtr() (false when it holds no
// references; classes that do not say are assumed to).

namespace serialize_detail
{
template<class T, class = void> struct DeclaresOptimization : std::false_type {};
template<class T> struct DeclaresOptimization<T, std::void_t<decltype(T::AllowTransferOptimization())>> : std::true_type {};
template<class T, class = void> struct DeclaresPPtr : std::false_type {};
template<class T> struct DeclaresPPtr<T, std::void_t<decltype(T::MightContainPPtr())>> : std::true_type {};
}

template<class T, class Enable = void>
struct SerializeTraits
{
    static const char*  GetTypeString()     { return T::GetTypeString(); }
    static bool         AllowTransferOptimization()
    {
        if constexpr (serialize_detail::DeclaresOptimization<T>::value)
            return T::AllowTransferOptimization();
        else
            return false;
    }
    static bool         MightContainPPtr()
    {
        if constexpr (serialize_detail::DeclaresPPtr<T>::value)
            return T::MightContainPPtr();
        else
            return true;
    }
    static size_t       GetMinStoredSize()  { return AllowTransferOptimization() ? sizeof(T) : 1; }
    template<class TransferFunction>
    static void         Transfer(T& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

// Basic values: stored as their bytes (swapped by the byte-swapping kinds).
template<class T>
struct SerializeBasicTraits
{
    static bool         AllowTransferOptimization() { return true; }
    static bool         MightContainPPtr()  { return false; }
    static size_t       GetMinStoredSize()  { return sizeof(T); }
    template<class TransferFunction>
    static void         Transfer(T& data, TransferFunction& transfer) { transfer.TransferBasicData(data); }
};

#define TOLVA_SERIALIZE_BASIC_TYPE(Type, Name) \
    template<> struct SerializeTraits<Type> : SerializeBasicTraits<Type> { static const char* GetTypeString() { return Name; } };

TOLVA_SERIALIZE_BASIC_TYPE(bool, "bool")
TOLVA_SERIALIZE_BASIC_TYPE(char, "char")
TOLVA_SERIALIZE_BASIC_TYPE(int8_t, "SInt8")
TOLVA_SERIALIZE_BASIC_TYPE(uint8_t, "UInt8")
TOLVA_SERIALIZE_BASIC_TYPE(int16_t, "SInt16")
TOLVA_SERIALIZE_BASIC_TYPE(uint16_t, "UInt16")
TOLVA_SERIALIZE_BASIC_TYPE(int32_t, "int")
TOLVA_SERIALIZE_BASIC_TYPE(uint32_t, "unsigned int")
TOLVA_SERIALIZE_BASIC_TYPE(int64_t, "SInt64")
TOLVA_SERIALIZE_BASIC_TYPE(uint64_t, "UInt64")
TOLVA_SERIALIZE_BASIC_TYPE(float, "float")
TOLVA_SERIALIZE_BASIC_TYPE(double, "double")

#undef TOLVA_SERIALIZE_BASIC_TYPE

// Containers: a 32-bit element count then the elements. Access gives every kind one way to
// size, fill and walk each container.
template<class Container, class Element>
struct SerializeContainerTraits
{
    typedef Element element_type;
    static bool         AllowTransferOptimization() { return false; }
    static bool         MightContainPPtr()  { return SerializeTraits<Element>::MightContainPPtr(); }
    static size_t       GetMinStoredSize()  { return 4; }
    template<class TransferFunction>
    static void         Transfer(Container& data, TransferFunction& transfer) { transfer.TransferSTLStyleArray(data, kNoTransferFlags); }
};

// Contiguous containers: resized in place; their elements can be copied as one run of bytes.
template<class T, size_t Alignment>
struct SerializeTraits<dynamic_array<T, Alignment>> : SerializeContainerTraits<dynamic_array<T, Alignment>, T>
{
    static const char*  GetTypeString()     { return "vector"; }
    static constexpr bool kContiguous = true;
    // Sizes the array for count stored elements; one that has no storage yet takes label, so a
    // reader charges it to the object being read. Elements to be overwritten whole are left as
    // they are; others are value-initialised.
    static void ResizeForRead(dynamic_array<T, Alignment>& data, size_t count, MemLabelId label, bool overwritten)
    {
        if (data.data() == nullptr)
        {
            dynamic_array<T, Alignment> labelled(label);
            data.swap(labelled);
        }
        if (overwritten)
            data.resize_uninitialized(count);
        else
            data.resize_initialized(count);
    }
};

template<class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>, std::enable_if_t<!std::is_same<T, bool>::value>>
    : SerializeContainerTraits<std::vector<T, Allocator>, T>
{
    static const char*  GetTypeString()     { return "vector"; }
    static constexpr bool kContiguous = true;
    static void ResizeForRead(std::vector<T, Allocator>& data, size_t count, MemLabelId, bool) { data.assign(count, T()); }
};

// Strings: count, the characters without terminator, then alignment; the "Array" inside carries
// kTransferHideInEditor.
template<class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
    : SerializeContainerTraits<std::basic_string<char, Traits, Allocator>, char>
{
    typedef std::basic_string<char, Traits, Allocator> String;
    static const char*  GetTypeString()     { return "string"; }
    static bool         MightContainPPtr()  { return false; }
    static constexpr bool kContiguous = true;
    static void ResizeForRead(String& data, size_t count, MemLabelId, bool) { data.assign(count, '\0'); }
    template<class TransferFunction>
    static void Transfer(String& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kTransferHideInEditor);
        transfer.Align();
    }
};

// Associative containers: rebuilt by inserting each element read.
template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : SerializeContainerTraits<std::map<Key, Value, Compare, Allocator>, std::pair<Key, Value>>
{
    static const char*  GetTypeString()     { return "map"; }
    static constexpr bool kContiguous = false;
};

template<class Key, class Compare, class Allocator>
struct SerializeTraits<std::set<Key, Compare, Allocator>> : SerializeContainerTraits<std::set<Key, Compare, Allocator>, Key>
{
    static const char*  GetTypeString()     { return "set"; }
    static constexpr bool kContiguous = false;
};

template<class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    static const char*  GetTypeString()     { return "pair"; }
    static bool         AllowTransferOptimization() { return false; }
    static bool         MightContainPPtr()  { return SerializeTraits<First>::MightContainPPtr() || SerializeTraits<Second>::MightContainPPtr(); }
    static size_t       GetMinStoredSize()  { return SerializeTraits<First>::GetMinStoredSize() + SerializeTraits<Second>::GetMinStoredSize(); }
    template<class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};
