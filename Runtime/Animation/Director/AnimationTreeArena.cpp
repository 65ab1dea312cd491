#include "Runtime/Animation/Director/AnimationTreeArena.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Prefetch.h"

#include <vector>

AnimationTreeArena::AnimationTreeArena(size_t firstBlockBytes, size_t expectedPieces) : m_Allocator(kMemAnimation, firstBlockBytes, expectedPieces) {}

AnimationTreeArena* AnimationTreeArena::Create(size_t firstBlockBytes, size_t expectedPieces)
{
    return TOLVA_NEW(AnimationTreeArena, kMemAnimation)(firstBlockBytes, expectedPieces);
}

void AnimationTreeArena::Release()
{
    if (--m_Holders == 0)
    {
        AnimationTreeArena* self = this;
        TOLVA_DELETE(self, kMemAnimation);
    }
}

namespace
{
// The trees one thread walked, the last kWalkRing of them, in the order walked.
const uint64_t kWalkRing = 2048;

struct WalkRecord
{
    const void* data = nullptr;             // the one block's used part; null for a tree of more
    size_t      bytes = 0;
    uint64_t    walkedBefore = 0;           // the thread's walked bytes before the walk
    const void* arena = nullptr;            // the walked tree's arena
};

struct WalkHistory
{
    std::vector<WalkRecord> walks;
    uint64_t    walkCount = 0;
    uint64_t    walked = 0;                 // the bytes of trees walked so far
    const void* askedFor = nullptr;         // the tree the last walk asked for as its following one
};

WalkHistory& GetWalkHistory()
{
    static thread_local WalkHistory history;
    if (history.walks.empty())
        history.walks.resize(kWalkRing);
    return history;
}

// The parts the following tree is asked for in, each well below the lines a core has in flight: a
// controller's walk starts, steps each of its state machines, starts its evaluation, samples and
// lays out each clip, evaluates its base layer and ends.
const size_t kFollowingParts = 10;
}

void AnimationTreeArena::PrefetchForWalk()
{
    WalkHistory& history = GetWalkHistory();
    const void* data = nullptr;
    size_t bytes = 0;
    const bool single = m_Allocator.GetSingleBlockUse(data, bytes);
    const bool askedFor = single && history.askedFor == data;
    if (!askedFor && (m_LastWalk == 0 || history.walked - m_LastWalk >= kCachedWalkBytes))
    {
        if (m_WalkData != nullptr)
            PrefetchRange(m_WalkData, m_WalkBytes < kPrefetchBytes ? m_WalkBytes : kPrefetchBytes);
        else
            m_Allocator.Prefetch(kPrefetchBytes);
    }
    // The tree walked after this one last time, when its record is still in the history and the
    // trees walked since would not have left it in the cache.
    history.askedFor = nullptr;
    m_Following = nullptr;
    m_FollowingBytes = 0;
    const uint64_t next = m_WalkNumber + 1;
    if (m_Walker == &history && next < history.walkCount && history.walkCount - next < kWalkRing)
    {
        // The record the walk after the following one reads, out of the cache by the time the
        // trees walked in between were.
        PrefetchLine(&history.walks[(next + 2) % kWalkRing]);
        const WalkRecord& following = history.walks[next % kWalkRing];
        if (following.data != nullptr && history.walked - following.walkedBefore >= kCachedWalkBytes)
        {
            const size_t asked = following.bytes < kPrefetchBytes ? following.bytes : kPrefetchBytes;
            history.askedFor = following.data;
            m_FollowingStep = asked / kFollowingParts + 1;
            m_Following = static_cast<const unsigned char*>(following.data);
            m_FollowingBytes = asked;
            PrefetchLine(following.arena);
            PrefetchLine(static_cast<const char*>(following.arena) + kPrefetchLineBytes);
            PrefetchFollowing();
        }
    }
    if (!single)
    {
        data = nullptr;
        bytes = kPrefetchBytes;
    }
    m_WalkData = data;
    m_WalkBytes = bytes;
    history.walks[history.walkCount % kWalkRing] = WalkRecord{data, bytes, history.walked, this};
    m_Walker = &history;
    m_WalkNumber = history.walkCount++;
    history.walked += bytes + 1;                    // one more: a walked tree's mark is never 0
    m_LastWalk = history.walked;
}

void AnimationTreeArena::PrefetchFollowing()
{
    AskForFollowing(m_FollowingBytes < m_FollowingStep ? m_FollowingBytes : m_FollowingStep);
}

void AnimationTreeArena::PrefetchAllFollowing()
{
    AskForFollowing(m_FollowingBytes);
}

void AnimationTreeArena::AskForFollowing(size_t bytes)
{
    PrefetchRange(m_Following, bytes);
    m_Following += bytes;
    m_FollowingBytes -= bytes;
}
