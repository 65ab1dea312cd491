#include "Runtime/JSONSerialize/JSONWrite.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/JSONSerialize/JSONAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringConversion.h"
#include "Runtime/Utilities/StringFormat.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>

namespace
{
typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<char>, JSONAllocator> JSONStringBuffer;
typedef rapidjson::Writer<JSONStringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> CompactWriter;
typedef rapidjson::PrettyWriter<JSONStringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> IndentedWriter;

const size_t kInitialTextCapacity = 4096;
}

struct JSONWrite::Stream
{
    Stream() : buffer(&allocator, kInitialTextCapacity), writer(buffer, &allocator) {}

    JSONAllocator    allocator;
    JSONStringBuffer buffer;
    CompactWriter    writer;
};

JSONWrite::JSONWrite(TransferInstructionFlags flags)
    : m_Stream(nullptr)
    , m_Levels(kMemTempAlloc)
    , m_MetaFlags(kMemTempAlloc)
    , m_WarnedNonFinite(false)
{
    m_Flags = flags;
    m_Stream = TOLVA_NEW(Stream, kMemTempAlloc)();
    m_Stream->writer.StartObject();
    m_Levels.reserve(16);
    m_Levels.push_back(Level{"", kLevelObject});
    m_MetaFlags.reserve(64);
    m_MetaFlags.push_back(0);
}

JSONWrite::~JSONWrite()
{
    TOLVA_DELETE(m_Stream, kMemTempAlloc);
}

void JSONWrite::OpenLevel(LevelKind kind)
{
    Level& level = m_Levels.back();
    if (m_Levels[m_Levels.size() - 2].kind == kLevelObject)
        m_Stream->writer.Key(level.name, rapidjson::SizeType(std::strlen(level.name)));
    if (kind == kLevelArray)
        m_Stream->writer.StartArray();
    else
        m_Stream->writer.StartObject();
    level.kind = kind;
}

void JSONWrite::BeginValue(const char* name)
{
    if (m_Levels.back().kind == kLevelPending)
        OpenLevel(kLevelObject);
    if (m_Levels.back().kind == kLevelObject)
        m_Stream->writer.Key(name, rapidjson::SizeType(std::strlen(name)));
}

void JSONWrite::WriteBool(bool value, const char* name)
{
    BeginValue(name);
    m_Stream->writer.Bool(value);
}

void JSONWrite::WriteSInt32(int32_t value, const char* name)
{
    BeginValue(name);
    m_Stream->writer.Int(value);
}

void JSONWrite::WriteUInt32(uint32_t value, const char* name)
{
    BeginValue(name);
    m_Stream->writer.Uint(value);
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
    BeginValue(name);
    if (((m_MetaFlags.back() | uint32_t(metaFlags)) & kHexInt64Flag) != 0)
    {
        char hex[16];
        BytesToHexString(&bytes, sizeof(bytes), hex);
        m_Stream->writer.String(hex, rapidjson::SizeType(sizeof(hex)));
    }
    else if (isSigned)
        m_Stream->writer.Int64(int64_t(bytes));
    else
        m_Stream->writer.Uint64(bytes);
}

void JSONWrite::WriteDouble(double value, const char* name)
{
    if (!std::isfinite(value))
    {
        if (!m_WarnedNonFinite)
            WarningString(Format("The value of '%s' is NaN or infinite, which JSON cannot represent; it is written as 0, as is every such value of this serialization.", name).c_str());
        m_WarnedNonFinite = true;
        value = 0.0;
    }
    BeginValue(name);
    m_Stream->writer.Double(value == 0.0 ? 0.0 : value);   // -0.0 is written 0.0
}

void JSONWrite::WriteString(const char* text, const char* name)
{
    BeginValue(name);
    m_Stream->writer.String(text, rapidjson::SizeType(std::strlen(text)));
}

void JSONWrite::BeginNested(const char* name, TransferMetaFlags metaFlags)
{
    m_MetaFlags.push_back(m_MetaFlags.back() | uint32_t(metaFlags));
    if (m_Levels.back().kind == kLevelPending)
        OpenLevel(kLevelObject);
    m_Levels.push_back(Level{name, kLevelPending});
}

void JSONWrite::EndNested()
{
    const LevelKind kind = m_Levels.back().kind;
    m_Levels.pop_back();
    if (kind == kLevelObject)
        m_Stream->writer.EndObject();
    else if (kind == kLevelArray)
        m_Stream->writer.EndArray();
    m_MetaFlags.pop_back();
}

void JSONWrite::BeginArray()
{
    if (m_Levels.back().kind == kLevelPending)
        OpenLevel(kLevelArray);
}

void JSONWrite::SetVersion(int version)
{
    const TolvaStr text = Format("%d", version);
    BeginValue("serializedVersion");
    m_Stream->writer.String(text.c_str(), rapidjson::SizeType(text.size()));
}

void JSONWrite::OutputToString(TolvaStr& output, bool prettyPrint) const
{
    // The text so far with every open level closed: the root object and any level still open.
    TolvaStr compact;
    compact.reserve(m_Stream->buffer.GetSize() + m_Levels.size());
    compact.assign(m_Stream->buffer.GetString(), m_Stream->buffer.GetSize());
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
    JSONStringBuffer buffer(&allocator, compact.size() * 2);
    IndentedWriter writer(buffer, &allocator);
    writer.SetIndent(' ', 4);
    rapidjson::GenericReader<rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> reader(&allocator);
    rapidjson::GenericStringStream<rapidjson::UTF8<char>> input(compact.c_str());
    if (reader.Parse<rapidjson::kParseFullPrecisionFlag>(input, writer).IsError())
    {
        // Never hand out text cut short.
        ErrorString("The JSON text could not be rendered.");
        output.clear();
        return;
    }
    output.assign(buffer.GetString(), buffer.GetSize());
}
