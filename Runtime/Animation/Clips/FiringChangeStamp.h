#pragma once

// Moves on at every change that may change whether an animator's first pass has something to
// send from the main thread: a clip's events, a controller playable's behaviours, an animator's
// lists of its clips and controller playables. An answer kept with the stamp holds while the
// stamp stays where it was; animators may ask from jobs.

#include <cstdint>

uint32_t    GetFiringChangeStamp();
void        MoveFiringChangeStamp();
