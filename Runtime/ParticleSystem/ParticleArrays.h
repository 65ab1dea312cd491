#pragma once

// The particles of one system as a structure of arrays, all of one length (the particle count).
// Optional arrays exist only while a flag asks for them. Removal moves the last particle into the
// hole. Written by the system's own update only (the main thread or one update job at a time);
// refCount is the one member several threads change, atomically.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// One recorded collision of a particle with a collider, in world space.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;                             // the particle's before the collision
    int32_t  colliderInstanceID;
    int32_t  bodyInstanceID;                       // the collider's rigid body, else the collider
};

struct ParticleArrays
{
    static constexpr int kMaxEmitAccumulators = 2;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;      // added by modules for the current step
    dynamic_array<Vector3f> initialVelocity;       // usesInitialVelocity
    dynamic_array<Vector3f> axisOfRotation;        // usesAxisOfRotation
    dynamic_array<float>    rotationX;             // uses3DRotation
    dynamic_array<float>    rotationY;
    dynamic_array<float>    rotation;
    dynamic_array<float>    angularVelocityX;      // usesAngularVelocity and uses3DRotation
    dynamic_array<float>    angularVelocityY;
    dynamic_array<float>    angularVelocity;       // usesAngularVelocity
    dynamic_array<float>    size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float>    lifetimePercent;       // 0 at birth; above 100 the particle dies
    dynamic_array<float>    invStartLifetime;
    dynamic_array<float>    emitAccumulator[kMaxEmitAccumulators];   // the first numEmitAccumulators

    // Collision events: the current list is filled by the updates of a frame; at its end the
    // lists switch and the filled one is delivered and kept as the completed list.
    dynamic_array<ParticleCollisionEvent> collisionEvents[2];
    int32_t currentCollisionEvents;
    bool usesCollisionEvents;

    bool usesAxisOfRotation;
    bool usesAngularVelocity;
    bool uses3DRotation;
    bool usesInitialVelocity;
    // Every animatedVelocity entry is zero: set false by whatever may write one (the velocity
    // modules, a script's particles, a copy), true again once a step has cleared them.
    bool animatedVelocityZero;
    int32_t numEmitAccumulators;
    std::atomic<int32_t> refCount;                 // the owner plus each reader of another thread

    ParticleArrays();                              // empty, no optional arrays, refCount 1

    size_t GetParticleCount() const                { return position.size(); }
    bool   UsesAngularVelocity3D() const           { return usesAngularVelocity && uses3DRotation; }

    void Reserve(size_t count);                    // capacity of every present array
    void Resize(size_t count);                     // new elements unset
    void Clear()                                   { Resize(0); }

    void SetUsesAxisOfRotation();                  // new arrays filled with (0, 1, 0)
    void SetUsesAngularVelocity();                 // zeroes every angular velocity in use
    void SetUses3DRotation();                      // zeroes x and y rotation, then the angular velocities
    void SetUsesInitialVelocity();                 // zeroed
    void SetNumEmitAccumulators(int count);        // new ones zeroed; a smaller count only lowers it
    void SetUsesCollisionEvents(bool uses);        // off frees both event lists
    dynamic_array<ParticleCollisionEvent>& GetCollisionEvents() { return collisionEvents[currentCollisionEvents]; }
    // The other list becomes current and empty; the one filled until now is returned and stays
    // readable, as the last frame's events, until the next switch.
    const dynamic_array<ParticleCollisionEvent>& SwitchCollisionEvents();
    const dynamic_array<ParticleCollisionEvent>& GetCompletedCollisionEvents() const { return collisionEvents[currentCollisionEvents ^ 1]; }

    // Copies every particle of source into [at, at + its count) (this already long enough).
    void CopyFrom(const ParticleArrays& source, size_t at, bool withAxisOfRotation, bool withAccumulators);
    void CopyParticle(size_t to, size_t from);     // across every present array
    void SwapParticles(size_t a, size_t b);
    // The last of count particles moves into index; count drops by one (the caller resizes later).
    void KillParticle(size_t index, size_t& count) { CopyParticle(index, count - 1); --count; }

private:
    template<class Visit>
    void ForEachPresentArray(Visit visit);
};
