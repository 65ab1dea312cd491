#pragma once

// What particle vertex generation reads and writes: the renderer's drawing settings, the
// per-camera matrices and limits, the per-particle colours and sizes of the frame, and the
// 52-byte vertex every quad corner becomes.

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

enum ParticleRenderMode
{
    kRenderModeBillboard = 0,           // quads facing the camera
    kRenderModeStretched = 1,           // quads drawn out along the velocity
    kRenderModeHorizontalBillboard = 2, // quads in the world xz plane
    kRenderModeVerticalBillboard = 3,   // upright quads turned towards the camera about y
    kRenderModeMesh = 4,
};

enum ParticleSortMode
{
    kSortModeNone = 0,
    kSortModeDistance = 1,              // farthest first
    kSortModeOldestInFront = 2,         // youngest drawn first
    kSortModeYoungestInFront = 3,       // oldest drawn first
};

enum ParticleRenderAlignment
{
    kRenderAlignmentView = 0,
    kRenderAlignmentWorld = 1,
    kRenderAlignmentLocal = 2,
};

// The renderer's saved drawing settings, copied whole into every geometry job.
struct ParticleRendererParams
{
    uint16_t renderMode = kRenderModeBillboard;
    uint16_t sortMode = kSortModeNone;
    float    minParticleSize = 0.0f;    // fractions of the view's width at the particle's depth
    float    maxParticleSize = 0.5f;
    float    cameraVelocityScale = 0.0f;
    float    velocityScale = 0.0f;
    float    lengthScale = 2.0f;
    float    sortingFudge = 0.0f;
    float    normalDirection = 1.0f;    // 0 normals bent to the corners, 1 facing the camera
    int32_t  renderAlignment = kRenderAlignmentView;
    Vector3f pivot = Vector3f(0.0f, 0.0f, 0.0f);   // in units of particle size
};

// One quad corner as the device reads it: position, normal, colour, uv, then in the tangent slot
// the uv of the next texture-sheet frame, the blend towards it and 0 (without a sheet: the uv, 0, 0).
struct ParticleBillboardVertex
{
    Vector3f    position;               // world space
    Vector3f    normal;                 // world space, not necessarily unit length
    ColorRGBA32 color;
    float       uv[2];
    float       nextFrame[4];
};
static_assert(sizeof(ParticleBillboardVertex) == 52, "the particle vertex is 52 bytes without gaps");

enum
{
    kParticleVerticesPerQuad = 4,
    kParticleQuadBytes = 4 * sizeof(ParticleBillboardVertex),
    kMaxParticleQuadsPerDraw = 16384,   // 65536 vertices: 16-bit indices
};

// The per-camera and per-job inputs of the quad generators.
struct ParticleGeometryParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;           // affine inverse; all zeros when singular
    Matrix4x4f simulationToWorld;       // the emitter matrix in local simulation, else identity
    Matrix4x4f simulationToCamera;
    Matrix4x4f emitterRotation;         // the rotation of the system's transform only
    Vector3f cameraVelocity;            // camera space
    float minSizeScale, minSizeOffset;  // the size limits as linear functions of view depth
    float maxSizeScale, maxSizeOffset;
    Vector3f orientAxisX;               // horizontal and vertical billboards, camera space
    Vector3f orientAxisY;
    Vector3f orientNormal;              // the facing side of their plane, camera space
    float normalBend;
    Vector3f normalFacing;              // world space
    Vector3f emitterScale;
    bool uniformRotation;               // every particle has the first one's rotation
    int numTilesX, numTilesY;           // the texture sheet's columns and rows (at least 1)
};

// The frame's colours, sizes and (with a texture sheet) sheet positions in [0, 1) of a system's
// particles, in one allocation freed with the record; null for no particles, frames null without
// a sheet.
struct ParticleRenderArrays
{
    ColorRGBA32* colors;
    float* sizes;
    float* frames;

    ParticleRenderArrays(size_t count, bool withFrames);
    ~ParticleRenderArrays();
    ParticleRenderArrays(const ParticleRenderArrays&) = delete;
    ParticleRenderArrays& operator=(const ParticleRenderArrays&) = delete;
};
