#pragma once

// The pixel rounding, point projection and frustum-plane helpers that cameras and render paths
// share. Screen points have their origin at the bottom left; matrices are column-major.

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;

int     FloorfToInt(float value);                   // toward minus infinity (negatives by -0.99999994, then truncated)
int     RoundfToInt(float value);                   // FloorfToInt(value + 0.5)
// x and y rounded; the right and top edges rounded too (truncated after + 0.5), so adjoining
// rectangles share their edges.
RectInt RoundRectToInt(const Rectf& rect);
// The device viewport from a float rectangle, rounded as above.
void    SetViewportFromRect(GfxDevice& device, const Rectf& rect);

// World point to screen point (x, y in pixels of the viewport, z the distance along the viewing
// direction); false and (0, 0, 0) when the point is on the camera's plane.
bool    CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                      const RectInt& viewport, Vector3f& out);
// Screen point (z the distance from the camera) to world point; false and (0, 0, 0) when the
// clip-to-world matrix or the viewing direction is degenerate.
bool    CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                        const RectInt& viewport, Vector3f& out);

enum FrustumPlane { kPlaneLeft, kPlaneRight, kPlaneBottom, kPlaneTop, kPlaneNear, kPlaneFar, kPlaneCount };
// The six planes of a clip matrix, normalised; points inside have non-negative distances.
void    ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[kPlaneCount]);
void    ExtractProjectionNearPlane(const Matrix4x4f& matrix, Plane& plane);

// Red, green and blue from gamma to linear space; alpha unchanged.
ColorRGBAf GammaToLinearColor(const ColorRGBAf& color);
// The same when the active colour space is linear, else the colour unchanged.
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color);
