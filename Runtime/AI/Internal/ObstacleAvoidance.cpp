/*
 * Scores candidate velocities by how soon they run into something and how far they stray from the
 * desired and current velocity, then narrows in on the best. Reset comes first, the Add methods
 * fill fixed arrays, and SampleVelocity reads them through TimeOfImpact for each candidate within
 * the speed limit. Circles and segments are tested with a relative velocity that depends on their
 * weight, while walls stand still. Sampling changes no member, so it can be repeated on the same
 * lists.
 */
#include "Runtime/AI/Internal/ObstacleAvoidance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Wall times are divided by this, so a wall 0.6 away in time counts as 1.2 and weighs less than a
// circle at the same distance.
const float kWallTimeScale = 0.5f;
const float kCentreSideOffset = 0.04f;
// The centre plus 7 divisions in 3 rings, 22 samples; the clamps in SampleVelocity must stay in
// step with it.
const int kMaxPattern = 1 + 7 * 3;

float Length2D(float x, float z)
{
    return std::sqrt(x * x + z * z);
}

// Entry time of a ray from the origin along v into a circle at s: negative entries of a ray
// that starts inside become a small positive time shrinking with the overlap; -1 for a miss.
float CircleEntry(float sx, float sz, float radius, float vx, float vz)
{
    // Solves a t^2 - 2 b t + c = 0. A circle 3 ahead with radius 1 and speed 4 gives a = 16, b =
    // 12, c = 8, so entry 0.5 and exit 1. The callers skip tiny velocities, which keeps a from
    // being 0.
    const float a = vx * vx + vz * vz;
    const float b = sx * vx + sz * vz;
    const float c = sx * sx + sz * sz - radius * radius;
    const float disc = b * b - c * a;
    if (disc < 0.0f)
        return -1.0f;
    const float root = std::sqrt(disc);
    float entry = (b - root) / a;
    const float exit = (b + root) / a;
    // Entry -0.1 and exit 1.9 (just inside) give about 0.1; entry -1.5 and exit 0.5 (nearly out)
    // give 6, so leaving costs little. A circle wholly behind keeps its negative entry, which the
    // callers ignore.
    if (entry < 0.0f && exit > 0.0f)
        entry = -entry * 2.0f / exit;
    return entry;
}

// The time a ray from the origin along v spends inside the slab -half <= offset + w t <= half
// narrows [entry, exit]; false when the ray does not move across the slab.
bool NarrowBySlab(float offset, float w, float half, float& entry, float& exit)
{
    // Without movement across the slab the division would blow up; entry and exit are then left as
    // they were.
    if (std::fabs(w) <= 1e-6f)
        return false;
    const float t1 = (-half - offset) / w;
    const float t2 = (half - offset) / w;
    entry = std::max(entry, std::min(t1, t2));
    exit = std::min(exit, std::max(t1, t2));
    return true;
}
}

void ObstacleAvoidanceQuery::Reset(const Vector3f& position, float radius, float height)
{
    m_Position = position;
    m_Radius = radius;
    m_Height = height;
    // Dropping the counts empties the lists; the old array contents stay but are no longer read.
    m_CircleCount = 0;
    m_WallCount = 0;
    m_SegmentCount = 0;
}

bool ObstacleAvoidanceQuery::AddCircle(const Vector3f& position, const Vector3f& velocity, float radius, float weight)
{
    if (m_CircleCount >= kMaxItems)
        return false;
    m_Circles[m_CircleCount++] = Circle{position.x, position.z, velocity.x, velocity.z, radius, weight};
    return true;
}

bool ObstacleAvoidanceQuery::AddWall(const Vector3f& start, const Vector3f& end, bool touching)
{
    if (m_WallCount >= kMaxItems)
        return false;
    m_Walls[m_WallCount++] = Wall{start.x, start.z, end.x, end.z, touching};
    return true;
}

bool ObstacleAvoidanceQuery::AddSegment(const Vector3f& start, const Vector3f& end, const Vector3f& velocity, float radius, float weight)
{
    if (m_SegmentCount >= kMaxItems)
        return false;
    Segment segment = {start.x, start.z, end.x, end.z, velocity.x, velocity.z, 0, 0, 0, 0, 0, radius, weight};
    const float dx = end.x - start.x;
    const float dz = end.z - start.z;
    const float length = Length2D(dx, dz);
    if (length >= 1e-6f)
    {
        segment.mx = (start.x + end.x) * 0.5f;
        segment.mz = (start.z + end.z) * 0.5f;
        segment.dx = dx / length;
        segment.dz = dz / length;
        segment.halfLength = length * 0.5f;
    }
    m_Segments[m_SegmentCount++] = segment;
    return true;
}

