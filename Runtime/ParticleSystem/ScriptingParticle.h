#pragma once

// One particle as scripts copy it, and the emit parameters built on it, laid out as the managed
// records are.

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

// The managed ParticleSystem.EmitParams: a start record and which of its fields are used; a flag
// is set when its byte is not 0.
struct ScriptingEmitParams
{
    ScriptingParticle particle;
    uint8_t positionSet;
    uint8_t velocitySet;
    uint8_t axisOfRotationSet;
    uint8_t rotationSet;
    uint8_t angularVelocitySet;
    uint8_t startSizeSet;
    uint8_t startColorSet;
    uint8_t randomSeedSet;
    uint8_t startLifetimeSet;
};
static_assert(offsetof(ScriptingEmitParams, startLifetimeSet) == 120, "the managed record's layout");
