#pragma once

#include "Runtime/Math/Vector3.h"

// Half line from an origin along a direction. Sphere tests assume a unit direction; box and plane
// tests accept any, their distances then being in units of its length.
struct Ray
{
    Vector3f m_Origin;
    Vector3f m_Direction;

    Ray() = default;
    constexpr Ray(const Vector3f& origin, const Vector3f& direction) : m_Origin(origin), m_Direction(direction) {}

    const Vector3f& GetOrigin() const    { return m_Origin; }
    const Vector3f& GetDirection() const { return m_Direction; }
    Vector3f        GetPoint(float t) const { return m_Origin + m_Direction * t; }   // origin + direction * t
};
