#pragma once

// The process's shader keyword table: every keyword name gets an index once, in order of first
// use, for the whole run. The 31 built-in keywords are registered first, so their indices are
// fixed ("SPOT" is 0, "SHADOWS_NATIVE" 11, "LOD_FADE_CROSSFADE" 30). The table holds 128 names; a
// name that does not fit is logged once and answers 127, the index of the 128th name.

#include "Runtime/Utilities/TolvaString.h"

enum { kMaxShaderKeywords = 128, kBuiltinShaderKeywordCount = 31 };

// The index of the built-in keyword that the shadow-sampler rules look for.
enum { kShaderKeywordShadowsNative = 11 };

namespace ShaderKeywords
{
// The index of name, registered when new (127 when the table is full).
int      Create(const char* name);
// The name of index, or empty when no name has it.
TolvaStr GetKeywordName(int index);
// Makes the table with the built-in keywords (the first use also makes it).
void     Initialize();
// Frees every name; the next use starts again from the built-ins.
void     Cleanup();
}
