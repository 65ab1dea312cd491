#pragma once

// The managed Collision of a collision message: built from the contact record for the side the
// record's flipped flag names. Side A (not flipped) is told of side B: B's body and collider,
// the relative velocity negated; side B is told of side A, the velocity as stored. Each contact
// point names this and the other collider; side B's normals are negated. Null when the engine's
// managed library is not loaded.

#include "Runtime/Scripting/ScriptingApi.h"

struct ContactRecord;

ScriptingObjectPtr BuildScriptCollision(const ContactRecord& record);
