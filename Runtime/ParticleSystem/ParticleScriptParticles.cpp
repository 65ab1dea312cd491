/*
 * Moves particles between the engine's arrays, which hold one field each, and the interleaved
 * records that scripts see. Reading picks a copy loop once from the optional arrays in use and
 * rebuilds lifetimes from the used percentage and the reciprocal start lifetime. Writing back
 * clamps the records, resizes the arrays, stores each record and then kills the particles past
 * their life. The two emit paths append particles instead, one from a record or several by the
 * system's own emission with chosen fields overwritten. The optional arrays have to be enabled
 * before the loops that index them.
 */
#include "Runtime/ParticleSystem/ParticleScriptParticles.h"

#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <xmmintrin.h>

namespace
{
// A record's life in the arrays' form. A start lifetime of 0 or below has no life to spend: the
// particle is stored at its start with an infinite reciprocal and dies at its first update.
void StoreLife(ParticleArrays& particles, size_t i, float lifetime, float startLifetime)
{
    if (startLifetime <= 0.0f)
    {
        // An infinite reciprocal makes the copy back to a record give 0 for both lifetimes, since
        // a finite number divided by infinity is 0.
        particles.lifetimePercent[i] = 0.0f;
        particles.invStartLifetime[i] = std::numeric_limits<float>::infinity();
        return;
    }
    // With 2 left of 4 this stores 50 % and a reciprocal of 0.25. A negative remaining life gives
    // more than 100: -1 of 5 is 120 %. The division is done in double and rounded to float once.
    particles.lifetimePercent[i] = float((double(startLifetime) - double(lifetime)) / double(startLifetime) * 100.0);
    particles.invStartLifetime[i] = float(1.0 / double(startLifetime));
}

// Writes to the caller's record, so the used share stored later can't fall below 0 %. It also
// raises the largest script particle size, which is never lowered here.
void ClampRecordLife(ParticleSystem& system, ScriptingParticle& record)
{
    if (record.lifetime > record.startLifetime)
        record.lifetime = record.startLifetime;
    float& largest = system.GetState().maxScriptParticleSize;
    largest = std::max(largest, record.startSize);
}

// The optional arrays a record's rotation and spin need, on both particle arrays.
void EnableArraysFor(ParticleSystem& system, const ScriptingParticle& record)
{
    const bool spins = SqrMagnitude(record.angularVelocity) != 0.0f;
    // A turn or spin about z alone fits the single-axis arrays; a nonzero x or y on either needs
    // the three-axis ones. Rotation (0, 0, 50) without spin therefore enables nothing.
    const bool threeAxes = record.rotation.x != 0.0f || record.rotation.y != 0.0f || record.angularVelocity.x != 0.0f ||
                           record.angularVelocity.y != 0.0f;
    ParticleArrays* arrays[] = {&system.GetParticles(), &system.GetStagedParticles()};
    // Live and staged arrays are switched together, so both have room for the fields. Nothing is
    // switched off again when a record doesn't need them.
    for (ParticleArrays* particles : arrays)
    {
        if (spins && !particles->usesAngularVelocity)
            particles->SetUsesAngularVelocity();
        if (threeAxes && !particles->uses3DRotation)
            particles->SetUses3DRotation();
    }
}

// The arrays a record always fills: the axis of rotation and both accumulators.
void EnableRecordArrays(ParticleSystem& system)
{
    // The record copies index these arrays without testing a flag, so this has to run before
    // either of them.
    ParticleArrays* arrays[] = {&system.GetParticles(), &system.GetStagedParticles()};
    for (ParticleArrays* particles : arrays)
    {
        if (!particles->usesAxisOfRotation)
            particles->SetUsesAxisOfRotation();
        // Two, because a record has exactly two accumulator fields.
        particles->SetNumEmitAccumulators(2);
    }
}

void WriteRotation(ParticleArrays& particles, size_t i, const ScriptingParticle& record)
{
    // The z angle has an array in either form. Without the three-axis arrays x and y are dropped
    // silently, so a caller that must keep them enables the arrays first.
    particles.rotation[i] = record.rotation.z;
    if (particles.uses3DRotation)
    {
        particles.rotationX[i] = record.rotation.x;
        particles.rotationY[i] = record.rotation.y;
    }
}

void WriteAngularVelocity(ParticleArrays& particles, size_t i, const ScriptingParticle& record)
{
    // Spin is dropped when the system has no array for it. Emission enables the array beforehand;
    // writing records back does not, so there the spin is kept only if the system already used it.
    if (!particles.usesAngularVelocity)
        return;
    particles.angularVelocity[i] = record.angularVelocity.z;
    if (particles.uses3DRotation)
    {
        particles.angularVelocityX[i] = record.angularVelocity.x;
        particles.angularVelocityY[i] = record.angularVelocity.y;
    }
}

// The system plays as for an emission by count: playing, no more emission of its own, listed.
void PlayForEmission(ParticleSystem& system)
{
    // An inactive system isn't started, but the caller still stores its particle.
    if (!system.IsActive())
        return;
    ParticleRuntimeState& state = system.GetState();
    state.playing = true;
    state.stopEmitting = true;
    // The manager may not exist, in which case the system is marked as playing without being
    // listed.
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->AddToManager(system);
}

void RecomputeBounds(ParticleSystem& system)
{
    CaptureBoundsRendererFields(system);
    UpdateBounds(system);
}
}

