/*
 * Works out a box for a particle system in its simulation space. CaptureBoundsRendererFields
 * copies what is needed from the renderer into the system's state, and CheckSupportsProcedural
 * tells whether settings alone can bound the particles. UpdateBounds then takes its box from
 * either ProceduralBounds or ParticleBoundsOf, widens it for particle size and pivot, and stores
 * it in the state. The capture has to come before UpdateBounds, which does not ask the renderer
 * itself and would otherwise work from older fields.
 */
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleMeshGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/PolynomialCurve.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// The float 0x5FEBEC22: an empty box far from everything.
const float kFarAway = 3.4e19f;
// Compared with a squared speed, so it stands for a speed of about 0.0032. At or below it
// ParticleBoundsOf adds no tail, which also keeps zero out of the reciprocal square root.
const float kStretchMinSpeedSquared = 0.00001f;

bool CurvePasses(const MinMaxCurve& curve)
{
    if (!PolynomialCurve::IsValidCurve(curve.maxCurve))
        return false;
    const bool random = curve.minMaxState == kCurveStateRandomCurves || curve.minMaxState == kCurveStateRandomConstants;
    return !random || PolynomialCurve::IsValidCurve(curve.minCurve);
}

bool AxesPass(const ThreeAxisCurves& curves)
{
    return CurvePasses(curves.x) && CurvePasses(curves.y) && CurvePasses(curves.z);
}

void Grow(MinMaxAABB& box, float margin)
{
    const Vector3f m(margin, margin, margin);
    box = MinMaxAABB(box.GetMin() - m, box.GetMax() + m);
}

// The processor's reciprocal square-root estimate with its correction factor, as the stretched
// quads measure their length.
float ApproximateInverseLength(float squaredLength)
{
#if defined(__SSE__)
    // Input must be above zero, since the estimate for 0 is infinity.
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(squaredLength))) * 1.0002443f;
#else
    return 1.0f / std::sqrt(squaredLength);
#endif
}

// Builds the box from the longest start lifetime L and the extremes of the settings, without
// reading a particle: first start speed and shape, then gravity, then the velocity and force
// modules.
void ProceduralBounds(ParticleSystem& system, MinMaxAABB& box)
{
    ParticleRuntimeState& state = system.GetState();
    const InitialModule& initial = system.GetInitialModule();
    const ParticleSystemModules& modules = system.GetModules();
    const float L = FindMinMax(initial.GetStartLifetime()).maxValue;
    const MinMaxRange speed = FindMinMax(initial.GetStartSpeed());
    // Distances flown along z: speeds 2 to 5 with a lifetime of 3 give 6 and 15. The box starts at
    // the origin, so without a shape it spans z from 0 to 15; a negative speed extends it
    // backwards.
    const float d0 = speed.minValue * L, d1 = speed.maxValue * L;
    box = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    box.Encapsulate(Vector3f(0.0f, 0.0f, d0));
    box.Encapsulate(Vector3f(0.0f, 0.0f, d1));
    if (system.GetShapeModule().GetEnabled())
        system.GetShapeModule().CalculateProceduralBounds(box, state.shapeScale, d0, d1);
    // The displacement g * t * t / 2 runs from 0 at birth to this value at the end of life, so
    // only the side it points to moves: -10 on y with L = 2 lowers lo.y by 20 and leaves hi.y
    // alone.
    const Vector3f g = initial.GetGravity(system.GetSettings(), state) * (L * L * 0.5f);
    Vector3f lo = box.GetMin(), hi = box.GetMax();
    for (int axis = 0; axis < 3; ++axis)
        (g[axis] > 0.0f ? hi[axis] : lo[axis]) += g[axis];
    box = MinMaxAABB(lo, hi);
    if (modules.velocity.GetEnabled() || modules.force.GetEnabled())
    {
        MinMaxAABB range;
        if (modules.velocity.GetEnabled())
        {
            // Starts as a zero box so that it holds the module's displacement alone. Adding
            // minimum to minimum and maximum to maximum then covers any pairing of position and
            // displacement.
            range = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
            modules.velocity.CalculateProceduralBounds(range, state.worldToLocal, L);
            box = MinMaxAABB(box.GetMin() + range.GetMin(), box.GetMax() + range.GetMax());
        }
        if (modules.force.GetEnabled())
        {
            // Reset, or the velocity module's range would be counted a second time.
            range = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
            modules.force.CalculateProceduralBounds(range, state.worldToLocal, L);
            box = MinMaxAABB(box.GetMin() + range.GetMin(), box.GetMax() + range.GetMax());
        }
    }
}

