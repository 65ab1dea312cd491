#pragma once

// The order in which a system's particles are drawn: farthest first, youngest first or oldest
// first. The system's own arrays are reordered in place, so the order holds until the next sort
// or removal. Runs in the system's geometry job.

class Matrix4x4f;
struct ParticleArrays;

// Reorders the particles by the sort mode (1 distance, 2 oldest in front, 3 youngest in front);
// any other mode leaves them. Distance is the depth along the camera's view axis, with every
// particle at or behind the camera at the nearest depth.
void SortParticlesForDrawing(ParticleArrays& particles, int sortMode, const Matrix4x4f& simulationToCamera);
