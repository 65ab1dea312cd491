/*
 * Decoding, building defaults, overlaying and encoding are four recursive walks over the same type
 * tree, and each switches on LayoutOf, so a new layout has to be handled in all four. The
 * JSONValue they share keeps an object's members in the order of the tree's fields. Overlaying and
 * encoding rely on that order, so the value they work on must have been made for the same node by
 * DecodeValue or DefaultValue. Overlaying checks kinds and ranges, and encoding takes them as
 * checked. References go through the caller's ReferenceCodec when bytes are read or written.
 */
#include "Tools/PlayerDataFolder/Builder/TypeTreeValues.h"

#include "Runtime/Serialize/TransferMetaFlags.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace GameBuilder
{
namespace
{
enum class Layout { kBasic, kArray, kReference, kWrapper, kFields };

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The width of a leaf's value, or 0 for a width that no basic value here has. LayoutOf takes 0 to
// mean the leaf is not basic, so code that runs under kBasic can count on 1, 2, 4 or 8.
int BasicSize(TypeTreeIterator node)
{
    const int size = node.GetNode().m_ByteSize;
    return size == 1 || size == 2 || size == 4 || size == 8 ? size : 0;
}

// How a node's value is held: a basic value, an array (its "size" and "data" children), a
// reference, a compound around one array (strings, vectors, maps) that stands for it, or fields.
Layout LayoutOf(TypeTreeIterator node)
{
    if (node.GetNode().m_IsArray)
        return Layout::kArray;
    TypeTreeIterator child = node.Children();
    if (child.IsNull())
        return BasicSize(node) != 0 ? Layout::kBasic : Layout::kFields;   // an empty compound has no size
    // This test comes before the wrapper and fields cases because a reference is a compound too;
    // without it, its two parts would be walked as ordinary fields and would bypass the
    // ReferenceCodec.
    if (StartsWith(node.Type(), "PPtr<"))
        return Layout::kReference;
    // The single child must itself be the array node. A compound whose one field is a vector stays
    // kFields, because that field is a wrapper around its array, and so the field's name is kept
    // in the JSON.
    if (child.GetNode().m_IsArray && child.Next().IsNull())
        return Layout::kWrapper;
    return Layout::kFields;
}

// The second child describes one element, the first being the count. The result is a null iterator
// when the array has no second child, which DecodeArray and IsCharArray test for.
TypeTreeIterator ArrayData(TypeTreeIterator array)
{
    return array.Children().Next();
}

// Decides between a JSON string and a JSON array. The type name must be exactly "char", so an
// array of "UInt8" becomes an array of numbers although its bytes are stored the same way.
bool IsCharArray(TypeTreeIterator array)
{
    const TypeTreeIterator data = ArrayData(array);
    return !data.IsNull() && data.Children().IsNull() && std::strcmp(data.Type(), "char") == 0;
}

// The flag asks for padding after the node's value, up to a multiple of four. A position already
// on such a multiple gains nothing, so a wrapper and its inner array may both carry the flag.
bool IsAligned(TypeTreeIterator node)
{
    return (node.GetNode().m_MetaFlag & kAlignBytesFlag) != 0;
}

// How the bits of a basic value are read, apart from their width, which BasicSize gives.
enum class Basic { kBool, kFloat, kDouble, kSigned, kUnsigned };

// The kind comes from the type's name alone. Anything the tests don't catch counts as signed, so
// an unsigned type under a new name has to be added here, or its upper half would decode as
// negative numbers.
Basic BasicKind(TypeTreeIterator node)
{
    const char* type = node.Type();
    if (std::strcmp(type, "bool") == 0)
        return Basic::kBool;
    if (std::strcmp(type, "float") == 0)
        return Basic::kFloat;
    if (std::strcmp(type, "double") == 0)
        return Basic::kDouble;
    if (type[0] == 'U' || StartsWith(type, "unsigned") || std::strcmp(type, "char") == 0 || std::strcmp(type, "FileSize") == 0)
        return Basic::kUnsigned;
    return Basic::kSigned;
}

std::string FieldName(TypeTreeIterator node)
{
    return std::string("field \"") + node.Name() + "\"";
}

std::string WrongKind(TypeTreeIterator node, const char* wanted, const JSONValue& given)
{
    return FieldName(node) + " needs " + wanted + ", not " + given.KindName();
}

// ---- decoding ----

struct TypeTreeReader
{
    // Where alignment is measured from, which need not be where this value starts.
    const uint8_t* begin;
    // A reference to the caller's pointer, so each read moves the caller's position as well, and a
    // failed decode leaves it where reading stopped.
    const uint8_t*& cursor;
    const uint8_t* end;

    bool Read(void* data, size_t size)
    {
        // Compares with the bytes that are left instead of forming cursor + size, which could
        // point past the buffer. On failure the cursor stays put.
        if (size_t(end - cursor) < size)
            return false;
        std::memcpy(data, cursor, size);
        cursor += size;
        return true;
    }
    // Moves the cursor up to the next multiple of four counted from begin: position 5 becomes (5 +
    // 3) & ~3 = 8, and 8 stays 8. It fails when the padding would run past end.
    bool Align()
    {
        const size_t position = size_t(cursor - begin);
        const size_t padded = (position + 3) & ~size_t(3);
        if (padded > size_t(end - begin))
            return false;
        cursor = begin + padded;
        return true;
    }
};

// A basic value of size bytes and of kind into value, which is fresh.
bool DecodeBasicAs(int size, Basic kind, TypeTreeReader& reader, JSONValue& value)
{
    uint8_t raw[8] = {0};
    if (size == 0 || !reader.Read(raw, size_t(size)))
        return false;
    switch (kind)
    {
    case Basic::kBool:
        value.kind = JSONValue::kBool;
        value.boolean = raw[0] != 0;
        return true;
    case Basic::kFloat:
    {
        float f;
        std::memcpy(&f, raw, 4);
        value.kind = JSONValue::kNumber;
        value.number = f;
        return size == 4;
    }
    case Basic::kDouble:
        value.kind = JSONValue::kNumber;
        std::memcpy(&value.number, raw, 8);
        return size == 8;
    case Basic::kSigned:
    case Basic::kUnsigned:
    {
        // The copy fills the low bytes of bits on a little-endian host, and the zeros above them
        // already make the right result for an unsigned value narrower than eight bytes.
        uint64_t bits = 0;
        std::memcpy(&bits, raw, size_t(size));
        int64_t integer = int64_t(bits);
        if (kind == Basic::kSigned && size < 8)
        {
            // Sign extension: the value's top bit is shifted up to bit 63 and back down
            // arithmetically. For one byte 0xFE the shift is 56, and the result is -2 instead of
            // 254.
            const int shift = 64 - 8 * size;
            integer = int64_t(bits << shift) >> shift;
        }
        value.kind = JSONValue::kNumber;
        value.isInteger = true;
        value.integer = integer;
        // Marks just the values above the int64_t range. Eight bytes of 0xFF in an unsigned field
        // give integer -1 with isUnsigned set, which stands for 18446744073709551615; smaller
        // unsigned values keep the flag clear, and the range checks depend on that.
        value.isUnsigned = kind == Basic::kUnsigned && size == 8 && integer < 0;
        value.number = value.isUnsigned ? double(uint64_t(integer)) : double(integer);
        return true;
    }
    }
    return false;
}

bool DecodeBasic(TypeTreeIterator node, TypeTreeReader& reader, JSONValue& value)
{
    // DecodeBasicAs sets just the members its kind needs, so whatever an earlier value left behind
    // has to be cleared first.
    value = JSONValue();
    return DecodeBasicAs(BasicSize(node), BasicKind(node), reader, value);
}

// Whether an array's elements are basic values one after another, with no padding between
// them: their layout is looked up once for the whole array.
bool HasPackedBasicElements(TypeTreeIterator data)
{
    // An aligned element must go through Decode, which pads after each one: flagged one-byte
    // elements take four bytes apiece in the stream, and a packed loop would read the padding as
    // values.
    return LayoutOf(data) == Layout::kBasic && !IsAligned(data);
}

bool Decode(TypeTreeIterator node, TypeTreeReader& reader, ReferenceCodec& references, JSONValue& value);

bool DecodeArray(TypeTreeIterator node, TypeTreeReader& reader, ReferenceCodec& references, JSONValue& value)
{
    int32_t count = 0;
    // Each element is taken to need at least one byte, so a count above the bytes left is refused
    // before anything is allocated. With 6 bytes left, a count of 10 fails here instead of driving
    // a large resize.
    if (!reader.Read(&count, 4) || count < 0 || size_t(count) > size_t(reader.end - reader.cursor))
        return false;
    const TypeTreeIterator data = ArrayData(node);
    if (data.IsNull())
        return false;
    value = JSONValue();
    if (IsCharArray(node))
    {
        value.kind = JSONValue::kString;
        // The count check above has already shown that these bytes lie before end, so they are
        // taken without going through Read.
        value.text.assign(reinterpret_cast<const char*>(reader.cursor), size_t(count));
        reader.cursor += count;
        return true;
    }
    value.kind = JSONValue::kArray;
    value.elements.resize(size_t(count));
    if (HasPackedBasicElements(data))
    {
        const int size = BasicSize(data);
        const Basic kind = BasicKind(data);
        for (JSONValue& element : value.elements)
        {
            if (!DecodeBasicAs(size, kind, reader, element))
                return false;
        }
        return true;
    }
    for (JSONValue& element : value.elements)
    {
        if (!Decode(data, reader, references, element))
            return false;
    }
    return true;
}

bool Decode(TypeTreeIterator node, TypeTreeReader& reader, ReferenceCodec& references, JSONValue& value)
{
    bool decoded = false;
    switch (LayoutOf(node))
    {
    case Layout::kBasic:
        decoded = DecodeBasic(node, reader, value);
        break;
    case Layout::kArray:
        decoded = DecodeArray(node, reader, references, value);
        break;
    case Layout::kWrapper:
        // The wrapper adds no level to the JSON. The inner array applies its own alignment in this
        // call, and the wrapper's follows at the end.
        decoded = Decode(node.Children(), reader, references, value);
        break;
    case Layout::kReference:
    {
        int32_t fileIndex = 0;
        int64_t localIdentifier = 0;
        decoded = reader.Read(&fileIndex, 4) && reader.Read(&localIdentifier, 8);
        if (decoded)
            value = references.Decode(fileIndex, localIdentifier);
        break;
    }
    case Layout::kFields:
        value = JSONValue();
        value.kind = JSONValue::kObject;
        decoded = true;
        for (TypeTreeIterator child = node.Children(); decoded && !child.IsNull(); child = child.Next())
        {
            // The member is added before its value is decoded, so the value is built in place. The
            // nested call adds to that value and not to this list, so the reference to back()
            // stays valid.
            value.members.emplace_back(child.Name(), JSONValue());
            decoded = Decode(child, reader, references, value.members.back().second);
        }
        break;
    }
    // Padding comes after the whole value, children included, and is skipped once decoding has
    // failed.
    return decoded && (!IsAligned(node) || reader.Align());
}

// ---- overlaying ----

bool CheckBasic(TypeTreeIterator node, const JSONValue& given, const DescriptionFile& file, std::string& error)
{
    const Basic kind = BasicKind(node);
    if (kind == Basic::kBool)
    {
        // A bool field also takes the integers 0 and 1. Overlay keeps such a number as it is, and
        // StoreBasicAs writes it from its integer.
        if (given.kind == JSONValue::kBool || (given.kind == JSONValue::kNumber && given.isInteger && (given.integer == 0 || given.integer == 1)))
            return true;
        error = ErrorAt(file, given.offset, WrongKind(node, "true or false", given));
        return false;
    }
    if (kind == Basic::kFloat || kind == Basic::kDouble)
    {
        if (given.kind == JSONValue::kNumber)
            return true;
        error = ErrorAt(file, given.offset, WrongKind(node, "a number", given));
        return false;
    }
    // The reverse also holds: true and false fit an integer field of any width and are stored as 1
    // and 0.
    if (given.kind == JSONValue::kBool)
        return true;
    const int bits = 8 * BasicSize(node);
    const bool isSigned = kind == Basic::kSigned;
    std::string range;
    bool fits = false;
    // Eight-byte fields are handled apart because the shifts below would overflow at 64 bits. A
    // set isUnsigned means a value above the int64_t range, so it rules out a signed field and
    // suits an unsigned one.
    if (bits == 64)
    {
        range = isSigned ? "from -9223372036854775808 to 9223372036854775807" : "from 0 to 18446744073709551615";
        fits = given.kind == JSONValue::kNumber && given.isInteger && (isSigned ? !given.isUnsigned : (given.isUnsigned || given.integer >= 0));
    }
    else
    {
        // For 8 bits, a signed field gets -128 to 127 and an unsigned one 0 to 255.
        const int64_t low = isSigned ? -(int64_t(1) << (bits - 1)) : 0;
        const int64_t high = isSigned ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
        range = "from " + std::to_string(low) + " to " + std::to_string(high);
        fits = given.kind == JSONValue::kNumber && given.isInteger && !given.isUnsigned && given.integer >= low && given.integer <= high;
    }
    if (fits)
        return true;
    // The number is quoted just when integer holds it. A fraction has no integer form, and an
    // isUnsigned value would print as negative, so both become "this number".
    if (given.kind == JSONValue::kNumber)
        error = ErrorAt(file, given.offset, FieldName(node) + " needs an integer " + range + ", not " +
                                                (given.isInteger && !given.isUnsigned ? std::to_string(given.integer) : std::string("this number")));
    else
        error = ErrorAt(file, given.offset, WrongKind(node, "an integer", given));
    return false;
}

bool Overlay(TypeTreeIterator node, JSONValue& target, const JSONValue& given, const std::string& owner, const DescriptionFile& file,
             std::string& error);

// node is the array itself and named is the node whose name the description uses. They differ for
// a wrapper, where errors must show the field's name and not that of the inner array node.
bool OverlayArray(TypeTreeIterator node, TypeTreeIterator named, JSONValue& target, const JSONValue& given, const DescriptionFile& file,
                  std::string& error)
{
    if (IsCharArray(node))
    {
        if (given.kind != JSONValue::kString)
        {
            error = ErrorAt(file, given.offset, WrongKind(named, "a string", given));
            return false;
        }
        target = given;
        return true;
    }
    if (given.kind != JSONValue::kArray)
    {
        error = ErrorAt(file, given.offset, WrongKind(named, "an array", given));
        return false;
    }
    const TypeTreeIterator data = ArrayData(node);
    // A given array replaces the old one whole; elements are not merged by position. [] therefore
    // empties the field.
    target = JSONValue();
    target.kind = JSONValue::kArray;
    target.offset = given.offset;
    for (const JSONValue& element : given.elements)
    {
        // Each element starts from its defaults, so a compound element may leave fields out. They
        // get default values, not those of the element that stood at that place before.
        target.elements.push_back(DefaultValue(data));
        if (!Overlay(data, target.elements.back(), element, FieldName(named) + " element", file, error))
            return false;
    }
    return true;
}

bool Overlay(TypeTreeIterator node, JSONValue& target, const JSONValue& given, const std::string& owner, const DescriptionFile& file,
             std::string& error)
{
    switch (LayoutOf(node))
    {
    case Layout::kBasic:
        if (!CheckBasic(node, given, file, error))
            return false;
        target = given;
        return true;
    case Layout::kArray:
        return OverlayArray(node, node, target, given, file, error);
    case Layout::kWrapper:
        return OverlayArray(node.Children(), node, target, given, file, error);
    case Layout::kReference:
    {
        const JSONValue* fileID = given.kind == JSONValue::kObject ? given.Find("fileID") : nullptr;
        const JSONValue* fileName = given.kind == JSONValue::kObject ? given.Find("file") : nullptr;
        // null is shorthand for the null reference and is stored as fileID 0.
        if (given.kind == JSONValue::kNull)
        {
            target = DefaultValue(node);
            return true;
        }
        // The member count refuses further keys: {"fileID": 3, "name": "x"} has two members where
        // one is allowed. With "file" present, exactly two are expected.
        if (fileID == nullptr || fileID->kind != JSONValue::kNumber || !fileID->isInteger || fileID->isUnsigned ||
            (fileName != nullptr && fileName->kind != JSONValue::kString) || given.members.size() != 1u + (fileName != nullptr ? 1u : 0u))
        {
            error = ErrorAt(file, given.offset, FieldName(node) + " needs a reference {\"fileID\": N} or {\"file\": \"<name>\", \"fileID\": N}");
            return false;
        }
        target = given;
        return true;
    }
    case Layout::kFields:
        break;
    }
    if (given.kind != JSONValue::kObject)
    {
        error = ErrorAt(file, given.offset, WrongKind(node, "an object", given));
        return false;
    }
    for (const auto& member : given.members)
    {
        // child moves in step with the loop over target.members, so when the name matches, it is
        // the tree node of that slot. This works because target lists its members in tree order.
        // Fields the description leaves out keep their value in target.
        TypeTreeIterator child = node.Children();
        JSONValue* slot = nullptr;
        for (auto& field : target.members)
        {
            if (field.first == member.first)
            {
                slot = &field.second;
                break;
            }
            child = child.Next();
        }
        if (slot == nullptr || child.IsNull())
        {
            // Points at the key, since the name is what is wrong, and not at its value.
            error = ErrorAt(file, member.second.keyOffset, owner + " has no field \"" + member.first + "\"");
            return false;
        }
        if (!Overlay(child, *slot, member.second, FieldName(child), file, error))
            return false;
    }
    return true;
}

// ---- encoding ----

void Append(std::vector<uint8_t>& bytes, const void* data, size_t size)
{
    const uint8_t* first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

// How many bytes a basic value of kind takes in the stream: a float's four and a double's eight
// whatever the node's size says.
size_t StoredSize(int size, Basic kind)
{
    return kind == Basic::kFloat ? 4 : kind == Basic::kDouble ? 8 : size_t(size);
}

// The StoredSize bytes of a basic value of kind at out.
void StoreBasicAs(int size, Basic kind, const JSONValue& value, uint8_t* out)
{
    if (kind == Basic::kFloat)
    {
        const float f = float(value.number);
        std::memcpy(out, &f, 4);
        return;
    }
    if (kind == Basic::kDouble)
    {
        std::memcpy(out, &value.number, 8);
        return;
    }
    // Bools and integers share this path. The low size bytes are kept on a little-endian host, so
    // -2 in a one-byte field is stored as 0xFE, the byte that sign extension turns back into -2.
    const uint64_t bits = value.kind == JSONValue::kBool ? (value.boolean ? 1u : 0u) : uint64_t(value.integer);
    std::memcpy(out, &bits, size_t(size));
}

void AppendBasic(TypeTreeIterator node, const JSONValue& value, std::vector<uint8_t>& bytes)
{
    const int size = BasicSize(node);
    const Basic kind = BasicKind(node);
    const size_t at = bytes.size();
    // The space is made first and the pointer taken afterwards, because resizing may move the
    // buffer.
    bytes.resize(at + StoredSize(size, kind));
    StoreBasicAs(size, kind, value, bytes.data() + at);
}

bool Encode(TypeTreeIterator node, const JSONValue& value, std::vector<uint8_t>& bytes, ReferenceCodec& references, std::string& error);

bool EncodeArray(TypeTreeIterator node, const JSONValue& value, std::vector<uint8_t>& bytes, ReferenceCodec& references, std::string& error)
{
    if (value.kind == JSONValue::kString)
    {
        const int32_t count = int32_t(value.text.size());
        Append(bytes, &count, 4);
        Append(bytes, value.text.data(), value.text.size());
        return true;
    }
    const int32_t count = int32_t(value.elements.size());
    Append(bytes, &count, 4);
    const TypeTreeIterator data = ArrayData(node);
    if (HasPackedBasicElements(data))
    {
        const int size = BasicSize(data);
        const Basic kind = BasicKind(data);
        const size_t stored = StoredSize(size, kind);
        size_t at = bytes.size();
        // One resize covers the whole packed array. Three two-byte elements starting at offset 12
        // grow bytes to 18 and are written at 12, 14 and 16.
        bytes.resize(at + value.elements.size() * stored);
        for (const JSONValue& element : value.elements)
        {
            StoreBasicAs(size, kind, element, bytes.data() + at);
            at += stored;
        }
        return true;
    }
    for (const JSONValue& element : value.elements)
    {
        if (!Encode(data, element, bytes, references, error))
            return false;
    }
    return true;
}

bool Encode(TypeTreeIterator node, const JSONValue& value, std::vector<uint8_t>& bytes, ReferenceCodec& references, std::string& error)
{
    bool encoded = true;
    switch (LayoutOf(node))
    {
    case Layout::kBasic:
        AppendBasic(node, value, bytes);
        break;
    case Layout::kArray:
        encoded = EncodeArray(node, value, bytes, references, error);
        break;
    case Layout::kWrapper:
        encoded = Encode(node.Children(), value, bytes, references, error);
        break;
    case Layout::kReference:
    {
        int32_t fileIndex = 0;
        int64_t localIdentifier = 0;
        encoded = references.Encode(value, node.Type(), fileIndex, localIdentifier, error);
        Append(bytes, &fileIndex, 4);
        Append(bytes, &localIdentifier, 8);
        break;
    }
    case Layout::kFields:
    {
        size_t index = 0;
        // Members are matched to fields by position and their names are not compared, so a value
        // whose members were reordered would be written into the wrong fields. Too few members
        // make the encoding fail.
        for (TypeTreeIterator child = node.Children(); encoded && !child.IsNull(); child = child.Next(), ++index)
            encoded = index < value.members.size() && Encode(child, value.members[index].second, bytes, references, error);
        break;
    }
    }
    // Counted from the start of bytes, as the reader counts from begin: 13 bytes grow to 16 with
    // zeros. The vector must therefore start where the reader's begin will be, or at a multiple of
    // four from it.
    if (IsAligned(node))
        bytes.resize((bytes.size() + 3) & ~size_t(3), 0);
    return encoded;
}
}

bool DecodeValue(TypeTreeIterator node, const uint8_t* begin, const uint8_t*& cursor, const uint8_t* end, ReferenceCodec& references,
                 JSONValue& value)
{
    TypeTreeReader reader{begin, cursor, end};
    return Decode(node, reader, references, value);
}

namespace
{
void SetUnitScale(JSONValue& texEnv)
{
    for (auto& field : texEnv.members)
    {
        if (field.first != "m_Scale")
            continue;
        // Setting number is enough for float components, since that is the member StoreBasicAs
        // reads for them.
        for (auto& component : field.second.members)
            component.second.number = 1.0;
    }
}
}

JSONValue DefaultValue(TypeTreeIterator node)
{
    JSONValue value;
    switch (LayoutOf(node))
    {
    case Layout::kBasic:
        value.kind = BasicKind(node) == Basic::kBool ? JSONValue::kBool : JSONValue::kNumber;
        // Integer fields are marked so that their zero has the same form as a decoded integer.
        value.isInteger = BasicKind(node) == Basic::kSigned || BasicKind(node) == Basic::kUnsigned;
        break;
    case Layout::kArray:
        value.kind = IsCharArray(node) ? JSONValue::kString : JSONValue::kArray;
        break;
    case Layout::kWrapper:
        value = DefaultValue(node.Children());
        break;
    case Layout::kReference:
        value.kind = JSONValue::kObject;
        value.members.emplace_back("fileID", JSONValue());
        value.members.back().second.kind = JSONValue::kNumber;
        value.members.back().second.isInteger = true;
        break;
    case Layout::kFields:
        value.kind = JSONValue::kObject;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            value.members.emplace_back(child.Name(), DefaultValue(child));
        // A material's texture slot starts unscaled, as the engine makes one.
        if (std::strcmp(node.Type(), "TolvaTexEnv") == 0)
            SetUnitScale(value);
        break;
    }
    return value;
}

bool OverlayValue(TypeTreeIterator node, JSONValue& target, const JSONValue& given, const std::string& owner,
                  const DescriptionFile& file, std::string& error)
{
    // target is changed as the walk goes, so after a failure it may hold some of the given fields
    // and should be dropped.
    return Overlay(node, target, given, owner, file, error);
}

bool EncodeValue(TypeTreeIterator node, const JSONValue& value, std::vector<uint8_t>& bytes, ReferenceCodec& references,
                 std::string& error)
{
    // Output is appended during the walk, so a failure can leave part of the value in bytes.
    return Encode(node, value, bytes, references, error);
}
}
