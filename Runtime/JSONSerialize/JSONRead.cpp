/*
 * Parses a JSON text into a tree and answers a transfer's requests for named values from it. Parse
 * tries simdjson first and reads its tape of 64-bit words directly; when that fails, RapidJSON
 * parses the text again into a JSONDocument and supplies the error code and offset. A Node is a
 * tape index or a JSONNode address depending on whether m_Tape is set, and 0 means not found in
 * both. m_Levels is the stack of open values: BeginValue and BeginElement push, EndValue pops, and
 * the Read methods convert the value on top. Each level remembers its place, which makes reading
 * in written order cheap.
 */
#include "Runtime/JSONSerialize/JSONRead.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/JSONSerialize/JSONNumberText.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringConversion.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <simdjson.h>

#include <cstring>
#include <limits>

namespace
{
const size_t kNodeChunkBytes = 64 << 10;

// Passes the parser's events on to the document and stops the parse (code 16) at a nesting
// depth beyond the limit, before the recursive parser and the tree's destruction could exhaust
// the stack. Numbers arrive as their text and are converted here with full precision; one too
// large for a double stops the parse too (reported as code 13).
class DepthLimitedHandler
{
public:
    explicit DepthLimitedHandler(JSONDocument& document) : m_Document(document), m_Depth(0), m_NumberTooBig(false) {}

    // A handler that returns false ends the parse with the general code 16; this flag lets
    // ParseGenerator report code 13 instead.
    bool WasNumberTooBig() const                        { return m_NumberTooBig; }

    bool Null()                                         { return m_Document.Null(); }
    bool Bool(bool b)                                   { return m_Document.Bool(b); }
    // With numbers delivered as text the parser calls RawNumber instead of these number events,
    // but its template still needs them to compile.
    bool Int(int i)                                     { return m_Document.Int(i); }
    bool Uint(unsigned u)                               { return m_Document.Uint(u); }
    bool Int64(int64_t i)                               { return m_Document.Int64(i); }
    bool Uint64(uint64_t u)                             { return m_Document.Uint64(u); }
    bool Double(double d)                               { return m_Document.Double(d); }
    // The unnamed argument asks for a copy of the text. It can be ignored because the text is
    // converted at once and not kept.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        const JSONNumberValue number = ParseJSONNumberText(s, n);
        switch (number.kind)
        {
            case JSONNumberValue::kInt: return m_Document.Int(int(number.signedValue));
            case JSONNumberValue::kInt64: return m_Document.Int64(number.signedValue);
            case JSONNumberValue::kUint: return m_Document.Uint(unsigned(number.unsignedValue));
            case JSONNumberValue::kUint64: return m_Document.Uint64(number.unsignedValue);
            case JSONNumberValue::kDouble: return m_Document.Double(number.doubleValue);
            default: m_NumberTooBig = true; return false;
        }
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy)    { return m_Document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy)       { return m_Document.Key(s, n, copy); }
    // Enter comes first, so the document never hears of a container beyond the limit. The depth is
    // not put back on refusal, as the parse ends there.
    bool StartObject()                                  { return Enter() && m_Document.StartObject(); }
    bool EndObject(rapidjson::SizeType count)           { --m_Depth; return m_Document.EndObject(count); }
    bool StartArray()                                   { return Enter() && m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)            { --m_Depth; return m_Document.EndArray(count); }

private:
    // Counts before comparing: a container at exactly kMaxNestingDepth is accepted, the next one
    // inside it is not.
    bool Enter() { return ++m_Depth <= JSONRead::kMaxNestingDepth; }

    JSONDocument& m_Document;
    int m_Depth;
    bool m_NumberTooBig;
};

// The text as the parser reads it: exactly length bytes, ended there whatever follows, and in
// place the buffer the decoded strings are written over (Put and Push, used with in-situ parsing
// only). With kTerminated a NUL byte follows the length bytes and none lies among them, so the
// byte at the end is read as is: the parser takes a byte only after peeking one that is not NUL,
// so it never moves past it.
template<class T, bool kTerminated>
class BoundedStream
{
public:
    typedef char Ch;
    BoundedStream(T* text, size_t length) : m_Head(text), m_At(text), m_End(text + length), m_Put(nullptr) {}

