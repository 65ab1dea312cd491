#pragma once

// The memory of a tree renderer's scene nodes: blocks of at least kBlockSize bytes, filled from
// the front, every allocation aligned to kAlignment (the strictest of the node classes, whose
// matrices and boxes are read with aligned vector loads). Nodes are destroyed in place; their
// memory comes back only when the whole arena is released. Main thread only.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

class TreeNodeArena
{
public:
    enum : size_t { kBlockSize = 8192, kAlignment = 16 };

    TreeNodeArena() = default;
    ~TreeNodeArena()                                    { Release(); }
    TreeNodeArena(const TreeNodeArena&) = delete;
    TreeNodeArena& operator=(const TreeNodeArena&) = delete;

    // size bytes at a multiple of kAlignment in the last block, or in a new block when it lacks
    // room (a block of size bytes when that is larger than kBlockSize).
    void* Allocate(size_t size);

    template<typename T, typename... Args>
    T* New(Args&&... args)
    {
        static_assert(alignof(T) <= kAlignment, "node class needs a stricter arena alignment");
        return new (Allocate(sizeof(T))) T(std::forward<Args>(args)...);
    }
    // Runs the destructor; the memory stays with the arena.
    template<typename T>
    static void Destroy(T* object)                      { if (object != nullptr) object->~T(); }

    // Frees every block: objects still living in them must have been destroyed.
    void Release();
    size_t GetBlockCount() const                        { return m_Blocks.size(); }

private:
    struct Block
    {
        unsigned char* memory;
        size_t size;
        size_t used;
    };
    std::vector<Block> m_Blocks;
};
