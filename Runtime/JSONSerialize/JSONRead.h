#pragma once

#include "Runtime/JSONSerialize/JSONSerializeTraits.h"
#include "Runtime/JSONSerialize/JSONTapeParser.h"
#include "Runtime/JSONSerialize/JSONTypes.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The transfer kind that fills an object's fields from JSON text. The whole text is parsed into
// a document tree first; each named value is then looked up in the current JSON object (by
// exact key, the first of duplicates, then under its registered old names) and converted into
// the field's type, whatever kind of JSON value it finds. A missing name leaves the field as it
// was and clears DidReadLastProperty. Where a JSON array stands for an object, its members are
// taken from the array's elements in the order they are asked for, counted per array.
//
// Parsing: no comments, trailing commas or NaN literals; nothing but blanks, tabs, line feeds
// and carriage returns may follow the root (code 2 at the first other byte). Numbers are read
// with full precision (the nearest double), so every double the writer wrote reads back bit for
// bit. Nesting deeper than kMaxNestingDepth is refused with
// code 16 (rapidjson::kParseErrorTermination), so hostile text cannot exhaust the stack. The
// reader does not report parse errors itself: its caller checks GetParseErrorCode and the root
// type.
//
// Two trees serve the reads. Text that is valid UTF-8 with numbers that fit 64 bits or a double
// is read by a vectorised parser into a flat tape and never written; any other text (the tape
// parser refuses it) is parsed again by the document parser, which gives the error code and
// offset, and, for what it accepts beyond the tape parser (bytes that are not UTF-8, a lone low
// surrogate, integers past 64 bits), the tree. The reads are the same over either tree.
//
// Numbers: a double read into an integer field is truncated toward zero and saturated to the
// 64-bit range (for 32-bit and narrower fields the low bits of that are kept).
class JSONRead : public TransferBase
{
public:
    static const int kMaxNestingDepth = 256;

    // Parses text (NUL-terminated); strings are copied into the tree.
    JSONRead(const char* text, TransferInstructionFlags flags, MemLabelId label);
    // With inPlace the document parser decodes strings into text itself, which must outlive the
    // reader; the tape parser leaves text as it was.
    JSONRead(char* text, TransferInstructionFlags flags, MemLabelId label, bool inPlace);
    // The same over exactly length bytes: a NUL byte among them is text like any other (refused
    // outside strings), and nothing after them is read.
    JSONRead(const char* text, size_t length, TransferInstructionFlags flags, MemLabelId label);
    JSONRead(char* text, size_t length, TransferInstructionFlags flags, MemLabelId label, bool inPlace);
    ~JSONRead();
    JSONRead(const JSONRead&) = delete;
    JSONRead& operator=(const JSONRead&) = delete;

    int     GetParseErrorCode() const;              // 0 when the text parsed
    size_t  GetParseErrorOffset() const;            // byte offset where parsing stopped
    rapidjson::Type GetRootType() const;

    bool IsReading() const                  { return true; }
    bool IsReadingPPtr() const              { return true; }
    bool NeedsInstanceIDRemapping() const   { return (m_Flags & kNeedsInstanceIDRemapping) != 0; }
    bool DidReadLastProperty() const        { return m_DidReadLastProperty; }
    bool DidReadLastPPtrProperty() const    { return m_DidReadLastProperty; }
    // Whether the current object's "serializedVersion" (1 when it has none) equals version.
    bool IsOldVersion(int version) const    { return GetDataVersion() == version; }
    // Old names tried before those of the global table; null removes them.
    void SetAllowNameConversions(const AllowNameConversions* table) { m_NameConversions = table; }

    template<class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        TransferWithTypeString(data, name, JSONSerializeTraits<T>::GetTypeString(), metaFlags);
    }
    // typeName selects the registered old names of the value's own members.
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags = kNoTransferFlags);
    // The current node decides: null empties the container, an array gives one element per JSON
    // element, anything else logs "Unexpected node type." and leaves it unchanged.
    template<class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags metaFlags = kNoTransferFlags);
    // A reference as its instance ID: the member "instanceID".
    void TransferPPtr(int32_t& instanceID)  { Transfer(instanceID, "instanceID"); }

