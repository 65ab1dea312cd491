#include "Runtime/ParticleSystem/Modules/ExternalForcesModule.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
float PulsingStrength(const WindZone& zone, float time)
{
    const float e = zone.GetWindPulseFrequency() * time * 3.1415927f;
    return zone.GetWindMain() * (1.0f + zone.GetWindPulseMagnitude() * 0.333f * (std::cos(e) + std::cos(0.375f * e) + std::cos(0.05f * e)));
}

void PullTowards(ParticleArrays& particles, size_t from, size_t to, const Vector3f& centre, float radius, float strengthDt)
{
    for (size_t i = from; i < to; ++i)
    {
        const Vector3f d = centre - particles.position[i];
        const float length = Magnitude(d);
        if (length <= 0.00001f)
            continue;
        const float q = std::clamp(length / radius, 0.0f, 1.0f);
        particles.velocity[i] += d * (strengthDt * (1.0f - q * q) / length);
    }
}
}

void ExternalForcesModule::PrepareWindZones(ParticleRuntimeState& state, float timeSinceLevelLoad)
{
    const WindManager& manager = GetWindManager();
    const size_t count = manager.GetActiveWindZoneCount();
    state.windZones.resize_uninitialized(count);
    size_t used = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const WindZone& zone = manager.GetActiveWindZone(i);
        const Transform* transform = zone.GetGameObjectPtr() != nullptr ? zone.GetGameObject().QueryComponentTransform() : nullptr;
        if (transform == nullptr)
            continue;
        ParticleWindZone& snapshot = state.windZones[used++];
        snapshot.position = transform->GetPosition();
        snapshot.direction = transform->GetLocalToWorldMatrix().GetAxisZ();
        snapshot.mode = zone.GetMode();
        snapshot.radius = zone.GetRadius();
        snapshot.strength = PulsingStrength(zone, timeSinceLevelLoad);
    }
    state.windZones.resize_uninitialized(used);
}

void ExternalForcesModule::ReleaseWindZones(ParticleRuntimeState& state)
{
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
            const Vector3f push = toSimulation.MultiplyVector3(zone.direction) * (strength * dt);
            for (size_t i = from; i < to; ++i)
                particles.velocity[i] += push;
        }
    }
}
