#pragma once

#include "Runtime/Math/Vector3.h"

// Sphere by centre and radius.
struct Sphere
{
    Vector3f m_Center;
    float    m_Radius;

    Sphere() = default;
    constexpr Sphere(const Vector3f& center, float radius) : m_Center(center), m_Radius(radius) {}

    const Vector3f& GetCenter() const { return m_Center; }
    float           GetRadius() const { return m_Radius; }
};
