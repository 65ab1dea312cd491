#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Matrix4x4f;

// Volumes that light and shadow culling are built from. Frustum corners are in the clip-space
// order 0 (-1,-1,-1), 1 (+1,-1,-1), 2 (+1,+1,-1), 3 (-1,+1,-1), 4 (-1,-1,+1), 5 (+1,-1,+1),
// 6 (+1,+1,+1), 7 (-1,+1,+1): 0..3 the near face, 4..7 the far face, corner i + 4 behind corner i.
// Polyhedra are vertex arrays with 8-bit per-face vertex counts, faces stored one after another.

// A caller-owned array that clipping appends points to. At most capacity points are kept, and
// never more than 255 (counts are 8-bit); a point beyond that is dropped and sets overflowed.
struct ClipPointList
{
    Vector3f* points;
    int       capacity;
    uint8_t   count;
    bool      overflowed;

    void Add(const Vector3f& p);     // appends p, or sets overflowed when full
};

// the clip-space corners under the clip-to-world matrix; a corner with |w| <= 1e-7 becomes (0, 0, 0)
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f out[8]);
// the slice between the fractions (0 the near face, 1 the far face) of a frustum's depth
void GetFrustumSlicePoints(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8]);
// a spot light's apex (the matrix's translation), then the base corners at depth distance with
// half width distance / ratio, under the light matrix
void GetSpotLightPyramidPoints(float distance, float ratio, const Matrix4x4f& lightMatrix, Vector3f out[5]);
// the sphere through four points (Cramer's rule); non-finite for coplanar points
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& center, float& radius);
// a sphere around a mirror-symmetric frustum slice: on its far diagonal 5..7 or near diagonal 0..2
// when that holds the other's ends, else through corners 0, 3, 5 and 7
void CalculateBoundingSphereFromFrustumPoints(const Vector3f corners[8], Vector3f& center, float& radius);

// One Sutherland-Hodgman step: out (its count reset first) receives the part of the convex polygon
// in front of the plane, starting with the second vertex when all are in front; each edge crossing
// is also appended to newPoints when given. Fewer than 3 vertices give an empty polygon. Returns
// true when the polygon has vertices and all of them fit in out.
bool ClipPolygonAgainstPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, ClipPointList& out, ClipPointList* newPoints);
// grows bounds by the projection (divided by w; (0, 0, 0) when |w| <= 1e-7) of the part of the
// convex polyhedron in front of the plane, then clamps bounds' x and y into [-1, 1]
void CalculateClippedProjectedBounds(const Vector3f* vertices, const uint8_t* faceVertexCounts, uint8_t faceCount,
                                     const Plane& plane, const Matrix4x4f& projection, MinMaxAABB& bounds);
// where the ray from origin along direction leaves the box; false when it misses the box
bool IntersectRayBoxExitPoint(const Vector3f& origin, const Vector3f& direction, const MinMaxAABB& box, Vector3f& exitPoint);
// appends the vertices of the frustum clipped to the box, each followed by the point where the ray
// from it against the light direction leaves the box (when it does); nothing when they do not meet
void GetClippedFrustumHullPoints(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& box,
                                 dynamic_array<Vector3f>& points);
// Appends the vertices of a frustum slice (corners as GetFrustumPoints orders them) clipped to the
// box swept along the direction (the infinite prism over the box's outline seen along it); nothing
// when they do not meet. false, appending nothing, when the box seen along the direction has no
// area (a flat box edge-on, a zero direction): the prism then bounds no volume.
bool ClipFrustumSliceAgainstExtrudedBox(const Vector3f corners[8], const MinMaxAABB& box, const Vector3f& direction,
                                        dynamic_array<Vector3f>& points);