    // For a text without a terminator the NUL is made up at the end, so the byte after the text is
    // never read.
    Ch     Peek() const             { return kTerminated || m_At < m_End ? *m_At : '\0'; }
    Ch     Take()                   { return kTerminated || m_At < m_End ? *m_At++ : '\0'; }
    size_t Tell() const             { return size_t(m_At - m_Head); }
    void   SkipBlanks()
    {
        while (m_At < m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\n' || *m_At == '\r'))
            ++m_At;
    }
    // Compares with the end and does not look for a NUL, so a NUL byte inside a text of known
    // length counts as trailing content.
    bool   RestIsBlank()
    {
        SkipBlanks();
        return m_At == m_End;
    }

    // Called by the parser's in-situ paths only, which a text of const bytes never takes.
    Ch*    PutBegin()               { return m_Put = const_cast<Ch*>(m_At); }
    void   Put(Ch c)                { *m_Put++ = c; }
    size_t PutEnd(Ch* begin)        { return size_t(m_Put - begin); }
    Ch*    Push(size_t count)       { Ch* begin = m_Put; m_Put += count; return begin; }
    void   Pop(size_t count)        { m_Put -= count; }
    void   Flush()                  {}

private:
    T* m_Head;
    T* m_At;
    T* m_End;
    Ch* m_Put;
};

// The parser's blank skipping, found for the bounded stream by argument lookup in place of its
// general one: one tight loop instead of a bounds check per Peek and Take.
template<class T, bool kTerminated>
void SkipWhitespace(BoundedStream<T, kTerminated>& stream)
{
    stream.SkipBlanks();
}

}

// The parser works on a local copy of the stream inside a value and hands the copy back after
// it, as for its own in-situ stream: a number's text then starts where the original still points.
namespace rapidjson
{
template<class T, bool kTerminated>
struct StreamTraits<BoundedStream<T, kTerminated>>
{
    enum { copyOptimization = 1 };
};
}

namespace
{
// Runs the parser over one stream into the document (through Populate, which keeps the root).
template<unsigned kParseFlags, class Stream>
class ParseGenerator
{
public:
    ParseGenerator(Stream& stream, JSONAllocator& allocator) : m_Stream(stream), m_Allocator(allocator) {}

    bool operator()(JSONDocument& document)
    {
        rapidjson::GenericReader<rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> reader(&m_Allocator);
        DepthLimitedHandler handler(document);
        // The parser stops right after the root value, so what follows is judged by RestIsBlank
        // against the real end of the text. Numbers come as strings so that RawNumber converts
        // them.
        m_Result = reader.template Parse<kParseFlags | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag>(
            m_Stream, handler);
        // Tested before the general error, because the refused number has already set code 16; the
        // offset of that error is kept.
        if (handler.WasNumberTooBig())
            m_Result.Set(rapidjson::kParseErrorNumberTooBig, m_Result.Offset());
        else if (!m_Result.IsError() && !m_Stream.RestIsBlank())
            m_Result.Set(rapidjson::kParseErrorDocumentRootNotSingular, m_Stream.Tell());
        // Populate takes the root over only on true. After an error the document stays the null
        // value it was created as.
        return !m_Result.IsError();
    }
    const rapidjson::ParseResult& GetResult() const { return m_Result; }

private:
    Stream& m_Stream;
    JSONAllocator& m_Allocator;
    rapidjson::ParseResult m_Result;
};

template<unsigned kParseFlags, class Stream>
rapidjson::ParseResult ParseInto(JSONDocument& document, Stream& stream, JSONAllocator& allocator)
{
    ParseGenerator<kParseFlags, Stream> generator(stream, allocator);
    // Populate calls the generator once and synchronously, so the stream and the result it refers
    // to are still alive when the result is read.
    document.Populate(generator);
    return generator.GetResult();
}

// Truncates toward zero into the 64-bit range, saturating outside it.
int64_t SaturateToSInt64(double value)
{
    // NaN is the one value unequal to itself. It would pass both range tests below and reach a
    // cast that is undefined for it.
    if (!(value == value))
        return 0;
    // The bound is 2^63 itself, since the largest int64_t has no exact double. -2^63 does have
    // one, so the lower test is strict and lets it through to the cast.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

uint64_t SaturateToUInt64(double value)
{
    if (value >= 18446744073709551616.0)
        return std::numeric_limits<uint64_t>::max();
    if (value >= 0)
        return uint64_t(value);
    // NaN also ends here, having failed both comparisons, and gives 0. -1.0 gives the largest
    // uint64_t, and -0.5 gives 0.
    return uint64_t(SaturateToSInt64(value));   // negative values as their two's complement
}

// The leading decimal integer of text (white space, sign, digits, as StringToInt reads them),
// saturated to 64 bits: signed when isSigned, else negative values as their two's complement.
// Narrower fields keep its low bits, which is what StringToInt gives without its overflow.
uint64_t DecimalPrefixToInteger64(const char* text, bool isSigned)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    uint64_t magnitude = 0;
    bool saturated = false;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        const uint64_t digit = uint64_t(*text - '0');
        // Checks for overflow before multiplying. With 1844674407370955161 read so far, a 5 still
        // fits and gives the maximum, while a 6 does not.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            saturated = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    // The flag decides, not the magnitude: after a refused digit a later, smaller one may still be
    // added.
    if (saturated)
        magnitude = std::numeric_limits<uint64_t>::max();
    if (isSigned)
    {
        // The negative side reaches one further, to 2^63, so "-9223372036854775808" is kept
        // exactly.
        const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
        if (magnitude > limit)
            magnitude = limit;
    }
    // Subtracting from 0 in unsigned arithmetic gives the two's complement without signed
    // overflow: "-1" becomes all one bits.
    return negative ? 0 - magnitude : magnitude;
}

// Valid only for nodes of the RapidJSON tree; a tape index passed here would be taken for an
// address.
const JSONNode& NodeOf(uintptr_t node)
{
    return *reinterpret_cast<const JSONNode*>(node);
}

// The tape: one 64-bit word per value (two for numbers, the second holding the value), its kind
// in the top byte. An object or array word keeps the index just past its closing word in its low
// 32 bits and its element count, saturated, in the 24 bits above; a string word keeps its offset
// in the string buffer.
const uint64_t kTapePayload = (uint64_t(1) << 56) - 1;
// A count of this value means this many or more, so GetElementCount then has to walk the array.
const uint32_t kTapeCountSaturated = 0xFFFFFF;

char TapeKind(uint64_t word)
{
    return char(word >> 56);
}

// The index of the value after the one at index.
size_t SkipTapeValue(const uint64_t* tape, size_t index)
{
    const uint64_t word = tape[index];
    switch (TapeKind(word))
    {
        // Jumps over a container of any size in one step. For [1,2] at index 1 the numbers fill
        // words 2 to 5 and the closing word is 6, so the opening word holds 7.
        case '{': case '[': return size_t(uint32_t(word));
        case 'l': case 'u': case 'd': return index + 2;
        default: return index + 1;
    }
}

// One of 64 bits for a key, from its first two bytes (NUL-terminated: a stored key is followed by
// a NUL too, so a short or empty one reads its terminator).
uint64_t KeyBit(const char* key)
{
    const unsigned first = uint8_t(key[0]);
    const unsigned second = first != 0 ? uint8_t(key[1]) : 0;
    // Equal names always share a bit, so a clear bit proves a name absent, while a set bit proves
    // nothing. For "id" it is (105 * 3 + 100) & 63 = 31.
    return uint64_t(1) << ((first * 3 + second) & 63);
}

// Whether the stored key of keyLength bytes is the NUL-terminated name.
bool IsKey(const char* key, size_t keyLength, const char* name)
{
    // The test for the name's end matters when the stored key contains a NUL byte: it stops the
    // loop from reading past a shorter name.
    for (size_t i = 0; i < keyLength; ++i)
        if (name[i] != key[i] || name[i] == '\0')
            return false;
    return name[keyLength] == '\0';
}

// The tape's own double or 64-bit integer at index, when the word there holds one of that kind.
template<class T>
bool ReadTapeNumber(const uint64_t* tape, size_t index, char kind, T& value)
{
    // Returns false for the RapidJSON tree and for other kinds, which sends the caller on to the
    // slower GetValue.
    if (tape == nullptr || TapeKind(tape[index]) != kind)
        return false;
    std::memcpy(&value, &tape[index + 1], sizeof(value));
    return true;
}

// The node kind (JSONRead::NodeValue::Kind) of each tape word's top byte.
const uint8_t kTapeKinds[256] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0,
    0, 0, 0, 0, 6, 0, 1, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 2, 6, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

}

