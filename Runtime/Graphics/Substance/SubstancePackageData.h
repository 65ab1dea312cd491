#pragma once

// The bytes of one package of procedural graphs, shared by its archive, the materials bound to it
// and their link jobs on the worker; it also keeps the linked graph data of each prototype that
// shares its link, so that such materials reuse it without linking again. The reference count is
// atomic; the linked-data map and the pushed state are the linker's, on the worker only.

#include "Runtime/Utilities/TolvaString.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct alignas(16) SubstancePackageData
{
    struct LinkedBlock
    {
        uint8_t* bytes = nullptr;
        size_t size = 0;
    };

    // A record with one reference, the creator's.
    static SubstancePackageData* Create();
    void Retain();
    // The release that drops the last reference destroys the record and its linked blocks.
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    bool HasLinkedData(const TolvaStr& prototypeName) const;
    // The block stored under a name that HasLinkedData or SaveLinkedData has shown present.
    const LinkedBlock& GetLinkedData(const TolvaStr& prototypeName) const;
    // Stores a copy of the bytes under the name; false (with a warning, the map as it was) when
    // the name already has a block or the memory cannot be had.
    bool SaveLinkedData(const TolvaStr& prototypeName, const uint8_t* bytes, size_t size);

    std::atomic<int> m_ReferenceCount{1};
    std::map<TolvaStr, LinkedBlock> m_LinkedData;
    int32_t m_Owner = 0;                    // the archive's instance ID
    std::vector<uint8_t> m_PackageData;
    bool m_Pushed = false;                  // pushed into the current linker handle
    std::set<TolvaStr> m_PushedNames;       // prototypes pushed since the last reset

    ~SubstancePackageData();
};
