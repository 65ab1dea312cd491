#include "Runtime/Animation/Director/AnimationTreeArena.h"

#include "Runtime/Allocator/MemoryMacros.h"

AnimationTreeArena::AnimationTreeArena() : m_Allocator(kMemAnimation) {}

AnimationTreeArena* AnimationTreeArena::Create()
{
    return TOLVA_NEW(AnimationTreeArena, kMemAnimation)();
}

void AnimationTreeArena::Release()
{
    if (--m_Holders == 0)
    {
        AnimationTreeArena* self = this;
        TOLVA_DELETE(self, kMemAnimation);
    }
}
