/*
 * Counts the references to a package record and stores copies of linked graph data under prototype
 * names. A caller asks HasLinkedData first, then reads with GetLinkedData or adds with
 * SaveLinkedData. The copies live until the last Release runs the destructor.
 */
#include "Runtime/Graphics/Substance/SubstancePackageData.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

SubstancePackageData* SubstancePackageData::Create()
{
    return TOLVA_NEW(SubstancePackageData, kMemSubstance)();
}

SubstancePackageData::~SubstancePackageData()
{
    for (auto& entry : m_LinkedData)
        TOLVA_FREE(kMemSubstance, entry.second.bytes);
}

void SubstancePackageData::Retain()
{
    m_ReferenceCount.fetch_add(1);
}

void SubstancePackageData::Release()
{
    // fetch_sub returns the count from before the subtraction, so 1 means this call dropped the
    // last reference; with two holders it returns 2 and the record stays.
    if (m_ReferenceCount.fetch_sub(1) == 1)
    {
        SubstancePackageData* self = this;
        TOLVA_DELETE(self, kMemSubstance);
    }
}

bool SubstancePackageData::HasLinkedData(const TolvaStr& prototypeName) const
{
    return m_LinkedData.count(prototypeName) == 1;
}

const SubstancePackageData::LinkedBlock& SubstancePackageData::GetLinkedData(const TolvaStr& prototypeName) const
{
    return m_LinkedData.find(prototypeName)->second;
}

bool SubstancePackageData::SaveLinkedData(const TolvaStr& prototypeName, const uint8_t* bytes, size_t size)
{
    if (HasLinkedData(prototypeName))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    // An empty block still gets one byte, so null means failure alone; the stored size stays 0.
    uint8_t* block = static_cast<uint8_t*>(
        malloc_internal(size == 0 ? 1 : size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (block == nullptr)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return false;
    }
    if (size != 0)
        std::memcpy(block, bytes, size);
    m_LinkedData[prototypeName] = LinkedBlock{block, size};
    return true;
}
