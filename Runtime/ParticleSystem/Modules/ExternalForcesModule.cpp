/*
 * Copies the scene's wind zones into a system's runtime state and lets the copies change particle
 * velocities. PrepareWindZones has to run before Update, which reads the copies and not the zones,
 * and ReleaseWindZones drops them afterwards. Update touches only particles in [from, to) and
 * leaves their positions alone.
 */
#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <algorithm>

namespace
{
void PullTowards(ParticleArrays& particles, size_t from, size_t to, const Vector3f& centre, float radius, float strengthDt)
{
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f d = centre - particles.position[i];
        const float length = Magnitude(d);
        // At the centre there is no direction to pull in, and dividing by the length would give
        // NaN.
        if (length <= 0.00001f)
            continue;
        const float q = std::clamp(length / radius, 0.0f, 1.0f);
        // d / length is the unit direction and 1 - q * q the falloff: at distance 3 of radius 4, q
        // is 0.75 and 0.4375 of the strength is left.
        particles.velocity[i] += d * (strengthDt * (1.0f - q * q) / length);
    }
}
}

void ExternalForcesModule::PrepareWindZones(ParticleRuntimeState& state, float timeSinceLevelLoad)
{
    const WindManager* manager = GetWindManagerPtr();
    if (manager == nullptr)
    {
        // Clears any copies of an earlier frame, so Update applies no wind.
        state.windZones.resize_uninitialized(0);
        return;
    }
    // Sized for the largest possible number, then cut to used at the end, since zones without a
    // transform are skipped. The elements start uninitialized, so the loop must set whatever
    // Update reads.
    state.windZones.resize_uninitialized(manager->GetActiveWindZoneCount());
    size_t used = 0;
    for (const ListNode<WindZone>& node : manager->GetZones())
    {
        const WindZone& zone = *node.GetData();
        const Transform* transform = zone.GetGameObjectPtr() != nullptr ? zone.GetGameObject().QueryComponentTransform() : nullptr;
        if (transform == nullptr)
            continue;
        ParticleWindZone& snapshot = state.windZones[used++];
        snapshot.position = transform->GetPosition();
        snapshot.direction = transform->GetLocalToWorldMatrix().GetAxisZ();
        snapshot.mode = zone.GetMode();
        snapshot.radius = zone.GetRadius();
        snapshot.strength = zone.ComputePulsingStrength(timeSinceLevelLoad);
    }
    state.windZones.resize_uninitialized(used);
}

void ExternalForcesModule::ReleaseWindZones(ParticleRuntimeState& state)
{
    // The swap hands the old storage to the local array, which releases it on return.
    dynamic_array<ParticleWindZone> empty(kMemTempAlloc);
    state.windZones.swap(empty);
}

void ExternalForcesModule::Update(const ParticleMainSettings& settings, const ParticleRuntimeState& state, ParticleArrays& particles,
                                  size_t from, size_t to, float dt) const
{
    const Matrix4x4f& toSimulation = settings.moveWithTransform ? state.worldToLocal : Matrix4x4f::identity;
    const AABB box(state.bounds);
    for (const ParticleWindZone& zone : state.windZones)
    {
        const float strength = zone.strength * m_Multiplier;
        if (zone.mode == 1)
        {
            const Vector3f centre = toSimulation.MultiplyPoint3(zone.position);
            if (!IntersectAABBSphere(box, Sphere(centre, zone.radius)))
                continue;
            PullTowards(particles, from, to, centre, zone.radius, strength * dt);
        }
        else if (zone.mode == 0)
        {
            // The same for each particle, so it is worked out once before the loop.
            const Vector3f push = toSimulation.MultiplyVector3(zone.direction) * (strength * dt);
            for (size_t i = from; i < to; ++i)
                particles.velocity[i] += push;
        }
    }
}
