#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// A set of internal-call names that keeps their order of insertion. Each name is copied once
// into blocks of text that the set owns and found through one open-addressing table of views:
// a few thousand names cost a handful of allocations, an insertion or a look-up hashes its name
// once, and the set is freed at a handful of blocks.
class InternalCallNameSet
{
public:
    // Adds the name; false when it was in the set already.
    bool Insert(std::string_view name);
    bool Contains(std::string_view name) const;
    size_t Size() const { return m_Order.size(); }
    // Every name, in the order of its first insertion; each view stays valid while the set lives.
    const std::vector<std::string_view>& Names() const { return m_Order; }

private:
    struct Slot
    {
        size_t hash;
        std::string_view name;      // a null data pointer marks a free slot
    };

    size_t FindSlot(std::string_view name, size_t hash) const;
    void Grow();
    std::string_view Copy(std::string_view name);

    std::vector<Slot>                    m_Slots;
    std::vector<std::string_view>        m_Order;
    std::vector<std::unique_ptr<char[]>> m_Blocks;
    size_t                               m_BlockUsed = 0;
    size_t                               m_BlockSize = 0;
};
