/*
 * Holds four separate random streams at file scope and two samplers that draw from whichever
 * stream they are handed. Draws on one stream leave the others where they were.
 */
#include "Runtime/ParticlesLegacy/LegacyParticleRandom.h"

#include "Runtime/Math/Random/Rand.h"

namespace
{
const uint32_t kEmitterSeed = 5;
const uint32_t kEllipsoidSeed = 3;
const uint32_t kMeshSeed = 4;
const uint32_t kAnimatorSeed = 2;

Rand gEmitterRand(kEmitterSeed);
Rand gEllipsoidRand(kEllipsoidSeed);
Rand gMeshRand(kMeshSeed);
Rand gAnimatorRand(kAnimatorSeed);
}

Rand& GetEmitterRand()              { return gEmitterRand; }
Rand& GetEllipsoidEmitterRand()     { return gEllipsoidRand; }
Rand& GetMeshEmitterRand()          { return gMeshRand; }
Rand& GetAnimatorRand()             { return gAnimatorRand; }

void ResetEmitterRand()             { gEmitterRand.SetSeed(kEmitterSeed); }
void ResetEllipsoidEmitterRand()    { gEllipsoidRand.SetSeed(kEllipsoidSeed); }
void ResetMeshEmitterRand()         { gMeshRand.SetSeed(kMeshSeed); }
void ResetAnimatorRand()            { gAnimatorRand.SetSeed(kAnimatorSeed); }

Vector3f RandomPointInsideHalfExtents(Rand& rand, const Vector3f& halfExtents)
{
    // Named values pin the draw order to x, y, z; as arguments of one call they could be evaluated
    // in another order and change the seeded sequence.
    const float x = rand.GetSignedFloat() * halfExtents.x;
    const float y = rand.GetSignedFloat() * halfExtents.y;
    const float z = rand.GetSignedFloat() * halfExtents.z;
    return Vector3f(x, y, z);
}

Vector3f RandomBarycentricWeights(Rand& rand)
{
    float u = rand.GetFloat();
    float v = rand.GetFloat();
    // Without the fold w could be negative: 0.75 and 0.5 give w = -0.25, folded they are 0.25 and
    // 0.5 with w = 0.25.
    if (u + v > 1.0f)
    {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    return Vector3f(u, v, 1.0f - u - v);
}
