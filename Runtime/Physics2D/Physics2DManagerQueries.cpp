// The manager's module-interface queries: the camera's 2D ray test and the particles' batch of
// circle casts, answered by the world queries.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

Object* Physics2DManager::RaycastCameraRay2D(const Ray& ray, float distance, uint32_t layerMask)
{
    RaycastHit2D hit;
    if (Physics2DQueries::GetRayIntersection(ray.GetOrigin(), ray.GetDirection(), distance, int(layerMask), &hit, 1) == 0)
        return nullptr;
    Rigidbody2D* body = hit.collider->GetAttachedRigidbody(false);
    return body != nullptr ? body->GetGameObjectPtr() : hit.collider->GetGameObjectPtr();
}

int Physics2DManager::BatchCircleCast(const BatchedRaycast* rays, int rayCount, BatchedRaycastResult* results, int layerMask, int lastIndex)
{
    return Physics2DQueries::BatchCircleCast(rays, rayCount, results, layerMask, lastIndex);
}
