// The Bullet kit's character controllers: our own capsule controller over the world's sweeps.
//
// A controller is a static actor holding a kit capsule turned upright, so other queries and bodies
// meet it; it is never pushed. A move is three passes of sweeps (btCollisionWorld::
// convexSweepTest) of a Y-axis capsule grown by the contact offset, each stopping at a contact and
// standing a millimetre off it along the contact's normal:
//   1. up: the upward part of the displacement plus, when the move goes sideways, the step
//      offset (from the capsule's own bottom, so plus the contact offset); a hit sets "above";
//   2. side: the horizontal part, collide and slide (at most four sweeps): at each hit the rest
//      of the motion loses its part along the hit's horizontal normal; a hit sets "sides";
//   3. down: the downward part plus what the up pass climbed; a hit sets "below".
// When the down pass ends on a surface steeper than the slope limit, higher than the start, the
// move is made again without the step offset (a steep slope is not climbed through the step). A
// surface is walkable when its normal's up part is at least the slope limit's cosine; a contact on
// an edge is judged by the surface under it (a short ray down just inside the contact).
// Candidates: the controller's own actor and trigger shapes never; static and dynamic ones by the
// filter flags; with the pre-filter flag, the query filter's answer, asked in needsCollision for
// actors of one shape and per compound child when a body's child is hit; another controller also
// by the controller filter. Hits reach the description's hit report once the move is done, in the
// order they were met. Everything is deterministic for the same world and calls.

#include "External/PhysX/BulletKitState.h"
#include "External/PhysX/PhysicsKitQueries.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kMaxSlideSweeps = 4;
constexpr float kStandOff = 0.001f;                // how far a stop stays off the contact, along its normal
constexpr float kEdgeProbeInset = 0.05f;           // how far inside an edge contact the surface is probed
constexpr float kEdgeProbeHeight = 0.05f;

BulletController& Of(KitController& controller)             { return *reinterpret_cast<BulletController*>(&controller); }
const BulletController& Of(const KitController& controller) { return *reinterpret_cast<const BulletController*>(&controller); }
KitController* HandleOf(BulletController& controller)       { return reinterpret_cast<KitController*>(&controller); }
BulletControllerManager& Of(KitControllerManager& manager)  { return *reinterpret_cast<BulletControllerManager*>(&manager); }

// The kit capsule's X axis turned onto Y.
const Quaternionf kUpright(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));

Vector3f ToFloat(const KitExtendedVec3& p)  { return Vector3f(float(p.x), float(p.y), float(p.z)); }

KitExtendedVec3 ToExtended(const Vector3f& p)
{
    KitExtendedVec3 e;
    e.x = p.x;
    e.y = p.y;
    e.z = p.z;
    return e;
}

KitGeometry ControllerGeometry(const KitCapsuleControllerDesc& desc)
{
    return KitGeometry::Capsule(desc.radius, desc.height * 0.5f);
}

// One move's view of the world: the candidate rules and the sweeps.
class ControllerMover
{
public:
    ControllerMover(BulletPhysicsKit::State& state, BulletController& controller, const KitControllerFilters& filters)
        : m_State(state), m_Controller(controller), m_Filters(filters),
          m_Shape(controller.desc.radius + controller.desc.contactOffset, controller.desc.height)
    {
    }

    struct Hit
    {
        bool found = false;
        float distance = 0.0f;
        Vector3f point, normal;
        const BulletShape* shape = nullptr;
        BulletController* other = nullptr;
    };

    // Whether an object may be met at all; for one of a single shape, whether that shape may.
    bool Candidate(const btCollisionObject& object) const
    {
        if (&object == m_Controller.actor->object || object.getUserIndex() == kGhostObject)
            return false;
        const BulletActor* actor = static_cast<const BulletActor*>(object.getUserPointer());
        if (actor == nullptr)
            return false;
        if ((m_Filters.filterFlags & (actor->dynamic ? kKitQueryDynamic : kKitQueryStatic)) == 0)
            return false;
        return actor->dynamic || ShapeAccepted(ShapeOfObject(&object, 0));
    }

