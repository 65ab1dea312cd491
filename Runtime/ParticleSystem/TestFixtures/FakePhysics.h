#pragma once

// A physics module that only has a gravity, and counts how often it was asked. Tests only.

#include "Runtime/Misc/ModuleInterfaces.h"

class GravityOnlyPhysics : public IPhysics
{
public:
    explicit GravityOnlyPhysics(const Vector3f& gravity) : m_Gravity(gravity) { SetIPhysics(this); }
    ~GravityOnlyPhysics() override { SetIPhysics(nullptr); }

    void GetGravity(Vector3f& gravity) override
    {
        ++m_Queries;
        gravity = m_Gravity;
    }
    int GetQueries() const { return m_Queries; }

private:
    Vector3f m_Gravity;
    int m_Queries = 0;
};
