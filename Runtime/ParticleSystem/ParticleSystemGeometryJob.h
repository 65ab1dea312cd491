#pragma once

// Per-camera particle geometry: after culling, every visible particle renderer whose quads are not
// current for the camera gets one job that sorts its system's particles, takes their colours and
// sizes and writes their quads into one shared chunk of the device's dynamic vertex buffer; on a
// device without native quads one more job writes the quad index pattern the draws share. The
// jobs finish before scheduling returns to the render loop (the device's fence is put at once), so
// two cameras never work on one system's particles together. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class BaseRenderer;
class Camera;
class ParticleSystemRenderer;

// What a camera gives the geometry of its particles.
struct ParticleCameraView
{
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
    float      farPlaneLength = 1.0f;   // the far plane's width in world units
    float      farClip = 1.0f;
    bool       orthographic = false;
    Vector3f   velocity = Vector3f(0.0f, 0.0f, 0.0f);  // world units per second
};

// The culling callback of particle renderers: the particle update jobs are finished first.
void ScheduleParticleGeometryJobs(BaseRenderer** renderers, int count, Camera& camera);
// The same for a camera's values.
void ScheduleParticleGeometryJobsForView(ParticleSystemRenderer* const* renderers, int count, const ParticleCameraView& view);
