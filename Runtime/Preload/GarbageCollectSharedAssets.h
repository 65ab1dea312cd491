#pragma once

// The unused-asset collector: a mark-and-sweep over every loaded object. Roots are the scene's
// components, objects flagged to stay (hide flag 32), the global managers, what the functions of
// GlobalCallbacks::unloadUnusedAssets report (the scenes' level managers, modules' data) and,
// when script references are followed, what managed code can reach. Everything reachable from a
// root survives; every other asset and run-time object outside the scene hierarchy is destroyed
// in one batch deletion. The scene's game objects and transforms and asset bundles are never
// candidates. Main thread only; nothing may load or destroy objects while it marks.
//
// When the managed heap cannot be walked (see ScriptingLiveness.h), following script references
// keeps every object that has a managed wrapper, and every script component's serialized
// references are followed as for any other class.

#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

class Object;

// One full collection.
void GarbageCollectSharedAssets(bool followScriptReferences);

// For a memory snapshot: every loaded object, the direct references of each (counts[i] entries
// of references per object, as indices into objects), then the named groups of roots, each with
// its count and members appended after the objects' lists.
void CollectObjectReferencesForSnapshot(dynamic_array<Object*>& objects, std::vector<TolvaStr>& rootGroupNames,
                                        dynamic_array<uint32_t>& counts, dynamic_array<uint32_t>& references);
