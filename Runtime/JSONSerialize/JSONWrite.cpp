/*
 * Appends compact JSON to raw memory chunks as the values arrive, without building a tree. The
 * scalar writers share one path: BeginValue opens a pending level, reserves the worst-case size
 * and writes the comma and name, then the caller formats the value at the returned pointer and
 * moves m_At to its end. BeginNested and EndNested push and pop m_Levels and m_MetaFlags together,
 * so their calls must pair. OutputToString joins the chunks and closes the open levels in a copy,
 * which leaves the writer able to continue.
 */
#include "Runtime/JSONSerialize/JSONWrite.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/JSONSerialize/JSONAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringConversion.h"
#include "Runtime/Utilities/StringFormat.h"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<char>, JSONAllocator> JSONStringBuffer;
typedef rapidjson::PrettyWriter<JSONStringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> IndentedWriter;

const size_t kInitialTextCapacity = 4096;
// The most a number takes as text: a double's shortest digits laid out, and 64-bit integers.
const size_t kDoubleBytes = 25;
// The longest decimals have 20 characters: 18446744073709551615 and -9223372036854775808. Narrower
// integers share this bound.
const size_t kIntegerBytes = 21;

// The escape after a backslash for each byte that needs one: 'u' for \u00XX, 0 for none.
const char kEscape[256] = {
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'b', 't', 'n', 'u', 'f', 'r', 'u', 'u',
    'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u', 'u',
    0, 0, '"', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\\', 0, 0, 0,
};

// The most a quoted string of length bytes takes: every byte as \u00XX.
size_t QuotedBytes(size_t length)
{
    // A name of 3 bytes reserves 2 + 3 * 6 = 20 bytes, though it usually takes 5.
    return 2 + length * 6;
}

// Writes text between double quotes at out, escaped; returns the end.
char* WriteQuoted(char* out, const char* text, size_t length)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    *out++ = '"';
    for (const char* end = text + length; text != end; ++text)
    {
        // Unsigned, because a plain char may be negative and would index before the table. Bytes
        // from 0x80 up have no escape, so UTF-8 sequences pass through unchanged.
        const unsigned char c = static_cast<unsigned char>(*text);
        const char escape = kEscape[c];
        if (escape == 0)
        {
            *out++ = char(c);
            continue;
        }
        *out++ = '\\';
        *out++ = escape;
        if (escape == 'u')
        {
            *out++ = '0';
            *out++ = '0';
            *out++ = kHexDigits[c >> 4];
            *out++ = kHexDigits[c & 0xF];
        }
    }
    *out++ = '"';
    return out;
}
}

JSONWrite::JSONWrite(TransferInstructionFlags flags)
    : m_FullChunks(kMemTempAlloc)
    , m_Text(nullptr)
    , m_At(nullptr)
    , m_End(nullptr)
    , m_Levels(kMemTempAlloc)
    , m_MetaFlags(kMemTempAlloc)
    , m_WarnedNonFinite(false)
{
    m_Flags = flags;
    m_At = m_Text = static_cast<char*>(TOLVA_MALLOC(kMemTempAlloc, kInitialTextCapacity));
    m_End = m_Text + kInitialTextCapacity;
    *m_At++ = '{';
    m_Levels.reserve(16);
    // The root's brace is already written, so the root starts as an open object, not a pending
    // one. That is why an object without fields still gives {}.
    m_Levels.push_back(Level{"", kLevelObject, false});
    m_MetaFlags.reserve(64);
    // A bottom entry without flags lets BeginNested and WriteInteger64 read back() at any depth.
    m_MetaFlags.push_back(0);
}

JSONWrite::~JSONWrite()
{
    for (const Chunk& chunk : m_FullChunks)
        TOLVA_FREE(kMemTempAlloc, chunk.text);
    TOLVA_FREE(kMemTempAlloc, m_Text);
}

