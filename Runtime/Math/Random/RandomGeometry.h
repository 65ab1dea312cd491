#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Rand;

// Points and rotations drawn from a generator; each says how many draws it takes.
Vector3f    RandomPointOnUnitSphere(Rand& rand);        // two draws
Vector3f    RandomPointInsideUnitSphere(Rand& rand);    // three draws
void        RandomPointInsideUnitCircle(Rand& rand, float* x, float* y);   // two draws
Quaternionf RandomQuaternion(Rand& rand);               // four draws; not uniform over rotations
Quaternionf RandomQuaternionUniform(Rand& rand);        // three draws; uniform over rotations
