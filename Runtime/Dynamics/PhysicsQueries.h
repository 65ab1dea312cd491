#pragma once

// The scene queries of 3D physics: rays (closest, any, all), capsule and box casts, sphere,
// capsule and box checks and overlaps, the sweep of a body's shapes, and batches of short rays.
// Candidates are filtered by layer mask (bit (layer AND 31) of a shape's query layer), trigger
// interaction (0 the manager's "queries hit triggers", 1 never, 2 always) and the body's collision
// detection; rays and single casts never report a shape they start in (distance 0). Directions
// must be unit length. The kit's touch buffers (128 hits of each kind) and the result lists are
// kept and reused: a list stays valid until the next query that fills it. Main thread only.

#include "External/PhysX/PhysicsKitQueries.h"
#include "Runtime/Misc/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Collider;
struct BatchedRaycast;
struct BatchedRaycastResult;
struct KitActor;
struct KitGeometry;
struct KitPose;
struct Ray;

enum QueryTriggerInteraction
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

class PhysicsQueries
{
public:
    static constexpr int kTouchBufferSize = 128;

    PhysicsQueries();

    bool  Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask, int triggerInteraction);
    bool  RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask, int triggerInteraction);
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, int triggerInteraction);
    int   RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int capacity, float maxDistance, uint32_t layerMask, int triggerInteraction);

    bool  CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, float maxDistance,
                      RaycastHit& hit, uint32_t layerMask, int triggerInteraction);
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                                                  float maxDistance, uint32_t layerMask, int triggerInteraction);
    int   CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction, RaycastHit* hits,
                              int capacity, float maxDistance, uint32_t layerMask, int triggerInteraction);
    bool  BoxCast(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction, const Quaternionf& orientation,
                  float maxDistance, RaycastHit& hit, uint32_t layerMask, int triggerInteraction);
    const std::vector<RaycastHit>& BoxCastAll(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction,
                                              const Quaternionf& orientation, float maxDistance, uint32_t layerMask, int triggerInteraction);
    int   BoxCastNonAlloc(const Vector3f& centre, const Vector3f& halfExtents, const Vector3f& direction, RaycastHit* hits, int capacity,
                          const Quaternionf& orientation, float maxDistance, uint32_t layerMask, int triggerInteraction);

    bool  CheckSphere(const Vector3f& centre, float radius, uint32_t layerMask, int triggerInteraction);
    bool  CheckCapsule(const Vector3f& point1, const Vector3f& point2, float radius, uint32_t layerMask, int triggerInteraction);
    bool  CheckBox(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& orientation, uint32_t layerMask,
                   int triggerInteraction);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask, int triggerInteraction);
    int   OverlapSphereNonAlloc(const Vector3f& centre, float radius, Collider** colliders, int capacity, uint32_t layerMask,
                                int triggerInteraction);
    const std::vector<Collider*>& OverlapBox(const Vector3f& centre, const Vector3f& halfExtents, const Quaternionf& orientation,
                                             uint32_t layerMask, int triggerInteraction);
    int   OverlapBoxNonAlloc(const Vector3f& centre, const Vector3f& halfExtents, Collider** colliders, int capacity,
                             const Quaternionf& orientation, uint32_t layerMask, int triggerInteraction);

    // The sweep of every shape of a body's actor (never hitting the body itself).
    bool  SweepTest(KitActor& body, const Vector3f& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                    int triggerInteraction);
    const std::vector<RaycastHit>& SweepTestAll(KitActor& body, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                                                int triggerInteraction);

    // For each ray of the batch that meets a candidate, its nearest hit on a collider that is not a
    // trigger, written to results (room for one a ray); the count written. Candidates: the scene's static shapes (and
    // dynamic ones with includeDynamic) in the batch's box that pass the filter, at most
    // maxCandidates, the terrains' height fields always among them.
    int   BatchIntersect(const BatchedRaycast* rays, size_t rayCount, BatchedRaycastResult* results, uint32_t layerMask,
                         bool includeDynamic, int maxCandidates, int triggerInteraction, bool acceptAnyDistance);

private:
    bool  Cast(const KitGeometry& geometry, const KitPose& pose, const Vector3f& direction, float maxDistance, RaycastHit& hit,
               uint32_t layerMask, int triggerInteraction, const KitActor* ignored);
    template<class Collect>
    void  CastTouches(const KitGeometry& geometry, const KitPose& pose, const Vector3f& direction, float maxDistance, uint32_t layerMask,
                      int triggerInteraction, Collect collect);
    bool  Check(const KitGeometry& geometry, const KitPose& pose, uint32_t layerMask, int triggerInteraction);
    template<class Collect>
    void  OverlapTouches(const KitGeometry& geometry, const KitPose& pose, uint32_t layerMask, int triggerInteraction, Collect collect);

    std::vector<KitQueryHit> m_RaycastTouches;
    std::vector<KitQueryHit> m_SweepTouches;
    std::vector<KitQueryHit> m_OverlapTouches;
    std::vector<RaycastHit> m_Hits;
    std::vector<Collider*> m_Colliders;
};

// The pose of the capsule from point1 to point2: at their midpoint, its x axis along them.
KitPose CapsuleQueryPose(const Vector3f& point1, const Vector3f& point2);
// The texture coordinate of a hit on a mesh collider (the given UV channel, 1 the second) or a
// terrain; (0, 0) otherwise.
Vector2f CalculateRaycastTexCoord(const Collider* collider, const Vector2f& barycentric, const Vector3f& point, int triangle, int channel);
// The game object a hit names: its collider's body's, else the collider's; null without one.
class Object;
Object* RaycastHitObject(const RaycastHit& hit);
