/*
 * Keeps the per-particle arrays of one system the same length while optional ones come and go.
 * Operations on whole particles (reserve, resize, copy, swap) go through one visitor that lists
 * the arrays in use, and the enabling methods set a flag and bring their array to the current
 * particle count with a default value. CopyFrom names its arrays itself, because each needs its
 * own fallback. The two collision event lists stand apart from the particle count and change roles
 * at each switch.
 */
#include "Runtime/ParticleSystem/ParticleArrays.h"

#include <algorithm>
#include <utility>

// With no particles the claim that every animated velocity is zero holds trivially, so that flag
// starts true.
ParticleArrays::ParticleArrays()
    : currentCollisionEvents(0), usesCollisionEvents(false), usesAxisOfRotation(false), usesAngularVelocity(false), uses3DRotation(false), usesInitialVelocity(false), animatedVelocityZero(true),
      numEmitAccumulators(0), refCount(1)
{
}

// The one list of what makes up a particle. A per-particle array not visited here would keep its
// old length on a resize and its old values on a kill or swap. The visitor must be generic, as the
// element types differ.
template<class Visit>
void ParticleArrays::ForEachPresentArray(Visit visit)
{
    visit(position);
    visit(velocity);
    visit(animatedVelocity);
    if (usesInitialVelocity)
        visit(initialVelocity);
    if (usesAxisOfRotation)
        visit(axisOfRotation);
    if (uses3DRotation)
    {
        visit(rotationX);
        visit(rotationY);
    }
    visit(rotation);
    if (UsesAngularVelocity3D())
    {
        visit(angularVelocityX);
        visit(angularVelocityY);
    }
    if (usesAngularVelocity)
        visit(angularVelocity);
    visit(size);
    visit(color);
    visit(randomSeed);
    visit(lifetimePercent);
    visit(invStartLifetime);
    for (int i = 0; i < numEmitAccumulators; ++i)
        visit(emitAccumulator[i]);
}

void ParticleArrays::Reserve(size_t count)
{
    ForEachPresentArray([count](auto& array) { array.reserve(count); });
}

void ParticleArrays::Resize(size_t count)
{
    // Leaves new elements unset, so whoever adds particles must write every present array,
    // optional ones included.
    ForEachPresentArray([count](auto& array) { array.resize_uninitialized(count); });
}

