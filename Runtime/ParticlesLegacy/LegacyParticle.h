#pragma once

// One particle of a legacy emitter and the record its emitter fills each frame for the animator,
// the collider and the renderer beside it.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

struct Particle
{
    Vector3f    position;           // world space, or the emitter's space when it simulates locally
    Vector3f    velocity;           // units a second, same space
    float       size;               // edge of the drawn quad
    float       rotation;           // radians
    float       angularVelocity;    // radians a second
    float       energy;             // seconds left; dead once not positive
    float       startEnergy;        // seconds at birth
    ColorRGBA32 color;
};

typedef dynamic_array<Particle> ParticleArray;

// The most particles one emitter holds.
const int kMaxLegacyParticles = 16250;

struct EmitterFrameInfo
{
    MinMaxAABB  bounds;                 // around every particle position; empty when none
    float       maxSize = 0.0f;         // the emitter's maxSize this frame
    float       maxRenderSize = 0.0f;   // the largest a particle can grow to this frame
    float       maxEnergy = 0.0f;       // maxEnergy clamped to [0, 1e20]
    bool        useWorldSpace = false;
    bool        everEmitted = false;    // emission was on in some frame since activation
    bool        emitting = false;       // emission is on this frame
};
