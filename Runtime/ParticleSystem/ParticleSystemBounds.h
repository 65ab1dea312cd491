#pragma once

// A particle system's bounds in its simulation space. When its settings allow it (local space,
// emission over time, no module that reacts to the world or to other systems, curves with
// closed-form integrals) the bounds come from the settings alone and stay fixed; otherwise they
// enclose the particles.

#include "Runtime/Math/Vector3.h"

class ParticleSystem;

// The renderer's fields the bounds read, copied on the main thread before the update jobs so
// that a script changing the renderer meanwhile cannot race with them.
struct ParticleBoundsRendererFields
{
    bool     present = false;
    int      renderMode = 0;
    float    lengthScale = 0.0f;
    float    velocityScale = 0.0f;
    Vector3f pivot = Vector3f(0.0f, 0.0f, 0.0f);
    float    largestMeshExtent = 0.0f;  // the longest extent vector of the mesh particles' meshes
};

// Whether the settings alone bound the particles (and a restart may replay them in closed form).
bool CheckSupportsProcedural(ParticleSystem& system);
// Main thread: the renderer's fields into the system's state.
void CaptureBoundsRendererFields(ParticleSystem& system);
// Recomputes the state's bounds from the captured renderer fields.
void UpdateBounds(ParticleSystem& system);
