#pragma once

// The evaluation memory of a tree of animation playables in one packed allocator. A controller's
// whole tree (its own memory, its layer and state mixers, the trees of its states) shares one, so
// that an evaluation of the tree runs through a few neighbouring blocks instead of one set of
// blocks per node; any other node has one of its own. Each node holds its arena; the arena goes
// with the last of them. The nodes a controller makes for its tree have their own records carved
// out of the arena too, next to the memory they evaluate with. One owner at a time, as its
// allocator.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Animation/Director/PackedRuntimeAllocator.h"

#include <cstdint>
#include <new>
#include <utility>

// Starts a cache line: a walk reads the line of its walk fields and the next, its allocator's.
class alignas(64) AnimationTreeArena
{
public:
    // A controller's whole tree: its nodes and their memory in one block, not a chain of small
    // ones the processor fetches one after the other.
    static const size_t kTreeBlockBytes = 16384;
    // And the pieces such a tree's memory takes, about: its list of them is grown once.
    static const size_t kTreePieces = 64;
    // A node's record starts a cache line: a walk reading a few of its fields reads no line of
    // its neighbour's.
    static const size_t kNodeAlignment = 64;

    // Held by none until a node joins it.
    static AnimationTreeArena* Create(size_t firstBlockBytes = PackedRuntimeAllocator::kFirstBlockBytes, size_t expectedPieces = 0);

    void    Hold()                                          { ++m_Holders; }
    void    Release();                                      // the last release destroys the arena
    PackedRuntimeAllocator& GetAllocator()                  { return m_Allocator; }
    // At the start of a walk over the tree: its memory asked for, so that the walk waits for the
    // memory's answers together instead of one node after the other. Not asked for when the walk
    // before asked for it as the one to follow, nor when the trees this thread walked since this
    // one's last walk would fit half a second-level cache: the tree is still there, and its
    // prefetch would only cost the walk its instructions. A tree of one block is asked for as its
    // last walk found it, before its block is read.
    // Trees are walked in the same order frame after frame: the tree this thread walked after this
    // one last time is asked for too, its arena's walk fields now, its memory a part now and a part
    // at each of the walk's later steps, so that it arrives while this walk computes without
    // filling the processor's queue of misses at once.
    void    PrefetchForWalk();
    void    PrefetchFollowing();                            // the next part of the tree to follow
    void    PrefetchAllFollowing();                         // the rest of it, at the walk's last step

    // A node of the arena's tree, joined to it, its record in the arena (on the heap when the
    // arena cannot give the room). It goes with its tree (DestroyTree), never by a delete.
    template<class T, class... Arguments>
    T*      NewNode(Arguments&&... arguments)
    {
        void* room = m_Allocator.Allocate(sizeof(T), alignof(T) > kNodeAlignment ? alignof(T) : kNodeAlignment);
        T* node = room != nullptr ? new (room) T(std::forward<Arguments>(arguments)...)
                                  : TOLVA_NEW(T, kMemAnimation)(std::forward<Arguments>(arguments)...);
        node->JoinArena(*this);
        node->m_RecordInArena = room != nullptr;
        return node;
    }

private:
    // About a level-one data cache: a larger tree gets its first blocks fetched, the rest as walked.
    static const size_t kPrefetchBytes = 32768;
    // Half of a common second-level cache (512 KB).
    static const uint64_t kCachedWalkBytes = 262144;

    AnimationTreeArena(size_t firstBlockBytes, size_t expectedPieces);
    void    AskForFollowing(size_t bytes);                  // the next bytes of the following tree, at most what is left

    // What every walk reads and writes first, in the arena's first line, then the allocator, whose
    // list of blocks it reads, in the second.
    uint64_t                m_LastWalk = 0;     // the thread's walked bytes after this tree's last walk; 0 for none
    const void*             m_WalkData = nullptr;   // the one block's used part at the last walk; null for none
    size_t                  m_WalkBytes = 0;
    const void*             m_Walker = nullptr;     // the history of the thread that walked the tree last
    uint64_t                m_WalkNumber = 0;       // the walk's number there
    const unsigned char*    m_Following = nullptr;  // the part of the following tree not asked for yet
    size_t                  m_FollowingBytes = 0;
    size_t                  m_FollowingStep = 0;    // the bytes each later step asks for
    PackedRuntimeAllocator  m_Allocator;
    int                     m_Holders = 0;
};
