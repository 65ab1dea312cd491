#pragma once

// The values a layer mixer starts its first layer from when its context gives no defaults: the
// reset value of each kind (zero floats, ints and positions, identity rotations, unit scales),
// alike for every tree of a set's shape. One copy per shape, never written, shared by the trees
// holding it: a frame of many trees reads the one copy instead of a copy beside each tree's own
// memory. Held and let go where trees are bound and released; read anywhere while held.

#include "Runtime/kinetra/ValueArray.h"

// The reset values of the constant's shape, held once more; null when they cannot be had.
const kinetra::ValueArray*  HoldResetValues(const kinetra::ValueArrayConstant& constant);
// One hold let go; the last one frees the copy. Null: nothing.
void                        ReleaseResetValues(const kinetra::ValueArray* values);
