// The internal calls of the managed ParticleSystem: its playback, its main settings and the
// initial and emission settings it shows, and copies of its particles. Every call first checks
// the thread, raises the null-reference exception for a missing system and finishes the frame's
// particle jobs. Main thread only.

#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/ParticleSystem/ScriptingParticle.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

#include <algorithm>

namespace
{
// The frame of every ParticleSystem call: thread check, the system (or the exception), the jobs.
#define PARTICLE_SYSTEM_BINDING(name, ...)          \
    SELF_BINDING(ParticleSystem, system, name, ##__VA_ARGS__); \
    SyncParticleJobs()

#define PARTICLE_SYSTEM_GETTER(name, getter)                                                          \
    Scripting::ManagedResult<decltype(std::declval<ParticleSystem&>().getter())> ParticleSystem_##name(ScriptingObjectPtr self) \
    {                                                                                                 \
        PARTICLE_SYSTEM_BINDING(#name, {});                                                           \
        return Scripting::ToManaged(system->getter());                                                \
    }

#define PARTICLE_SYSTEM_SETTER(name, setter)                                                          \
    void ParticleSystem_##name(ScriptingObjectPtr self,                                               \
                               Scripting::ManagedForm<Scripting::SetterValue<decltype(&ParticleSystem::setter)>>::Type value) \
    {                                                                                                 \
        PARTICLE_SYSTEM_BINDING(#name);                                                               \
        system->setter(Scripting::FromManaged<Scripting::SetterValue<decltype(&ParticleSystem::setter)>>(value)); \
    }

PARTICLE_SYSTEM_GETTER(get_startDelay, GetStartDelay)
PARTICLE_SYSTEM_SETTER(set_startDelay, SetStartDelay)
PARTICLE_SYSTEM_GETTER(get_isPlaying, IsPlaying)
PARTICLE_SYSTEM_GETTER(get_isStopped, IsStopped)
PARTICLE_SYSTEM_GETTER(get_isPaused, IsPaused)
PARTICLE_SYSTEM_GETTER(get_loop, GetLoop)
PARTICLE_SYSTEM_SETTER(set_loop, SetLoop)
PARTICLE_SYSTEM_GETTER(get_playOnAwake, GetPlayOnAwake)
PARTICLE_SYSTEM_SETTER(set_playOnAwake, SetPlayOnAwake)
PARTICLE_SYSTEM_GETTER(get_time, GetTime)
PARTICLE_SYSTEM_SETTER(set_time, SetTime)
PARTICLE_SYSTEM_GETTER(get_duration, GetDuration)
PARTICLE_SYSTEM_GETTER(get_playbackSpeed, GetPlaybackSpeed)
PARTICLE_SYSTEM_SETTER(set_playbackSpeed, SetPlaybackSpeed)
PARTICLE_SYSTEM_GETTER(get_particleCount, GetParticleCount)
PARTICLE_SYSTEM_GETTER(get_enableEmission, GetEnableEmission)
PARTICLE_SYSTEM_SETTER(set_enableEmission, SetEnableEmission)
PARTICLE_SYSTEM_GETTER(get_emissionRate, GetEmissionRate)
PARTICLE_SYSTEM_SETTER(set_emissionRate, SetEmissionRate)
PARTICLE_SYSTEM_GETTER(get_startSpeed, GetStartSpeed)
PARTICLE_SYSTEM_SETTER(set_startSpeed, SetStartSpeed)
PARTICLE_SYSTEM_GETTER(get_startSize, GetStartSize)
PARTICLE_SYSTEM_SETTER(set_startSize, SetStartSize)
PARTICLE_SYSTEM_GETTER(get_startRotation, GetStartRotation)
PARTICLE_SYSTEM_SETTER(set_startRotation, SetStartRotation)
PARTICLE_SYSTEM_GETTER(get_startLifetime, GetStartLifetime)
PARTICLE_SYSTEM_SETTER(set_startLifetime, SetStartLifetime)
PARTICLE_SYSTEM_GETTER(get_gravityModifier, GetGravityModifier)
PARTICLE_SYSTEM_SETTER(set_gravityModifier, SetGravityModifier)
PARTICLE_SYSTEM_GETTER(get_maxParticles, GetMaxParticles)
PARTICLE_SYSTEM_SETTER(set_maxParticles, SetMaxParticles)
PARTICLE_SYSTEM_GETTER(get_simulationSpace, GetSimulationSpace)
PARTICLE_SYSTEM_SETTER(set_simulationSpace, SetSimulationSpace)
PARTICLE_SYSTEM_GETTER(get_scalingMode, GetScalingMode)
PARTICLE_SYSTEM_SETTER(set_scalingMode, SetScalingMode)
PARTICLE_SYSTEM_GETTER(get_randomSeed, GetRandomSeed)
PARTICLE_SYSTEM_SETTER(set_randomSeed, SetRandomSeed)

void ParticleSystem_INTERNAL_get_startColor(ScriptingObjectPtr self, ColorRGBAf* color)
{
    PARTICLE_SYSTEM_BINDING("INTERNAL_get_startColor");
    *color = system->GetStartColor();
}

void ParticleSystem_INTERNAL_set_startColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    PARTICLE_SYSTEM_BINDING("INTERNAL_set_startColor");
    system->SetStartColor(*color);
}

// The playback calls answer false whatever happened, except IsAlive.
#define PARTICLE_SYSTEM_PLAYBACK(name, operation)                                                     \
    uint8_t ParticleSystem_##name(ScriptingObjectPtr self)                                            \
    {                                                                                                 \
        PARTICLE_SYSTEM_BINDING(#name, 0);                                                            \
        system->operation;                                                                            \
        return 0;                                                                                     \
    }

PARTICLE_SYSTEM_PLAYBACK(Internal_Play, Play(true))
PARTICLE_SYSTEM_PLAYBACK(Internal_Stop, Stop())
PARTICLE_SYSTEM_PLAYBACK(Internal_Pause, Pause())
PARTICLE_SYSTEM_PLAYBACK(Internal_Clear, Clear())

void ParticleSystem_Internal_Simulate(ScriptingObjectPtr self, float t, uint8_t restart)
{
    PARTICLE_SYSTEM_BINDING("Internal_Simulate");
    system->Simulate(t, restart != 0);
}

uint8_t ParticleSystem_Internal_IsAlive(ScriptingObjectPtr self)
{
    PARTICLE_SYSTEM_BINDING("Internal_IsAlive", 0);
    return system->IsAlive() ? 1 : 0;
}

void ParticleSystem_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int count)
{
    PARTICLE_SYSTEM_BINDING("INTERNAL_CALL_Emit");
    system->Emit(count);
}

// Copies the first particles into the array (as many as both hold); returns how many.
int ParticleSystem_GetParticles(ScriptingObjectPtr self, ScriptingArrayPtr records)
{
    PARTICLE_SYSTEM_BINDING("GetParticles", 0);
    const ParticleArrays& particles = system->GetParticles();
    const size_t count = std::min(particles.GetParticleCount(), scripting_array_length_safe(records));
    if (count == 0)
        return 0;
    ScriptingParticle* out = static_cast<ScriptingParticle*>(scripting_array_element_ptr(records, 0, sizeof(ScriptingParticle)));
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        ScriptingParticle& p = out[i];
        p.position = particles.position[i];
        p.velocity = particles.velocity[i];
        p.animatedVelocity = particles.animatedVelocity[i];
        p.initialVelocity = particles.usesInitialVelocity ? particles.initialVelocity[i] : zero;
        p.axisOfRotation = particles.usesAxisOfRotation ? particles.axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
        p.rotation = particles.uses3DRotation ? Vector3f(particles.rotationX[i], particles.rotationY[i], particles.rotation[i])
                                              : Vector3f(0.0f, 0.0f, particles.rotation[i]);
        if (particles.usesAngularVelocity)
            p.angularVelocity = particles.uses3DRotation ? Vector3f(particles.angularVelocityX[i], particles.angularVelocityY[i], particles.angularVelocity[i])
                                                         : Vector3f(0.0f, 0.0f, particles.angularVelocity[i]);
        p.startSize = particles.size[i];
        p.color = particles.color[i];
        p.randomSeed = particles.randomSeed[i];
        p.lifetime = (1.0f - particles.lifetimePercent[i] * 0.01f) / particles.invStartLifetime[i];
        p.startLifetime = 1.0f / particles.invStartLifetime[i];
        p.emitAccumulator0 = particles.numEmitAccumulators > 0 ? particles.emitAccumulator[0][i] : 0.0f;
        p.emitAccumulator1 = particles.numEmitAccumulators > 1 ? particles.emitAccumulator[1][i] : 0.0f;
    }
    return int(count);
}

// Registered with the engine's own calls when the scripting runtime starts: the managed class is
// part of the engine assembly, whose every call is bound before any script runs.
const ScriptingInternalCallRegistrar kParticleSystemCalls[] = {
    {"TolvaEngine.ParticleSystem::get_startDelay", SCRIPTING_ICALL(ParticleSystem_get_startDelay)},
    {"TolvaEngine.ParticleSystem::set_startDelay", SCRIPTING_ICALL(ParticleSystem_set_startDelay)},
    {"TolvaEngine.ParticleSystem::get_isPlaying", SCRIPTING_ICALL(ParticleSystem_get_isPlaying)},
    {"TolvaEngine.ParticleSystem::get_isStopped", SCRIPTING_ICALL(ParticleSystem_get_isStopped)},
    {"TolvaEngine.ParticleSystem::get_isPaused", SCRIPTING_ICALL(ParticleSystem_get_isPaused)},
    {"TolvaEngine.ParticleSystem::get_loop", SCRIPTING_ICALL(ParticleSystem_get_loop)},
    {"TolvaEngine.ParticleSystem::set_loop", SCRIPTING_ICALL(ParticleSystem_set_loop)},
    {"TolvaEngine.ParticleSystem::get_playOnAwake", SCRIPTING_ICALL(ParticleSystem_get_playOnAwake)},
    {"TolvaEngine.ParticleSystem::set_playOnAwake", SCRIPTING_ICALL(ParticleSystem_set_playOnAwake)},
    {"TolvaEngine.ParticleSystem::get_time", SCRIPTING_ICALL(ParticleSystem_get_time)},
    {"TolvaEngine.ParticleSystem::set_time", SCRIPTING_ICALL(ParticleSystem_set_time)},
    {"TolvaEngine.ParticleSystem::get_duration", SCRIPTING_ICALL(ParticleSystem_get_duration)},
    {"TolvaEngine.ParticleSystem::get_playbackSpeed", SCRIPTING_ICALL(ParticleSystem_get_playbackSpeed)},
    {"TolvaEngine.ParticleSystem::set_playbackSpeed", SCRIPTING_ICALL(ParticleSystem_set_playbackSpeed)},
    {"TolvaEngine.ParticleSystem::get_particleCount", SCRIPTING_ICALL(ParticleSystem_get_particleCount)},
    {"TolvaEngine.ParticleSystem::get_enableEmission", SCRIPTING_ICALL(ParticleSystem_get_enableEmission)},
    {"TolvaEngine.ParticleSystem::set_enableEmission", SCRIPTING_ICALL(ParticleSystem_set_enableEmission)},
    {"TolvaEngine.ParticleSystem::get_emissionRate", SCRIPTING_ICALL(ParticleSystem_get_emissionRate)},
    {"TolvaEngine.ParticleSystem::set_emissionRate", SCRIPTING_ICALL(ParticleSystem_set_emissionRate)},
    {"TolvaEngine.ParticleSystem::get_startSpeed", SCRIPTING_ICALL(ParticleSystem_get_startSpeed)},
    {"TolvaEngine.ParticleSystem::set_startSpeed", SCRIPTING_ICALL(ParticleSystem_set_startSpeed)},
    {"TolvaEngine.ParticleSystem::get_startSize", SCRIPTING_ICALL(ParticleSystem_get_startSize)},
    {"TolvaEngine.ParticleSystem::set_startSize", SCRIPTING_ICALL(ParticleSystem_set_startSize)},
    {"TolvaEngine.ParticleSystem::INTERNAL_get_startColor", SCRIPTING_ICALL(ParticleSystem_INTERNAL_get_startColor)},
    {"TolvaEngine.ParticleSystem::INTERNAL_set_startColor", SCRIPTING_ICALL(ParticleSystem_INTERNAL_set_startColor)},
    {"TolvaEngine.ParticleSystem::get_startRotation", SCRIPTING_ICALL(ParticleSystem_get_startRotation)},
    {"TolvaEngine.ParticleSystem::set_startRotation", SCRIPTING_ICALL(ParticleSystem_set_startRotation)},
    {"TolvaEngine.ParticleSystem::get_startLifetime", SCRIPTING_ICALL(ParticleSystem_get_startLifetime)},
    {"TolvaEngine.ParticleSystem::set_startLifetime", SCRIPTING_ICALL(ParticleSystem_set_startLifetime)},
    {"TolvaEngine.ParticleSystem::get_gravityModifier", SCRIPTING_ICALL(ParticleSystem_get_gravityModifier)},
    {"TolvaEngine.ParticleSystem::set_gravityModifier", SCRIPTING_ICALL(ParticleSystem_set_gravityModifier)},
    {"TolvaEngine.ParticleSystem::get_maxParticles", SCRIPTING_ICALL(ParticleSystem_get_maxParticles)},
    {"TolvaEngine.ParticleSystem::set_maxParticles", SCRIPTING_ICALL(ParticleSystem_set_maxParticles)},
    {"TolvaEngine.ParticleSystem::get_simulationSpace", SCRIPTING_ICALL(ParticleSystem_get_simulationSpace)},
    {"TolvaEngine.ParticleSystem::set_simulationSpace", SCRIPTING_ICALL(ParticleSystem_set_simulationSpace)},
    {"TolvaEngine.ParticleSystem::get_scalingMode", SCRIPTING_ICALL(ParticleSystem_get_scalingMode)},
    {"TolvaEngine.ParticleSystem::set_scalingMode", SCRIPTING_ICALL(ParticleSystem_set_scalingMode)},
    {"TolvaEngine.ParticleSystem::get_randomSeed", SCRIPTING_ICALL(ParticleSystem_get_randomSeed)},
    {"TolvaEngine.ParticleSystem::set_randomSeed", SCRIPTING_ICALL(ParticleSystem_set_randomSeed)},
    {"TolvaEngine.ParticleSystem::Internal_Play", SCRIPTING_ICALL(ParticleSystem_Internal_Play)},
    {"TolvaEngine.ParticleSystem::Internal_Stop", SCRIPTING_ICALL(ParticleSystem_Internal_Stop)},
    {"TolvaEngine.ParticleSystem::Internal_Pause", SCRIPTING_ICALL(ParticleSystem_Internal_Pause)},
    {"TolvaEngine.ParticleSystem::Internal_Simulate", SCRIPTING_ICALL(ParticleSystem_Internal_Simulate)},
    {"TolvaEngine.ParticleSystem::Internal_Clear", SCRIPTING_ICALL(ParticleSystem_Internal_Clear)},
    {"TolvaEngine.ParticleSystem::Internal_IsAlive", SCRIPTING_ICALL(ParticleSystem_Internal_IsAlive)},
    {"TolvaEngine.ParticleSystem::INTERNAL_CALL_Emit", SCRIPTING_ICALL(ParticleSystem_INTERNAL_CALL_Emit)},
    {"TolvaEngine.ParticleSystem::GetParticles", SCRIPTING_ICALL(ParticleSystem_GetParticles)},
};
}
