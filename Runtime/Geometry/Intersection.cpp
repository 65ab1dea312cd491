#include "Runtime/Geometry/Intersection.h"

#include "Runtime/Geometry/TriTriIntersect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(b.m_Center[i] - a.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (a.m_Min[i] > b.m_Max[i] || b.m_Min[i] > a.m_Max[i])
            return false;
    }
    return true;
}

bool ComputeAABBIntersection(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectAABBAABB(a, b))
        return false;
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.m_Center, box) < sphere.m_Radius * sphere.m_Radius;
}

namespace
{
// |axis|, and axis / |axis| in normal (axis itself when it has no length)
float SplitAxis(const Vector3f& axis, Vector3f& normal)
{
    const float length = Magnitude(axis);
    normal = length > 0.0f ? axis / length : axis;
    return length;
}

// The sphere against a box under a matrix with non-uniform scale: measured along the box's
// face normals, exactly for orthogonal axes and as a per-axis bound for skewed ones.
bool IntersectNonUniformlyScaledAABBSphere(const AABB& box, const Matrix4x4f& m, const Sphere& sphere)
{
    const Vector3f g = sphere.m_Center - m.MultiplyPoint3(box.m_Center);
    const float r = sphere.m_Radius;
    if (r * r > SqrMagnitude(g))
        return true;

    Vector3f axes[3], normals[3];
    float lengths[3];
    for (int i = 0; i < 3; ++i)
    {
        axes[i] = m.GetAxis(i);
        lengths[i] = SplitAxis(axes[i], normals[i]);
    }
    const float skew = std::max(std::max(std::fabs(Dot(normals[0], normals[1])), std::fabs(Dot(normals[1], normals[2]))),
                                std::fabs(Dot(normals[0], normals[2])));
    const bool orthogonal = skew <= 0.0001f;

    float halfExtents[3];
    if (orthogonal)
    {
        for (int i = 0; i < 3; ++i)
            halfExtents[i] = std::fabs(lengths[i] * box.m_Extent[i]);
    }
    else
    {
        // The face normals of a skewed box are the columns of the inverse transpose of its axes.
        Matrix4x4f basis = Matrix4x4f::identity, inverse;
        basis.SetBasis(normals[0], normals[1], normals[2]);
        InvertMatrix4x4_General3D(basis.GetPtr(), inverse.GetPtr());
        inverse.Transpose();
        for (int i = 0; i < 3; ++i)
        {
            normals[i] = NormalizeSafe(inverse.GetAxis(i));
            halfExtents[i] = std::fabs(Dot(normals[i], axes[i]) * box.m_Extent[i]);
        }
    }

    float gaps[3];
    for (int i = 0; i < 3; ++i)
        gaps[i] = std::max(std::fabs(Dot(normals[i], g)) - halfExtents[i], 0.0f);
    if (orthogonal)
        return r * r > gaps[0] * gaps[0] + gaps[1] * gaps[1] + gaps[2] * gaps[2];
    return r > std::max(std::max(gaps[0], gaps[1]), gaps[2]);
}
}

bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type, const Sphere& sphere)
{
    if (type & kNonUniformScaleTransform)
        return IntersectNonUniformlyScaledAABBSphere(localBox, localToWorld, sphere);

    // Rotation, uniform scale f^-1 and translation: bring the sphere into the box's space.
    const Vector3f axisX = localToWorld.GetAxisX();
    const float f = type == kNoScaleTransform ? 1.0f : 1.0f / Magnitude(axisX);
    const Vector3f q = sphere.m_Center - localToWorld.GetPosition();
    const Vector3f local = Vector3f(Dot(axisX, q), Dot(localToWorld.GetAxisY(), q), Dot(localToWorld.GetAxisZ(), q)) * f * f;
    const float radius = sphere.m_Radius * f;
    return CalculateSqrDistance(local, localBox) < radius * radius;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* t0, float* t1)
{
    float tmin = -Vector3f::infinity;
    float tmax = Vector3f::infinity;
    const Vector3f q = box.m_Center - ray.m_Origin;
    for (int i = 0; i < 3; ++i)
    {
        const float inv = 1.0f / ray.m_Direction[i];
        float near = (q[i] - box.m_Extent[i]) * inv;
        float far = (q[i] + box.m_Extent[i]) * inv;
        if (near > far)
            std::swap(near, far);
        // Strict comparisons: a NaN bound (origin on a face of a slab the ray runs along) changes nothing.
        if (near > tmin)
            tmin = near;
        if (far < tmax)
            tmax = far;
        if (tmin > tmax || tmax < 0.0f)
            return false;
    }
    *t0 = tmin;
    *t1 = tmax;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box)
{
    float t0, t1;
    return IntersectRayAABB(ray, box, &t0, &t1);
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* t0)
{
    float t1;
    return IntersectRayAABB(ray, box, t0, &t1);
}

