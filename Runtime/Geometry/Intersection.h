#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix4x4.h"

// Yes-or-no queries between boxes, spheres, rays, planes and triangles. Pure value code.
// Box-against-planes tests live in PlaneIntersection.h.

// Boxes
// overlap on every axis, strict: touching boxes do not intersect, negative extents never do
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// the same with touching boxes intersecting
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// false when a.min > b.max or b.min > a.max on some axis; touching boxes intersect
bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b);
// the inclusive overlap test; when it holds, out is the overlap box, otherwise out is untouched
bool ComputeAABBIntersection(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
// squared distance of the centre from the box below radius squared (strict)
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
// local box under a local-to-world matrix (of the given scale classification) against a world sphere;
// with non-uniform scale and skewed axes the test is a per-axis bound, more permissive than exact
bool IntersectTransformedAABBSphere(const AABB& localBox, const Matrix4x4f& localToWorld, TransformType type, const Sphere& sphere);

// Rays and segments
// slab test; t0 and t1 the entry and exit distances (t0 < 0 when the origin is inside)
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* t0, float* t1);
bool IntersectRayAABB(const Ray& ray, const AABB& box);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* t0);
// unit-direction ray against a sphere; an origin inside always hits
bool IntersectRaySphere(const Ray& ray, const Sphere& sphere);
// the same with the entry and exit distances (t0 negative from inside)
bool IntersectRaySphere(const Ray& ray, const Sphere& sphere, float* t0, float* t1);
// false and t unwritten when parallel within 1e-6; otherwise writes t and returns t > 0
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* t);
// hit point of the segment p0..p1 (ends included); false when parallel within 1e-6 or missing
bool IntersectSegmentPlane(const Vector3f& p0, const Vector3f& p1, const Plane& plane, Vector3f* hit);
// both faces; edges, vertices and t = 0 count as hits; false when parallel within 1e-6
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* t);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Spheres and triangles
// (r1 + r2)^2 > squared centre distance: touching spheres do not intersect
bool IntersectSphereSphere(const Sphere& a, const Sphere& b);
// the same with touching spheres intersecting
bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b);
// a corner inside the sphere, or the triangle's closest point within the radius
bool IntersectSphereTriangle(const Sphere& sphere, const Vector3f& p, const Vector3f& q, const Vector3f& r);
// two triangles; r1..r2 the crossing segment when they cross properly (coplanar false)
bool IntersectTriTri(const Vector3f& a1, const Vector3f& a2, const Vector3f& a3,
                     const Vector3f& b1, const Vector3f& b2, const Vector3f& b3,
                     Vector3f* r1, Vector3f* r2, bool* coplanar);
// half the length of (b - a) x (c - a), the root taken in double
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);
