/*
 * Moves each particle into world space and grows an axis-aligned box around the results, rescaled
 * at the end.
 */
#include "External/PhysX/PhysicsKitCloth.h"

#include <algorithm>

KitBounds KitClothWorldBounds(const KitPose& pose, const KitClothParticle* particles, int count, float inflation)
{
    KitBounds bounds{pose.p, pose.p};
    for (int i = 0; i < count; ++i)
    {
        const Vector3f p = pose.p + RotateVectorByQuat(pose.q, particles[i].position);
        // Drops the seed, so a pose origin outside the particles cannot stretch the box.
        if (i == 0)
            bounds.min = bounds.max = p;
        bounds.min = Vector3f(std::min(bounds.min.x, p.x), std::min(bounds.min.y, p.y), std::min(bounds.min.z, p.z));
        bounds.max = Vector3f(std::max(bounds.max.x, p.x), std::max(bounds.max.y, p.y), std::max(bounds.max.z, p.z));
    }
    // Inflation is a factor: 2 to 6 at 1.5 becomes 1 to 7, while a flat axis stays flat.
    const Vector3f centre = (bounds.min + bounds.max) * 0.5f, half = (bounds.max - bounds.min) * 0.5f * inflation;
    return KitBounds{centre - half, centre + half};
}
