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
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(squaredLength))) * 1.0002443f;
#else
    return 1.0f / std::sqrt(squaredLength);
#endif
}

void ProceduralBounds(ParticleSystem& system, MinMaxAABB& box)
{
    ParticleRuntimeState& state = system.GetState();
    const InitialModule& initial = system.GetInitialModule();
    const ParticleSystemModules& modules = system.GetModules();
    const float L = FindMinMax(initial.GetStartLifetime()).maxValue;
    const MinMaxRange speed = FindMinMax(initial.GetStartSpeed());
    const float d0 = speed.minValue * L, d1 = speed.maxValue * L;
    box = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    box.Encapsulate(Vector3f(0.0f, 0.0f, d0));
    box.Encapsulate(Vector3f(0.0f, 0.0f, d1));
    if (system.GetShapeModule().GetEnabled())
        system.GetShapeModule().CalculateProceduralBounds(box, state.shapeScale, d0, d1);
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
            range = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
            modules.velocity.CalculateProceduralBounds(range, state.worldToLocal, L);
            box = MinMaxAABB(box.GetMin() + range.GetMin(), box.GetMax() + range.GetMax());
        }
        if (modules.force.GetEnabled())
        {
            range = MinMaxAABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
            modules.force.CalculateProceduralBounds(range, state.worldToLocal, L);
            box = MinMaxAABB(box.GetMin() + range.GetMin(), box.GetMax() + range.GetMax());
        }
    }
}

// The least and greatest of each axis over count points, kept as MinMaxAABB::Encapsulate keeps
// them (a NaN coordinate leaves its axis as it was), in one loop the compiler can keep in registers.
MinMaxAABB BoundsOfPoints(const Vector3f* points, size_t count)
{
    float lo0 = points[0].x, lo1 = points[0].y, lo2 = points[0].z;
    float hi0 = lo0, hi1 = lo1, hi2 = lo2;
    for (size_t i = 1; i < count; ++i)
    {
        const float x = points[i].x, y = points[i].y, z = points[i].z;
        lo0 = x < lo0 ? x : lo0;
        lo1 = y < lo1 ? y : lo1;
        lo2 = z < lo2 ? z : lo2;
        hi0 = hi0 < x ? x : hi0;
        hi1 = hi1 < y ? y : hi1;
        hi2 = hi2 < z ? z : hi2;
    }
    return MinMaxAABB(Vector3f(lo0, lo1, lo2), Vector3f(hi0, hi1, hi2));
}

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
    if (renderer.renderMode != kRenderModeStretched && state.supportsProcedural && !state.proceduralInvalidated)
        ProceduralBounds(system, box);
    else
        ParticleBoundsOf(particles, renderer, box);

    const ParticleSystemModules& modules = system.GetModules();
    float margin = FindMinMax(system.GetInitialModule().GetStartSize()).maxValue * 0.71f;
    if (modules.size.GetEnabled())
        margin *= FindMinMax(modules.size.GetCurve()).maxValue;
    if (modules.sizeBySpeed.GetEnabled())
        margin *= FindMinMax(modules.sizeBySpeed.GetCurve()).maxValue;
    margin = std::max(margin, state.maxScriptParticleSize);
    if (renderer.renderMode == kRenderModeMesh && renderer.largestMeshExtent != 0.0f)
        margin *= renderer.largestMeshExtent;
    Grow(box, margin);
    if (renderer.present)
        Grow(box, std::max(std::max(std::fabs(renderer.pivot.x), std::fabs(renderer.pivot.y)), std::fabs(renderer.pivot.z)));
    state.bounds = box;
}
