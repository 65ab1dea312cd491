#pragma once

// The rays the mouse-event dispatch casts from a camera into the physics modules: checked and
// normalized first, against the camera's layers.

#include <cstdint>

struct Ray;

// The ray with its direction normalized into prepared; false (nothing to cast) for a distance
// below the float epsilon or a direction not longer than 0.00001.
bool     PrepareCameraRay(const Ray& ray, float distance, Ray& prepared);
// The layers a camera's rays hit: its culling and event masks together, never "Ignore Raycast"
// (layer 2).
uint32_t CameraRayLayerMask(uint32_t cullingMask, uint32_t eventMask);
