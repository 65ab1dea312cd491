/*
 * Ranks reflection probes for a renderer and works out the share of the first of two, by comparing
 * axis-aligned boxes. Importance decides first, then whether one box holds the other; the share
 * comes from overlap volumes, mostly divided by the renderer's own volume.
 */
#include "Runtime/Camera/Lighting/ReflectionProbeSelection.h"

#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kMinimumVolume = 1e-5f;

float BoxVolume(const AABB& box)
{
    const Vector3f size = box.GetExtent() * 2.0f;
    // A flat box, say 4 by 0 by 4, counts as 1e-5, so dividing by it stays possible.
    return std::max(std::fabs(size.x * size.y * size.z), kMinimumVolume);
}
}

float CalculateIntersectionVolume(const AABB& a, const AABB& b)
{
    const Vector3f aMin = a.GetMin(), aMax = a.GetMax(), bMin = b.GetMin(), bMax = b.GetMax();
    float volume = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float low = std::max(aMin[axis], bMin[axis]);
        const float high = std::min(aMax[axis], bMax[axis]);
        // Boxes apart on an axis give -1, while boxes that just touch give the small minimum, so
        // the sign tells whether they meet.
        if (high < low)
            return -1.0f;
        volume *= high - low;
    }
    return std::max(volume, kMinimumVolume);
}

bool ProbeBoxContains(const AABB& outer, const AABB& inner)
{
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax(), innerMin = inner.GetMin(), innerMax = inner.GetMax();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (innerMin[axis] < outerMin[axis] || innerMax[axis] > outerMax[axis])
            return false;
    }
    return true;
}

bool ProbeCandidateBefore(const ProbeCandidate& a, const ProbeCandidate& b, const Vector3f& rendererCenter)
{
    if (a.importance != b.importance)
        return a.importance > b.importance;
    const float difference = a.weight - b.weight;
    // Weights less than about 0.003 apart count as equal, and the nearer centre wins.
    if (difference * difference > 1e-5f)
        return a.weight > b.weight;
    return SqrMagnitude(a.center - rendererCenter) < SqrMagnitude(b.center - rendererCenter);
}

float CalculateProbeBlendWeight(const AABB& renderer, const AABB& first, int firstImportance, const AABB* second,
                                int secondImportance, int usage)
{
    const float volume = BoxVolume(renderer);
    const float w0 = CalculateIntersectionVolume(renderer, first);
    const float w1 = second != nullptr ? CalculateIntersectionVolume(renderer, *second) : 0.0f;
    if (second == nullptr)
        secondImportance = -1;
    if (w1 > 0.0f)
    {
        if (secondImportance < firstImportance)
            return w0 / volume;
        // The more important second probe takes its share first: covering 2 of a volume of 8, it
        // leaves 0.75.
        if (secondImportance > firstImportance)
            return 1.0f - w1 / volume;
        if (ProbeBoxContains(*second, first))
            return w0 / volume;
        if (ProbeBoxContains(first, *second))
            return 1.0f - w1 / volume;
        // Equal partners split by overlap: 3 and 1 give 0.75.
        return w0 / (w0 + w1);
    }
    // A lone probe covering a quarter gets 0.25, and one that misses, with w0 at -1, is clamped to
    // 0.
    if (usage == 2)
        return std::clamp(w0 / volume, 0.0f, 1.0f);
    return 1.0f;
}
