/*
 * Jumps a particle system to a requested time by simulating just the last stretch, in which
 * particles still alive at that time could have been born. A restart resets the system, takes the
 * start delay off the time, lets CalculatePrewarmStartTime set the cycle time and emission carry,
 * then updates over the returned span and leaves the system paused. Culling builds on this: it
 * drops the particles and notes the clock, and a restore restarts at the total time played.
 * ParticleRuntimeState carries the data between these steps, so running particle jobs are synced
 * before it is changed.
 */
#include "Runtime/ParticleSystem/ParticleSystemSimulate.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleCollisionMessages.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemBounds.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps rounding from adding one more step at the end of the emission loop, and nudges the carry
// upwards.
const float kEmissionEpsilon = 0.0001f;

const ProfilerInformation gPrewarmMarker("ParticleSystem.Prewarm", kProfilerParticles);

// Whether value + step is greater than value in single precision.
bool AdvancesBy(float value, float step)
{
    // With a step of 0.02, values from 524288 up fail: floats there are 0.0625 apart, and half of
    // that exceeds the step. An infinite value or NaN also gives false, because the comparison is
    // with NaN.
    const float spacing = std::nextafter(std::fabs(value), INFINITY) - std::fabs(value);
    return step > 0.5f * spacing;
}

double CurrentGameTime()
{
    // Without a time manager the clock reads 0, so a cull and its restore measure no elapsed time.
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
}

float MaxSubEmitterLifetime(ParticleSystem& system, float parentLifetime)
{
    // Each level adds a system not yet on the chain; six slots per system bound the fan-out,
    // the systems of the scene bound the depth.
    dynamic_array<ParticleSystem*> chain(kMemTempAlloc);
    chain.resize_uninitialized(1);
    chain[0] = &system;
    struct Walk
    {
        // One chain shared by the whole recursion; it holds just the path from the root to the
        // current node.
        dynamic_array<ParticleSystem*>& chain;
        float Longest(ParticleSystem& node, float lifetime)
        {
            ParticleSystem* children[SubModule::kMaxSubEmitters];
            const int count = node.GetModules().sub.GetAllSubEmitters(children);
            // A node without children gives 0, not its own lifetime, so callers take the maximum
            // with the lifetime they already have.
            float result = 0.0f;
            for (int i = 0; i < count; ++i)
            {
                ParticleSystem* child = children[i];
                if (std::find(chain.begin(), chain.end(), child) != chain.end())
                    continue;
                const float c = lifetime + FindMinMax(child->GetInitialModule().GetStartLifetime()).maxValue;
                chain.push_back(child);
                result = std::max(result, std::max(c, Longest(*child, c)));
                // Popping lets the same child be counted again on a sibling branch; only a repeat
                // on one path is skipped.
                chain.pop_back();
            }
            return result;
        }
    };
    Walk walk{chain};
    return walk.Longest(system, parentLifetime);
}

bool CalculatePrewarmStartTime(ParticleSystem& system, float& span, float t)
{
    const ParticleMainSettings& settings = system.GetSettings();
    ParticleRuntimeState& state = system.GetState();
    const float f = GetParticleFixedStep();
    const float L = FindMinMax(system.GetInitialModule().GetStartLifetime()).maxValue;
    const float D = settings.lengthInSec;
    // span is left untouched here. With duration 5 and lifetime 1, t = 6 is still simulated and
    // 6.5 is not.
    if (!settings.looping && t > D + L)
        return false;
    const float S = system.GetModules().sub.GetEnabled() ? MaxSubEmitterLifetime(system, L) : 0.0f;
    const float lifetime = std::max(L, S);
    // The part of t that is no whole step goes into the span, so start lies whole steps from time
    // 0 and start + span stays t. For t = 0.37 and lifetime 3, r is 0.01, span 3.01 and start
    // -2.64, which wraps to 2.36 in a cycle of 5.
    const float r = std::fmod(t, f);
    span = lifetime + r;
    float start = t - lifetime - r;
    if (!settings.prewarm)
    {
        start = std::max(start, 0.0f);
        span = std::min(span, t);
    }
    const float sign = start < 0.0f ? -1.0f : 1.0f;
    float skipped = start;
    if (start < 0.0f)
    {
        // Raised by whole cycles until it is not negative, in one step (a long lifetime would
        // never get there by adding the duration in single precision).
        skipped = -start;
        start = std::fmod(start, D);
        if (start < 0.0f)
            start += D;
    }
    const float end = skipped + start;
    // Checked before any loop over the span: with times this large a fixed step adds nothing
    // (a step of at most half the spacing of floats there is rounded away).
    if (!AdvancesBy(start, f) || !AdvancesBy(end, f))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                          system.GetInstanceID());
        return false;
    }
    state.time = std::fmod(start, D);
    EmissionAccumulator accumulator;
    EmissionModule& emission = system.GetEmissionModule();
    // Runs the emission over as much time as was skipped, to find the fraction of a particle left
    // over; the counts are discarded. For t = 0 with lifetime 1 and duration 5 it goes from 4 to
    // 5.
    for (float s = start; s + kEmissionEpsilon < end; s += f)
    {
        if (!emission.GetEnabled())
            break;
        uint32_t total = 0, continuous = 0;
        emission.Emit(accumulator, total, continuous, emission.GetRandom(), Vector3f(0.0f, 0.0f, 0.0f), std::fmod(s, D), std::fmod(s + f, D),
                      f, D);
    }
    // A start before time 0 takes the complement: a carry of 0.3 becomes 0.7001, against 0.3001
    // otherwise.
    state.emissionAccumulator.carried = (sign > 0.0f ? accumulator.carried : 1.0f - accumulator.carried) + kEmissionEpsilon;
    return true;
}