    bool ShapeAccepted(const BulletShape* shape) const
    {
        if (shape == nullptr || (shape->flags & kKitShapeTrigger) != 0 || (shape->flags & kKitShapeSceneQuery) == 0)
            return false;
        if ((m_Filters.filterFlags & kKitQueryPreFilter) != 0 && m_Filters.filterCallback != nullptr && m_Filters.filterData != nullptr)
        {
            BulletShape& mutableShape = const_cast<BulletShape&>(*shape);
            if (m_Filters.filterCallback->PreFilter(*m_Filters.filterData, *::HandleOf(mutableShape), *::HandleOf(*mutableShape.actor)) ==
                kKitQueryHitNone)
                return false;
        }
        const auto other = m_State.controllerOfActor.find(shape->actor);
        if (other != m_State.controllerOfActor.end() && m_Filters.cctFilterCallback != nullptr &&
            !m_Filters.cctFilterCallback->Filter(*HandleOf(m_Controller), *HandleOf(*other->second)))
            return false;
        return true;
    }

    // The first accepted contact of the capsule moved from 'from' along the unit direction.
    Hit Sweep(const Vector3f& from, const Vector3f& direction, float length) const
    {
        struct Callback : btCollisionWorld::ConvexResultCallback
        {
            const ControllerMover* mover = nullptr;
            float length = 0.0f;
            Vector3f direction;
            Hit hit;

            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                return mover->Candidate(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
            }

            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
            {
                const btCollisionObject* object = result.m_hitCollisionObject;
                int child = 0;
                if (result.m_localShapeInfo != nullptr && result.m_localShapeInfo->m_shapePart == -1)
                    child = result.m_localShapeInfo->m_triangleIndex;
                const BulletShape* shape = ShapeOfObject(object, child);
                if (result.m_hitFraction >= m_closestHitFraction || !mover->ShapeAccepted(shape))
                    return m_closestHitFraction;
                btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
                if (normal.length2() > 0.0f)
                    normal.normalize();
                Vector3f n = FromBullet(normal);
                if (Dot(n, direction) > 0.0f)
                    n = -n;
                m_closestHitFraction = result.m_hitFraction;
                hit.found = true;
                hit.distance = result.m_hitFraction * length;
                hit.point = FromBullet(result.m_hitPointLocal);
                hit.normal = n;
                hit.shape = shape;
                const auto other = mover->m_State.controllerOfActor.find(shape->actor);
                hit.other = other != mover->m_State.controllerOfActor.end() ? other->second : nullptr;
                return m_closestHitFraction;
            }
        } callback;
        callback.mover = this;
        callback.length = length;
        callback.direction = direction;
        const btQuaternion identity(0.0f, 0.0f, 0.0f, 1.0f);
        const btTransform start(identity, ToBullet(from));
        const btTransform end(identity, ToBullet(from + direction * length));
        m_State.world.convexSweepTest(const_cast<btCapsuleShape*>(&m_Shape), start, end, callback, 0.0f);
        return callback.hit;
    }

    bool Walkable(const Vector3f& normal) const     { return Dot(normal, m_Controller.desc.up) >= m_Controller.desc.slopeLimit; }

    // Whether the surface under a contact is walkable: its normal, or for an edge the surface a
    // short ray meets just inside the contact, towards the capsule's axis.
    bool WalkableAt(const Hit& hit, const Vector3f& centre) const
    {
        if (Walkable(hit.normal))
            return true;
        const Vector3f up = m_Controller.desc.up;
        Vector3f inward = centre - hit.point;
        inward -= up * Dot(inward, up);
        const float inwardLength = Magnitude(inward);
        if (inwardLength > 1e-6f)
            inward /= inwardLength;
        const Vector3f start = hit.point + up * kEdgeProbeHeight + inward * kEdgeProbeInset;
        // deep enough to find the ground a step's edge stands on
        const Vector3f end = start - up * (kEdgeProbeHeight * 2.0f + m_Controller.desc.stepOffset + m_Controller.desc.contactOffset);
        struct Callback : btCollisionWorld::ClosestRayResultCallback
        {
            Callback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
            const ControllerMover* mover = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                return mover->Candidate(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
            }
        } callback(ToBullet(start), ToBullet(end));
        callback.mover = this;
        m_State.world.rayTest(ToBullet(start), ToBullet(end), callback);
        return callback.hasHit() && Walkable(FromBullet(callback.m_hitNormalWorld.normalized()));
    }