// The least and greatest of each axis over count points, kept as MinMaxAABB::Encapsulate keeps
// them (a NaN coordinate leaves its axis as it was). Four points at a time are twelve floats,
// three vectors whose lanes each hold one axis (x y z x | y z x y | z x y z); their lanes are
// folded into the box at the end.
MinMaxAABB BoundsOfPoints(const Vector3f* points, size_t count)
{
    static_assert(sizeof(Vector3f) == 3 * sizeof(float), "points are packed floats");
    const float* const floats = &points[0].x;
    const Vector3f& p0 = points[0];
    // The first point seeds the lanes, so count must be at least 1; UpdateBounds returns early for
    // an empty system.
    __m128 lo0 = _mm_setr_ps(p0.x, p0.y, p0.z, p0.x), lo1 = _mm_setr_ps(p0.y, p0.z, p0.x, p0.y), lo2 = _mm_setr_ps(p0.z, p0.x, p0.y, p0.z);
    __m128 hi0 = lo0, hi1 = lo1, hi2 = lo2;
    const size_t blocks = count / 4;
    for (size_t b = 0; b < blocks; ++b)
    {
        const float* block = floats + 12 * b;
        const __m128 a0 = _mm_loadu_ps(block), a1 = _mm_loadu_ps(block + 4), a2 = _mm_loadu_ps(block + 8);
        // min(a, lo) is a < lo ? a : lo and max(a, hi) is a > hi ? a : hi, lo and hi kept for a NaN
        lo0 = _mm_min_ps(a0, lo0);
        lo1 = _mm_min_ps(a1, lo1);
        lo2 = _mm_min_ps(a2, lo2);
        hi0 = _mm_max_ps(a0, hi0);
        hi1 = _mm_max_ps(a1, hi1);
        hi2 = _mm_max_ps(a2, hi2);
    }
    float lanesLo[12], lanesHi[12];
    _mm_storeu_ps(lanesLo, lo0);
    _mm_storeu_ps(lanesLo + 4, lo1);
    _mm_storeu_ps(lanesLo + 8, lo2);
    _mm_storeu_ps(lanesHi, hi0);
    _mm_storeu_ps(lanesHi + 4, hi1);
    _mm_storeu_ps(lanesHi + 8, hi2);
    float lo[3] = {lanesLo[0], lanesLo[1], lanesLo[2]};
    float hi[3] = {lanesHi[0], lanesHi[1], lanesHi[2]};
    const auto fold = [&lo, &hi](int axis, float l, float h) {
        lo[axis] = l < lo[axis] ? l : lo[axis];
        hi[axis] = hi[axis] < h ? h : hi[axis];
    };
    // Lanes 0 to 2 seeded lo and hi. For the others lane % 3 is the axis: lane 4 is the first of
    // lo1, a y, and 4 % 3 = 1.
    for (int lane = 3; lane < 12; ++lane)
        fold(lane % 3, lanesLo[lane], lanesHi[lane]);
    for (size_t i = 4 * blocks; i < count; ++i)
        for (int axis = 0; axis < 3; ++axis)
            fold(axis, points[i][axis], points[i][axis]);
    return MinMaxAABB(Vector3f(lo[0], lo[1], lo[2]), Vector3f(hi[0], hi[1], hi[2]));
}

// Encloses the particles' positions and, for stretched quads, the far ends of their tails; the
// quads' width is left to the margin in UpdateBounds.
void ParticleBoundsOf(const ParticleArrays& particles, const ParticleBoundsRendererFields& renderer, MinMaxAABB& box)
{
    const size_t count = particles.GetParticleCount();
    box = BoundsOfPoints(particles.position.data(), count);
    if (renderer.renderMode != kRenderModeStretched)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        const float squared = SqrMagnitude(v);
        if (squared <= kStretchMinSpeedSquared)
            continue;
        // Multiplying v by this gives a tail of lengthScale * size plus velocityScale times the
        // velocity. With speed 4, size 0.5, lengthScale 2 and velocityScale 0.1 it is 1 / 4 + 0.1
        // = 0.35, so the tail ends 1.4 behind the particle.
        const float along = renderer.lengthScale * particles.size[i] * ApproximateInverseLength(squared) + renderer.velocityScale;
        box.Encapsulate(particles.position[i] - v * along);
    }
}
}

