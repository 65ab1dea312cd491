#pragma once

// RaycastHit records as scripts see them: the managed value type's fields, found by name at the
// offsets the scripting runtime gives them, the collider as its script object (stored through
// the collector's write barrier). Main thread only.

#include "Runtime/Misc/RaycastHit.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstddef>
#include <vector>

class Collider;

namespace PhysicsScripting
{
// The managed hit at the address gets the record (collider: its script object, null for none).
void WriteRaycastHit(void* managedHit, const RaycastHit& hit);
// Only the managed hit's collider, null.
void ClearRaycastHitCollider(void* managedHit);
// A new managed RaycastHit array of the records; null when the class is not found.
ScriptingArrayPtr NewRaycastHitArray(const RaycastHit* hits, size_t count);
ScriptingArrayPtr NewRaycastHitArray(const std::vector<RaycastHit>& hits);
// The length of a managed RaycastHit array (0 for null), and its element i's address.
size_t RaycastHitArrayLength(ScriptingArrayPtr array);
void*  RaycastHitArrayElement(ScriptingArrayPtr array, size_t index);
// A new managed Collider array of the colliders' script objects.
ScriptingArrayPtr NewColliderArray(const std::vector<Collider*>& colliders);
}