bool ParticleSystem::CanUseProcedural() const
{
    // A system without a game object or renderer counts as not stretched. Stretched particles are
    // ruled out because their bounds follow each particle's velocity.
    const ParticleSystemRenderer* renderer = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
    const bool stretched = renderer != nullptr && renderer->GetParams().renderMode == kRenderModeStretched;
    return !stretched && m_State.supportsProcedural && !m_State.proceduralInvalidated;
}

void ParticleSystem::Simulate(float t, bool restart)
{
    ProfilerAutoSample sample(&gPrewarmMarker);
    SyncParticleJobs();
    if (!restart)
    {
        // Set for the duration of the update; the common end below turns it off again.
        m_State.playing = true;
        m_State.updateInJob = false;
        UpdateImmediate(*this, t, true);
    }
    else
    {
        ResetSeeds();
        StopAndClear();
        CaptureBoundsRendererFields(*this);
        UpdateBounds(*this);
        EndUpdate(*this);
        Play(false);
        float left = t;
        if (m_State.delayRemaining > 0.0f)
        {
            // A delay of 5 with t = 2 leaves 3 to wait and nothing to simulate; a delay of 2 with
            // t = 5 leaves 3 to simulate.
            m_State.delayRemaining -= t;
            left = std::max(-m_State.delayRemaining, 0.0f);
            m_State.delayRemaining = std::max(m_State.delayRemaining, 0.0f);
        }
        float span = 0.0f;
        if (!CalculatePrewarmStartTime(*this, span, left))
        {
            // Returns before stopped is cleared below, so the system ends stopped and empty
            // instead of paused.
            StopAndClear();
            m_State.playing = false;
            UpdateBounds(*this);
            EndUpdate(*this);
            return;
        }
        // The start delay was taken above; the restart setup must not draw it again.
        m_State.needsRestartSetup = false;
        UpdateImmediate(*this, span, true, CanUseProcedural());
        m_State.emissionReplay.clear();
    }
    // Neither playing nor stopped means paused; the manager must then not go on updating the
    // system.
    m_State.playing = false;
    m_State.stopped = false;
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->RemoveFromManager(*this);
    ParticleSystem* self = this;
    SendParticleCollisionMessages(&self, 1);
}

void ParticleSystem::Prewarm()
{
    // At time 0 the span lies wholly before the start, which needs a previous cycle to wrap into.
    if (m_Settings.prewarm && m_Settings.looping)
        Simulate(0.0f, true);
}

void ParticleSystem::OnRendererBecameInvisible()
{
    const ParticleSystemRenderer* renderer = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
    // The culled check keeps a second call from overwriting cullTime, which would lose the time
    // already spent hidden.
    if (renderer == nullptr || !renderer->IsInScene() || m_State.culled || !CanUseProcedural() || GetParticleCount() == 0)
        return;
    CullSystem();
}

void ParticleSystem::CullSystem()
{
    if (!IsWorldPlaying())
        return;
    SyncParticleJobs();
    // The playing flag is left as it is, since the restore reads it to decide whether to catch up.
    m_State.culled = true;
    m_Particles->Clear();
    m_StagedParticles.Clear();
    m_State.cullTime = CurrentGameTime();
    if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
        manager->RemoveFromManager(*this);
}

void ParticleSystem::RestoreCulledSystem()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (!m_State.playing || !IsWorldPlaying())
        return;
    const float elapsed = float(CurrentGameTime() - m_State.cullTime);
    // With duration 5 and lifetime 1, a one-shot system culled at 4.5 for 2 seconds is at 6.5,
    // past 6, so it is stopped instead of replayed.
    if (!m_Settings.looping && m_State.time + elapsed > GetStartLifetime() + m_Settings.lengthInSec)
    {
        Stop();
        m_Particles->Clear();
        m_StagedParticles.Clear();
        if (ParticleUpdateManager* manager = GetParticleUpdateManagerPtr())
            manager->RemoveFromManager(*this);
        EndUpdate(*this);
        return;
    }
    // The restart begins from zero, so it needs the total time: two loops of 5, a cycle time of
    // 1.2 and 3 seconds hidden give 14.2. Simulate leaves the system paused, hence the Play after
    // it.
    Simulate(float(m_State.loopCount) * m_Settings.lengthInSec + m_State.time + elapsed, true);
    Play(true);
}
