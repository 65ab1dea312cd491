#pragma once

// The internal calls of the managed ParticleEmitter and ParticleAnimator.

// Registers the calls (those registered already are left).
void RegisterLegacyParticleBindings();