// One value of either tree in a common form, so that the Read methods convert alike for both. A
// number sets the flag of each integer type that can hold it: 5 sets all four, -5 only the signed
// two, 3000000000 all but isInt. A number parsed as a double sets none, even 2.0.
struct JSONRead::NodeValue
{
    // GetRootType indexes its table by these values, GetKind compares by them and kTapeKinds
    // stores them as plain numbers, so a change of order has to be made in all of them.
    enum Kind { kNull, kFalse, kTrue, kObject, kArray, kString, kNumber };
    Kind     kind = kNull;
    bool     isInt = false;         // integers that fit these types
    bool     isUint = false;
    bool     isInt64 = false;
    bool     isUint64 = false;
    int64_t  signedValue = 0;       // when isInt64
    uint64_t unsignedValue = 0;     // when isUint64
    double   doubleValue = 0;       // any number
    const char* text = nullptr;     // a string's bytes, NUL-terminated
    size_t   length = 0;

    void SetSigned(int64_t value)
    {
        kind = kNumber;
        isInt64 = true;
        signedValue = value;
        isInt = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
        if (value >= 0)
            SetUnsignedFits(uint64_t(value));
        doubleValue = double(value);
    }
    void SetUnsigned(uint64_t value)
    {
        kind = kNumber;
        SetUnsignedFits(value);
        isInt64 = value <= uint64_t(std::numeric_limits<int64_t>::max());
        // Wraps to a negative number above the signed range, which is why signedValue counts only
        // when isInt64 is set.
        signedValue = int64_t(value);
        isInt = value <= uint64_t(std::numeric_limits<int32_t>::max());
        doubleValue = double(value);
    }

private:
    void SetUnsignedFits(uint64_t value)
    {
        isUint64 = true;
        unsignedValue = value;
        isUint = value <= std::numeric_limits<uint32_t>::max();
    }
};

