#pragma once

// The graph of the loaded engine objects that the memory reports describe: every object of the
// instance-ID map (by instance ID), the objects each one references through its stored fields,
// and the named roots that hold objects from outside the graph ("Managers": the manager
// context's managers). Main thread.

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;

struct ObjectGraph
{
    dynamic_array<Object*> objects;             // ascending instance ID
    dynamic_array<const char*> rootNames;       // not owned
    dynamic_array<uint32_t> referenceCounts;    // one per object, then one per named root
    dynamic_array<uint32_t> references;         // indices into objects, in the order of the counts
};

// Fills graph (expected empty). An object's references are the distinct other loaded objects its
// stored fields name, in field order.
void CollectObjectGraph(ObjectGraph& graph);

// Whether the object sits in one of the manager context's slots.
bool IsManagerContextObject(const Object& object);

// A byte size as the memory reports store it: one 32-bit word, limited to its range.
inline uint32_t ReportSizeWord(int64_t bytes)
{
    return bytes < 0 ? 0u : bytes > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}
