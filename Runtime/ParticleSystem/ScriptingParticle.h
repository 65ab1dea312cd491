#pragma once

// One particle as scripts copy it, laid out as the managed record is.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// The managed ParticleSystem.Particle, 112 bytes; managed arrays of it are written in place.
struct ScriptingParticle
{
    Vector3f    position;
    Vector3f    velocity;
    Vector3f    animatedVelocity;
    Vector3f    initialVelocity;
    Vector3f    axisOfRotation;
    Vector3f    rotation;               // x and y of three-axis rotation, z the billboard rotation
    Vector3f    angularVelocity;
    float       startSize;
    ColorRGBA32 color;
    uint32_t    randomSeed;
    float       lifetime;               // remaining, seconds
    float       startLifetime;
    float       emitAccumulator0;
    float       emitAccumulator1;
};
static_assert(sizeof(ScriptingParticle) == 112, "the managed record's layout");
static_assert(offsetof(ScriptingParticle, startSize) == 84, "the managed record's layout");
