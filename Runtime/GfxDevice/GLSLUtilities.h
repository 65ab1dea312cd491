#pragma once

// Text routines over GLSL sources shared by the OpenGL back ends: cutting the stages of a
// combined program text out of their #ifdef blocks, and telling array uniforms apart.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// The concatenated contents of every "#ifdef name" block of source (each up to its matching
// #endif, nested #if blocks kept inside; #else and #elif are not special). A block of a longer
// name sharing the prefix is not taken. When remainder is given it receives source without those
// blocks (the character right after each closing #endif goes with it). An unterminated block
// ends the extraction there; no block gives an empty result and the whole source as remainder.
TolvaStr ExtractDefineBlock(const TolvaStr& name, const TolvaStr& source, TolvaStr* remainder);

// Whether an active uniform is an array: size above 1, or a name of at least four characters
// ending in "[0]" (reported through endsWithIndex when given).
bool IsUniformArrayName(const char* name, uint32_t length, int size, bool* endsWithIndex);
