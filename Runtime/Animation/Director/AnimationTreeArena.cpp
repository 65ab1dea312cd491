#include "Runtime/Animation/Director/AnimationTreeArena.h"

#include "Runtime/Allocator/MemoryMacros.h"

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