private:
    // A node of either tree: a JSONNode's address, or an index into the tape; 0 is none.
    typedef uintptr_t Node;
    struct Level
    {
        Node node;                  // the node names are looked up in
        const char* typeName;       // its type name, null at the root
        uint32_t metaFlags;         // the flags of it and every enclosing value
        int32_t dataVersion;        // -1 until asked
        uint32_t nextElement;       // the next element a name takes when node is an array
        // An array's next element once the first is taken, or an object's member after the last
        // one found (0 before any).
        Node cursor;
        Node lastElement;           // the element BeginElement gave last
        uint64_t keyBits;           // a bit for each key of an object before cursor
    };
    struct NodeValue;
    struct MemberWalk;
    enum { kContainerRefused = -2, kContainerNull = -1 };

    // Parses length bytes of text, in place when inPlaceText is given (the same bytes); terminated
    // when a NUL byte follows them and none lies among them.
    JSONRead(char* inPlaceText, const char* text, size_t length, bool terminated, TransferInstructionFlags flags, MemLabelId label);
    void    Parse(char* inPlaceText, const char* text, size_t length, bool terminated);
    // Parses text into the tape; false, with no tape kept, when the tape parser refuses it.
    bool    ParseTape(const char* text, size_t length);
    void    ReleaseTapeParser();
    Node    Find(const char* name);
    // The node's kind and contents, from whichever tree holds it.
    NodeValue GetValue(Node node) const;
    int     GetKind(Node node) const;           // NodeValue::Kind
    // The value of the first member of the level's object whose key is name, or 0.
    Node    FindMember(Level& level, const char* name) const;
    size_t  GetElementCount(Node array) const;
    Node    GetFirstElement(Node array) const;
    Node    GetNextElement(Node element) const;
    // Finds name and makes it the current node; false when it is absent.
    bool    BeginValue(const char* name, const char* typeName, TransferMetaFlags metaFlags);
    void    EndValue();
    int     GetDataVersion() const;
    // The element count of the current node, or kContainerNull / kContainerRefused (logged).
    int     BeginContainer() const;
    // Makes element index of the current array the current node; indexes come in order from 0.
    void    BeginElement(size_t index, const char* typeName);
    void    PushLevel(Node node, const char* typeName, uint32_t metaFlags);
    void    PopLevel()                      { m_Levels.pop_back(); }

    template<class T> void ReadValue(T& data);
    bool     ReadBool() const;
    int32_t  ReadSInt32() const;
    uint32_t ReadUInt32() const;
    uint64_t ReadInteger64(bool isSigned) const;
    float    ReadFloat() const;
    double   ReadDouble() const;
    void     ReadString(TolvaStr& data) const;

    template<class Container>
    static auto ResizeKeeping(Container& data, size_t count, MemLabelId) -> decltype(data.resize(count), void()) { data.resize(count); }
    template<class T, size_t Alignment>
    static void ResizeKeeping(dynamic_array<T, Alignment>& data, size_t count, MemLabelId label)
    {
        SerializeTraits<dynamic_array<T, Alignment>>::ResizeForRead(data, count, label, false);
    }

    JSONAllocator m_Allocator;
    JSONNodeAllocator* m_NodeAllocator;     // the tree's chunks, over m_Allocator
    JSONDocument* m_Document;
    simdjson::dom::parser* m_TapeParser;    // null unless the tape holds the text
    const uint64_t* m_Tape;
    const uint8_t* m_TapeStrings;           // each string's length (4 bytes), bytes and a NUL
    int m_ParseErrorCode;
    size_t m_ParseErrorOffset;
    mutable dynamic_array<Level> m_Levels;
    bool m_DidReadLastProperty;
    const AllowNameConversions* m_NameConversions;
};

template<class T>
void JSONRead::TransferWithTypeString(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    m_DidReadLastProperty = false;
    if ((metaFlags & kSkipInJSONFlag) != 0 || !BeginValue(name, typeName, metaFlags))
        return;
    ReadValue(data);
    EndValue();
}

template<class T>
void JSONRead::ReadValue(T& data)
{
    if constexpr (std::is_same<T, bool>::value)
        data = ReadBool();
    else if constexpr (std::is_integral<T>::value && sizeof(T) == 8)
        data = T(ReadInteger64(std::is_signed<T>::value));
    else if constexpr (std::is_integral<T>::value && std::is_signed<T>::value)
        data = T(ReadSInt32());
    else if constexpr (std::is_integral<T>::value)
        data = T(ReadUInt32());
    else if constexpr (std::is_same<T, float>::value)
        data = ReadFloat();
    else if constexpr (std::is_floating_point<T>::value)
        data = T(ReadDouble());
    else if constexpr (std::is_same<T, TolvaStr>::value)
        ReadString(data);
    else if constexpr (IsJSONString<T>::value)
    {
        TolvaStr text;
        ReadString(text);
        data.assign(text.data(), text.size());
    }
    else
        JSONSerializeTraits<T>::Transfer(data, *this);
}

template<class Container>
void JSONRead::TransferSTLStyleArray(Container& data, TransferMetaFlags)
{
    typedef SerializeTraits<Container> Traits;
    typedef typename Traits::element_type Element;
    const int count = BeginContainer();
    if (count == kContainerRefused)
        return;
    if (count == kContainerNull)
    {
        data.clear();
        return;
    }
    const char* elementType = JSONSerializeTraits<Element>::GetTypeString();
    if constexpr (Traits::kContiguous)
    {
        ResizeKeeping(data, size_t(count), m_MemLabel);
        for (int i = 0; i < count; ++i)
        {
            BeginElement(size_t(i), elementType);
            ReadValue(data[i]);
            PopLevel();
        }
    }
    else
    {
        data.clear();
        for (int i = 0; i < count; ++i)
        {
            Element element = Element();
            BeginElement(size_t(i), elementType);
            ReadValue(element);
            PopLevel();
            data.insert(data.end(), std::move(element));
        }
    }
}
