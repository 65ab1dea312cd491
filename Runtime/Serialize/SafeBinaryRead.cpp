/*
 * Matches the fields the running code asks for against the type tree stored with the data and
 * works out where each one's bytes lie. BeginTransfer searches the children of the node on top of
 * m_Stack and pushes the match with its position; the value is read from there, and EndTransfer
 * pops the entry. Walk measures the stored fields passed over during a search and moves the cache
 * when it reads array counts, so the position must be set again before a value is read. Array
 * elements share one stored node and are told apart by the counter in m_ArrayStack.
 */
#include "Runtime/Serialize/SafeBinaryRead.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/CommonString.h"

#include <climits>
#include <cstring>
#include <map>

namespace
{
typedef std::map<std::pair<TolvaStr, TolvaStr>, ConversionFunction> ConverterTable;

ConverterTable& GetConverterTable()
{
    static ConverterTable* table = new ConverterTable();    // filled at start-up, read afterwards
    return *table;
}

bool SameName(const char* a, const char* b)
{
    return a == b || std::strcmp(a, b) == 0;
}

// Element i of such a node starts at i times its size; alignment padding would break that sum.
bool HasFixedLayout(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlag & kAnyAlignBytesFlags) == 0;
}
}

SafeBinaryRead::SafeBinaryRead() : m_BasePosition(0), m_BaseEnd(0), m_DidReadLastProperty(false), m_NameConversions(nullptr)
{
    m_Stack.reserve(64);
    m_ArrayStack.reserve(64);
}

CachedReader& SafeBinaryRead::Init(TypeTreeIterator root, size_t position, size_t size, TransferInstructionFlags flags, MemLabelId label)
{
    m_OldBaseType = root;
    m_BasePosition = position;
    m_BaseEnd = position + size;
    m_Flags = flags;
    m_MemLabel = label;
    // Cleared on each bind, so SetAllowNameConversions has to be called after Init.
    m_NameConversions = nullptr;
    m_Stack.clear();
    m_ArrayStack.clear();
    return m_Cache;
}

void SafeBinaryRead::Init(SafeBinaryRead& other)
{
    // The other reader must be inside a field. If its object ends at 200 and the field starts at
    // 140, this reader covers [140, 200).
    const StackEntry& current = other.m_Stack.back();
    Init(current.type, current.position, other.m_BaseEnd - current.position, other.m_Flags, other.m_MemLabel);
    m_NameConversions = other.m_NameConversions;
    m_Cache.InitRead(*other.m_Cache.GetSource(), m_BasePosition, m_BaseEnd - m_BasePosition);
}

void SafeBinaryRead::Walk(TypeTreeIterator it, size_t* position)
{
    const TypeTreeNode& node = it.GetNode();
    if (node.m_ByteSize != -1 && (node.m_MetaFlag & kChildAlignBytesFlag) == 0)
        *position += size_t(node.m_ByteSize);
    else if (node.m_IsArray)
    {
        int32_t count = 0;
        m_Cache.SetPosition(*position);
        m_Cache.Read(count);
        if (ConvertEndianess())
            SwapEndianBytes(count);
        *position += 4;
        const TypeTreeIterator element = it.Children().IsNull() ? TypeTreeIterator() : it.Children().Next();
        if (!element.IsNull())
        {
            // A count that cannot fit is refused before it drives a walk of billions of elements.
            const TypeTreeNode& e = element.GetNode();
            const size_t minimum = e.m_ByteSize > 0 ? size_t(e.m_ByteSize) : 1;
            if (!CheckStoredArrayCount(count, minimum, GetBytesLeftAt(*position)))
            {
                m_Cache.RefuseRemainingData();
                *position = m_BaseEnd;
                return;
            }
            if (HasFixedLayout(e))
                *position += size_t(count) * size_t(e.m_ByteSize);
            else
                for (int32_t i = 0; i < count && !m_Cache.IsOutOfBounds(); ++i)
                    Walk(element, position);
        }
    }
    else
        for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
            Walk(child, position);
    // Rounds up to a multiple of 4: 13 becomes 16, 16 stays. The position is not relative to
    // m_BasePosition.
    if (node.m_MetaFlag & kAlignBytesFlag)
        *position = (*position + 3) & ~size_t(3);
}

bool SafeBinaryRead::IsAccepted(const StackEntry& entry, TypeTreeIterator child, const char* name, bool allowOld) const
{
    const char* stored = child.Name();
    if (SameName(stored, name))
        return true;
    if (!allowOld)
        return false;
    // The lookup uses the type name the code requested for the enclosing node, not the stored one;
    // this reader's own table is asked before the shared one.
    return (m_NameConversions != nullptr && m_NameConversions->IsAllowed(entry.typeName, name, stored)) ||
        GetAllowNameConversions().IsAllowed(entry.typeName, name, stored);
}

size_t SafeBinaryRead::ElementPosition(TypeTreeIterator element, size_t dataPosition)
{
    ArrayEntry& array = m_ArrayStack.back();
    // Each call hands out the next index, so elements have to be requested once each and in order.
    const int32_t index = array.index++;
    const TypeTreeNode& node = element.GetNode();
    if (HasFixedLayout(node))
        return dataPosition + size_t(index) * size_t(node.m_ByteSize);
    size_t position = dataPosition;
    int32_t at = 0;
    // Walking resumes from the last element found: index 5 after index 4 walks one element, not
    // five. The initial cachedIndex of INT_MAX fails this test, so the first lookup starts at
    // dataPosition.
    if (array.cachedIndex <= index)
    {
        position = array.cachedPosition;
        at = array.cachedIndex;
    }
    for (; at < index && !m_Cache.IsOutOfBounds(); ++at)
        Walk(element, &position);
    array.cachedPosition = position;
    array.cachedIndex = index;
    return position;
}