namespace
{
// A vector's three floats in lanes 0-2; the load of all but an array's last vector reads four.
inline __m128 LoadVector(const Vector3f* v, bool last)
{
    // A vector is 12 bytes, so a 16-byte load also reads the next vector's x. After the last
    // vector that would run past the array, so its lanes are set one by one. Lane 3 is therefore
    // arbitrary, and StoreVectors ignores it.
    return last ? _mm_setr_ps(v->x, v->y, v->z, 0.0f) : _mm_loadu_ps(&v->x);
}

// Four vectors' twelve floats (lanes 0-2 of each) stored as three 16-byte runs.
inline void StoreVectors(float* to, __m128 x, __m128 y, __m128 z, __m128 w)
{
    // The helpers gather the lanes that cross a boundary: xy is x2 x2 y0 y0 and zw is z2 z2 w0 w0.
    // The three stores then write x0 x1 x2 y0, y1 y2 z0 z1 and z2 w0 w1 w2.
    const __m128 xy = _mm_shuffle_ps(x, y, _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 zw = _mm_shuffle_ps(z, w, _MM_SHUFFLE(0, 0, 2, 2));
    _mm_storeu_ps(to, _mm_shuffle_ps(x, xy, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(to + 4, _mm_shuffle_ps(y, z, _MM_SHUFFLE(1, 0, 2, 1)));
    _mm_storeu_ps(to + 8, _mm_shuffle_ps(zw, w, _MM_SHUFFLE(2, 1, 2, 0)));
}

// Carries an integer's bits unchanged in a float lane, so that colour and seed can share a store
// with floats. No numeric conversion takes place.
inline float Bits(uint32_t value)
{
    float f;
    std::memcpy(&f, &value, sizeof(f));
    return f;
}

// Copies particles [0, count) into their records, filled whole in seven 16-byte stores each; the
// optional arrays are chosen once per copy and read through pointers taken before the loop (the
// records' stores could otherwise alias them), and each block's two lives are divided four at a
// time first. Without spin a record keeps the angular velocity it held.
template<bool kInitialVelocity, bool k3DRotation, bool kAngularVelocity>
void CopyRecords(const ParticleArrays& particles, ScriptingParticle* records, size_t count)
{
    // The stores rely on the record's field order, counted in floats: position 0, velocity 3,
    // animated velocity 6, initial velocity 9, axis 12, rotation 15, angular velocity 18, start
    // size 21, colour 22, seed 23, lifetime 24, start lifetime 25, accumulators 26 and 27. The
    // assertion checks only the total size, so reordering fields of equal size would pass it and
    // mix up the values.
    static_assert(sizeof(ScriptingParticle) == 28 * sizeof(float), "a record is seven runs of four floats");
    enum { kBlock = 256 };
    alignas(16) float lifetime[kBlock];
    alignas(16) float startLifetime[kBlock];
    const Vector3f* const position = particles.position.data();
    const Vector3f* const velocity = particles.velocity.data();
    const Vector3f* const animatedVelocity = particles.animatedVelocity.data();
    // A pointer left null here belongs to an array this instantiation never reads, as the same
    // template flag guards its use below.
    const Vector3f* const initialVelocity = kInitialVelocity ? particles.initialVelocity.data() : nullptr;
    const Vector3f* const axis = particles.axisOfRotation.data();
    const float* const rotation = particles.rotation.data();
    const float* const rotationX = k3DRotation ? particles.rotationX.data() : nullptr;
    const float* const rotationY = k3DRotation ? particles.rotationY.data() : nullptr;
    const float* const spinZ = kAngularVelocity ? particles.angularVelocity.data() : nullptr;
    const float* const spinX = kAngularVelocity && k3DRotation ? particles.angularVelocityX.data() : nullptr;
    const float* const spinY = kAngularVelocity && k3DRotation ? particles.angularVelocityY.data() : nullptr;
    const float* const size = particles.size.data();
    const ColorRGBA32* const color = particles.color.data();
    const uint32_t* const seed = particles.randomSeed.data();
    const float* const percent = particles.lifetimePercent.data();
    const float* const inverse = particles.invStartLifetime.data();
    const float* const accumulator0 = particles.emitAccumulator[0].data();
    const float* const accumulator1 = particles.emitAccumulator[1].data();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 hundredth = _mm_set1_ps(0.01f);
    for (size_t begin = 0; begin < count; begin += kBlock)
    {
        const size_t n = std::min<size_t>(kBlock, count - begin);
        size_t k = 0;
        for (; k + 4 <= n; k += 4)
        {
            const __m128 inv = _mm_loadu_ps(inverse + begin + k);
            // Remaining life is the unused share divided by the reciprocal: at 50 % and 0.25 it is
            // 0.5 / 0.25 = 2, and the start lifetime is 1 / 0.25 = 4.
            const __m128 left = _mm_sub_ps(one, _mm_mul_ps(_mm_loadu_ps(percent + begin + k), hundredth));
            _mm_store_ps(lifetime + k, _mm_div_ps(left, inv));
            _mm_store_ps(startLifetime + k, _mm_div_ps(one, inv));
        }
        // The block size is a multiple of four, so only the final block can leave one to three
        // particles for this scalar form of the same formula.
        for (; k < n; ++k)
        {
            lifetime[k] = (1.0f - percent[begin + k] * 0.01f) / inverse[begin + k];
            startLifetime[k] = 1.0f / inverse[begin + k];
        }
        for (k = 0; k < n; ++k)
        {
            const size_t i = begin + k;
            // Measured against count, not the array's size: when fewer records than particles are
            // copied, the last one just takes the careful load without needing it.
            const bool last = i + 1 == count;
            float* const to = &records[i].position.x;
            const __m128 initial = kInitialVelocity ? LoadVector(initialVelocity + i, last) : _mm_setzero_ps();
            StoreVectors(to, LoadVector(position + i, last), LoadVector(velocity + i, last), LoadVector(animatedVelocity + i, last), initial);
            const __m128 turn = k3DRotation ? _mm_setr_ps(rotationX[i], rotationY[i], rotation[i], 0.0f) : _mm_setr_ps(0.0f, 0.0f, rotation[i], 0.0f);
            __m128 spin;
            // This load must come before the store at to + 12, which overwrites the same floats.
            // The start size it picks up in lane 3 is ignored by StoreVectors.
            if (!kAngularVelocity)
                spin = _mm_loadu_ps(to + 18);   // the record's own three, and its start size after them
            else if (k3DRotation)
                spin = _mm_setr_ps(spinX[i], spinY[i], spinZ[i], 0.0f);
            else
                spin = _mm_setr_ps(0.0f, 0.0f, spinZ[i], 0.0f);
            uint32_t bytes;
            std::memcpy(&bytes, color + i, sizeof(bytes));
            StoreVectors(to + 12, LoadVector(axis + i, last), turn, spin, _mm_setr_ps(size[i], Bits(bytes), Bits(seed[i]), 0.0f));
            // The lifetimes are indexed within the block (k), the accumulators within the whole
            // array (i).
            _mm_storeu_ps(to + 24, _mm_setr_ps(lifetime[k], startLifetime[k], accumulator0[i], accumulator1[i]));
        }
    }
}

// Turns a run-time flag into a template argument. With the two steps around it this selects one of
// eight loops, so no flag is tested per particle.
template<bool kInitialVelocity, bool k3DRotation>
void CopyRecordsBySpin(const ParticleArrays& particles, ScriptingParticle* records, size_t count)
{
    if (particles.usesAngularVelocity)
        CopyRecords<kInitialVelocity, k3DRotation, true>(particles, records, count);
    else
        CopyRecords<kInitialVelocity, k3DRotation, false>(particles, records, count);
}

template<bool kInitialVelocity>
void CopyRecordsByRotation(const ParticleArrays& particles, ScriptingParticle* records, size_t count)
{
    if (particles.uses3DRotation)
        CopyRecordsBySpin<kInitialVelocity, true>(particles, records, count);
    else
        CopyRecordsBySpin<kInitialVelocity, false>(particles, records, count);
}
}

size_t CopyParticlesToScript(ParticleSystem& system, ScriptingParticle* records, size_t length)
{
    const size_t n = std::min(length, system.GetParticles().GetParticleCount());
    // Reading therefore changes the system: it gains the axis and accumulator arrays if it lacked
    // them. The particle count isn't affected.
    EnableRecordArrays(system);
    const ParticleArrays& particles = system.GetParticles();
    if (particles.usesInitialVelocity)
        CopyRecordsByRotation<true>(particles, records, n);
    else
        CopyRecordsByRotation<false>(particles, records, n);
    return n;
}

void SetParticlesFromScript(ParticleSystem& system, ScriptingParticle* records, size_t count)
{
    system.GetState().proceduralInvalidated = true;
    // All records are clamped before any is stored, so the percentages computed below start from
    // lifetimes no longer than their start lifetimes.
    for (size_t i = 0; i < count; ++i)
        ClampRecordLife(system, records[i]);
    EnableRecordArrays(system);
    ParticleArrays& particles = system.GetParticles();
    // Taken before the resize, for the bounds decision at the end.
    const size_t previousCount = particles.GetParticleCount();
    particles.Resize(count);
    // The records may bring animated velocities that aren't zero, so the arrays can no longer be
    // marked as having none.
    particles.animatedVelocityZero = false;
    for (size_t i = 0; i < count; ++i)
    {
        const ScriptingParticle& record = records[i];
        particles.position[i] = record.position;
        particles.velocity[i] = record.velocity;
        particles.animatedVelocity[i] = record.animatedVelocity;
        particles.axisOfRotation[i] = record.axisOfRotation;
        particles.size[i] = record.startSize;
        particles.color[i] = record.color;
        particles.randomSeed[i] = record.randomSeed;
        particles.emitAccumulator[0][i] = record.emitAccumulator0;
        particles.emitAccumulator[1][i] = record.emitAccumulator1;
        WriteRotation(particles, i, record);
        WriteAngularVelocity(particles, i, record);
        if (particles.usesInitialVelocity)
            particles.initialVelocity[i] = record.initialVelocity;
        StoreLife(particles, i, record.lifetime, record.startLifetime);
    }
    size_t alive = count;
    // After a kill, i stays where it is, so that the particle now in slot i is tested too. The
    // kill receives alive by reference and has to lower it for the loop to end.
    for (size_t i = 0; i < alive;)
    {
        // Strictly above 100: a particle with exactly 0 left has used 100 % and survives the
        // write, while -1 of 5 is at 120 % and dies.
        if (particles.lifetimePercent[i] > 100.0f)
            KillParticleWithSubEmitters(system.GetSettings(), system.GetState(), particles, i, alive);
        else
            ++i;
    }
    particles.Resize(alive);
    if (!system.IsPlaying() || previousCount == 0)
        RecomputeBounds(system);
}

void EmitScriptParticle(ParticleSystem& system, ScriptingParticle& record)
{
    system.GetState().proceduralInvalidated = true;
    ClampRecordLife(system, record);
    // Written as a negation so that a NaN lifetime is refused as well. A start lifetime of 0 or
    // below also ends here, because the clamp has already pulled the lifetime down to it.
    if (!(record.lifetime > 0.0f))
        return;
    ParticleArrays& particles = system.GetParticles();
    const size_t i = particles.GetParticleCount();
    // A negative limit is raised to 0 first, as converting it to size_t would give a huge number.
    if (i >= size_t(std::max(system.GetMaxParticles(), 0)))
        return;
    // Comes after both checks, so a refused record doesn't start the system.
    PlayForEmission(system);
    // Has to precede the rotation and spin writes, which drop values that have no array.
    EnableArraysFor(system, record);
    particles.Resize(i + 1);
    particles.position[i] = record.position;
    particles.velocity[i] = record.velocity;
    // The record's animated velocity isn't used for a new particle, and its initial velocity is
    // replaced by the emitter's below.
    particles.animatedVelocity[i] = Vector3f::zero;
    if (particles.usesInitialVelocity)
        particles.initialVelocity[i] = system.GetState().emitterVelocity;
    // Unlike rotation and spin, the axis doesn't enable its array; without one it is ignored.
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[i] = record.axisOfRotation;
    WriteRotation(particles, i, record);
    WriteAngularVelocity(particles, i, record);
    particles.size[i] = record.startSize;
    particles.color[i] = record.color;
    particles.randomSeed[i] = record.randomSeed;
    for (int a = 0; a < particles.numEmitAccumulators; ++a)
        particles.emitAccumulator[a][i] = 0.0f;
    StoreLife(particles, i, record.lifetime, record.startLifetime);
    if (!system.IsPlaying())
        RecomputeBounds(system);
}

void EmitWithParameters(ParticleSystem& system, const ScriptingEmitParams& parameters, int count)
{
    const ScriptingParticle& record = parameters.particle;
    // Judged by the record's values, whether or not the matching fields are marked as set, and
    // done before the emission so that the new particles get the arrays.
    EnableArraysFor(system, record);
    // The new particles are taken to be those from this index on. The system may emit fewer than
    // count, so the loop runs to the actual particle count.
    const size_t from = system.GetParticles().GetParticleCount();
    system.Emit(count);
    ParticleArrays& particles = system.GetParticles();
    const bool shapePlaces = !parameters.positionSet && system.GetShapeModule().GetEnabled();
    float& largest = system.GetState().maxScriptParticleSize;
    for (size_t i = from; i < particles.GetParticleCount(); ++i)
    {
        if (parameters.positionSet)
            particles.position[i] = record.position;
        // When the shape places the particles, each keeps the direction the shape gave it and
        // takes only the speed from the record: direction (0, 0, 1) with velocity (3, 4, 0)
        // becomes (0, 0, 5). The record's own direction is passed as the fallback.
        if (parameters.velocitySet)
            particles.velocity[i] = shapePlaces ? NormalizeSafe(particles.velocity[i], NormalizeSafe(record.velocity)) * Magnitude(record.velocity)
                                                : record.velocity;
        if (parameters.axisOfRotationSet && particles.usesAxisOfRotation)
            particles.axisOfRotation[i] = record.axisOfRotation;
        if (parameters.rotationSet)
            WriteRotation(particles, i, record);
        if (parameters.angularVelocitySet)
            WriteAngularVelocity(particles, i, record);
        if (parameters.startSizeSet)
            particles.size[i] = record.startSize;
        if (parameters.startColorSet)
            particles.color[i] = record.color;
        // All particles of this call get the same seed, and so the same random value for each
        // purpose.
        if (parameters.randomSeedSet)
            particles.randomSeed[i] = record.randomSeed;
        // The start lifetime is passed twice, so the particle begins at 0 % used; the record's
        // remaining lifetime isn't read.
        if (parameters.startLifetimeSet)
            StoreLife(particles, i, record.startLifetime, record.startLifetime);
        // Takes in sizes the system chose itself, not just one given by the script.
        largest = std::max(largest, particles.size[i]);
    }
    if (!system.IsPlaying())
        RecomputeBounds(system);
}
