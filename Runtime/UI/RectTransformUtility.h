#pragma once

// Screen-point tests against an element's rectangle and the whole-pixel snapping of points and
// rectangles that a pixel-perfect screen-space canvas gives its elements, for scripts that place
// things exactly where they will be drawn.

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Canvas;
class RectTransform;
class Transform;

// Whether the point lies in the rectangle: with a camera, whether the camera's ray through the
// point hits it; without one (a screen overlay, world units are pixels), on the true outline of
// the transformed rectangle. False for a null rectangle.
bool RectangleContainsScreenPoint(const Vector2f& point, RectTransform* rect, Camera* camera);
// The point of the element's space on the canvas's pixel grid; unchanged unless the canvas snaps
// (not world space, a scale factor other than 0, a rect transform of its own).
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
// The element's rectangle with its edges on the canvas's pixel grid; all zero for a null element.
Rectf PixelAdjustRect(RectTransform* element, Canvas* canvas);

// 0 inside the quad (even-odd over its four edges, x and y only), else the distance to its
// nearest edge.
float DistancePointToQuad(const Vector3f corners[4], float x, float y);
float DistancePointToSegment(const Vector3f& point, const Vector3f& a, const Vector3f& b);
// The sub-pixel error that the ancestors of t (from its parent, stopping before stop) carry on a
// grid of 1 / scale.
Vector3f PixelOffsetWalk(const Transform& t, const Transform* stop, float scale);
