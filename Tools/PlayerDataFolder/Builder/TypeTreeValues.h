#pragma once

#include "Runtime/Serialize/TypeTree.h"
#include "Tools/PlayerDataFolder/Builder/DescriptionJSON.h"

#include <cstdint>
#include <string>
#include <vector>

// An object's stored fields as a JSON value, walked along the type tree its class builds: the
// streamed bytes decode into a value and a value encodes into the streamed bytes, and a
// description's fields lay over a value field by field, checked against the tree. In the value
// a reference is {"fileID": N} (with "file": "<name>" when it points into another file), a char
// array is a string, an array is a JSON array and any other compound is an object by field name.
namespace GameBuilder
{
// How references turn into their stored form and back.
class ReferenceCodec
{
public:
    virtual ~ReferenceCodec() {}
    // The stored (file index, local identifier) of a reference value, whose field's type is
    // pointerType ("PPtr<Shader>"); false with the error line.
    virtual bool Encode(const JSONValue& reference, const char* pointerType, int32_t& fileIndex, int64_t& localIdentifier,
                        std::string& error) = 0;
    // The value of a stored reference.
    virtual JSONValue Decode(int32_t fileIndex, int64_t localIdentifier) = 0;
};

// The value of the bytes at [cursor, end) as node lays them out, advancing cursor; false when the
// bytes end early or a count is impossible.
bool DecodeValue(TypeTreeIterator node, const uint8_t* begin, const uint8_t*& cursor, const uint8_t* end, ReferenceCodec& references,
                 JSONValue& value);
// The value of a fresh element of node's layout: zeros, empty arrays and strings, null references
// (a material's texture slot at scale 1, as the engine makes one).
JSONValue DefaultValue(TypeTreeIterator node);
// Lays given over target, both of node's layout. owner names what holds the fields in errors
// ("class Transform"); false with the error line (at given's place in file) on an unknown field or
// a value of the wrong kind or range.
bool OverlayValue(TypeTreeIterator node, JSONValue& target, const JSONValue& given, const std::string& owner,
                  const DescriptionFile& file, std::string& error);
// Appends the streamed bytes of value; false with the error line when a reference cannot be stored.
bool EncodeValue(TypeTreeIterator node, const JSONValue& value, std::vector<uint8_t>& bytes, ReferenceCodec& references,
                 std::string& error);
}
