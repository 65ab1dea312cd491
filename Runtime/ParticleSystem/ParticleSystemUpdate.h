#pragma once

// The per-frame update of every playing particle system. The update hook prepares each active
// system on the main thread and schedules one job per system; the jobs sub-step the simulation
// (time, modules, ageing, integration, emission); SyncJobs waits for them and finishes each
// system on the main thread. No lock is taken: every main-thread access that changes a system or
// reads its particles calls SyncJobs first.

#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class ParticleSystem;
struct SubEmitterEmitRecord;

class ParticleUpdateManager
{
public:
    ParticleUpdateManager();            // room for 32 active systems
    ~ParticleUpdateManager();           // finishes jobs still running

    // Joins the active list (nothing when listed) and reserves the particles it will need.
    void AddToManager(ParticleSystem& system);
    // Leaves the list: the last entry moves into its slot.
    void RemoveFromManager(ParticleSystem& system);

    // The frame's update over deltaTime (nothing at 0): systems of inactive game objects leave the
    // list, the others are prepared and their jobs scheduled, larger systems first.
    void UpdateAll(float deltaTime);
    // Waits for the frame's jobs and finishes every listed system.
    void SyncJobs();
    // SyncJobs, then systems that stopped emitting and have no particles stop playing and leave.
    void EndUpdateAll();

    size_t GetActiveSystemCount() const                 { return m_ActiveSystems.size(); }
    ParticleSystem* GetActiveSystem(size_t index) const { return m_ActiveSystems[index]; }
    bool AreJobsInFlight() const                        { return m_JobsInFlight; }

private:
    static void UpdateJob(void* system);

    dynamic_array<ParticleSystem*> m_ActiveSystems;
    dynamic_array<JobBatchItem>    m_Jobs;              // this frame's jobs, kept for their storage
    dynamic_array<JobBatchItem>    m_CollisionJobs;     // those of systems that collide
    dynamic_array<ParticleSystem*> m_MainThreadUpdates; // systems that cast into the 2D world, updated on the main thread
    JobFence m_JobsFence;
    JobFence m_CollisionJobsFence;
    bool     m_JobsInFlight;
};

// The process's manager (made by the class initialisation); null before and after.
ParticleUpdateManager* GetParticleUpdateManagerPtr();
void SetParticleUpdateManager(ParticleUpdateManager* manager);
// The manager's SyncJobs when there is one.
void SyncParticleJobs();

// The time manager's fixed step (0.02 without a time manager): the step of simulations on request.
float GetParticleFixedStep();

// One system's update in three phases: prepared on the main thread, updated in its job (or on the
// calling thread), finished on the main thread.
// deltaTime and fixedStep are the coming update's: from a job, the triggered sub-emissions
// get room for what that update may emit.
void PrepareUpdate(ParticleSystem& system, float deltaTime, bool fixedStep = false);
// With fixedStep the sub-steps are the time manager's fixed step; procedural replays the emission
// history in closed form instead of stepping particles (a restart of a system that allows it).
void UpdateSystem(ParticleSystem& system, float deltaTime, bool fixedStep = false, bool procedural = false);
void EndUpdate(ParticleSystem& system);
// The three phases at once on the calling thread.
void UpdateImmediate(ParticleSystem& system, float deltaTime, bool fixedStep = false, bool procedural = false);
// totalCount new particles (within the particle limit) born over the step [t0, t1] of length dt:
// start values at t1, then each aged by its share of the step. continuousCount of them came from
// the rate, the rest from bursts; stepsAhead steps of emitter travel are still to come.
void StartParticles(ParticleSystem& system, float t0, float t1, float dt, uint32_t continuousCount, uint32_t totalCount,
                    float stepsAhead);
// How many particles an update of deltaTime may hold at each of its steps, summed over the
// steps, with the live ones at the end and five more: the emission replayed step by step without
// touching the system.
uint32_t EstimateEmissionCount(ParticleSystem& system, float deltaTime, bool fixedStep = false);
// Each system's world-collision queries for this frame: all its particles at high quality, a share
// of qualityBudget (the quality level's particle raycast budget) at medium and low quality, none
// on four frames of five at low quality.
void DistributeCollisionBudget(ParticleSystem* const* systems, size_t count, int32_t qualityBudget);
// Main thread: a sub-emitter's particles from a parent particle's record, born at its position.
void EmitParticlesExternal(ParticleSystem& system, const SubEmitterEmitRecord& record);
// Main thread, after the jobs: the records the system's update queued, each to the sub-emitter
// its kind and index name now.
void ProcessPendingSubEmissions(ParticleSystem& system);
// A capacity hint: the lifetime times the rate, plus the largest run of overlapping bursts.
uint32_t EstimateMaxParticles(ParticleSystem& system);
