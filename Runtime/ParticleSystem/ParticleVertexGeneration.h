#pragma once

// The quad generators: each live particle becomes four 52-byte corners (top left, top right,
// bottom right, bottom left) in world space, as a view-facing, stretched, horizontal or vertical
// billboard. One specialised loop per render mode, pivot and rotation kind; nothing allocates,
// locks or reports. Called from geometry jobs on worker threads.

#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"

#include <cstddef>

struct ParticleArrays;

// Writes 4 x (end - begin) vertices for the particles [begin, end) by the render mode of the
// renderer's settings; the mesh mode and unknown modes write nothing.
void GenerateParticleQuads(ParticleBillboardVertex* out, const ParticleGeometryParams& params, const ParticleRendererParams& renderer,
                           const ParticleArrays& particles, const ParticleRenderArrays& renderArrays, size_t begin, size_t end);