float ObstacleAvoidanceQuery::TimeOfImpact(float vx, float vz, float curX, float curZ, float horizon) const
{
    // Starting at the horizon means later hits do not count, and a clear path returns exactly the
    // horizon.
    float tmin = horizon;
    for (int i = 0; i < m_CircleCount; ++i)
    {
        const Circle& c = m_Circles[i];
        // Weight 1 measures the candidate against the neighbour's velocity, weight 0 against the
        // agent's own current one, and 0.5 against their mean.
        const float rx = vx - (c.weight * c.vx + (1.0f - c.weight) * curX);
        const float rz = vz - (c.weight * c.vz + (1.0f - c.weight) * curZ);
        // Below a relative speed of 0.01 the two keep their distance in practice, and the division
        // by the squared speed would be unstable.
        if (rx * rx + rz * rz < 0.0001f)
            continue;
        const float entry = CircleEntry(c.px - m_Position.x, c.pz - m_Position.z, c.radius, rx, rz);
        if (entry >= 0.0f && entry < tmin)
            tmin = entry;
    }
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        const Segment& s = m_Segments[i];
        const float rx = vx - (s.weight * s.vx + (1.0f - s.weight) * curX);
        const float rz = vz - (s.weight * s.vz + (1.0f - s.weight) * curZ);
        if (rx * rx + rz * rz < 0.0001f)
            continue;
        if (s.halfLength < 1e-6f)
        {
            const float entry = CircleEntry(s.mx - m_Position.x, s.mz - m_Position.z, s.radius, rx, rz);
            if (entry >= 0.0f && entry < tmin)
                tmin = entry;
            continue;
        }
        // The position is taken relative to the segment's middle and projected on its direction
        // and its perpendicular, giving one slab for the length and one for the width. Entry times
        // 1 and 2 with exits 3 and 4 leave the overlap 2 to 3, so the hit is at 2.
        const float qx = m_Position.x - s.mx;
        const float qz = m_Position.z - s.mz;
        float entry = -FLT_MAX;
        float exit = FLT_MAX;
        const bool along = NarrowBySlab(qx * s.dx + qz * s.dz, rx * s.dx + rz * s.dz, s.halfLength, entry, exit);
        const bool across = NarrowBySlab(qx * -s.dz + qz * s.dx, rx * -s.dz + rz * s.dx, s.radius, entry, exit);
        if ((!along && !across) || entry > exit)
            continue;
        if (entry < 0.0f && exit > 0.0f)
            entry = -entry * 2.0f / exit;
        // Where along the segment the hit is: at its middle it counts half its time, at an end all.
        const float ex = s.ex - s.sx;
        const float ez = s.ez - s.sz;
        const float lengthSqr = ex * ex + ez * ez;
        const float f = lengthSqr > 0.0f ? std::clamp(((m_Position.x + rx * entry - s.sx) * ex + (m_Position.z + rz * entry - s.sz) * ez) /
                                                          lengthSqr, 0.0f, 1.0f)
                                         : 0.0f;
        // A hit a quarter of the way along has f = 0.25 and counts 0.5 + 0.5 x 0.25 = 0.625 of its
        // time.
        const float time = entry * (0.5f + 0.5f * (1.0f - 2.0f * f) * (1.0f - 2.0f * f));
        if (time >= 0.0f && time < tmin)
            tmin = time;
    }
    for (int i = 0; i < m_WallCount; ++i)
    {
        const Wall& w = m_Walls[i];
        const float dx = w.ex - w.sx;
        const float dz = w.ez - w.sz;
        if (w.touching)
        {
            if (CrowdCross2D(vx, vz, dx, dz) > 0.0f)
                continue;                       // moving away from a wall it touches
            // No time can be lower than 0, so the remaining walls need no look.
            tmin = 0.0f;
            break;
        }
        // position + v t = start + d s, solved in x and z
        const float det = CrowdCross2D(vx, vz, dx, dz);
        if (std::fabs(det) < 1e-6f)
            continue;
        const float wx = m_Position.x - w.sx;
        const float wz = m_Position.z - w.sz;
        const float t = CrowdCross2D(dx, dz, wx, wz) / det;
        const float s = CrowdCross2D(vx, vz, wx, wz) / det;
        // A negative t lies behind the agent, and s outside 0 to 1 misses the ends of the wall.
        if (t < 0.0f || s < 0.0f || s > 1.0f)
            continue;
        tmin = std::min(tmin, t / kWallTimeScale);
    }
    return tmin;
}

