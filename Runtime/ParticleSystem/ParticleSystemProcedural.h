#pragma once

// The closed-form replay of a restarted simulation: the steps record their emission instead of
// creating particles, and at the end every particle still alive is rebuilt from the records, its
// age deciding where the start velocity, gravity and the velocity and force curves have taken it.

#include <cstdint>

class ParticleSystem;

// In place of creating particles: a record of the step ending at cycle time t1 of length step
// (nothing when the particle limit is already reached by the records).
void RecordProceduralEmission(ParticleSystem& system, float t1, float step, uint32_t continuousCount, uint32_t totalCount);
// Ages every record by step.
void AgeProceduralEmission(ParticleSystem& system, float step);
// Rebuilds the particles from the records; records that no longer give a living particle go.
void SimulateProcedural(ParticleSystem& system);