// The members of an object of either tree, each named by its key's node: a JSONNode member's
// address, or the tape index of its key (the value follows it).
struct JSONRead::MemberWalk
{
    // Null selects the RapidJSON branch in each method; strings is used only together with a tape.
    const uint64_t* tape;
    const uint8_t* strings;

    Node First(Node object) const
    {
        // For an empty object this is already the end: the closing word directly follows the
        // opening one. Callers test IsEnd before they read a key.
        return tape != nullptr ? object + 1 : reinterpret_cast<Node>(NodeOf(object).MemberBegin().operator->());
    }
    bool IsEnd(Node object, Node member) const
    {
        return tape != nullptr ? TapeKind(tape[member]) == '}' : member == reinterpret_cast<Node>(NodeOf(object).MemberEnd().operator->());
    }
    Node Next(Node member) const
    {
        // A key takes one tape word, so the value to skip starts at member + 1. In the other tree
        // the members lie next to each other in memory.
        return tape != nullptr ? SkipTapeValue(tape, member + 1) : member + sizeof(JSONNode::Member);
    }
    Node Value(Node member) const
    {
        return tape != nullptr ? member + 1 : reinterpret_cast<Node>(&reinterpret_cast<const JSONNode::Member*>(member)->value);
    }
    const char* Key(Node member, size_t& length) const
    {
        if (tape == nullptr)
        {
            const JSONNode& key = reinterpret_cast<const JSONNode::Member*>(member)->name;
            length = key.GetStringLength();
            return key.GetString();
        }
        const uint8_t* stored = strings + (tape[member] & kTapePayload);
        uint32_t stored32 = 0;
        // Copied because the 32-bit length in front of a string's bytes need not be aligned.
        std::memcpy(&stored32, stored, sizeof(stored32));
        length = stored32;
        return reinterpret_cast<const char*>(stored + sizeof(stored32));
    }
};

// The length comes from strlen, so a NUL follows the text and none lies within it, which is what
// the unchecked stream requires.
JSONRead::JSONRead(const char* text, TransferInstructionFlags flags, MemLabelId label)
    : JSONRead(nullptr, text, std::strlen(text), true, flags, label)
{
}

// With inPlace set, the RapidJSON path decodes strings into the caller's buffer and its nodes
// point there, so the buffer must be writable and outlive the reader.
JSONRead::JSONRead(char* text, TransferInstructionFlags flags, MemLabelId label, bool inPlace)
    : JSONRead(inPlace ? text : nullptr, text, std::strlen(text), true, flags, label)
{
}

// Nothing is known about the byte after a text of given length, so it is passed as not terminated
// and the stream checks its end.
JSONRead::JSONRead(const char* text, size_t length, TransferInstructionFlags flags, MemLabelId label)
    : JSONRead(nullptr, text, length, false, flags, label)
{
}

JSONRead::JSONRead(char* text, size_t length, TransferInstructionFlags flags, MemLabelId label, bool inPlace)
    : JSONRead(inPlace ? text : nullptr, text, length, false, flags, label)
{
}

JSONRead::JSONRead(char* inPlaceText, const char* text, size_t length, bool terminated, TransferInstructionFlags flags,
                   MemLabelId label)
    : m_NodeAllocator(nullptr)
    , m_Document(nullptr)
    , m_TapeParser(nullptr)
    , m_Tape(nullptr)
    , m_TapeStrings(nullptr)
    , m_ParseErrorCode(0)
    , m_ParseErrorOffset(0)
    , m_Levels(kMemTempAlloc)
    , m_DidReadLastProperty(false)
    , m_NameConversions(nullptr)
{
    m_Flags = flags;
    m_MemLabel = label;
    Parse(inPlaceText, text, length, terminated);
}

JSONRead::~JSONRead()
{
    ReleaseTapeParser();
    // The document's values live in the node allocator's chunks, so the document has to go first.
    TOLVA_DELETE(m_Document, kMemTempAlloc);
    TOLVA_DELETE(m_NodeAllocator, kMemTempAlloc);
}

bool JSONRead::ParseTape(const char* text, size_t length)
{
    if (length == 0)
        return false;
    // The parser needs a capacity for the whole text and the same depth limit as the other path,
    // so both refuse the same nesting.
    m_TapeParser = TakeTapeParser(length, kMaxNestingDepth);
    simdjson::dom::element root;
    // A failure here is not final, as Parse then runs RapidJSON. simdjson refuses integers beyond
    // 64 bits, for one, and 18446744073709551616 is read as a double on that second path.
    if (m_TapeParser == nullptr || m_TapeParser->parse(text, length).get(root) != simdjson::SUCCESS)
    {
        ReleaseTapeParser();
        return false;
    }
    // Both pointers reach into buffers the parser owns, so they hold only until the parser is
    // given back.
    m_Tape = m_TapeParser->doc.tape.get();
    m_TapeStrings = m_TapeParser->doc.string_buf.get();
    return true;
}

