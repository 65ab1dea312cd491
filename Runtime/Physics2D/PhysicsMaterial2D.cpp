/*
 * Keeps a 2D material's friction and bounciness finite and within [0, 100000], both in the setters
 * and when CheckConsistency runs over the values already in the fields.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <cmath>

namespace
{
float ClampValue(float value)
{
    // Without the finite test infinity would clamp to 100000; with it infinity and NaN both give
    // 0, as -3 does.
    return std::isfinite(value) ? std::fmin(std::fmax(value, 0.0f), 100000.0f) : 0.0f;
}
}

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Friction(0.4f)
    , m_Bounciness(0.0f)
{
}

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Friction = ClampValue(m_Friction);
    m_Bounciness = ClampValue(m_Bounciness);
}

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = ClampValue(friction);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = ClampValue(bounciness);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)
