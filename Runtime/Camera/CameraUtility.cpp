/*
 * Turns float rectangles into device pixels, carries points between world and screen, and takes
 * frustum planes out of clip matrices. CameraProject and CameraUnProject are inverses when given
 * the same viewport and matching matrices, with z as the distance along the view in both. The
 * helpers keep no state of their own; only GammaToActiveColorSpace depends on a global setting.
 */
#include "Runtime/Camera/CameraUtility.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"

#include <cmath>

namespace
{
const float kProjectEpsilon = 0.0000001f;
const float kDirectionEpsilon = 0.000001f;

// Divides w by the same length as the normal, so the plane stays where it is and its distances
// come out in world units. A zero normal is returned undivided.
Plane NormalizedPlane(const Vector4f& v)
{
    const Vector3f normal(v.x, v.y, v.z);
    const float length = Magnitude(normal);
    if (length == 0.0f)
        return Plane(normal, v.w);
    return Plane(normal / length, v.w / length);
}
}

int FloorfToInt(float value)
{
    return value >= 0.0f ? int(value) : int(value - 0.99999994f);
}

int RoundfToInt(float value)
{
    return FloorfToInt(value + 0.5f);
}

RectInt RoundRectToInt(const Rectf& rect)
{
    RectInt result;
    result.x = RoundfToInt(rect.x);
    result.y = RoundfToInt(rect.y);
    // The width is the difference of two rounded edges. For x 10.4 and width 10.4 the edges are 10
    // and 21, so the width is 11, and a neighbour starting at 20.8 also begins at 21.
    result.width = int(rect.x + rect.width + 0.5f) - result.x;
    result.height = int(rect.y + rect.height + 0.5f) - result.y;
    return result;
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    device.SetViewport(RoundRectToInt(rect));
}

bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out)
{
    const Vector4f p(point.x, point.y, point.z, 1.0f);
    const Vector4f clip = worldToClip.MultiplyVector4(p);
    // In perspective w is zero on the camera's plane, where the divide below would blow up.
    if (std::fabs(clip.w) <= kProjectEpsilon)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    out.x = (clip.x / clip.w + 1.0f) * float(viewport.width) * 0.5f + float(viewport.x);
    out.y = (clip.y / clip.w + 1.0f) * float(viewport.height) * 0.5f + float(viewport.y);
    // The camera looks down its negative z axis, hence the minus sign.
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    out.z = Dot(forward, point - cameraToWorld.GetPosition());
    return true;
}

bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out)
{
    out = Vector3f(0.0f, 0.0f, 0.0f);
    const float nx = (point.x - float(viewport.x)) * 2.0f / float(viewport.width) - 1.0f;
    const float ny = (point.y - float(viewport.y)) * 2.0f / float(viewport.height) - 1.0f;
    // Depth 0.95 merely picks one point on the pixel's line; the requested distance is applied
    // further down.
    const Vector4f q4 = clipToWorld.MultiplyVector4(Vector4f(nx, ny, 0.95f, 1.0f));
    if (std::fabs(q4.w) <= kProjectEpsilon)
        return false;
    const Vector3f q(q4.x / q4.w, q4.y / q4.w, q4.z / q4.w);
    const Vector3f direction = -cameraToWorld.GetAxisZ();
    const Vector3f position = cameraToWorld.GetPosition();
    const float along = Dot(direction, q - position);
    if (std::fabs(along) < kDirectionEpsilon)
        return false;
    // A last row of 0, 0, 0, 1 means no perspective divide.
    const bool perspective = clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f ||
                             clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    // Perspective scales the offset from the camera: a point found at 20 and wanted at 5 is
    // brought to a quarter. Orthographic slides along the view and keeps the sideways offset.
    if (perspective)
        out = position + (q - position) * (point.z / along);
    else
        out = q - direction * (along - point.z);
    return true;
}

void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[kPlaneCount])
{
    const Vector4f row0 = matrix.GetRow(0), row1 = matrix.GetRow(1), row2 = matrix.GetRow(2), row3 = matrix.GetRow(3);
    // Inside means -w <= x, so x + w >= 0, which is row3 + row0 applied to the point. The other
    // planes follow likewise.
    planes[kPlaneLeft] = NormalizedPlane(row3 + row0);
    planes[kPlaneRight] = NormalizedPlane(row3 - row0);
    planes[kPlaneBottom] = NormalizedPlane(row3 + row1);
    planes[kPlaneTop] = NormalizedPlane(row3 - row1);
    planes[kPlaneNear] = NormalizedPlane(row3 + row2);
    planes[kPlaneFar] = NormalizedPlane(row3 - row2);
}

void ExtractProjectionNearPlane(const Matrix4x4f& matrix, Plane& plane)
{
    plane = NormalizedPlane(matrix.GetRow(3) + matrix.GetRow(2));
}

ColorRGBAf GammaToLinearColor(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color)
{
    return GetActiveColorSpace() > 0 ? GammaToLinearColor(color) : color;
}
