#pragma once

// The time arithmetic of a restarted simulation: how much of a requested time can still show
// living particles, and where in the cycle it starts.

class ParticleSystem;

// Sets the cycle time and the emission carry for a restarted simulation of length t and gives,
// through span, the time to simulate. False when nothing needs simulating (a finished one-shot
// system) or when the times lose precision (logged).
bool CalculatePrewarmStartTime(ParticleSystem& system, float& span, float t);
// The longest lifetime of a chain of sub-emitters below system, starting at parentLifetime. A
// system already on the chain ends it, so that cycles (A emits B, B emits A) end the search.
float MaxSubEmitterLifetime(ParticleSystem& system, float parentLifetime);
