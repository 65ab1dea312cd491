/*
 * Implements boxes in two forms, centre with half extent and minimum with maximum, along with
 * point tests, corner lists, closest points and transforms. Points on a face count as inside in
 * both forms. TransformAABB and InverseTransformAABB carry the centre and extent through the
 * matrix directly, while the slow variants transform all eight corners and enclose them.
 * Transformed boxes stay aligned to the axes, so a rotation can make them larger.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

const AABB AABB::zero(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

AABB::AABB(const MinMaxAABB& box) : m_Center(box.GetCenter()), m_Extent(box.GetExtent())
{
}

bool AABB::IsInside(const Vector3f& p) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (m_Center[i] - m_Extent[i] > p[i] || p[i] > m_Center[i] + m_Extent[i])
            return false;
    }
    return true;
}

void AABB::GetCorners(Vector3f out[8]) const
{
    for (int i = 0; i < 8; ++i)
    {
        // Bits 0, 1 and 2 of the index pick the sign on x, y and z: corner 5 is +x, -y, +z.
        // MinMaxAABB lists its corners in another order, so indices are not interchangeable
        // between the two.
        const Vector3f offset((i & 1) ? m_Extent.x : -m_Extent.x,
                              (i & 2) ? m_Extent.y : -m_Extent.y,
                              (i & 4) ? m_Extent.z : -m_Extent.z);
        out[i] = m_Center + offset;
    }
}

void MinMaxAABB::Init()
{
    // An inverted box that holds nothing: any finite point is below this minimum and above this
    // maximum, so the first one encapsulated becomes both.
    m_Min = Vector3f::infinityVec;
    m_Max = -Vector3f::infinityVec;
}

void MinMaxAABB::Encapsulate(const Vector3f& p)
{
    for (int i = 0; i < 3; ++i)
    {
        // Two separate tests and not an else, because the first point after Init has to set both
        // bounds.
        if (m_Min[i] > p[i])
            m_Min[i] = p[i];
        if (p[i] > m_Max[i])
            m_Max[i] = p[i];
    }
}

void MinMaxAABB::Encapsulate(const AABB& box)
{
    const Vector3f boxMin = box.GetMin();
    const Vector3f boxMax = box.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        if (m_Min[i] > boxMin[i])
            m_Min[i] = boxMin[i];
        if (boxMax[i] > m_Max[i])
            m_Max[i] = boxMax[i];
    }
}

bool MinMaxAABB::IsInside(const Vector3f& p) const
{
    for (int i = 0; i < 3; ++i)
    {
        if (m_Min[i] > p[i] || p[i] > m_Max[i])
            return false;
    }
    return true;
}

void MinMaxAABB::GetCorners(Vector3f out[8]) const
{
    // Around the minimum-z face, then the same around the maximum-z face.
    static const bool kMaxX[4] = {false, true, true, false};
    // Read with kMaxX this goes round the face, so consecutive corners share an edge. Corner 6 has
    // 6 & 3 = 2 and is maximum on x, y and z.
    static const bool kMaxY[4] = {false, false, true, true};
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f(kMaxX[i & 3] ? m_Max.x : m_Min.x, kMaxY[i & 3] ? m_Max.y : m_Min.y, i < 4 ? m_Min.z : m_Max.z);
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        // Equal bounds pass, so a box contains itself. The negated form makes a NaN bound count as
        // not contained.
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    }
    return true;
}

namespace
{
// Clamps d (the point relative to the centre) into [-extent, extent] per axis and returns the
// squared distance the clamping removed.
float ClampToExtent(Vector3f& d, const Vector3f& extent)
{
    // For extent (1, 1, 1) and d = (3, 0, -2) the parts removed are 2 and -1, which gives 4 + 1 =
    // 5 and leaves d = (1, 0, -1). A point inside leaves d alone and gives 0.
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (-extent[i] > d[i])
        {
            const float delta = d[i] + extent[i];
            sqrDistance += delta * delta;
            d[i] = -extent[i];
        }
        else if (d[i] > extent[i])
        {
            const float delta = d[i] - extent[i];
            sqrDistance += delta * delta;
            d[i] = extent[i];
        }
    }
    return sqrDistance;
}

// out[i] = sum over j of |m(i, j) * e[j]|, the extent of a box whose axes m rotates and scales
Vector3f AbsoluteTransformedExtent(const Matrix3x3f& m, const Vector3f& e)
{
    // The farthest corner along an output axis is the one whose signs make every term positive,
    // hence the absolute values. Extent (1, 1, 1) turned 45 degrees about z gives about 1.414 on x
    // and y and 1 on z.
    Vector3f out;
    for (int i = 0; i < 3; ++i)
        out[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    return out;
}

// the box around eight corners transformed as affine points
MinMaxAABB EncloseTransformedCorners(const Vector3f corners[8], const Matrix4x4f& m)
{
    // Relies on a default-constructed box being empty, as Init leaves it; otherwise its initial
    // bounds would be enclosed too.
    MinMaxAABB result;
    for (int i = 0; i < 8; ++i)
        result.Encapsulate(m.MultiplyPoint3(corners[i]));
    return result;
}
}

void CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& closest, float& sqrDistance)
{
    Vector3f d = p - box.m_Center;
    const float distance = ClampToExtent(d, box.m_Extent);
    if (distance != 0.0f)
    {
        closest = box.m_Center + d;
        sqrDistance = distance;
    }
    else
    {
        // A point inside is returned as it came; rebuilding it as centre plus offset could change
        // it by rounding.
        closest = p;
        sqrDistance = 0.0f;
    }
}

float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    Vector3f d = p - box.m_Center;
    return ClampToExtent(d, box.m_Extent);
}

void TransformAABB(const AABB& in, const Matrix4x4f& m, AABB& out)
{
    // Copies, because out may be the same box as in and its components are overwritten one by one
    // below.
    const Vector3f c = in.m_Center;
    const Vector3f e = in.m_Extent;
    for (int i = 0; i < 3; ++i)
    {
        // The fourth column moves the centre but not the extent. The bottom row is not read, so
        // the matrix has to be affine.
        out.m_Center[i] = m.Get(i, 0) * c.x + m.Get(i, 1) * c.y + m.Get(i, 2) * c.z + m.Get(i, 3);
        out.m_Extent[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    }
}

void TransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    const Vector3f extent = AbsoluteTransformedExtent(r, in.m_Extent);
    out.m_Center = r.MultiplyPoint3(in.m_Center) + position;
    out.m_Extent = extent;
}

void InverseTransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    // The conjugate is the inverse only for a unit quaternion.
    QuaternionToMatrix(Conjugate(rotation), r);
    const Vector3f extent = AbsoluteTransformedExtent(r, in.m_Extent);
    // Undoes the forward transform in reverse order, the position first and then the rotation. The
    // extent does not shrink back: 1 turned by 45 degrees becomes about 1.414, and turned back it
    // becomes 2.
    out.m_Center = r.MultiplyPoint3(in.m_Center - position);
    out.m_Extent = extent;
}

void TransformAABBSlow(const MinMaxAABB& in, const Matrix4x4f& m, MinMaxAABB& out)
{
    // The corners are all taken before out is written, so out may be the same box as in.
    Vector3f corners[8];
    in.GetCorners(corners);
    out = EncloseTransformedCorners(corners, m);
}

void TransformAABBSlow(const AABB& in, const Matrix4x4f& m, AABB& out)
{
    Vector3f corners[8];
    in.GetCorners(corners);
    out = AABB(EncloseTransformedCorners(corners, m));
}
