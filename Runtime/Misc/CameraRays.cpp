/*
 * Rejects rays that are too short or lack a usable direction, scales the rest to unit length and
 * combines the layer masks.
 */
#include "Runtime/Misc/CameraRays.h"

#include "Runtime/Geometry/Ray.h"

#include <cmath>

namespace
{
const float kMinimumRayDistance = 1.1920929e-7f;
const float kMinimumDirectionLength = 0.00001f;
const uint32_t kIgnoreRaycastLayerBit = 1u << 2;
}

bool PrepareCameraRay(const Ray& ray, float distance, Ray& prepared)
{
    // Negated so that a NaN distance, which fails the comparison, is rejected too.
    if (!(distance >= kMinimumRayDistance))
        return false;
    const Vector3f& direction = ray.GetDirection();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Also keeps the divisions below away from zero and NaN lengths.
    if (!(length > kMinimumDirectionLength))
        return false;
    prepared = Ray(ray.GetOrigin(), Vector3f(direction.x / length, direction.y / length, direction.z / length));
    return true;
}

uint32_t CameraRayLayerMask(uint32_t cullingMask, uint32_t eventMask)
{
    return cullingMask & eventMask & ~kIgnoreRaycastLayerBit;
}
