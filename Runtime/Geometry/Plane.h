#pragma once

#include "Runtime/Math/Vector3.h"

// Plane dot(normal, p) + distance = 0. A point is in front (inside a volume bounded by planes)
// when its signed distance is not negative; a frustum's plane normals point inward.
struct Plane
{
    Vector3f m_Normal;
    float    m_Distance;

    Plane() = default;
    constexpr Plane(const Vector3f& normal, float distance) : m_Normal(normal), m_Distance(distance) {}

    const Vector3f& GetNormal() const   { return m_Normal; }
    float           GetDistance() const { return m_Distance; }
    // dot(normal, p) + distance, in units of the normal's length
    float GetDistanceToPoint(const Vector3f& p) const { return Dot(m_Normal, p) + m_Distance; }
};
