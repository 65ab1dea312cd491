#include "Runtime/JSONSerialize/JSONRead.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/JSONSerialize/JSONNumberText.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringConversion.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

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

    bool WasNumberTooBig() const                        { return m_NumberTooBig; }

    bool Null()                                         { return m_Document.Null(); }
    bool Bool(bool b)                                   { return m_Document.Bool(b); }
    bool Int(int i)                                     { return m_Document.Int(i); }
    bool Uint(unsigned u)                               { return m_Document.Uint(u); }
    bool Int64(int64_t i)                               { return m_Document.Int64(i); }
    bool Uint64(uint64_t u)                             { return m_Document.Uint64(u); }
    bool Double(double d)                               { return m_Document.Double(d); }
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
    bool StartObject()                                  { return Enter() && m_Document.StartObject(); }
    bool EndObject(rapidjson::SizeType count)           { --m_Depth; return m_Document.EndObject(count); }
    bool StartArray()                                   { return Enter() && m_Document.StartArray(); }
    bool EndArray(rapidjson::SizeType count)            { --m_Depth; return m_Document.EndArray(count); }

private:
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

    Ch     Peek() const             { return kTerminated || m_At < m_End ? *m_At : '\0'; }
    Ch     Take()                   { return kTerminated || m_At < m_End ? *m_At++ : '\0'; }
    size_t Tell() const             { return size_t(m_At - m_Head); }
    void   SkipBlanks()
    {
        while (m_At < m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\n' || *m_At == '\r'))
            ++m_At;
    }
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
        m_Result = reader.template Parse<kParseFlags | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseNumbersAsStringsFlag>(
            m_Stream, handler);
        if (handler.WasNumberTooBig())
            m_Result.Set(rapidjson::kParseErrorNumberTooBig, m_Result.Offset());
        else if (!m_Result.IsError() && !m_Stream.RestIsBlank())
            m_Result.Set(rapidjson::kParseErrorDocumentRootNotSingular, m_Stream.Tell());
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
    document.Populate(generator);
    return generator.GetResult();
}

// Truncates toward zero into the 64-bit range, saturating outside it.
int64_t SaturateToSInt64(double value)
{
    if (!(value == value))
        return 0;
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
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            saturated = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (saturated)
        magnitude = std::numeric_limits<uint64_t>::max();
    if (isSigned)
    {
        const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
        if (magnitude > limit)
            magnitude = limit;
    }
    return negative ? 0 - magnitude : magnitude;
}

// The value of the first member whose key is the length bytes of name, or null. Keys are short:
// they are compared in place, their lengths first.
const JSONNode* FindMemberValue(const JSONNode& object, const char* name, size_t length)
{
    for (JSONNode::ConstMemberIterator member = object.MemberBegin(); member != object.MemberEnd(); ++member)
    {
        const JSONNode& key = member->name;
        if (key.GetStringLength() != length)
            continue;
        const char* text = key.GetString();
        size_t same = 0;
        while (same < length && text[same] == name[same])
            ++same;
        if (same == length)
            return &member->value;
    }
    return nullptr;
}

// The low 32 bits of a number that does not fit a 32-bit field.
uint32_t LowBitsOfNumber(const JSONNode& node)
{
    return uint32_t(uint64_t(SaturateToSInt64(node.GetDouble())));
}
}

JSONRead::JSONRead(const char* text, TransferInstructionFlags flags, MemLabelId label)
    : JSONRead(nullptr, text, std::strlen(text), true, flags, label)
{
}

JSONRead::JSONRead(char* text, TransferInstructionFlags flags, MemLabelId label, bool inPlace)
    : JSONRead(inPlace ? text : nullptr, text, std::strlen(text), true, flags, label)
{
}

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
    TOLVA_DELETE(m_Document, kMemTempAlloc);
    TOLVA_DELETE(m_NodeAllocator, kMemTempAlloc);
}

void JSONRead::Parse(char* text, const char* constText, size_t length, bool terminated)
{
    m_NodeAllocator = TOLVA_NEW(JSONNodeAllocator, kMemTempAlloc)(kNodeChunkBytes, &m_Allocator);
    m_Document = TOLVA_NEW(JSONDocument, kMemTempAlloc)(m_NodeAllocator, 1024, &m_Allocator);
    rapidjson::ParseResult result;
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
    m_Levels.reserve(64);
    PushLevel(m_Document, nullptr, 0);
}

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
    return m_Document->GetType();
}

void JSONRead::PushLevel(const JSONNode* node, const char* typeName, uint32_t metaFlags)
{
    Level level;
    level.node = node;
    level.typeName = typeName;
    level.metaFlags = metaFlags;
    level.dataVersion = -1;
    level.nextElement = 0;
    m_Levels.push_back(level);
}

const JSONNode* JSONRead::Find(const char* name)
{
    Level& level = m_Levels.back();
    const JSONNode& node = *level.node;
    if (node.IsArray())
    {
        if (level.nextElement >= node.Size())
            return nullptr;
        return &node[level.nextElement++];
    }
    if (!node.IsObject())
        return nullptr;
    if (const JSONNode* value = FindMemberValue(node, name, std::strlen(name)))
        return value;
    if (level.typeName == nullptr)
        return nullptr;
    const AllowNameConversions* tables[2] = {m_NameConversions, &GetAllowNameConversions()};
    for (const AllowNameConversions* table : tables)
    {
        const std::set<TolvaStr>* oldNames = table != nullptr ? table->GetOldNames(level.typeName, name) : nullptr;
        if (oldNames == nullptr)
            continue;
        for (const TolvaStr& oldName : *oldNames)
        {
            if (const JSONNode* value = FindMemberValue(node, oldName.c_str(), std::strlen(oldName.c_str())))
                return value;
        }
    }
    return nullptr;
}

