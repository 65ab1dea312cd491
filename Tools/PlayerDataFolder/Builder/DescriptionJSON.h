#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The JSON of a game folder's description files as a tree whose every value remembers where it
// starts in its file, so that an error can name the line and column a developer must fix.
namespace GameBuilder
{
struct JSONValue
{
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };

    Kind        kind = kNull;
    bool        boolean = false;
    bool        isInteger = false;      // written without fraction or exponent, in the 64-bit range
    int64_t     integer = 0;            // the value when isInteger (unsigned values above 2^63 wrap)
    bool        isUnsigned = false;     // integer holds a value of 2^63 or more
    double      number = 0.0;
    std::string text;
    std::vector<JSONValue> elements;
    std::vector<std::pair<std::string, JSONValue>> members;  // in file order
    size_t      offset = 0;             // byte offset of the value's first character
    size_t      keyOffset = 0;          // of its key's opening quote, for an object member

    const JSONValue* Find(const std::string& key) const;    // the first member of that name, or null
    const char* KindName() const;       // "a number", "a string", ...
};

// The value as compact JSON text, members in their order; numbers as integers when they are.
std::string WriteJSON(const JSONValue& value);

// A position in a file: the line and column (both from 1) of a byte offset.
struct TextPosition
{
    int line = 1;
    int column = 1;
};
TextPosition PositionOfOffset(const std::string& text, size_t offset);

// One description file read into memory.
struct DescriptionFile
{
    std::string path;                   // as errors name it: relative to the game folder
    std::string text;
    JSONValue   root;
};

// "<path>:<line>:<column>: <message>".
std::string ErrorAt(const DescriptionFile& file, size_t offset, const std::string& message);

// An empty value of the kind.
JSONValue Value(JSONValue::Kind kind);
// Values the builder writes itself: a string, an integer, and a reference to an object of the same
// file ({"fileID": id}).
JSONValue Text(const std::string& text);
JSONValue Integer(int64_t integer);
JSONValue Number(double number);
JSONValue Boolean(bool flag);
JSONValue LocalReference(int64_t localIdentifier);

// Whether every member of value is one of the keys; else the error (at the first other key) names
// it and lists the keys of what.
bool KnownKeys(const DescriptionFile& file, const JSONValue& value, std::initializer_list<const char*> keys, const char* what,
               std::string& error);

// Reads and parses the file at fullPath; false with the error line in error (the parser's message
// at its position, or the file that cannot be read).
bool ReadDescriptionFile(const std::string& fullPath, const std::string& shownPath, DescriptionFile& file, std::string& error);
}