void JSONRead::ReleaseTapeParser()
{
    GiveTapeParser(m_TapeParser);
    // The destructor calls this again after a failed ParseTape; the null keeps one parser from
    // being given back twice.
    m_TapeParser = nullptr;
}

void JSONRead::Parse(char* text, const char* constText, size_t length, bool terminated)
{
    // Covers usual nesting without growth. Deeper levels can still move the array, so a Level
    // reference must not be used after PushLevel.
    m_Levels.reserve(64);
    if (ParseTape(text != nullptr ? text : constText, length))
    {
        PushLevel(1, nullptr, 0);   // the root follows the tape's opening word
        return;
    }
    m_NodeAllocator = TOLVA_NEW(JSONNodeAllocator, kMemTempAlloc)(kNodeChunkBytes, &m_Allocator);
    m_Document = TOLVA_NEW(JSONDocument, kMemTempAlloc)(m_NodeAllocator, 1024, &m_Allocator);
    rapidjson::ParseResult result;
    // In-situ parsing goes with the writable streams only, and the unchecked stream only with text
    // known to end in a NUL. The four cases keep both choices at compile time.
    if (text != nullptr && terminated)
    {
        BoundedStream<char, true> stream(text, length);
        result = ParseInto<rapidjson::kParseInsituFlag>(*m_Document, stream, m_Allocator);
    }
    else if (text != nullptr)
    {
        BoundedStream<char, false> stream(text, length);
        result = ParseInto<rapidjson::kParseInsituFlag>(*m_Document, stream, m_Allocator);
    }
    else if (terminated)
    {
        BoundedStream<const char, true> stream(constText, length);
        result = ParseInto<rapidjson::kParseNoFlags>(*m_Document, stream, m_Allocator);
    }
    else
    {
        BoundedStream<const char, false> stream(constText, length);
        result = ParseInto<rapidjson::kParseNoFlags>(*m_Document, stream, m_Allocator);
    }
    m_ParseErrorCode = int(result.Code());
    m_ParseErrorOffset = result.Offset();
    // Pushed after a failed parse too: the root is then null and Find returns 0 for each name. The
    // cast to JSONNode comes first so that the address is that of the node within the document.
    PushLevel(reinterpret_cast<Node>(static_cast<const JSONNode*>(m_Document)), nullptr, 0);
}

// Stays 0 when the tape was built, as only the RapidJSON path sets a code and an offset.
int JSONRead::GetParseErrorCode() const
{
    return m_ParseErrorCode;
}

size_t JSONRead::GetParseErrorOffset() const
{
    return m_ParseErrorOffset;
}

rapidjson::Type JSONRead::GetRootType() const
{
    if (m_Tape == nullptr)
        return m_Document->GetType();
    static const rapidjson::Type kTypes[] = {rapidjson::kNullType, rapidjson::kFalseType, rapidjson::kTrueType, rapidjson::kObjectType,
                                             rapidjson::kArrayType, rapidjson::kStringType, rapidjson::kNumberType};
    // The bottom level is the root whatever is open above it, so this may be asked in the middle
    // of a read.
    return kTypes[GetKind(m_Levels[0].node)];
}

JSONRead::NodeValue JSONRead::GetValue(Node node) const
{
    NodeValue value;
    if (m_Tape == nullptr)
    {
        const JSONNode& json = NodeOf(node);
        switch (json.GetType())
        {
            case rapidjson::kNullType: value.kind = NodeValue::kNull; break;
            case rapidjson::kFalseType: value.kind = NodeValue::kFalse; break;
            case rapidjson::kTrueType: value.kind = NodeValue::kTrue; break;
            case rapidjson::kObjectType: value.kind = NodeValue::kObject; break;
            case rapidjson::kArrayType: value.kind = NodeValue::kArray; break;
            case rapidjson::kStringType:
                value.kind = NodeValue::kString;
                value.text = json.GetString();
                value.length = json.GetStringLength();
                break;
            case rapidjson::kNumberType:
                // Signed is asked first, as on the tape, where only integers above the int64_t
                // range are unsigned. Both trees thus give 3000000000 the same flags.
                if (json.IsInt64())
                    value.SetSigned(json.GetInt64());
                else if (json.IsUint64())
                    value.SetUnsigned(json.GetUint64());
                else
                {
                    // The integer flags stay false, so readers truncate or format this value as a
                    // double.
                    value.kind = NodeValue::kNumber;
                    value.doubleValue = json.GetDouble();
                }
                break;
        }
        return value;
    }
    const uint64_t word = m_Tape[node];
    switch (TapeKind(word))
    {
        case 'n': value.kind = NodeValue::kNull; break;
        case 'f': value.kind = NodeValue::kFalse; break;
        case 't': value.kind = NodeValue::kTrue; break;
        case '{': value.kind = NodeValue::kObject; break;
        case '[': value.kind = NodeValue::kArray; break;
        case '"':
        {
            const uint8_t* stored = m_TapeStrings + (word & kTapePayload);
            uint32_t length = 0;
            std::memcpy(&length, stored, sizeof(length));
            value.kind = NodeValue::kString;
            value.text = reinterpret_cast<const char*>(stored + sizeof(length));
            value.length = length;
            break;
        }
        case 'l':
        {
            int64_t number = 0;
            std::memcpy(&number, &m_Tape[node + 1], sizeof(number));
            value.SetSigned(number);
            break;
        }
        case 'u': value.SetUnsigned(m_Tape[node + 1]); break;
        case 'd':
            value.kind = NodeValue::kNumber;
            std::memcpy(&value.doubleValue, &m_Tape[node + 1], sizeof(value.doubleValue));
            break;
    }
    return value;
}

