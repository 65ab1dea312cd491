/*
 * Gives out seeds from one unsynchronized counter that wraps after 2^32 steps.
 */
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace
{
uint32_t gAutoRandomSeed = 4919;    // main thread
}

uint32_t GetNextAutoRandomSeed()
{
    return ++gAutoRandomSeed;
}