namespace
{
// The ray's closest approach to the centre: false when it passes outside or the sphere lies
// behind an origin outside it. b is the distance along the ray to the closest approach and
// halfChord2 the squared half length of the chord through the sphere.
bool RaySphereChord(const Ray& ray, const Sphere& sphere, float& b, float& halfChord2)
{
    const Vector3f l = sphere.m_Center - ray.m_Origin;
    b = Dot(ray.m_Direction, l);
    const float l2 = Dot(l, l);
    const float r2 = sphere.m_Radius * sphere.m_Radius;
    if (b < 0.0f && l2 > r2)
        return false;
    const float m2 = l2 - b * b;
    if (r2 < m2)
        return false;
    halfChord2 = r2 - m2;
    return true;
}
}

bool IntersectRaySphere(const Ray& ray, const Sphere& sphere)
{
    float b, halfChord2;
    return RaySphereChord(ray, sphere, b, halfChord2);
}

bool IntersectRaySphere(const Ray& ray, const Sphere& sphere, float* t0, float* t1)
{
    float b, halfChord2;
    if (!RaySphereChord(ray, sphere, b, halfChord2))
        return false;
    const float k = std::sqrt(halfChord2);
    *t0 = b - k;
    *t1 = b + k;
    return true;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t)
{
    const float den = Dot(plane.m_Normal, ray.m_Direction);
    if (std::fabs(den) <= 1.0e-6f)
        return false;
    *t = (-Dot(plane.m_Normal, ray.m_Origin) - plane.m_Distance) / den;
    return *t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* hit)
{
    const Vector3f v = p1 - p0;
    const float den = Dot(plane.m_Normal, v);
    if (std::fabs(den) <= 1.0e-6f)
        return false;
    const float t = (-Dot(plane.m_Normal, p0) - plane.m_Distance) / den;
    if (t < 0.0f || t > 1.0f)
        return false;
    *hit = p0 + v * t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.m_Direction, e2);
    const float det = Dot(p, e1);
    if (std::fabs(det) < 1.0e-6f)
        return false;
    const float inv = 1.0f / det;
    const Vector3f s = ray.m_Origin - a;
    const float u = Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.m_Direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float distance = Dot(e2, q) * inv;
    if (distance < 0.0f)
        return false;
    *t = distance;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    float t;
    return IntersectRayTriangle(ray, a, b, c, &t);
}

bool IntersectSphereSphere(const Sphere& a, const Sphere& b)
{
    const float r = a.m_Radius + b.m_Radius;
    return r * r > SqrMagnitude(a.m_Center - b.m_Center);
}

bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b)
{
    const float r = a.m_Radius + b.m_Radius;
    return r * r >= SqrMagnitude(a.m_Center - b.m_Center);
}

namespace
{
// The squared distance from a point to origin + s * e0 + t * e1 as a quadratic in (s, t):
// a00 s^2 + 2 a01 s t + a11 t^2 + 2 b0 s + 2 b1 t + c.
struct TriangleQuadratic
{
    float a00, a01, a11, b0, b1, c;