Vector3f ObstacleAvoidanceQuery::SampleVelocity(const ObstacleAvoidanceParams& params, float horizon, const Vector3f& velocity,
                                                const Vector3f& desiredVelocity, float desiredSpeed) const
{
    // This test comes before the one for speed: with nothing to avoid, the desired velocity is
    // returned unchanged even at desired speed 0. It also guards the division by the horizon
    // below.
    if (horizon < 1e-5f || (m_CircleCount == 0 && m_WallCount == 0 && m_SegmentCount == 0))
        return desiredVelocity;
    if (desiredSpeed < 1e-5f)
        return Vector3f(0, 0, 0);

    const int divs = std::clamp(int(params.adaptiveDivs), 1, 7);
    const int rings = std::clamp(int(params.adaptiveRings), 1, 3);
    const float da = 2.0f * float(M_PI) / float(divs);
    const float baseAngle = std::atan2(desiredVelocity.z, desiredVelocity.x);
    float pattern[kMaxPattern * 2];
    int patternCount = 1;
    pattern[0] = pattern[1] = 0.0f;
    for (int j = 0; j < rings; ++j)
    {
        // Rings run from the outside in: three of them have radii 1, 2/3 and 1/3, to be scaled by
        // cr. Odd rings are turned by half a division so that their samples fall between those of
        // their neighbours.
        const float radius = float(rings - j) / float(rings);
        float angle = baseAngle + ((j & 1) ? da * 0.5f : 0.0f);
        for (int i = 0; i < divs; ++i)
        {
            pattern[patternCount * 2 + 0] = std::cos(angle) * radius;
            pattern[patternCount * 2 + 1] = std::sin(angle) * radius;
            ++patternCount;
            angle += da;
        }
    }

    const float invHorizon = 1.0f / horizon;
    const float invSpeed = 1.0f / desiredSpeed;
    // For a desired velocity (2, 0) and velBias 0.7 the centre is (1.4, -0.08) and the radius 0.6.
    // The small sideways part breaks the tie between left and right when something is straight
    // ahead.
    float cx = params.velBias * desiredVelocity.x + kCentreSideOffset * desiredVelocity.z;
    float cz = params.velBias * desiredVelocity.z - kCentreSideOffset * desiredVelocity.x;
    float cr = (1.0f - params.velBias) * desiredSpeed;
    const float limit = (desiredSpeed + 0.001f) * (desiredSpeed + 0.001f);
    for (int level = 0; level < params.adaptiveDepth; ++level)
    {
        float bestPenalty = FLT_MAX;
        float bestX = cx;
        float bestZ = cz;
        for (int k = 0; k < patternCount; ++k)
        {
            float vx = cx + pattern[k * 2 + 0] * cr;
            float vz = cz + pattern[k * 2 + 1] * cr;
            // The very first candidate is the desired velocity itself, not the centre, so an agent
            // whose way is free can keep it exactly.
            if (level == 0 && k == 0)
            {
                vx = desiredVelocity.x;
                vz = desiredVelocity.z;
            }
            if (vx * vx + vz * vz > limit)
                continue;
            const float tmin = TimeOfImpact(vx, vz, velocity.x, velocity.z, horizon);
            const float toDesired = Length2D(vx - desiredVelocity.x, vz - desiredVelocity.z);
            const float toCurrent = Length2D(vx - velocity.x, vz - velocity.z);
            // With weightToi 2 a path clear up to the horizon costs 2 / 1.1, about 1.8, and an
            // immediate hit 2 / 0.1 = 20; the 0.1 keeps the division finite.
            const float penalty = params.weightDesVel * toDesired * invSpeed + params.weightCurVel * toCurrent * invSpeed +
                                  params.weightToi / (tmin * invHorizon + 0.1f);
            // Ties keep the earlier candidate. If the speed limit rejects the whole pattern, the
            // centre carries over to the next level.
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                bestX = vx;
                bestZ = vz;
            }
        }
        cx = bestX;
        cz = bestZ;
        // Each level searches half the radius around the last best: 0.6, 0.3, 0.15.
        cr *= 0.5f;
    }
    return Vector3f(cx, 0.0f, cz);
}
