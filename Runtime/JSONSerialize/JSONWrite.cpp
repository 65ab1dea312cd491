#include "Runtime/JSONSerialize/JSONWrite.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringConversion.h"
#include "Runtime/Utilities/StringFormat.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>

namespace
{
typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<char>, JSONAllocator> JSONStringBuffer;
}

JSONWrite::JSONWrite(TransferInstructionFlags flags)
    : m_Document(nullptr)
    , m_CurrentNode(nullptr)
    , m_Pending(kMemTempAlloc)
    , m_Depth(0)
    , m_MetaFlags(kMemTempAlloc)
    , m_WarnedNonFinite(false)
{
    m_Flags = flags;
    m_Document = TOLVA_NEW(JSONDocument, kMemTempAlloc)(rapidjson::kObjectType, &m_Allocator, 1024, &m_Allocator);
    m_CurrentNode = m_Document;
    m_Pending.reserve(16);
    m_Pending.push_back(nullptr);               // the root has no pending node
    m_MetaFlags.reserve(64);
    m_MetaFlags.push_back(0);
}

JSONWrite::~JSONWrite()
{
    for (JSONNode* node : m_Pending)
        TOLVA_DELETE(node, kMemTempAlloc);
    TOLVA_DELETE(m_Document, kMemTempAlloc);
}

JSONNode* JSONWrite::PushValue(TransferMetaFlags metaFlags)
{
    m_MetaFlags.push_back(m_MetaFlags.back() | uint32_t(metaFlags));
    if (m_CurrentNode == nullptr)
    {
        m_CurrentNode = m_Pending[m_Depth];
        m_CurrentNode->SetObject();
    }
    return m_CurrentNode;
}

void JSONWrite::PopValue(JSONNode* parent, const char* name, JSONNode& node)
{
    Attach(*parent, name, node);
    m_MetaFlags.pop_back();
    m_CurrentNode = parent;
}

void JSONWrite::Attach(JSONNode& parent, const char* name, JSONNode& node)
{
    if (parent.IsObject())
    {
        JSONNode key(name, rapidjson::SizeType(std::strlen(name)), m_Allocator);
        parent.AddMember(key, node, m_Allocator);
    }
    else if (parent.IsArray())
        parent.PushBack(node, m_Allocator);
    else
    {
        DebugStringToFile("Unexpected node type.", 0, "Runtime/JSONSerialize/JSONWrite", 52, kLogModeError);
        node.SetNull();
    }
}

void JSONWrite::WriteBool(bool value, const char* name, TransferMetaFlags metaFlags)
{
    JSONNode* parent = PushValue(metaFlags);
    JSONNode node(value);
    PopValue(parent, name, node);
}

void JSONWrite::WriteSInt32(int32_t value, const char* name, TransferMetaFlags metaFlags)
{
    JSONNode* parent = PushValue(metaFlags);
    JSONNode node(value);
    PopValue(parent, name, node);
}

void JSONWrite::WriteUInt32(uint32_t value, const char* name, TransferMetaFlags metaFlags)
{
    JSONNode* parent = PushValue(metaFlags);
    JSONNode node(value);
    PopValue(parent, name, node);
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
    JSONNode* parent = PushValue(metaFlags);
    JSONNode node;
    if ((m_MetaFlags.back() & kHexInt64Flag) != 0)
    {
        char hex[16];
        BytesToHexString(&bytes, sizeof(bytes), hex);
        node.SetString(hex, rapidjson::SizeType(sizeof(hex)), m_Allocator);
    }
    else if (isSigned)
        node.SetInt64(int64_t(bytes));
    else
        node.SetUint64(bytes);
    PopValue(parent, name, node);
}

void JSONWrite::WriteDouble(double value, const char* name, TransferMetaFlags metaFlags)
{
    if (!std::isfinite(value))
    {
        if (!m_WarnedNonFinite)
            WarningString(Format("The value of '%s' is NaN or infinite, which JSON cannot represent; it is written as 0, as is every such value of this serialization.", name).c_str());
        m_WarnedNonFinite = true;
        value = 0.0;
    }
    JSONNode* parent = PushValue(metaFlags);
    JSONNode node(value == 0.0 ? 0.0 : value);   // -0.0 is written 0.0
    PopValue(parent, name, node);
}

void JSONWrite::WriteString(const char* text, const char* name, TransferMetaFlags metaFlags)
{
    JSONNode* parent = PushValue(metaFlags);
    JSONNode node(text, rapidjson::SizeType(std::strlen(text)), m_Allocator);
    PopValue(parent, name, node);
}

JSONNode* JSONWrite::BeginNested(TransferMetaFlags metaFlags)
{
    JSONNode* parent = PushValue(metaFlags);
    ++m_Depth;
    if (m_Depth == m_Pending.size())
        m_Pending.push_back(TOLVA_NEW(JSONNode, kMemTempAlloc)());
    m_CurrentNode = nullptr;
    return parent;
}

void JSONWrite::EndNested(JSONNode* parent, const char* name)
{
    JSONNode* node = m_Pending[m_Depth];
    const bool made = m_CurrentNode != nullptr;
    --m_Depth;
    if (made)
        PopValue(parent, name, *node);
    else
    {
        m_MetaFlags.pop_back();
        m_CurrentNode = parent;
    }
}

void JSONWrite::BeginArray()
{
    if (m_CurrentNode != nullptr)
        return;
    m_CurrentNode = m_Pending[m_Depth];
    m_CurrentNode->SetArray();
}

void JSONWrite::SetVersion(int version)
{
    const TolvaStr text = Format("%d", version);
    JSONNode* parent = PushValue(kNoTransferFlags);
    JSONNode node(text.c_str(), rapidjson::SizeType(text.size()), m_Allocator);
    PopValue(parent, "serializedVersion", node);
}

void JSONWrite::OutputToString(TolvaStr& output, bool prettyPrint) const
{
    JSONAllocator allocator;
    JSONStringBuffer buffer(&allocator);
    bool rendered;
    if (prettyPrint)
    {
        rapidjson::PrettyWriter<JSONStringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> writer(buffer, &allocator);
        writer.SetIndent(' ', 4);
        rendered = m_Document->Accept(writer);
    }
    else
    {
        rapidjson::Writer<JSONStringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> writer(buffer, &allocator);
        rendered = m_Document->Accept(writer);
    }
    if (!rendered)
    {
        // Never hand out text cut short.
        ErrorString("The JSON text could not be rendered.");
        output.clear();
        return;
    }
    output.assign(buffer.GetString(), buffer.GetSize());
}
