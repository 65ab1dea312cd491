/*
 * Builds, counts and destroys linked-data records. Create places the record in raw memory with its
 * count at 1, so Release, when it gives up the last reference, must run the destructor by hand and
 * free the block under the same memory label.
 */
#include "Runtime/Graphics/Substance/SubstanceLinkedData.h"

#include "External/Substance/SubstanceKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <new>

SubstanceLinkedData* SubstanceLinkedData::Create()
{
    void* memory = malloc_internal(sizeof(SubstanceLinkedData), alignof(SubstanceLinkedData), kMemSubstance,
                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        return nullptr;
    }
    return new (memory) SubstanceLinkedData;
}

SubstanceLinkedData::~SubstanceLinkedData()
{
    // The handle was made from the bytes, so it goes first.
    if (m_Handle != nullptr)
        SubstanceHandleRelease(m_Handle);
    if (m_OwnsBytes)
        TOLVA_FREE(kMemSubstance, const_cast<uint8_t*>(m_Bytes));
}

void SubstanceLinkedData::Retain()
{
    m_ReferenceCount.fetch_add(1);
}

void SubstanceLinkedData::Release()
{
    if (m_ReferenceCount.fetch_sub(1) == 1)
    {
        this->~SubstanceLinkedData();
        TOLVA_FREE(kMemSubstance, this);
    }
}
