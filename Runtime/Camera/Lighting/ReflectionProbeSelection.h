#pragma once

// The arithmetic by which renderers choose and blend reflection probes: how much of a renderer's
// box lies in a probe's box, the order of candidate probes and the weight of the best one.

#include "Runtime/Geometry/AABB.h"

// The volume two boxes share: -1 when they do not overlap (touching overlaps), else the product
// of the overlap's edges, at least 1e-5.
float CalculateIntersectionVolume(const AABB& a, const AABB& b);
// Whether inner lies inside outer, faces included.
bool ProbeBoxContains(const AABB& outer, const AABB& inner);

// A probe that overlaps a renderer's box: its index, how much of the box it holds and its importance.
struct ProbeCandidate
{
    int index;
    float weight;
    int importance;
    Vector3f center;                    // of the probe's box
};
// Higher importance first; then, when the squared difference of the weights exceeds 1e-5, the
// larger weight; then the probe whose box centre is nearer the renderer's.
bool ProbeCandidateBefore(const ProbeCandidate& a, const ProbeCandidate& b, const Vector3f& rendererCenter);

// The weight of the best probe (0) against the second (1), for the renderer's box and its probe
// usage (2 blends with the default reflection). Without a second probe pass second = null.
float CalculateProbeBlendWeight(const AABB& renderer, const AABB& first, int firstImportance, const AABB* second,
                                int secondImportance, int usage);