// Any result but kNotFound leaves an entry on m_Stack that EndTransfer must pop; kNotFound pushes
// nothing.
int SafeBinaryRead::BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool composite)
{
    if (converter != nullptr)
        *converter = nullptr;
    m_DidReadLastProperty = false;

    if (m_Stack.empty())
    {
        if (!SameName(m_OldBaseType.Name(), name))
            ErrorString("name != m_OldBaseType.Name ()");
        m_Stack.push_back({m_OldBaseType, typeName, m_BasePosition, 1, m_OldBaseType.Children(), m_BasePosition});
        return kFound;
    }

    StackEntry& entry = m_Stack.back();
    TypeTreeIterator found;
    size_t position = 0;
    // From where the last search ended, then once more from the first child with old names too.
    for (int pass = 0; pass < 2 && found.IsNull(); ++pass)
    {
        // The last match is itself looked at again, which is how successive array elements find
        // the same node. With stored fields a, b, c and b read last, c walks over b alone, while a
        // is found in the second pass.
        TypeTreeIterator child = pass == 0 ? entry.cachedChild : entry.type.Children();
        position = pass == 0 ? entry.cachedChildPosition : entry.position;
        for (; !child.IsNull() && !m_Cache.IsOutOfBounds(); child = child.Next())
        {
            if (IsAccepted(entry, child, name, pass == 1))
            {
                found = child;
                break;
            }
            Walk(child, &position);
        }
    }
    if (found.IsNull())
        return kNotFound;

    // Saved before the index is applied, so the next element is again measured from the start of
    // the elements.
    entry.cachedChild = found;
    entry.cachedChildPosition = position;
    // The count child is left out: it is read before this array has its own entry and would
    // otherwise advance the index of an enclosing array.
    if (entry.type.GetNode().m_IsArray && found.GetPosition() != entry.type.Children().GetPosition() && !m_ArrayStack.empty())
        position = ElementPosition(found, position);

    // The push may reallocate m_Stack, so entry must not be used from here on. Version 1 stands
    // until SetVersion is called.
    m_Stack.push_back({found, typeName, position, 1, found.Children(), position});
    if (!composite && !SameName(found.Type(), typeName))
    {
        if (converter != nullptr)
        {
            const ConverterTable& table = GetConverterTable();
            const auto it = table.find(std::make_pair(TolvaStr(found.Type()), TolvaStr(typeName)));
            *converter = it != table.end() ? it->second : nullptr;
        }
        return kNeedConversion;
    }
    return HasFixedLayout(found.GetNode()) ? kFastPathMatchesType : kMatchesType;
}

void SafeBinaryRead::EndTransfer()
{
    m_Stack.pop_back();
    // Set after the children had their turn, so a composite counts as read even when its last
    // child was missing.
    m_DidReadLastProperty = true;
}

bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& size)
{
    if (BeginTransfer(name, typeName, nullptr, false) == kNotFound)
        return false;
    size = 0;
    Transfer(size, "size");
    m_ArrayStack.push_back({0, 0, INT_MAX});
    return true;
}

void SafeBinaryRead::EndArrayTransfer()
{
    m_ArrayStack.pop_back();
    EndTransfer();
}

void SafeBinaryRead::TransferPPtr(int32_t& instanceID)
{
    LocalSerializedObjectIdentifier stored;
    // Without remapping, m_FileID carries the instance ID itself, and the old ID is put in first
    // so that a missing field keeps it.
    stored.localSerializedFileIndex = NeedsInstanceIDRemapping() ? 0 : instanceID;
    Transfer(stored.localSerializedFileIndex, "m_FileID");
    Transfer(stored.localIdentifierInFile, "m_PathID");
    instanceID = NeedsInstanceIDRemapping() ? StoredReferenceToInstanceID(stored) : stored.localSerializedFileIndex;
}

void SafeBinaryRead::TransferTypeless(uint32_t* byteCount, const char* name, TransferMetaFlags)
{
    int32_t count = 0;
    if (!BeginArrayTransfer(name, "TypelessData", count))
    {
        *byteCount = 0;
        return;
    }
    const size_t dataPosition = m_Stack.back().position + 4;
    if (!CheckStoredArrayCount(count, 1, GetBytesLeftAt(dataPosition)))
    {
        count = 0;
        m_Cache.RefuseRemainingData();
    }
    *byteCount = uint32_t(count);
    // TransferTypelessData reads from wherever the cache stands, so it has to follow before
    // another field is transferred.
    m_Cache.SetPosition(dataPosition);
    EndArrayTransfer();
}

void SafeBinaryRead::TransferTypelessData(uint32_t byteCount, void* data, TransferMetaFlags)
{
    if (data != nullptr && byteCount > 0)
        m_Cache.Read(data, byteCount);
}

void SafeBinaryRead::TransferResourceImage(ActiveResourceImage, const char* name, StreamingInfo& info, void*, uint32_t)
{
    ConversionFunction converter = nullptr;
    const int found = BeginTransfer(name, "StreamingInfo", &converter, true);
    if (found == kNotFound)
        return;
    if (found == kNeedConversion)
    {
        if (converter != nullptr)
            converter(&info, *this);
    }
    else
    {
        Transfer(info.offset, "offset");
        Transfer(info.size, "size");
        Transfer(info.path, "path");
    }
    EndTransfer();
}

// Both names are copied into the key; registering a pair again replaces its function.
void SafeBinaryRead::RegisterConverter(const char* storedType, const char* requestedType, ConversionFunction function)
{
    GetConverterTable()[std::make_pair(TolvaStr(storedType), TolvaStr(requestedType))] = function;
}

void SafeBinaryRead::CleanupConverterTable()
{
    GetConverterTable().clear();
}
