#pragma once

// Small routines the mesh, texture, text and VR-loading code share.

#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>

// 'a' to 'z' become 'A' to 'Z'; every other value comes back unchanged.
int   ToUpperAscii(int c);
// Whether every one of count UTF-16 units is 127 or less (true for none): text that can take
// the single-byte path.
bool  IsAsciiUtf16(const uint16_t* units, int count);
// The address module exports under name; null when it has none, and for a null module, which
// is not looked into (a null handle would search the whole process).
void* LookupModuleSymbol(void* module, const TolvaStr& name);
