#pragma once

// A physics module that only has a gravity, and counts how often it was asked. Tests only.

#include "Runtime/Misc/ModuleInterfaces.h"

class GravityOnlyPhysics : public IPhysics
{
public:
    explicit GravityOnlyPhysics(const Vector3f& gravity) : m_Gravity(gravity) { SetIPhysics(this); }
    ~GravityOnlyPhysics() override { SetIPhysics(nullptr); }

    void GetProfilerStatistics(uint32_t*) override {}
    void SetCapsuleHeight(Tolva::Component&, float) override {}
    Vector3f GetGravity() const override
    {
        ++m_Queries;
        return m_Gravity;
    }
    int GetQueries() const { return m_Queries; }

private:
    Vector3f m_Gravity;
    mutable int m_Queries = 0;
};
