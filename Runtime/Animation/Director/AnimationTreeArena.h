#pragma once

// The evaluation memory of a tree of animation playables in one packed allocator. A controller's
// whole tree (its own memory, its layer and state mixers, the trees of its states) shares one, so
// that an evaluation of the tree runs through a few neighbouring blocks instead of one set of
// blocks per node; any other node has one of its own. Each node holds its arena; the arena goes
// with the last of them. One owner at a time, as its allocator.

#include "Runtime/Animation/Director/PackedRuntimeAllocator.h"

class AnimationTreeArena
{
public:
    static AnimationTreeArena* Create();                     // held by none until a node joins it

    void    Hold()                                          { ++m_Holders; }
    void    Release();                                      // the last release destroys the arena
    PackedRuntimeAllocator& GetAllocator()                  { return m_Allocator; }

private:
    AnimationTreeArena();

    PackedRuntimeAllocator  m_Allocator;
    int                     m_Holders = 0;
};
