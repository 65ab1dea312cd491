#pragma once

#include <cstdint>

// What a holder of object pointers needs to trust them again without a lookup: while no entry has
// left the instance-ID map, an object the map held under its ID is the one it holds now.

class Object;

// How many entries have left the map since start-up (wrapping); read on any thread.
uint32_t GetInstanceIDMapErasureCount();
// RegisterInstanceIDNoLock of an object whose ID and class ID the caller holds: the object's own
// ID, and its cached class ID (0: not cached yet, which the object is read for). Without a class
// ID the object is not read. true when the map then holds this very object under the ID (a
// refused or taken ID: false). The caller holds the creation lock.
bool RegisterInstanceIDAsItselfNoLock(Object* object, int instanceID, int classID);