bool JSONRead::BeginValue(const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    const JSONNode* found = Find(name);
    if (found == nullptr)
        return false;
    PushLevel(found, typeName, m_Levels.back().metaFlags | uint32_t(metaFlags));
    return true;
}

void JSONRead::EndValue()
{
    PopLevel();
    m_DidReadLastProperty = true;
}

int JSONRead::GetDataVersion() const
{
    Level& level = m_Levels.back();
    if (level.dataVersion == -1)
    {
        level.dataVersion = 1;
        if (level.node->IsObject())
        {
            JSONNode::ConstMemberIterator member = level.node->FindMember("serializedVersion");
            if (member != level.node->MemberEnd())
            {
                const JSONNode& version = member->value;
                level.dataVersion = version.IsString() ? int32_t(uint32_t(DecimalPrefixToInteger64(version.GetString(), true)))
                                    : version.IsInt() ? version.GetInt() : 1;
            }
        }
    }
    return level.dataVersion;
}

int JSONRead::BeginContainer() const
{
    const JSONNode& node = *m_Levels.back().node;
    if (node.IsNull())
        return kContainerNull;
    if (node.IsArray())
        return int(node.Size());
    DebugStringToFile("Unexpected node type.", 0, "runtime\\jsonserialize\\JSONRead", 273, kLogModeError);
    return kContainerRefused;
}

void JSONRead::BeginElement(size_t index, const char* typeName)
{
    const Level& container = m_Levels.back();
    PushLevel(&(*container.node)[rapidjson::SizeType(index)], typeName, container.metaFlags);
}

bool JSONRead::ReadBool() const
{
    const JSONNode& node = *m_Levels.back().node;
    if (node.IsBool())
        return node.GetBool();
    if (node.IsNumber())
        return node.GetDouble() != 0.0;
    if (node.IsString())
        return StrICmp(node.GetString(), "true") == 0;
    return false;
}

int32_t JSONRead::ReadSInt32() const
{
    const JSONNode& node = *m_Levels.back().node;
    if (node.IsInt())
        return node.GetInt();
    if (node.IsNumber())
        return int32_t(LowBitsOfNumber(node));
    if (node.IsString())
        return int32_t(uint32_t(DecimalPrefixToInteger64(node.GetString(), true)));
    return 0;
}

uint32_t JSONRead::ReadUInt32() const
{
    const JSONNode& node = *m_Levels.back().node;
    if (node.IsUint())
        return node.GetUint();
    if (node.IsNumber())
        return LowBitsOfNumber(node);
    if (node.IsString())
        return uint32_t(DecimalPrefixToInteger64(node.GetString(), true));
    return 0;
}

uint64_t JSONRead::ReadInteger64(bool isSigned) const
{
    const Level& level = m_Levels.back();
    const JSONNode& node = *level.node;
    if (node.IsString() && (level.metaFlags & kHexInt64Flag) != 0)
    {
        // Sixteen hex digits, two per byte in memory order; missing digits read as 0.
        char digits[16];
        const size_t length = node.GetStringLength();
        for (size_t i = 0; i < sizeof(digits); ++i)
            digits[i] = i < length ? node.GetString()[i] : '0';
        uint64_t value = 0;
        HexStringToBytes(digits, sizeof(value), &value);
        return value;
    }
    if (node.IsInt64())
        return uint64_t(node.GetInt64());
    if (node.IsUint64())
        return node.GetUint64();
    if (node.IsNumber())
        return isSigned ? uint64_t(SaturateToSInt64(node.GetDouble())) : SaturateToUInt64(node.GetDouble());
    if (node.IsString())
        return DecimalPrefixToInteger64(node.GetString(), isSigned);
    return 0;
}

float JSONRead::ReadFloat() const
{
    const JSONNode& node = *m_Levels.back().node;
    if (node.IsNumber())
        return float(node.GetDouble());
    if (node.IsString())
        return SimpleStringToFloat(node.GetString());
    return 0.0f;
}

double JSONRead::ReadDouble() const
{
    const JSONNode& node = *m_Levels.back().node;
    if (node.IsNumber())
        return node.GetDouble();
    if (node.IsString())
        return double(SimpleStringToFloat(node.GetString()));
    return 0.0;
}

void JSONRead::ReadString(TolvaStr& data) const
{
    const JSONNode& node = *m_Levels.back().node;
    if (node.IsString())
        data = node.GetString();    // up to the first NUL
    else if (node.IsInt())
        data = IntToString(node.GetInt());
    else if (node.IsUint())
        data = UnsignedIntToString(node.GetUint());
    else if (node.IsInt64())
        data = Int64ToString(node.GetInt64());
    else if (node.IsUint64())
        data = UnsignedInt64ToString(node.GetUint64());
    else if (node.IsNumber())
        data = DoubleToString(node.GetDouble());
    else if (node.IsBool())
        data = node.GetBool() ? "true" : "false";
    else
        data.clear();
}
