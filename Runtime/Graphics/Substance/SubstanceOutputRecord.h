#pragma once

// Which outputs the output cache holds: for each material hash the authored UIDs of the outputs
// generated for it while the material used the cache and was unmodified since load.

#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <utility>
#include <vector>

class ProceduralMaterial;

class SubstanceOutputRecord
{
public:
    // After a generation of the material: its outputs kept when it reads and writes the cache.
    void Store(const ProceduralMaterial& material);
    void Drop(const Hash128& hash);
    // Whether the material has outputs and every one of them is kept.
    bool HoldsAll(const ProceduralMaterial& material) const;

private:
    typedef std::pair<Hash128, uint32_t> Entry;
    std::vector<Entry> m_Entries;
};
