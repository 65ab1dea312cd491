#include "Runtime/Serialize/Persistence/Remapper.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Logging/LogAssert.h"

#include <climits>

namespace
{
// A map node here holds three pointers, a colour word and the pair: 64 bytes covers both maps on
// 64-bit machines (48 was enough for 32-bit pointers).
const int kPoolBlockSize = 64;
const int kPoolBubbleSize = 0x4000;
}

Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kPoolBlockSize, kPoolBubbleSize, kMemPoolAlloc),
      m_ToInstanceID(std::less<SerializedObjectIdentifier>(), RemapperNodeAllocator<ForwardPair>(&m_Pool)),
      m_ToIdentifier(std::less<int>(), RemapperNodeAllocator<ReversePair>(&m_Pool))
{
}

int Remapper::GetOrCreateInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
        return 0;
    // The range answers only for the identifiers it was reserved for; any other identifier of the
    // file (an object that was not listed, or a stored number past the largest) is mapped on its own,
    // so that it cannot land on an ID the counter hands out after the range.
    if (m_PreallocatedFileIndex != -1 && m_PreallocatedFileIndex == identifier.serializedFileIndex &&
        identifier.localIdentifierInFile >= 0)
    {
        const int64_t largest = (int64_t(m_PreallocatedLast) - m_PreallocatedFirst) / 2;
        if (identifier.localIdentifierInFile <= largest)
            return int(int64_t(m_PreallocatedFirst) + 2 * identifier.localIdentifierInFile);
    }
    ForwardMap::iterator found = m_ToInstanceID.lower_bound(identifier);
    if (found != m_ToInstanceID.end() && found->first == identifier)
        return found->second;
    if (m_HighestInstanceID > INT_MAX - 2)
    {
        ErrorString("No persistent instance IDs are left; the object cannot be referenced");
        return 0;
    }
    m_HighestInstanceID += 2;
    m_ToInstanceID.emplace_hint(found, identifier, m_HighestInstanceID);
    m_ToIdentifier.emplace(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

bool Remapper::InstanceIDToIdentifier(int instanceID, SerializedObjectIdentifier& identifier) const
{
    if (m_PreallocatedFileIndex != -1 && instanceID >= m_PreallocatedFirst && instanceID <= m_PreallocatedLast)
    {
        identifier = SerializedObjectIdentifier(m_PreallocatedFileIndex, int64_t((instanceID - m_PreallocatedFirst) / 2));
        return true;
    }
    ReverseMap::const_iterator found = m_ToIdentifier.find(instanceID);
    if (found == m_ToIdentifier.end())
    {
        identifier = SerializedObjectIdentifier();
        return false;
    }
    identifier = found->second;
    return true;
}

void Remapper::RemoveInstanceID(int instanceID)
{
    ReverseMap::iterator found = m_ToIdentifier.find(instanceID);
    if (found == m_ToIdentifier.end())
        return;
    m_ToInstanceID.erase(found->second);
    m_ToIdentifier.erase(found);
}

void Remapper::RemoveFile(int fileIndex, dynamic_array<int>& removedInstanceIDs)
{
    const ForwardMap::iterator begin = m_ToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
    const ForwardMap::iterator end = m_ToInstanceID.upper_bound(SerializedObjectIdentifier(fileIndex, INT64_MAX));
    for (ForwardMap::iterator i = begin; i != end; ++i)
    {
        if (i->first.serializedFileIndex != fileIndex)
            ErrorString("i->first.serializedFileIndex != serializedFileIndex");
        m_ToIdentifier.erase(i->second);
        removedInstanceIDs.push_back(i->second);
    }
    m_ToInstanceID.erase(begin, end);
}

void Remapper::CollectLoadedInstanceIDs(int fileIndex, std::set<int>& instanceIDs) const
{
    const ForwardMap::const_iterator begin = m_ToInstanceID.lower_bound(SerializedObjectIdentifier(fileIndex, INT64_MIN));
    const ForwardMap::const_iterator end = m_ToInstanceID.upper_bound(SerializedObjectIdentifier(fileIndex, INT64_MAX));
    for (ForwardMap::const_iterator i = begin; i != end; ++i)
        if (Object::IDToPointer(i->second) != nullptr)
            instanceIDs.insert(i->second);
}

bool Remapper::CanPreallocate(int64_t largestLocalIdentifier) const
{
    if (largestLocalIdentifier < 0 || m_HighestInstanceID > INT_MAX - 2)
        return false;
    const int64_t first = int64_t(m_HighestInstanceID) + 2;
    return largestLocalIdentifier <= (int64_t(INT_MAX) - first) / 2;
}

bool Remapper::SetPreallocatedRange(int fileIndex, int64_t largestLocalIdentifier)
{
    if (!CanPreallocate(largestLocalIdentifier))
        return false;
    m_PreallocatedFirst = m_HighestInstanceID + 2;
    m_PreallocatedLast = m_PreallocatedFirst + 2 * int(largestLocalIdentifier);
    m_HighestInstanceID = m_PreallocatedLast;
    m_PreallocatedFileIndex = fileIndex;
    return true;
}

void Remapper::ClearPreallocatedRange()
{
    m_PreallocatedFirst = 0;
    m_PreallocatedLast = 0;
    m_PreallocatedFileIndex = -1;
}