    // Moves position along the motion to the first contact, standing off it; records the hit.
    // True when something was met.
    bool Advance(Vector3f& position, const Vector3f& motion, Hit& met, std::vector<KitControllerHit>& hits) const
    {
        const float length = Magnitude(motion);
        if (length <= 0.0f)
            return false;
        const Vector3f direction = motion / length;
        met = Sweep(position, direction, length);
        if (!met.found)
        {
            position += motion;
            return false;
        }
        position += direction * met.distance + met.normal * kStandOff;
        KitControllerHit hit;
        hit.controller = HandleOf(m_Controller);
        hit.shape = ::HandleOf(const_cast<BulletShape&>(*met.shape));
        hit.other = met.other != nullptr ? HandleOf(*met.other) : nullptr;
        hit.point = met.point;
        hit.normal = met.normal;
        hit.direction = direction;
        hit.length = length;
        hits.push_back(hit);
        return true;
    }

    // One attempt of the three passes from start; the flags. steep tells that the down pass
    // ended on a steep surface above the start.
    uint32_t Attempt(const Vector3f& start, const Vector3f& displacement, float minDistance, bool useStep, Vector3f& position,
                     std::vector<KitControllerHit>& hits, bool& steep) const
    {
        const KitCapsuleControllerDesc& desc = m_Controller.desc;
        const Vector3f up = desc.up;
        const float vertical = Dot(displacement, up);
        const Vector3f side = displacement - up * vertical;
        const bool sideways = Magnitude(side) >= minDistance && Magnitude(side) > 0.0f;
        // the step is counted from the capsule's own bottom, which stands the contact offset above
        // the ground
        const float stepUp = useStep && sideways && desc.stepOffset > 0.0f ? desc.stepOffset + desc.contactOffset : 0.0f;
        uint32_t flags = 0;
        position = start;
        steep = false;
        Hit met;

        const float rise = std::max(vertical, 0.0f) + stepUp;
        float climbed = 0.0f;
        if (rise > 0.0f)
        {
            const float before = Dot(position, up);
            if (Advance(position, up * rise, met, hits))
                flags |= kKitControllerCollisionUp;
            climbed = std::max(0.0f, Dot(position, up) - before - std::max(vertical, 0.0f));
        }

        if (sideways)
        {
            Vector3f rest = side;
            for (int sweep = 0; sweep < kMaxSlideSweeps && Magnitude(rest) >= minDistance && Magnitude(rest) > 0.0f; ++sweep)
            {
                const Vector3f before = position;
                if (!Advance(position, rest, met, hits))
                    break;
                flags |= kKitControllerCollisionSides;
                Vector3f moved = position - before;
                moved -= up * Dot(moved, up);
                Vector3f normal = met.normal - up * Dot(met.normal, up);
                const float normalLength = Magnitude(normal);
                rest -= moved;
                if (normalLength <= 1e-6f)
                    break;
                normal /= normalLength;
                rest -= normal * Dot(rest, normal);
                rest -= up * Dot(rest, up);
                if (Dot(rest, side) <= 0.0f)
                    break;
            }
        }

        const float fall = std::max(-vertical, 0.0f) + climbed;
        if (fall > 0.0f && Advance(position, -up * fall, met, hits))
        {
            flags |= kKitControllerCollisionDown;
            steep = !WalkableAt(met, position) && Dot(position - start, up) > 0.0f;
        }
        return flags;
    }

private:
    BulletPhysicsKit::State& m_State;
    BulletController& m_Controller;
    const KitControllerFilters& m_Filters;
    btCapsuleShape m_Shape;
};
}

KitControllerManager* BulletPhysicsKit::CreateControllerManager(KitScene&)
{
    m_State->controllerManagers.emplace_back();
    return reinterpret_cast<KitControllerManager*>(&m_State->controllerManagers.back());
}

void BulletPhysicsKit::ReleaseControllerManager(KitControllerManager& handle)
{
    BulletControllerManager& manager = Of(handle);
    while (manager.last != nullptr)
        ReleaseController(*HandleOf(*manager.last));
    manager.released = true;
}

KitController* BulletPhysicsKit::CreateController(KitControllerManager& handle, const KitCapsuleControllerDesc& desc)
{
    BulletControllerManager& manager = Of(handle);
    if (manager.released || !desc.IsValid())
        return nullptr;
    KitPose pose;
    pose.q = kUpright;
    pose.p = ToFloat(desc.position);
    KitActor* actor = CreateStaticActor(pose);
    KitShape* shape = actor != nullptr ? CreateShape(*actor, ControllerGeometry(desc), *desc.material, kKitShapeSimulation | kKitShapeSceneQuery)
                                       : nullptr;
    if (shape == nullptr)
    {
        if (actor != nullptr)
            ReleaseActor(*actor);
        return nullptr;
    }
    AddActor(*GetScene(), *actor);
    BulletController* controller;
    if (!m_State->freeControllers.empty())
    {
        controller = m_State->freeControllers.back();
        m_State->freeControllers.pop_back();
        *controller = BulletController();
    }
    else
    {
        m_State->controllers.emplace_back();
        controller = &m_State->controllers.back();
    }
    controller->manager = &manager;
    controller->desc = desc;
    controller->actor = &::Of(*actor);
    controller->previous = manager.last;
    (manager.last != nullptr ? manager.last->next : manager.first) = controller;
    manager.last = controller;
    m_State->controllerOfActor[controller->actor] = controller;
    return HandleOf(*controller);
}

