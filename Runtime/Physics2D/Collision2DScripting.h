#pragma once

// The managed Collision2D of a contact record as one side of it sees it: the other side's rigid
// body and collider, the contact points with the normal towards this side, the relative velocity
// and whether the contact is enabled. Field offsets and element sizes are asked of the runtime.

#include "Runtime/Scripting/ScriptingApi.h"

struct Contact2D;

ScriptingObjectPtr CreateCollision2D(const Contact2D& contact);
