#pragma once

#include "Runtime/AI/Internal/CrowdTypes.h"

// Chooses a velocity near the desired one that runs into no circle (a neighbour widened by the
// agent's radius) and no wall within the horizon: candidates sampled in rings and divisions
// around a centre leaning to the desired velocity, refined around the best one level by level.
// One per job, on its stack; no allocation. Works in x and z.
class ObstacleAvoidanceQuery
{
public:
    static constexpr int kMaxItems = 104;                   // circles, and walls, each

    void Reset(const Vector3f& position);               // the agent's position, no circle, no wall
    // Refused (false) once the list holds kMaxItems.
    bool AddCircle(const Vector3f& position, const Vector3f& velocity, float radius, float weight);
    bool AddWall(const Vector3f& start, const Vector3f& end, bool touching);

    // The new velocity (y = 0) for the desired velocity, the current one and the desired speed.
    Vector3f SampleVelocity(const ObstacleAvoidanceParams& params, float horizon, const Vector3f& velocity,
                            const Vector3f& desiredVelocity, float desiredSpeed) const;

    int GetCircleCount() const                  { return m_CircleCount; }
    int GetWallCount() const                    { return m_WallCount; }

private:
    struct Circle
    {
        float px, pz, vx, vz, radius, weight;
    };
    struct Wall
    {
        float sx, sz, ex, ez;
        bool touching;
    };

    // The earliest time of impact of candidate (vx, vz) within the horizon.
    float TimeOfImpact(float vx, float vz, float curX, float curZ, float horizon) const;

    Circle m_Circles[kMaxItems];
    Wall m_Walls[kMaxItems];
    Vector3f m_Position;
    int m_CircleCount;
    int m_WallCount;
};