// Returns the value's node, or 0 when the object has no such key. With duplicate keys the first
// one wins, on the short path as well as in the full scan.
__attribute__((always_inline)) inline JSONRead::Node JSONRead::FindMember(Level& level, const char* name) const
{
    // Fields are mostly read in the order they were written: the member after the last one found
    // is tried first. It is the first of its key when no key before it can equal the name, which
    // the bits of the keys passed (keyBits) tell for nearly every name.
    const MemberWalk walk = {m_Tape, m_TapeStrings};
    const uint64_t bit = KeyBit(name);
    size_t keyLength = 0;
    const Node expected = level.cursor;
    // A cursor of 0 means nothing was found here yet. The end test is needed because the cursor
    // stands past the last member once that one was read, where there is no key to look at.
    if (expected != 0 && (level.keyBits & bit) == 0 && !walk.IsEnd(level.node, expected))
    {
        const char* key = walk.Key(expected, keyLength);
        if (IsKey(key, keyLength, name))
        {
            // Keeps the rule that keyBits covers each key before the cursor. After reading "a"
            // from {"a":1,"b":2} it holds the bit of "a", and a second request for "a" takes the
            // full scan.
            level.keyBits |= bit;
            level.cursor = walk.Next(expected);
            return walk.Value(expected);
        }
    }
    uint64_t passed = 0;
    for (Node member = walk.First(level.node); !walk.IsEnd(level.node, member); member = walk.Next(member))
    {
        const char* key = walk.Key(member, keyLength);
        if (IsKey(key, keyLength, name))
        {
            // The bits are rebuilt for the new place, which may lie before the old one; keeping
            // the old bits would only cause needless scans.
            level.keyBits = passed | bit;
            level.cursor = walk.Next(member);
            return walk.Value(member);
        }
        passed |= KeyBit(key);
    }
    // The cursor and bits are left alone, so an absent field does not cost the next one its short
    // path.
    return 0;
}

__attribute__((always_inline)) inline int JSONRead::GetKind(Node node) const
{
    // Reads one word and one table entry without building a NodeValue, as this runs for each
    // look-up.
    if (m_Tape != nullptr)
        return kTapeKinds[m_Tape[node] >> 56];
    static const NodeValue::Kind kKinds[] = {NodeValue::kNull, NodeValue::kFalse, NodeValue::kTrue, NodeValue::kObject,
                                             NodeValue::kArray, NodeValue::kString, NodeValue::kNumber};
    return kKinds[NodeOf(node).GetType()];
}

size_t JSONRead::GetElementCount(Node array) const
{
    if (m_Tape == nullptr)
        return NodeOf(array).Size();
    const uint32_t count = uint32_t(m_Tape[array] >> 32) & kTapeCountSaturated;
    // Below the saturation mark the stored count is exact.
    if (count < kTapeCountSaturated)
        return count;
    size_t counted = 0;
    // SkipTapeValue passes nested containers whole, so the first ']' met is the one that closes
    // this array.
    for (size_t at = array + 1; TapeKind(m_Tape[at]) != ']'; at = SkipTapeValue(m_Tape, at))
        ++counted;
    return counted;
}

// For an empty array this is the position of its end, not an element, so callers check the count
// first.
JSONRead::Node JSONRead::GetFirstElement(Node array) const
{
    return m_Tape == nullptr ? reinterpret_cast<Node>(NodeOf(array).Begin()) : array + 1;
}

JSONRead::Node JSONRead::GetNextElement(Node element) const
{
    return m_Tape == nullptr ? element + sizeof(JSONNode) : SkipTapeValue(m_Tape, element);
}

__attribute__((always_inline)) inline void JSONRead::PushLevel(Node node, const char* typeName, uint32_t metaFlags)
{
    Level level;
    level.node = node;
    level.typeName = typeName;
    level.metaFlags = metaFlags;
    // -1 marks a version not looked up yet; GetDataVersion fills it in on the first request.
    level.dataVersion = -1;
    level.nextElement = 0;
    level.cursor = 0;
    level.lastElement = 0;
    level.keyBits = 0;
    m_Levels.push_back(level);
}

