#pragma once

// The legacy particles module: the emitters, the animator and the world collider, with the
// per-frame hook that runs every active emitter.

extern "C" void RegisterModule_ParticlesLegacy();