void BulletPhysicsKit::ReleaseController(KitController& handle)
{
    BulletController& controller = Of(handle);
    if (controller.released)
        return;
    BulletControllerManager& manager = *controller.manager;
    (controller.previous != nullptr ? controller.previous->next : manager.first) = controller.next;
    (controller.next != nullptr ? controller.next->previous : manager.last) = controller.previous;
    controller.previous = controller.next = nullptr;
    m_State->controllerOfActor.erase(controller.actor);
    ReleaseActor(*::HandleOf(*controller.actor));
    controller.actor = nullptr;
    controller.released = true;
    m_State->freeControllers.push_back(&controller);
}

KitShape* BulletPhysicsKit::GetControllerShape(const KitController& controller) const
{
    const BulletController& c = Of(controller);
    return c.actor != nullptr && !c.actor->shapes.empty() ? ::HandleOf(*c.actor->shapes.front()) : nullptr;
}

void* BulletPhysicsKit::GetControllerUserData(const KitController& controller) const
{
    return Of(controller).desc.userData;
}

void BulletPhysicsKit::SetControllerRadius(KitController& handle, float radius)
{
    BulletController& controller = Of(handle);
    if (!(radius > 0.0f))
        return;
    controller.desc.radius = radius;
    SetGeometry(*GetControllerShape(handle), ControllerGeometry(controller.desc));
}

void BulletPhysicsKit::SetControllerHeight(KitController& handle, float height)
{
    BulletController& controller = Of(handle);
    if (!(height > 0.0f))
        return;
    controller.desc.height = height;
    SetGeometry(*GetControllerShape(handle), ControllerGeometry(controller.desc));
}

void BulletPhysicsKit::SetControllerStepOffset(KitController& controller, float offset)   { Of(controller).desc.stepOffset = offset; }
void BulletPhysicsKit::SetControllerContactOffset(KitController& controller, float offset)
{
    if (offset > 0.0f)
        Of(controller).desc.contactOffset = offset;
}

void BulletPhysicsKit::SetControllerPosition(KitController& handle, const KitExtendedVec3& position)
{
    BulletController& controller = Of(handle);
    controller.desc.position = position;
    KitPose pose;
    pose.q = kUpright;
    pose.p = ToFloat(position);
    SetGlobalPose(*::HandleOf(*controller.actor), pose, false);
}

KitExtendedVec3 BulletPhysicsKit::GetControllerPosition(const KitController& controller) const
{
    return Of(controller).desc.position;
}

// The controller keeps no contacts between moves: every move sweeps the world anew.
void BulletPhysicsKit::InvalidateControllerCache(KitController&) {}

uint32_t BulletPhysicsKit::MoveController(KitController& handle, const Vector3f& displacement, float minDistance, float,
                                          const KitControllerFilters& filters, const void*)
{
    BulletController& controller = Of(handle);
    if (controller.released || !std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
        return 0;
    const Vector3f start = ToFloat(controller.desc.position);
    if (Magnitude(displacement) < minDistance)
        return 0;
    ControllerMover mover(*m_State, controller, filters);
    std::vector<KitControllerHit> hits;
    Vector3f position;
    bool steep = false;
    uint32_t flags = mover.Attempt(start, displacement, minDistance, true, position, hits, steep);
    if (steep && controller.desc.stepOffset > 0.0f && controller.desc.nonWalkableMode == 0)
    {
        hits.clear();
        flags = mover.Attempt(start, displacement, minDistance, false, position, hits, steep);
    }
    SetControllerPosition(handle, ToExtended(position));
    if (KitControllerHitReport* report = controller.desc.reportCallback)
    {
        for (const KitControllerHit& hit : hits)
        {
            if (hit.other != nullptr)
                report->OnControllerHit(hit);
            else
                report->OnShapeHit(hit);
        }
    }
    return flags;
}