// Finds the next value for a field in the level on top. An object is searched by name, then by the
// older names registered for its type; an array ignores the name and hands out its elements in
// turn; other kinds hold nothing to find.
__attribute__((always_inline)) inline JSONRead::Node JSONRead::Find(const char* name)
{
    Level& level = m_Levels.back();
    const int kind = GetKind(level.node);
    if (kind == NodeValue::kArray)
    {
        if (level.nextElement >= GetElementCount(level.node))
            return 0;
        // In an array the cursor holds the next element, and nextElement tells when the count is
        // used up, so the cursor is not followed past the end.
        const Node element = level.nextElement == 0 ? GetFirstElement(level.node) : level.cursor;
        level.cursor = GetNextElement(element);
        ++level.nextElement;
        return element;
    }
    if (kind != NodeValue::kObject)
        return 0;
    if (const Node value = FindMember(level, name))
        return value;
    // Without a type name there is no entry to look up, so the root, pushed with null, gets no
    // renamed fields.
    if (level.typeName == nullptr)
        return 0;
    // The reader's own table is asked before the global one. Both come after the current name, so
    // a value stored under an old name never hides one under the new name.
    const AllowNameConversions* tables[2] = {m_NameConversions, &GetAllowNameConversions()};
    for (const AllowNameConversions* table : tables)
    {
        const std::set<TolvaStr>* oldNames = table != nullptr ? table->GetOldNames(level.typeName, name) : nullptr;
        if (oldNames == nullptr)
            continue;
        for (const TolvaStr& oldName : *oldNames)
        {
            if (const Node value = FindMember(level, oldName.c_str()))
                return value;
        }
    }
    return 0;
}

bool JSONRead::BeginValue(const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    const Node found = Find(name);
    // Nothing was pushed on this path, so EndValue belongs only to a call that returned true.
    if (found == 0)
        return false;
    // The flags of the enclosing value are passed down, so one such as kHexInt64Flag on a field
    // also reaches the values nested in it.
    PushLevel(found, typeName, m_Levels.back().metaFlags | uint32_t(metaFlags));
    return true;
}

void JSONRead::EndValue()
{
    PopLevel();
    // Set at the end and not in BeginValue, so a nested field that was absent does not leave the
    // enclosing value marked as unread.
    m_DidReadLastProperty = true;
}

int JSONRead::GetDataVersion() const
{
    Level& level = m_Levels.back();
    if (level.dataVersion == -1)
    {
        // Stored before the search, so a value that is no object, has no version or has an
        // unusable one such as 2.5 counts as version 1 and is not searched again. A string "3"
        // gives 3.
        level.dataVersion = 1;
        const Node member = GetKind(level.node) == NodeValue::kObject ? FindMember(level, "serializedVersion") : 0;
        if (member != 0)
        {
            const NodeValue version = GetValue(member);
            level.dataVersion = version.kind == NodeValue::kString ? int32_t(uint32_t(DecimalPrefixToInteger64(version.text, true)))
                                : version.isInt ? int32_t(version.signedValue) : 1;
        }
    }
    return level.dataVersion;
}

int JSONRead::BeginContainer() const
{
    const Node node = m_Levels.back().node;
    const int kind = GetKind(node);
    // Null has a result of its own and is not logged, unlike a scalar or an object, which is
    // refused with an error.
    if (kind == NodeValue::kNull)
        return kContainerNull;
    if (kind == NodeValue::kArray)
        return int(GetElementCount(node));
    DebugStringToFile("Unexpected node type.", 0, "runtime\\jsonserialize\\JSONRead", 273, kLogModeError);
    return kContainerRefused;
}

void JSONRead::BeginElement(size_t index, const char* typeName)
{
    Level& container = m_Levels.back();
    // The index only tells the first element from later ones: each call after 0 moves one on from
    // the last. Elements must be opened in order, without gaps, and below the count from
    // BeginContainer.
    const Node element = index == 0 ? GetFirstElement(container.node) : GetNextElement(container.lastElement);
    container.lastElement = element;
    // Copied out before the push, which can move the levels and leave the container reference
    // dangling.
    const uint32_t metaFlags = container.metaFlags;
    PushLevel(element, typeName, metaFlags);
}

bool JSONRead::ReadBool() const
{
    const Node node = m_Levels.back().node;
    if (m_Tape != nullptr && (TapeKind(m_Tape[node]) == 't' || TapeKind(m_Tape[node]) == 'f'))
        return TapeKind(m_Tape[node]) == 't';
    const NodeValue value = GetValue(node);
    switch (value.kind)
    {
        case NodeValue::kTrue: return true;
        // Any number other than 0 is true. A string is true only for the word itself, so "1" gives
        // false, as do null and containers.
        case NodeValue::kNumber: return value.doubleValue != 0.0;
        case NodeValue::kString: return StrICmp(value.text, "true") == 0;
        default: return false;
    }
}

