#pragma once

// The memory overview: every loaded engine object with its size, its reference count and why it
// is alive, the object graph's named roots, every allocation root with its accumulated size, and
// three process figures, as the 32-bit little-endian words of the reply to the editor's memory
// categories request. A text is its bytes, a zero byte and zeros up to a whole word. Main thread.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

const uint32_t kMemoryOverviewEndMark = 0xAFAFAFAFu;

// Why an entry is alive.
enum MemoryOverviewReason : uint32_t
{
    kReasonSceneObject = 0,             // a game object, or a component on one
    kReasonBuiltinResource = 1,         // an asset of the built-in resource files
    kReasonDontUnload = 2,              // hide flag 32
    kReasonRuntimeObject = 5,           // anything else, without managed wrapper
    kReasonRuntimeObjectWithWrapper = 6,
    kReasonAsset = 8,                   // persistent, without managed wrapper
    kReasonAssetWithWrapper = 9,
    kReasonRoot = 10,                   // named roots, allocation roots and process figures
};

// Appends the overview of what is loaded now to words.
void BuildMemoryOverview(dynamic_array<uint32_t>& words);

// Appends text as its bytes, a zero byte and zero padding to a whole word (length / 4 + 1 words).
void WriteOverviewText(dynamic_array<uint32_t>& words, const char* text);
