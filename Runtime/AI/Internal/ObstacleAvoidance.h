#pragma once

#include "Runtime/AI/Internal/CrowdTypes.h"

// Chooses a velocity near the desired one that runs into no circle (a neighbour widened by the
// agent's radius), no capsule segment (an obstacle's footprint so widened) and no wall within the
// horizon: candidates sampled in rings and divisions around a centre leaning to the desired
// velocity, refined around the best one level by level. One per job, on its stack; no
// allocation. Works in x and z.
class ObstacleAvoidanceQuery
{
public:
    static constexpr int kMaxItems = 104;                   // circles, walls and capsule segments, each

    // The agent's position, radius and height; no circle, wall or segment.
    void Reset(const Vector3f& position, float radius = 0.0f, float height = 0.0f);
    // Refused (false) once the list holds kMaxItems. A weight is the agent's share of avoiding:
    // 1 all of it, 0 none (the other keeps clear).
    bool AddCircle(const Vector3f& position, const Vector3f& velocity, float radius, float weight);
    bool AddWall(const Vector3f& start, const Vector3f& end, bool touching);
    bool AddSegment(const Vector3f& start, const Vector3f& end, const Vector3f& velocity, float radius, float weight);

    const Vector3f& GetPosition() const         { return m_Position; }
    float GetRadius() const                     { return m_Radius; }
    float GetHeight() const                     { return m_Height; }

    // The new velocity (y = 0) for the desired velocity, the current one and the desired speed.
    Vector3f SampleVelocity(const ObstacleAvoidanceParams& params, float horizon, const Vector3f& velocity,
                            const Vector3f& desiredVelocity, float desiredSpeed) const;

    int GetCircleCount() const                  { return m_CircleCount; }
    int GetWallCount() const                    { return m_WallCount; }
    int GetSegmentCount() const                 { return m_SegmentCount; }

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
    struct Segment
    {
        float sx, sz, ex, ez, vx, vz;
        float mx, mz, dx, dz, halfLength;       // middle, unit direction and half length; all 0 when shorter than 1e-6
        float radius, weight;
    };

    // The earliest time of impact of candidate (vx, vz) within the horizon.
    float TimeOfImpact(float vx, float vz, float curX, float curZ, float horizon) const;

    Circle m_Circles[kMaxItems];
    Wall m_Walls[kMaxItems];
    Segment m_Segments[kMaxItems];
    Vector3f m_Position;
    float m_Radius;
    float m_Height;
    int m_CircleCount;
    int m_WallCount;
    int m_SegmentCount;
};
