#pragma once

// Scripts' copies of a system's particles: the records read from the arrays, records written back
// over every particle, and particles emitted from a record or from emit parameters. Main thread,
// after the frame's particle jobs.

#include "Runtime/ParticleSystem/ScriptingParticle.h"

#include <cstddef>

class ParticleSystem;

// The first particles into records (as many as both hold); returns how many.
size_t CopyParticlesToScript(ParticleSystem& system, ScriptingParticle* records, size_t length);
// Every particle replaced by the count records; records whose lifetime is above their start
// lifetime are clamped in place. Particles past their life die at once.
void SetParticlesFromScript(ParticleSystem& system, ScriptingParticle* records, size_t count);
// One particle from the record (its lifetime clamped in place); nothing when it has no life left
// or the system is full.
void EmitScriptParticle(ParticleSystem& system, ScriptingParticle& record);
// count particles (count > 0; no more than the system's limit) started as the system starts its
// own, then given the parameters' set fields.
void EmitWithParameters(ParticleSystem& system, const ScriptingEmitParams& parameters, int count);
