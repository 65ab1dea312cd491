#pragma once

// A 3D physics query that knows one collider: the ground plane y = 0 (the collider and its body
// given by instance ID). A ray from above that reaches y = 0 hits it where it crosses. Counts the
// rays it was asked. Tests only.

#include "Runtime/Misc/ModuleInterfaces.h"

#include <atomic>

class GroundPlaneRaycast : public IRaycast
{
public:
    GroundPlaneRaycast(int collider, int body) : m_Collider(collider), m_Body(body) { SetRaycastInterface(this); }
    ~GroundPlaneRaycast() override { SetRaycastInterface(nullptr); }

    int BatchIntersect(const dynamic_array<BatchedRaycast>& rays, dynamic_array<BatchedRaycastResult>& results, uint32_t, bool, int maxCandidates,
                       int, bool) override
    {
        m_Rays += int(rays.size());
        if (maxCandidates <= 0)
            return 0;
        int hits = 0;
        for (const BatchedRaycast& ray : rays)
        {
            if (ray.start.y < 0.0f || ray.end.y > 0.0f || ray.start.y == ray.end.y)
                continue;
            const float t = ray.start.y / (ray.start.y - ray.end.y);
            BatchedRaycastResult hit;
            hit.rayIndex = ray.index;
            hit.point = ray.start + (ray.end - ray.start) * t;
            hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
            hit.colliderInstanceID = m_Collider;
            hit.bodyInstanceID = m_Body;
            results.push_back(hit);
            ++hits;
        }
        return hits;
    }
    int GetRays() const { return m_Rays; }

private:
    int m_Collider;
    int m_Body;
    std::atomic<int> m_Rays{0};
};
