/*
 * Tests screen points against rects and snaps element points and rects to a canvas's pixel grid.
 * Both adjust functions first ask for the canvas's rect transform; without one they return their
 * input geometry unchanged. Otherwise they build a grid that holds the matrices between element
 * and canvas plus the summed rounding shift of the ancestors in between, add that shift to each
 * point and snap it in canvas space. The containment test casts a camera ray at two triangles, or
 * without a camera measures the distance to the quad in the plane.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/UI/Canvas.h"

#include <cmath>

namespace
{
float Round(float v)
{
    // Halves go up for either sign: 2.5 gives 3, -2.5 gives -2.
    return std::floor(v + 0.5f);
}

// The canvas's own rect transform when it snaps its elements, else null.
RectTransform* SnappingRectTransform(Canvas* canvas, float& scale)
{
    if (canvas == nullptr || canvas->GetRenderMode() == kRenderModeWorld)
        return nullptr;
    scale = canvas->GetScaleFactor();
    // The grid divides by the scale, so zero counts as not snapping. scale may already be written
    // when null is returned; callers must test the pointer.
    if (scale == 0 || canvas->GetGameObjectPtr() == nullptr)
        return nullptr;
    Transform* transform = canvas->GetGameObject().QueryComponentTransform();
    return transform != nullptr && transform->GetClassID() == RectTransform::GetClassIDStatic() ? static_cast<RectTransform*>(transform)
                                                                                                 : nullptr;
}

struct PixelGrid
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    Vector2f canvasPosition;
    Vector3f offset;
    float scale;

    PixelGrid(Transform& element, RectTransform& canvas, float s) : scale(s)
    {
        const Matrix4x4f worldToCanvas = canvas.GetWorldToLocalMatrix();
        const Matrix4x4f elementToWorld = element.GetLocalToWorldMatrix();
        MultiplyMatrices4x4(&worldToCanvas, &elementToWorld, &toCanvas);
        fromCanvas = toCanvas;
        fromCanvas.Invert_Full();
        const Rectf& rect = canvas.GetRect();
        canvasPosition = Vector2f(rect.x, rect.y);
        offset = PixelOffsetWalk(element, &canvas, s);
    }

    // A point of the element's space moved onto the grid, back in the element's space.
    Vector3f Snap(const Vector3f& point) const
    {
        Vector3f q;
        toCanvas.PerspectiveMultiplyPoint3(point, q);
        // Rounds in scaled units counted from the canvas rect's corner. With scale 2 and the
        // corner at 0, 10.3 becomes 20.6, then 21, then 10.5. z passes through unrounded.
        q.x = (Round(q.x * scale - canvasPosition.x) + canvasPosition.x) / scale;
        q.y = (Round(q.y * scale - canvasPosition.y) + canvasPosition.y) / scale;
        Vector3f back;
        fromCanvas.PerspectiveMultiplyPoint3(q, back);
        return back;
    }
};
}

float DistancePointToSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float length = Dot(ab, ab);
    if (length == 0)
        return Magnitude(p - a);
    // length is the squared length, so t runs from 0 at a to 1 at b; values outside fall back to
    // the nearer end.
    const float t = Dot(p - a, ab) / length;
    if (t < 0)
        return Magnitude(p - a);
    if (t > 1)
        return Magnitude(p - b);
    return Magnitude(p - (a + ab * t));
}

float DistancePointToQuad(const Vector3f corners[4], float px, float py)
{
    bool inside = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& a = corners[i];
        const Vector3f& b = corners[(i + 1) % 4];
        // Even-odd test: each edge crossed to the right of the point flips inside. A horizontal
        // edge fails the first condition, which keeps the division from hitting zero.
        if ((py < b.y) != (py < a.y) && px < (a.x - b.x) * (py - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
    }
    if (inside)
        return 0;
    // Negative means no edge measured yet, so the first distance is always taken.
    float d = -1;
    const Vector3f p(px, py, 0);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f a(corners[i].x, corners[i].y, 0), b(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, 0);
        const float e = DistancePointToSegment(p, a, b);
        if (e < d || d < 0)
            d = e;
    }
    return d;
}

Vector3f PixelOffsetWalk(const Transform& t, const Transform* stop, float scale)
{
    Vector3f offset(0, 0, 0);
    for (const Transform* a = t.GetParent(); a != nullptr && a != stop; a = a->GetParent())
    {
        const float x = a->GetLocalPosition().x * scale, y = a->GetLocalPosition().y * scale;
        // Collects how far rounding would move each ancestor. A local x of 3.3 at scale 2 is 6.6,
        // rounds to 7 and adds 0.4, or 0.2 after the final division. Unlike Round, an exact half
        // goes down.
        offset.x += std::floor(x + 0.4999f) - x;
        offset.y += std::floor(y + 0.4999f) - y;
    }
    return offset / scale;
}

bool RectangleContainsScreenPoint(const Vector2f& point, RectTransform* rect, Camera* camera)
{
    if (rect == nullptr)
        return false;
    const Rectf r = rect->GetRect();
    // Corners must run around the rect: the triangles below share the diagonal from 0 to 2, and
    // the quad test joins neighbours.
    Vector3f c[4] = {Vector3f(r.x, r.y, 0), Vector3f(r.x, r.y + r.height, 0), Vector3f(r.x + r.width, r.y + r.height, 0),
                     Vector3f(r.x + r.width, r.y, 0)};
    for (Vector3f& corner : c)
        corner = rect->TransformPoint(corner);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(point.x, point.y);
        return IntersectRayTriangle(ray, c[0], c[1], c[2]) || IntersectRayTriangle(ray, c[0], c[2], c[3]);
    }
    return DistancePointToQuad(c, point.x, point.y) == 0;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    float scale = 0;
    RectTransform* canvasRect = SnappingRectTransform(canvas, scale);
    if (canvasRect == nullptr || element == nullptr)
        return point;
    const PixelGrid grid(*element, *canvasRect, scale);
    const Vector3f q = grid.Snap(Vector3f(point.x + grid.offset.x, point.y + grid.offset.y, grid.offset.z));
    return Vector2f(q.x, q.y);
}

Rectf PixelAdjustRect(RectTransform* element, Canvas* canvas)
{
    if (element == nullptr)
        return Rectf(0, 0, 0, 0);
    const Rectf r = element->GetRect();
    float scale = 0;
    RectTransform* canvasRect = SnappingRectTransform(canvas, scale);
    if (canvasRect == nullptr)
        return r;
    const PixelGrid grid(*element, *canvasRect, scale);
    const Vector3f& o = grid.offset;
    // Edge midpoints are snapped separately, so the size can change: at scale 1 with no offsets,
    // edges at 0.4 and 10.6 become 0 and 11, widening 10.2 to 11.
    const Vector3f left = grid.Snap(Vector3f(r.x + o.x, r.y + r.height * 0.5f + o.y, o.z));
    const Vector3f bottom = grid.Snap(Vector3f(r.x + r.width * 0.5f + o.x, r.y + o.y, o.z));
    const Vector3f right = grid.Snap(Vector3f(r.x + r.width + o.x, r.y + r.height * 0.5f + o.y, o.z));
    const Vector3f top = grid.Snap(Vector3f(r.x + r.width * 0.5f + o.x, r.y + r.height + o.y, o.z));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
