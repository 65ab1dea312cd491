#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <string>
#include <type_traits>

// How the JSON transfers see a field's type: the type name the reader looks registered old
// names up under, and the layout the writer and reader visit. Every type keeps the layout of its
// own Transfer, except where its JSON layout differs from its stored one:
//   ColorRGBAf  read under the type name "ColorRGBA";
//   ColorRGBA32 "r", "g", "b", "a" as four numbers (stored files keep one packed "rgba");
//   Rectf       "serializedVersion" 2 before "x", "y", "width", "height".
template<class T>
struct JSONSerializeTraits
{
    static const char* GetTypeString() { return SerializeTraits<T>::GetTypeString(); }
    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer) { SerializeTraits<T>::Transfer(data, transfer); }
};

template<>
struct JSONSerializeTraits<ColorRGBAf>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    static void Transfer(ColorRGBAf& data, TransferFunction& transfer) { data.Transfer(transfer); }
};

template<>
struct JSONSerializeTraits<ColorRGBA32>
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    static void Transfer(ColorRGBA32& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.r, "r");
        transfer.Transfer(data.g, "g");
        transfer.Transfer(data.b, "b");
        transfer.Transfer(data.a, "a");
    }
};

template<>
struct JSONSerializeTraits<Rectf>
{
    static const char* GetTypeString() { return "Rectf"; }
    template<class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        data.Transfer(transfer);
    }
};

// Strings of any allocator are one JSON string, not an array of characters.
template<class T> struct IsJSONString : std::false_type {};
template<class Traits, class Allocator>
struct IsJSONString<std::basic_string<char, Traits, Allocator>> : std::true_type {};