// Reserve comes here when count does not fit. A request above the doubled size wins: after the
// first 4096 bytes, asking for 30048 gives a chunk of 30048, not 8192.
char* JSONWrite::Grow(size_t count)
{
    // Each chunk twice the one before, so a text of n bytes takes about log2(n) of them.
    const size_t capacity = std::max(count, size_t(m_End - m_Text) * 2);
    // The size recorded is what was used, so the unused tail never reaches the output.
    m_FullChunks.push_back(Chunk{m_Text, size_t(m_At - m_Text)});
    m_At = m_Text = static_cast<char*>(TOLVA_MALLOC(kMemTempAlloc, capacity));
    m_End = m_Text + capacity;
    return m_At;
}

void JSONWrite::OpenLevel(LevelKind kind)
{
    // Needs a pending level with a parent. The root is never pending, and BeginNested opens a
    // pending parent before pushing a child, so the parent here is already open.
    Level& parent = m_Levels[m_Levels.size() - 2];
    Level& level = m_Levels.back();
    const size_t nameLength = parent.kind == kLevelObject ? std::strlen(level.name) : 0;
    // The 3 covers the comma, the colon and the opening bracket.
    char* out = Reserve(QuotedBytes(nameLength) + 3);
    if (parent.hasValue)
        *out++ = ',';
    // Set here and not in BeginNested, so a child that writes nothing leaves no stray comma
    // behind.
    parent.hasValue = true;
    if (parent.kind == kLevelObject)
    {
        out = WriteQuoted(out, level.name, nameLength);
        *out++ = ':';
    }
    *out++ = kind == kLevelArray ? '[' : '{';
    m_At = out;
    level.kind = kind;
    level.hasValue = false;
}

char* JSONWrite::BeginValue(const char* name, size_t valueBytes)
{
    // A value arriving in a pending level makes it an object; an array must have been opened by
    // BeginArray before. This precedes the Reserve below because opening writes text of its own.
    if (m_Levels.back().kind == kLevelPending)
        OpenLevel(kLevelObject);
    Level& level = m_Levels.back();
    const size_t nameLength = level.kind == kLevelObject ? std::strlen(name) : 0;
    char* out = Reserve(QuotedBytes(nameLength) + 2 + valueBytes);
    if (level.hasValue)
        *out++ = ',';
    level.hasValue = true;
    if (level.kind == kLevelObject)
    {
        out = WriteQuoted(out, name, nameLength);
        *out++ = ':';
    }
    // m_At has not moved yet. The caller must set it to the end of its value, or the next write
    // would overwrite the comma and name.
    return out;
}

void JSONWrite::WriteBool(bool value, const char* name)
{
    char* out = BeginValue(name, 5);
    const char* text = value ? "true" : "false";
    const size_t length = value ? 4 : 5;
    std::memcpy(out, text, length);
    m_At = out + length;
}

void JSONWrite::WriteSInt32(int32_t value, const char* name)
{
    m_At = rapidjson::internal::i32toa(value, BeginValue(name, kIntegerBytes));
}

void JSONWrite::WriteUInt32(uint32_t value, const char* name)
{
    m_At = rapidjson::internal::u32toa(value, BeginValue(name, kIntegerBytes));
}

void JSONWrite::WriteSInt64(int64_t value, const char* name, TransferMetaFlags metaFlags)
{
    WriteInteger64(uint64_t(value), true, name, metaFlags);
}

void JSONWrite::WriteUInt64(uint64_t value, const char* name, TransferMetaFlags metaFlags)
{
    WriteInteger64(value, false, name, metaFlags);
}

void JSONWrite::WriteInteger64(uint64_t bytes, bool isSigned, const char* name, TransferMetaFlags metaFlags)
{
    // The flag counts whether it was given for this value or for an enclosing one.
    if (((m_MetaFlags.back() | uint32_t(metaFlags)) & kHexInt64Flag) != 0)
    {
        char hex[16];
        BytesToHexString(&bytes, sizeof(bytes), hex);
        // hex has no terminating NUL, so its length is passed explicitly.
        m_At = WriteQuoted(BeginValue(name, QuotedBytes(sizeof(hex))), hex, sizeof(hex));
    }
    else if (isSigned)
        m_At = rapidjson::internal::i64toa(int64_t(bytes), BeginValue(name, kIntegerBytes));
    else
        m_At = rapidjson::internal::u64toa(bytes, BeginValue(name, kIntegerBytes));
}

