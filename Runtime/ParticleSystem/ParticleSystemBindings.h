#pragma once

// The particle system's internal calls (the rows of ParticleSystemBindingTable.h), registered
// once by the module's internal-call registration.

// The calls' full names in registration order, ended by a null entry.
const char* const* GetParticleSystemCallNames();

void RegisterParticleSystemBindings();
