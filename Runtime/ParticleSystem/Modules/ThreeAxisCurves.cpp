/*
 * Turns the ranges of three integrated curves into one box, in the curves' own space or turned by
 * a matrix.
 */
#include "Runtime/ParticleSystem/Modules/ThreeAxisCurves.h"

#include "Runtime/Geometry/AABB.h"

void ThreeAxisCurves::CalculateIntegratedBounds(MinMaxAABB& bounds, bool doubleIntegrated, float scale, bool turn,
                                                const Matrix4x4f& matrix) const
{
    const MinMaxRange rx = doubleIntegrated ? FindMinMaxDoubleIntegrated(x) : FindMinMaxIntegrated(x);
    const MinMaxRange ry = doubleIntegrated ? FindMinMaxDoubleIntegrated(y) : FindMinMaxIntegrated(y);
    const MinMaxRange rz = doubleIntegrated ? FindMinMaxDoubleIntegrated(z) : FindMinMaxIntegrated(z);
    bounds = MinMaxAABB(Vector3f(rx.minValue, ry.minValue, rz.minValue) * scale, Vector3f(rx.maxValue, ry.maxValue, rz.maxValue) * scale);
    if (!turn)
        return;
    // The box holds displacements, which have no origin, so the translation is dropped and only
    // rotation and scale act on it.
    Matrix4x4f turning = matrix;
    turning.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    const MinMaxAABB box = bounds;
    TransformAABBSlow(box, turning, bounds);
}
