#pragma once

// Copies decoded bytes out of a cache into a reader's buffer. The library copy moves pieces of a
// few KiB and more with the processor's string move, which on some processors runs an order of
// magnitude slower when the destination lies a few bytes past the source within a page (64 KiB:
// about 25 us instead of 1.5 us). Such a copy runs backward here, where no load waits on the
// stores just made; every other copy is the library's.

#include <cstddef>

void CopyCachedBytes(void* destination, const void* source, size_t size); // the ranges do not overlap
