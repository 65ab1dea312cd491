#pragma once

// The legacy particles' generators, one per user, each put back to its seed after every scene
// load so that an effect plays the same in every run: the emitter's (seed 5), the ellipsoid
// shape's (3), the mesh shape's (4) and the animator's (2). Main thread only.

#include "Runtime/Math/Vector3.h"

class Rand;

Rand& GetEmitterRand();
Rand& GetEllipsoidEmitterRand();
Rand& GetMeshEmitterRand();
Rand& GetAnimatorRand();

// Each puts its generator back to its seed; the class set-up adds it to the after-load callbacks.
void ResetEmitterRand();
void ResetEllipsoidEmitterRand();
void ResetMeshEmitterRand();
void ResetAnimatorRand();

// A point in [-h, h] on every axis, one draw per axis (x, y, z).
Vector3f RandomPointInsideHalfExtents(Rand& rand, const Vector3f& halfExtents);
// Weights (u, v, w) of a uniform point in a triangle: u and v drawn, both folded back as 1 - u and
// 1 - v when u + v > 1, w = 1 - u - v.
Vector3f RandomBarycentricWeights(Rand& rand);
