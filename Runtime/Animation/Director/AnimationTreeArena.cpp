#include "Runtime/Animation/Director/AnimationTreeArena.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Prefetch.h"

AnimationTreeArena::AnimationTreeArena(size_t firstBlockBytes) : m_Allocator(kMemAnimation, firstBlockBytes) {}

AnimationTreeArena* AnimationTreeArena::Create(size_t firstBlockBytes)
{
    return TOLVA_NEW(AnimationTreeArena, kMemAnimation)(firstBlockBytes);
}

void AnimationTreeArena::Release()
{
    if (--m_Holders == 0)
    {
        AnimationTreeArena* self = this;
        TOLVA_DELETE(self, kMemAnimation);
    }
}

void AnimationTreeArena::PrefetchForWalk()
{
    // The bytes of trees walked on this thread so far.
    static thread_local uint64_t t_Walked = 0;
    if (m_LastWalk == 0 || t_Walked - m_LastWalk >= kCachedWalkBytes)
    {
        if (m_WalkData != nullptr)
            PrefetchRange(m_WalkData, m_WalkBytes < kPrefetchBytes ? m_WalkBytes : kPrefetchBytes);
        else
            m_Allocator.Prefetch(kPrefetchBytes);
    }
    if (!m_Allocator.GetSingleBlockUse(m_WalkData, m_WalkBytes))
    {
        m_WalkData = nullptr;
        m_WalkBytes = kPrefetchBytes;
    }
    t_Walked += m_WalkBytes + 1;                    // one more: a walked tree's mark is never 0
    m_LastWalk = t_Walked;
}