void JSONWrite::WriteDouble(double value, const char* name)
{
    if (!std::isfinite(value))
    {
        // Only the first such value is named. For an array element the name is "data", the one
        // TransferSTLStyleArray passes.
        if (!m_WarnedNonFinite)
            WarningString(Format("The value of '%s' is NaN or infinite, which JSON cannot represent; it is written as 0, as is every such value of this serialization.", name).c_str());
        m_WarnedNonFinite = true;
        value = 0.0;
    }
    // The shortest digits that read back to the same double; -0.0 is written 0.0.
    m_At = rapidjson::internal::dtoa(value == 0.0 ? 0.0 : value, BeginValue(name, kDoubleBytes));
}

void JSONWrite::WriteString(const char* text, const char* name)
{
    const size_t length = std::strlen(text);
    m_At = WriteQuoted(BeginValue(name, QuotedBytes(length)), text, length);
}

void JSONWrite::BeginNested(const char* name, TransferMetaFlags metaFlags)
{
    // Flags accumulate downwards, so one given to a container reaches elements at any depth.
    m_MetaFlags.push_back(m_MetaFlags.back() | uint32_t(metaFlags));
    // The parent is opened even if the new child ends up writing nothing, so such a parent appears
    // as {}.
    if (m_Levels.back().kind == kLevelPending)
        OpenLevel(kLevelObject);
    // Only the pointer is kept, so name must stay valid until the level is opened.
    m_Levels.push_back(Level{name, kLevelPending, false});
}

void JSONWrite::EndNested()
{
    const LevelKind kind = m_Levels.back().kind;
    m_Levels.pop_back();
    // A level still pending has written no bracket, so there is nothing to close.
    if (kind != kLevelPending)
    {
        char* out = Reserve(1);
        *out++ = kind == kLevelArray ? ']' : '}';
        m_At = out;
    }
    m_MetaFlags.pop_back();
}

void JSONWrite::BeginArray()
{
    // Opening the array before its elements makes an empty container [] instead of leaving it out.
    // A level that is already open stays as it is.
    if (m_Levels.back().kind == kLevelPending)
        OpenLevel(kLevelArray);
}

void JSONWrite::SetVersion(int version)
{
    const TolvaStr text = Format("%d", version);
    m_At = WriteQuoted(BeginValue("serializedVersion", QuotedBytes(text.size())), text.c_str(), text.size());
}

void JSONWrite::OutputToString(TolvaStr& output, bool prettyPrint) const
{
    // The text so far with every open level closed: the root object and any level still open.
    TolvaStr compact;
    size_t size = size_t(m_At - m_Text);
    for (const Chunk& chunk : m_FullChunks)
        size += chunk.size;
    // One closing bracket at most is added per level.
    compact.reserve(size + m_Levels.size());
    for (const Chunk& chunk : m_FullChunks)
        compact.append(chunk.text, chunk.size);
    compact.append(m_Text, size_t(m_At - m_Text));
    // Innermost level first, so the brackets close in reverse order of opening.
    for (size_t i = m_Levels.size(); i-- > 0;)
    {
        if (m_Levels[i].kind != kLevelPending)
            compact += m_Levels[i].kind == kLevelArray ? ']' : '}';
    }
    if (!prettyPrint)
    {
        output.swap(compact);
        return;
    }
    // The indented form is the compact text read back event by event; numbers keep every digit.
    JSONAllocator allocator;
    // Twice the compact size is just a starting capacity. The allocator is declared first because
    // the buffer, writer and reader hold pointers to it.
    JSONStringBuffer buffer(&allocator, compact.size() * 2);
    IndentedWriter writer(buffer, &allocator);
    writer.SetIndent(' ', 4);
    rapidjson::GenericReader<rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> reader(&allocator);
    rapidjson::GenericStringStream<rapidjson::UTF8<char>> input(compact.c_str());
    // Parsing feeds the writer directly. Without full precision, RapidJSON's faster conversion may
    // miss the nearest double, and the digits would differ from the compact form.
    if (reader.Parse<rapidjson::kParseFullPrecisionFlag>(input, writer).IsError())
    {
        // Never hand out text cut short.
        ErrorString("The JSON text could not be rendered.");
        output.clear();
        return;
    }
    output.assign(buffer.GetString(), buffer.GetSize());
}