bool CheckSupportsProcedural(ParticleSystem& system)
{
    const ParticleSystemModules& modules = system.GetModules();
    if (!system.GetSettings().moveWithTransform || system.GetEmissionModule().GetType() == EmissionModule::kEmissionTypeDistance)
        return false;
    if (modules.externalForces.GetEnabled() || modules.clampVelocity.GetEnabled() || modules.rotationBySpeed.GetEnabled() ||
        modules.collision.GetEnabled())
        return false;
    // The shape of a mesh has no box here; its particles bound themselves.
    if (system.GetShapeModule().GetEnabled() && system.GetShapeModule().UsesMesh())
        return false;
    // Rotation does not enter the box; its curves are tested because the same answer permits a
    // closed-form restart. The x and y curves count only with separate axes.
    if (modules.rotation.GetEnabled())
    {
        RotationModule& rotation = system.GetModules().rotation;
        if (!CurvePasses(rotation.GetCurve()) || (rotation.GetSeparateAxes() && !(CurvePasses(rotation.GetX()) && CurvePasses(rotation.GetY()))))
            return false;
    }
    if (modules.velocity.GetEnabled() && !AxesPass(modules.velocity.GetCurves()))
        return false;
    if (modules.force.GetEnabled() && (!AxesPass(modules.force.GetCurves()) || modules.force.GetRandomizePerFrame()))
        return false;
    return true;
}

void CaptureBoundsRendererFields(ParticleSystem& system)
{
    ParticleBoundsRendererFields& fields = system.GetState().rendererFields;
    fields = ParticleBoundsRendererFields();
    const ParticleSystemRenderer* renderer =
        system.GetGameObjectPtr() != nullptr ? system.GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
    if (renderer == nullptr)
        return;
    const ParticleRendererParams& params = renderer->GetParams();
    fields.present = true;
    fields.renderMode = params.renderMode;
    fields.lengthScale = params.lengthScale;
    fields.velocityScale = params.velocityScale;
    fields.pivot = params.pivot;
    if (params.renderMode != kRenderModeMesh)
        return;
    const ParticleMeshSlots slots = renderer->GetMeshSlots();
    // The length of the extent vector stays the same however a particle is turned, unlike its
    // components.
    for (int i = 0; i < slots.count; ++i)
        fields.largestMeshExtent = std::max(fields.largestMeshExtent, Magnitude(slots.meshes[i]->GetLocalAABB().GetExtent()));
}

void UpdateBounds(ParticleSystem& system)
{
    ParticleRuntimeState& state = system.GetState();
    const ParticleArrays& particles = system.GetParticles();
    if (particles.GetParticleCount() == 0)
    {
        const Vector3f far(kFarAway, kFarAway, kFarAway);
        state.bounds = MinMaxAABB(far, far);
        return;
    }
    const ParticleBoundsRendererFields& renderer = state.rendererFields;
    MinMaxAABB box;
    // Stretched quads go by the particles, as ProceduralBounds makes no allowance for their tails.
    if (renderer.renderMode != kRenderModeStretched && state.supportsProcedural && !state.proceduralInvalidated)
        ProceduralBounds(system, box);
    else
        ParticleBoundsOf(particles, renderer, box);

    const ParticleSystemModules& modules = system.GetModules();
    // 0.71 is just over half the diagonal of a unit square (0.7071), so a quad of size 2 is
    // covered by 1.42 however it is turned.
    float margin = FindMinMax(system.GetInitialModule().GetStartSize()).maxValue * 0.71f;
    if (modules.size.GetEnabled())
        margin *= FindMinMax(modules.size.GetCurve()).maxValue;
    if (modules.sizeBySpeed.GetEnabled())
        margin *= FindMinMax(modules.sizeBySpeed.GetCurve()).maxValue;
    margin = std::max(margin, state.maxScriptParticleSize);
    // An extent of 0 is left out, as it would shrink the margin to nothing.
    if (renderer.renderMode == kRenderModeMesh && renderer.largestMeshExtent != 0.0f)
        margin *= renderer.largestMeshExtent;
    Grow(box, margin);
    if (renderer.present)
        Grow(box, std::max(std::max(std::fabs(renderer.pivot.x), std::fabs(renderer.pivot.y)), std::fabs(renderer.pivot.z)));
    state.bounds = box;
}
