#pragma once

// The particle module: registers the particle-system class, publishes IParticleSystem while it is
// set up, and makes the renderer update finish the particle jobs.
extern "C" void RegisterModule_ParticleSystem();