    // the same quadratic with the roles of s and t exchanged
    TriangleQuadratic Swapped() const { return TriangleQuadratic{a11, a01, a00, b1, b0, c}; }
    float At(float s, float t) const { return s * (a00 * s + a01 * t + 2.0f * b0) + t * (a01 * s + a11 * t + 2.0f * b1) + c; }
    // the minimum along the edge s = 0, t in [0, 1]
    float MinOnEdgeS0() const
    {
        if (b1 >= 0.0f)
            return c;
        if (-b1 >= a11)
            return a11 + 2.0f * b1 + c;
        return b1 * (-b1 / a11) + c;
    }
    // how far the minimum on the edge s + t = 1 lies from its end s = 0, scaled by Denominator()
    float HypotenuseNumerator() const { return a11 + b1 - a01 - b0; }
    float Denominator() const { return a00 - 2.0f * a01 + a11; }
    // the minimum along the edge s + t = 1 given a positive numerator
    float MinOnHypotenuse(float numer) const
    {
        const float denom = Denominator();
        if (numer >= denom)
            return a00 + 2.0f * b0 + c;
        const float s = numer / denom;
        return At(s, 1.0f - s);
    }
    // beyond the corner s = 0, t = 1: the closest point is on the hypotenuse or on the edge s = 0
    float BeyondCornerS0T1() const
    {
        const float numer = HypotenuseNumerator();
        return numer > 0.0f ? MinOnHypotenuse(numer) : MinOnEdgeS0();
    }
};

// Squared distance from a point to the triangle origin + s * e0 + t * e1 (s, t >= 0, s + t <= 1),
// by minimising the quadratic over the seven regions of the (s, t) plane.
float SqrDistancePointTriangle(const Vector3f& point, const Vector3f& origin, const Vector3f& e0, const Vector3f& e1)
{
    const Vector3f diff = origin - point;
    const TriangleQuadratic q{Dot(e0, e0), Dot(e0, e1), Dot(e1, e1), Dot(diff, e0), Dot(diff, e1), Dot(diff, diff)};
    const float det = std::fabs(q.a00 * q.a11 - q.a01 * q.a01);
    const float s = q.a01 * q.b1 - q.a11 * q.b0;
    const float t = q.a01 * q.b0 - q.a00 * q.b1;

    float sqrDistance;
    if (s + t <= det)
    {
        if (s < 0.0f)           // region 3, or region 4 on the edge its b0 points to
            sqrDistance = t < 0.0f && q.b0 < 0.0f ? q.Swapped().MinOnEdgeS0() : q.MinOnEdgeS0();
        else if (t < 0.0f)      // region 5, on the edge t = 0
            sqrDistance = q.Swapped().MinOnEdgeS0();
        else if (det == 0.0f)   // region 0 of a degenerate triangle
            sqrDistance = FLT_MAX;
        else                    // region 0, inside the face
            sqrDistance = q.At(s / det, t / det);
    }
    else if (s < 0.0f)          // region 2
        sqrDistance = q.BeyondCornerS0T1();
    else if (t < 0.0f)          // region 6
        sqrDistance = q.Swapped().BeyondCornerS0T1();
    else                        // region 1, on the edge s + t = 1
    {
        const float numer = q.HypotenuseNumerator();
        sqrDistance = numer <= 0.0f ? q.a11 + 2.0f * q.b1 + q.c : q.MinOnHypotenuse(numer);
    }
    return std::fabs(sqrDistance);
}
}

bool IntersectSphereTriangle(const Sphere& sphere, const Vector3f& p, const Vector3f& q, const Vector3f& r)
{
    const Vector3f& c = sphere.m_Center;
    const float r2 = sphere.m_Radius * sphere.m_Radius;
    if (SqrMagnitude(q - c) <= r2 || SqrMagnitude(r - c) <= r2 || SqrMagnitude(p - c) <= r2)
        return true;
    return r2 >= SqrDistancePointTriangle(c, p, q - p, r - p);
}

bool IntersectTriTri(const Vector3f& a1, const Vector3f& a2, const Vector3f& a3,
                     const Vector3f& b1, const Vector3f& b2, const Vector3f& b3,
                     Vector3f* r1, Vector3f* r2, bool* coplanar)
{
    int coplanarFlag = 0;
    const int result = TriTriIntersectWithIsectLine(a1, a2, a3, b1, b2, b3, &coplanarFlag, r1, r2);
    *coplanar = coplanarFlag != 0;
    return result != 0;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f n = Cross(b - a, c - a);
    const double sum = double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z;
    return float(0.5 * std::sqrt(sum));
}