void ParticleArrays::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    axisOfRotation.resize_uninitialized(GetParticleCount());
    std::fill(axisOfRotation.begin(), axisOfRotation.end(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleArrays::SetUsesAngularVelocity()
{
    usesAngularVelocity = true;
    const size_t count = GetParticleCount();
    // Shrinking to 0 first makes every element a new one, so the fill value reaches all of them; a
    // direct resize would fill only elements beyond the old length.
    angularVelocity.resize_initialized(0);
    angularVelocity.resize_initialized(count, 0.0f);
    if (uses3DRotation)
    {
        angularVelocityX.resize_initialized(0);
        angularVelocityX.resize_initialized(count, 0.0f);
        angularVelocityY.resize_initialized(0);
        angularVelocityY.resize_initialized(count, 0.0f);
    }
}

void ParticleArrays::SetUses3DRotation()
{
    uses3DRotation = true;
    const size_t count = GetParticleCount();
    rotationX.resize_initialized(0);
    rotationX.resize_initialized(count, 0.0f);
    rotationY.resize_initialized(0);
    rotationY.resize_initialized(count, 0.0f);
    // The x and y angular velocities are needed from now on. Enabling again sizes them, and also
    // zeroes the angular velocity about z.
    if (usesAngularVelocity)
        SetUsesAngularVelocity();
}

void ParticleArrays::SetUsesInitialVelocity()
{
    usesInitialVelocity = true;
    initialVelocity.resize_initialized(0);
    initialVelocity.resize_initialized(GetParticleCount(), Vector3f(0.0f, 0.0f, 0.0f));
}

void ParticleArrays::SetNumEmitAccumulators(int count)
{
    count = std::clamp(count, 0, int(kMaxEmitAccumulators));
    // Starts at the old count, so accumulators already in use keep their values: going from 1 to 2
    // resets slot 1 only, including anything left there from earlier use.
    for (int i = numEmitAccumulators; i < count; ++i)
    {
        emitAccumulator[i].resize_initialized(0);
        emitAccumulator[i].resize_initialized(GetParticleCount(), 0.0f);
    }
    numEmitAccumulators = count;
}

void ParticleArrays::CopyFrom(const ParticleArrays& source, size_t at, bool withAxisOfRotation, bool withAccumulators)
{
    const size_t count = source.GetParticleCount();
    // An array the source lacks gives the value a newly enabled array starts with.
    const auto copy = [&](auto& to, const auto& from, auto fallback) {
        // Decided by the source array's length, not by its flags: an array never enabled there is
        // empty and gives the fallback.
        if (from.size() >= count)
            std::copy(from.begin(), from.begin() + count, to.begin() + at);
        else
            std::fill(to.begin() + at, to.begin() + at + count, fallback);
    };
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    copy(position, source.position, zero);
    copy(velocity, source.velocity, zero);
    copy(animatedVelocity, source.animatedVelocity, zero);
    // The copied values may be non-zero, so the flag has to drop even if it was true here.
    animatedVelocityZero = false;
    copy(rotation, source.rotation, 0.0f);
    // This object's flags decide which optional arrays are written; what only the source has is
    // dropped.
    if (uses3DRotation)
    {
        copy(rotationX, source.rotationX, 0.0f);
        copy(rotationY, source.rotationY, 0.0f);
    }
    if (UsesAngularVelocity3D())
    {
        copy(angularVelocityX, source.angularVelocityX, 0.0f);
        copy(angularVelocityY, source.angularVelocityY, 0.0f);
    }
    if (usesAngularVelocity)
        copy(angularVelocity, source.angularVelocity, 0.0f);
    if (usesInitialVelocity)
        copy(initialVelocity, source.initialVelocity, zero);
    copy(size, source.size, 0.0f);
    copy(color, source.color, ColorRGBA32(255, 255, 255, 255));
    copy(randomSeed, source.randomSeed, 0u);
    copy(lifetimePercent, source.lifetimePercent, 0.0f);
    copy(invStartLifetime, source.invStartLifetime, 1.0f);
    if (withAxisOfRotation)
        copy(axisOfRotation, source.axisOfRotation, Vector3f(0.0f, 1.0f, 0.0f));
    if (withAccumulators)
        for (int i = 0; i < numEmitAccumulators; ++i)
            copy(emitAccumulator[i], source.emitAccumulator[i], 0.0f);
}

void ParticleArrays::CopyParticle(size_t to, size_t from)
{
    ForEachPresentArray([to, from](auto& array) { array[to] = array[from]; });
}

void ParticleArrays::SwapParticles(size_t a, size_t b)
{
    ForEachPresentArray([a, b](auto& array) { std::swap(array[a], array[b]); });
}

void ParticleArrays::SetUsesCollisionEvents(bool uses)
{
    if (uses == usesCollisionEvents)
        return;
    usesCollisionEvents = uses;
    if (uses)
        return;
    for (dynamic_array<ParticleCollisionEvent>& events : collisionEvents)
    {
        // Swapping with an empty list hands the storage to the temporary, which frees it at the
        // end of each pass.
        dynamic_array<ParticleCollisionEvent> empty(kMemParticles);
        events.swap(empty);
    }
}

const dynamic_array<ParticleCollisionEvent>& ParticleArrays::SwitchCollisionEvents()
{
    // The index is remembered before the flip. If list 0 was filled, list 1 becomes current and
    // loses its older events, and list 0 is returned.
    const int32_t filled = currentCollisionEvents;
    currentCollisionEvents ^= 1;
    collisionEvents[currentCollisionEvents].clear();
    return collisionEvents[filled];
}