int32_t JSONRead::ReadSInt32() const
{
    const Node node = m_Levels.back().node;
    int64_t number = 0;
    // Casting to 32 bits and back shows whether the integer fits; one that does not goes on to the
    // conversion below.
    if (ReadTapeNumber(m_Tape, node, 'l', number) && number == int64_t(int32_t(number)))
        return int32_t(number);
    const NodeValue value = GetValue(node);
    if (value.isInt)
        return int32_t(value.signedValue);
    // Out of range the low 32 bits are kept: 3000000000 gives -1294967296. Fractions are cut
    // toward zero, so 1.9 gives 1.
    if (value.kind == NodeValue::kNumber)
        return int32_t(uint32_t(uint64_t(SaturateToSInt64(value.doubleValue))));
    if (value.kind == NodeValue::kString)
        return int32_t(uint32_t(DecimalPrefixToInteger64(value.text, true)));
    return 0;
}

uint32_t JSONRead::ReadUInt32() const
{
    const NodeValue value = GetValue(m_Levels.back().node);
    if (value.isUint)
        return uint32_t(value.unsignedValue);
    // Goes through the signed range so that negative numbers keep their two's complement: -1 gives
    // 4294967295.
    if (value.kind == NodeValue::kNumber)
        return uint32_t(uint64_t(SaturateToSInt64(value.doubleValue)));
    if (value.kind == NodeValue::kString)
        return uint32_t(DecimalPrefixToInteger64(value.text, true));
    return 0;
}

uint64_t JSONRead::ReadInteger64(bool isSigned) const
{
    const Level& level = m_Levels.back();
    const NodeValue value = GetValue(level.node);
    // Only strings are taken as hex digits; a plain number in such a field is read as the number
    // it is.
    if (value.kind == NodeValue::kString && (level.metaFlags & kHexInt64Flag) != 0)
    {
        // Sixteen hex digits, two per byte in memory order; missing digits read as 0.
        char digits[16];
        // Padding goes at the end, which fills the last bytes in memory with zeros; digits after
        // the sixteenth are ignored.
        for (size_t i = 0; i < sizeof(digits); ++i)
            digits[i] = i < value.length ? value.text[i] : '0';
        uint64_t result = 0;
        HexStringToBytes(digits, sizeof(result), &result);
        return result;
    }
    if (value.isInt64)
        return uint64_t(value.signedValue);
    // Reached above the int64_t range. A signed field gets the same bits, so 18446744073709551615
    // reads as -1.
    if (value.isUint64)
        return value.unsignedValue;
    // Doubles saturate to the field's own range: 1e19 is kept by an unsigned field and becomes the
    // largest int64_t in a signed one.
    if (value.kind == NodeValue::kNumber)
        return isSigned ? uint64_t(SaturateToSInt64(value.doubleValue)) : SaturateToUInt64(value.doubleValue);
    if (value.kind == NodeValue::kString)
        return DecimalPrefixToInteger64(value.text, isSigned);
    return 0;
}

float JSONRead::ReadFloat() const
{
    const Node node = m_Levels.back().node;
    double number = 0;
    // Integers on the tape are of another kind and take the longer way, where NodeValue has
    // already converted them to double.
    if (ReadTapeNumber(m_Tape, node, 'd', number))
        return float(number);
    const NodeValue value = GetValue(node);
    if (value.kind == NodeValue::kNumber)
        return float(value.doubleValue);
    if (value.kind == NodeValue::kString)
        return SimpleStringToFloat(value.text);
    return 0.0f;
}

double JSONRead::ReadDouble() const
{
    const Node node = m_Levels.back().node;
    double number = 0;
    if (ReadTapeNumber(m_Tape, node, 'd', number))
        return number;
    const NodeValue value = GetValue(node);
    if (value.kind == NodeValue::kNumber)
        return value.doubleValue;
    // Text is converted by way of a float, so a number stored as a string arrives with float
    // precision only.
    if (value.kind == NodeValue::kString)
        return double(SimpleStringToFloat(value.text));
    return 0.0;
}

// Gives any scalar as text, trying the narrowest integer type that fits first; numbers that are no
// integers go through DoubleToString. Null, objects and arrays clear the string, so no earlier
// content is left in it.
void JSONRead::ReadString(TolvaStr& data) const
{
    const NodeValue value = GetValue(m_Levels.back().node);
    if (value.kind == NodeValue::kString)
        data = value.text;    // up to the first NUL
    else if (value.isInt)
        data = IntToString(int(value.signedValue));
    else if (value.isUint)
        data = UnsignedIntToString(unsigned(value.unsignedValue));
    else if (value.isInt64)
        data = Int64ToString(value.signedValue);
    else if (value.isUint64)
        data = UnsignedInt64ToString(value.unsignedValue);
    else if (value.kind == NodeValue::kNumber)
        data = DoubleToString(value.doubleValue);
    else if (value.kind == NodeValue::kTrue || value.kind == NodeValue::kFalse)
        data = value.kind == NodeValue::kTrue ? "true" : "false";
    else
        data.clear();
}
