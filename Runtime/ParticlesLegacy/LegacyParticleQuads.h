#pragma once

// The quads the legacy particle renderer writes: four 36-byte vertices a particle, built in view
// space for one of its render modes, with the size clamp, the texture-sheet frame and the colour
// byte order of the device; and the back-to-front order of the sorted billboard mode.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticlesLegacy/LegacyParticle.h"

#include <cstddef>

struct LegacyParticleVertex
{
    Vector3f    position;       // view space
    Vector3f    normal;         // always (0, 0, 1)
    ColorRGBA32 color;
    Vector2f    uv;
};
static_assert(sizeof(LegacyParticleVertex) == 36, "the renderer's 36-byte vertex");

enum LegacyParticleRenderMode
{
    kLegacyBillboard = 0,
    kLegacyStretched = 1,
    kLegacySortedBillboard = 2,
    kLegacyVelocityStretched = 3,
    kLegacyHorizontal = 4,
    kLegacyVertical = 5,
};

struct LegacyQuadSettings
{
    int         renderMode = kLegacyBillboard;
    Matrix4x4f  modelView = Matrix4x4f::identity;   // particle space to view space
    // The largest size drawn at view depth z is z * sizeSlope + sizeOffset.
    float       sizeSlope = 0.0f;
    float       sizeOffset = 0.0f;
    Vector3f    axisA = Vector3f(0.0f, 0.0f, 0.0f); // the flat modes' quad axes, in particle space
    Vector3f    axisB = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f    cameraVelocity = Vector3f(0.0f, 0.0f, 0.0f);   // in particle space
    float       cameraVelocityScale = 0.0f;
    float       lengthScale = 2.0f;
    float       velocityScale = 0.0f;
    const Rectf* uvFrames = nullptr;
    int         uvFrameCount = 0;
    float       uvCycles = 1.0f;
    bool        swapRedBlue = false;                // the device takes colours as b, g, r, a
};

// The most frames a texture sheet has: 1024 x 1024 tiles.
const int kMaxLegacyUVFrames = 1 << 20;

// The frame rectangles of a sheet of columns by rows (each at least 1), row 0 at the top of the
// texture; none for a single frame, and none (logged) for more than kMaxLegacyUVFrames.
void BuildLegacyUVFrames(int columns, int rows, dynamic_array<Rectf>& frames);

// The particle space's horizontal quad axes of the flat modes: x and z for the horizontal one; for
// the vertical one the horizontal direction across the camera's forward and up.
void GetLegacyFlatAxes(int renderMode, const Vector3f& cameraForward, Vector3f& axisA, Vector3f& axisB);

// Writes four vertices for each particle into out (room for 4 * count); the number of particles
// written, none for a render mode without geometry.
size_t WriteLegacyParticleQuads(const Particle* particles, size_t count, const LegacyQuadSettings& settings, LegacyParticleVertex* out);

// Orders the particles by ascending view depth (the third row of the model-view without its
// translation): the farthest first; particles at equal depth keep their order.
void SortLegacyParticlesBackToFront(ParticleArray& particles, const Matrix4x4f& modelView);
