/*
 * Runs one step of a Bullet world and turns its contact manifolds into found, persisting and lost
 * reports. Simulate records the step and hands it to the dispatcher if there is one; FetchResults
 * runs it if it has not run yet, then delivers the reports. Between steps the touching map holds
 * the pairs in contact and each shape lists its own entries of that map, so the two must change
 * together, through NoteTouching and EndTouching. Reports from steps and from removed shapes wait
 * in the state's vectors until the next FetchResults.
 */
#include "External/PhysX/BulletKitState.h"

#include <algorithm>
#include <cmath>

// ---- The scene's settings -----------------------------------------------------------------

void BulletPhysicsKit::SetGravity(KitScene&, const Vector3f& gravity)
{
    m_State->gravity = gravity;
    m_State->world.setGravity(ToBullet(gravity));
    // The world leaves sleeping bodies with the old gravity; every body gets the new one.
    btAlignedObjectArray<btCollisionObject*>& objects = m_State->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
    {
        btRigidBody* body = btRigidBody::upcast(objects[i]);
        if (body != nullptr && (body->getFlags() & BT_DISABLE_WORLD_GRAVITY) == 0)
            body->setGravity(ToBullet(gravity));
    }
}

Vector3f BulletPhysicsKit::GetGravity(const KitScene&) const                   { return m_State->gravity; }
void BulletPhysicsKit::SetBounceThreshold(KitScene&, float speed)              { m_State->world.getSolverInfo().m_restitutionVelocityThreshold = speed; }
float BulletPhysicsKit::GetBounceThreshold(const KitScene&) const              { return m_State->world.getSolverInfo().m_restitutionVelocityThreshold; }
void BulletPhysicsKit::SetFilter(KitScene&, KitFilter* filter)                 { m_State->filter = filter; }
void BulletPhysicsKit::SetSimulationEvents(KitScene&, KitSimulationEvents* events) { m_State->events = events; }
void BulletPhysicsKit::SetDispatcher(KitScene&, KitDispatcher* dispatcher)     { m_State->taskDispatcher = dispatcher; }

void BulletPhysicsKit::ResetFiltering(KitScene&, KitActor& handle)
{
    // Taken out of the broadphase and put back, the actor's pairs are found and filtered afresh.
    BulletActor& actor = Of(handle);
    if (!actor.inScene)
        return;
    m_State->Remove(actor);
    AddActor(*GetScene(), handle);
}

// ---- The step -------------------------------------------------------------------------------

void BulletPhysicsKit::Simulate(KitScene&, float dt, KitTask* completion)
{
    State& state = *m_State;
    state.stepStarted = true;
    state.stepRan.store(false, std::memory_order_relaxed);
    // The fields are set before the task is submitted, because a dispatcher may run it inside
    // SubmitTask. Without a dispatcher nothing runs here and FetchResults does the work.
    state.simulateTask.dt = dt;
    state.simulateTask.completion = completion;
    if (state.taskDispatcher != nullptr)
        state.taskDispatcher->SubmitTask(state.simulateTask);
}

bool BulletPhysicsKit::FetchResults(KitScene&)
{
    State& state = *m_State;
    if (!state.stepStarted)
        return false;
    // Acquire pairs with the release store in SimulateTask::Run, so the reports written by a step
    // on another thread are visible here.
    if (!state.stepRan.load(std::memory_order_acquire))
        state.simulateTask.Run();
    state.stepStarted = false;
    // The points were gathered by index; the pairs point at them once nothing more is added.
    std::vector<KitContactPair> contacts;
    std::vector<KitContactPoint> points;
    std::vector<KitTriggerPair> triggers;
    // The lists leave the state before any callback runs. A callback that leads to ForgetPairsOf
    // then appends to the state's own vectors and cannot reallocate the arrays being delivered.
    contacts.swap(state.contactReports);
    points.swap(state.contactPoints);
    triggers.swap(state.triggerReports);
    // pair.points still carries an index here: a pair with index 4 and 4 points gets the address
    // of points[4] and covers points[4] to points[7].
    for (KitContactPair& pair : contacts)
        pair.points = pair.pointCount > 0 ? points.data() + reinterpret_cast<intptr_t>(pair.points) : nullptr;
    std::vector<KitJoint*> breaks;
    breaks.swap(state.breakReports);
    if (state.events != nullptr)
    {
        if (!breaks.empty())
            state.events->OnConstraintBreak(breaks.data(), int(breaks.size()));
        if (!contacts.empty())
            state.events->OnContact(contacts.data(), int(contacts.size()));
        if (!triggers.empty())
            state.events->OnTrigger(triggers.data(), int(triggers.size()));
    }
    breaks.clear();
    // A callback may have added reports for the next fetch, so the emptied buffer goes back only
    // where the state's vector is still empty.
    if (state.breakReports.empty())
        state.breakReports.swap(breaks);
    // The buffers keep their capacity for the next step.
    contacts.clear();
    points.clear();
    triggers.clear();
    if (state.contactReports.empty())
        state.contactReports.swap(contacts);
    if (state.contactPoints.empty())
        state.contactPoints.swap(points);
    if (state.triggerReports.empty())
        state.triggerReports.swap(triggers);
    return true;
}

void BulletPhysicsKit::State::SimulateTask::Run()
{
    state->Step(dt);
    state->stepRan.store(true, std::memory_order_release);
    if (completion != nullptr)
    {
        // The field is cleared before the call because the completion may call Simulate, which
        // stores the next completion here; clearing it afterwards would erase that one.
        KitTask* done = completion;
        completion = nullptr;
        done->Run();
        done->Release();
    }
}

void BulletPhysicsKit::State::Step(float dt)
{
    BeforeStep();
    // Zero as the second argument makes Bullet take a single step of exactly dt, carrying no time
    // over. With dt at zero the world stands still, yet reports are still collected.
    if (dt > 0.0f)
        world.stepSimulation(dt, 0, dt);
    AfterStep();
    BreakJoints(dt);
    CollectReports();
}

void BulletPhysicsKit::State::BeforeStep()
{
    btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i)
    {
        BulletActor& actor = *static_cast<BulletActor*>(bodies[i]->getUserPointer());
        if (actor.state->hasKinematicTarget)
        {
            // The body's transform moves to the target; Bullet derives the velocity from the move.
            actor.body->setWorldTransform(BodyTransform(actor, actor.state->kinematicTarget));
            // A target serves one step: a body 1 m away from it with dt = 0.02 s moves at 50 m/s.
            // Without the reset the body would be put back there on every later step.
            actor.state->hasKinematicTarget = false;
        }
        // Read before the solver changes it, for the contact reports. A body falling from rest
        // that first touches in step 36 of 0.02 s reports -9.81 * 0.02 * 35 = -6.87 m/s, not the
        // speed left after impact.
        actor.state->stepStartVelocity = FromBullet(actor.body->getLinearVelocity());
        Vector3f& acceleration = actor.state->angularAcceleration;
        if (acceleration != Vector3f(0.0f, 0.0f, 0.0f))
        {
            // The acceleration becomes a one-time change of velocity: 10 rad/s^2 over 0.02 s adds
            // 0.2 rad/s. It is then cleared, even if dt was zero and nothing was added.
            actor.body->setAngularVelocity(actor.body->getAngularVelocity() + ToBullet(acceleration * simulateTask.dt));
            acceleration = Vector3f(0.0f, 0.0f, 0.0f);
        }
    }
    // Bullet does not move a ghost with its body. Ghosts are placed after the loop above, which
    // may have moved kinematic bodies, and again in AfterStep once the step has moved the rest.
    for (BulletShape* shape : ghosts)
        shape->ghost->setWorldTransform(ShapeWorldTransform(*shape));
    DriveJoints();
}

void BulletPhysicsKit::State::AfterStep()
{
    btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i)
    {
        btRigidBody& body = *bodies[i];
        const BulletActor& actor = *static_cast<const BulletActor*>(body.getUserPointer());
        const btScalar speed = body.getAngularVelocity().length();
        // Scaling keeps the axis of rotation: at 14 rad/s with a limit of 7 the factor is 0.5. The
        // test against zero guards the division should the limit be negative.
        if (speed > actor.state->maxAngularVelocity && speed > 0.0f)
            body.setAngularVelocity(body.getAngularVelocity() * (actor.state->maxAngularVelocity / speed));
    }
    for (BulletShape* shape : ghosts)
        shape->ghost->setWorldTransform(ShapeWorldTransform(*shape));
}

namespace
{
uint32_t FilterAttributes(const BulletShape& shape)
{
    return (shape.flags & kKitShapeTrigger) != 0 ? uint32_t(kKitFilterAttributeTrigger) : 0u;
}

bool IsFixed(const btCollisionObject* object)
{
    // A ghost's user pointer is its BulletShape, not an actor, so the user index must be tested
    // before the cast. Whether a ghost is fixed depends on the actor that carries it.
    if (object->getUserIndex() == kGhostObject)
    {
        const BulletActor& actor = *static_cast<const BulletShape*>(object->getUserPointer())->actor;
        return !actor.dynamic || (actor.rigidBodyFlags & kKitRigidBodyKinematic) != 0;
    }
    return object->isStaticOrKinematicObject();
}

// The report of a pair's trigger shape and other shape with a status.
KitTriggerPair TriggerReport(const BulletPairState& pair, uint32_t status)
{
    const int trigger = pair.triggerFirst ? 0 : 1;
    KitTriggerPair report;
    report.triggerShape = HandleOf(*pair.shapes[trigger]);
    report.triggerActor = HandleOf(*pair.actors[trigger]);
    report.otherShape = HandleOf(*pair.shapes[1 - trigger]);
    report.otherActor = HandleOf(*pair.actors[1 - trigger]);
    report.status = status;
    return report;
}

KitContactPair LostContact(const BulletPairState& pair, uint32_t removed)
{
    KitContactPair report;
    report.shapes[0] = HandleOf(*pair.shapes[0]);
    report.shapes[1] = HandleOf(*pair.shapes[1]);
    report.actors[0] = HandleOf(*pair.actors[0]);
    report.actors[1] = HandleOf(*pair.actors[1]);
    report.events = kKitTouchLost;
    report.flags = removed;
    report.pairFlags = pair.pairFlags;
    return report;
}

Vector3f StepStartVelocity(const BulletActor& actor)
{
    return actor.dynamic && actor.state != nullptr ? actor.state->stepStartVelocity : Vector3f(0.0f, 0.0f, 0.0f);
}

const BulletActor* ActorOfObject(const btCollisionObject* object)
{
    if (object->getUserIndex() == kGhostObject)
        return static_cast<const BulletShape*>(object->getUserPointer())->actor;
    return static_cast<const BulletActor*>(object->getUserPointer());
}
}

bool BulletPhysicsKit::State::FilterPair(const BulletShape& a, const BulletShape& b, uint32_t& pairFlags) const
{
    pairFlags = kKitPairSolveContact | kKitPairDetectDiscrete;
    if (filter == nullptr)
        return true;
    return filter->Filter(FilterAttributes(a), a.simulation, FilterAttributes(b), b.simulation, pairFlags) != kKitFilterSuppress;
}

bool BulletPhysicsKit::State::OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const btCollisionObject* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const btCollisionObject* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    if (IsFixed(object0) && IsFixed(object1))
        return false;
    const BulletActor* actor0 = ActorOfObject(object0);
    const BulletActor* actor1 = ActorOfObject(object1);
    if (actor0 == nullptr || actor1 == nullptr || actor0 == actor1)
        return false;
    // Kept when any shape pair of the two objects is.
    auto each = [](const btCollisionObject* object, const BulletActor& actor, auto&& visit) {
        if (object->getUserIndex() == kGhostObject)
            return visit(*static_cast<const BulletShape*>(object->getUserPointer()));
        for (const auto& shape : actor.shapes)
        {
            // Shapes with a ghost are skipped because the ghost is a broadphase object with pairs
            // of its own; counting them here would keep a body pair for the trigger's sake.
            if (shape->ghost == nullptr && visit(*shape))
                return true;
        }
        return false;
    };
    // If a body has two shapes and only one is suppressed against the floor, the objects still
    // pair. CollectReports therefore filters by shape pair again.
    return each(object0, *actor0, [&](const BulletShape& a) {
        return each(object1, *actor1, [&](const BulletShape& b) {
            uint32_t flags = 0;
            return state->FilterPair(a, b, flags);
        });
    });
}

void BulletPhysicsKit::State::CollectReports()
{
    ++stepIndex;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const int count = manifold.getNumContacts();
        if (count == 0)
            continue;
        const btManifoldPoint& first = manifold.getContactPoint(0);
        // A fixed object against a moving one is reported second: its surface holds the points.
        const bool swapped = IsFixed(manifold.getBody0()) && !IsFixed(manifold.getBody1());
        BulletShape* shape0 = ShapeOfObject(manifold.getBody0(), first.m_index0);
        BulletShape* shape1 = ShapeOfObject(manifold.getBody1(), first.m_index1);
        if (swapped)
            std::swap(shape0, shape1);
        if (shape0 == nullptr || shape1 == nullptr)
            continue;
        const BulletPairKey key{shape0, shape1};
        auto found = touching.find(key);
        const bool fresh = found == touching.end();
        if (fresh)
        {
            uint32_t pairFlags = 0;
            // The filter is asked only when a touch is new, and its flags last until the touch
            // ends. A suppressed pair is not stored, so later steps ask again.
            if (!FilterPair(*shape0, *shape1, pairFlags))
                continue;
            const bool trigger0 = (shape0->flags & kKitShapeTrigger) != 0;
            const bool trigger1 = (shape1->flags & kKitShapeTrigger) != 0;
            if (trigger0 && trigger1)
                continue;                            // triggers do not meet triggers
            BulletPairState pair;
            pair.pairFlags = pairFlags;
            pair.trigger = trigger0 || trigger1;
            pair.triggerFirst = trigger0;
            pair.shapes[0] = shape0;
            pair.shapes[1] = shape1;
            pair.actors[0] = shape0->actor;
            pair.actors[1] = shape1->actor;
            found = touching.emplace(key, pair).first;
            NoteTouching(found);
        }
        BulletPairState& pair = found->second;
        // Stamped before the exits below, so that triggers, sleeping pairs and pairs without
        // notification are not taken for lost.
        pair.lastStep = stepIndex;
        const bool asleep = !manifold.getBody0()->isActive() && !manifold.getBody1()->isActive();
        // With the floor as body 0 and a box as body 1, the swap makes the box shape 0 and side
        // -1. Bullet's normal on B points towards A, here down from box to floor, and the sign
        // turns it up.
        const btScalar side = swapped ? -1.0f : 1.0f;
        if (pair.trigger)
        {
            if (fresh)
                triggerReports.push_back(TriggerReport(pair, kKitTouchFound));
            continue;
        }
        const uint32_t event = fresh ? kKitTouchFound : kKitTouchPersists;
        // The event values double as request bits in pairFlags. Persisting touches go quiet while
        // both bodies sleep, but a new touch is reported even then.
        if ((pair.pairFlags & event) == 0 || (!fresh && asleep))
            continue;
        KitContactPair report;
        report.shapes[0] = HandleOf(*shape0);
        report.shapes[1] = HandleOf(*shape1);
        report.actors[0] = HandleOf(*shape0->actor);
        report.actors[1] = HandleOf(*shape1->actor);
        report.events = event;
        report.pairFlags = pair.pairFlags;
        report.stepStartVelocities[0] = StepStartVelocity(*shape0->actor);
        report.stepStartVelocities[1] = StepStartVelocity(*shape1->actor);
        if ((pair.pairFlags & kKitPairNotifyContactPoints) != 0)
        {
            // contactPoints may reallocate as it grows, so the pointer field holds an index until
            // FetchResults turns it into an address. The first pair with 4 points stores 0, the
            // next stores 4.
            report.points = reinterpret_cast<const KitContactPoint*>(intptr_t(contactPoints.size()));
            report.pointCount = count;
            for (int p = 0; p < count; ++p)
            {
                const btManifoldPoint& point = manifold.getContactPoint(p);
                KitContactPoint out;
                out.position = FromBullet(swapped ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
                out.normal = FromBullet(point.m_normalWorldOnB * side);
                out.separation = point.getDistance();
                out.impulse = FromBullet(point.m_normalWorldOnB * (side * point.getAppliedImpulse()));
                contactPoints.push_back(out);
            }
        }
        contactReports.push_back(report);
    }
    // Pairs not seen this step were lost.
    for (auto it = touching.begin(); it != touching.end();)
    {
        const BulletPairState& pair = it->second;
        if (pair.lastStep == stepIndex)
        {
            ++it;
            continue;
        }
        if (pair.trigger)
            triggerReports.push_back(TriggerReport(pair, kKitTouchLost));
        else if ((pair.pairFlags & kKitTouchLost) != 0)
            contactReports.push_back(LostContact(pair, 0));
        it = EndTouching(it);
    }
}

void BulletPhysicsKit::State::NoteTouching(TouchingPairs::iterator pair)
{
    BulletPairState& state = pair->second;
    for (int side = 0; side < 2; ++side)
    {
        // The pointers lead into the map's nodes, which stay put when the map rehashes.
        // places[side] records the index in the shape's list, so EndTouching can remove the entry
        // without a search.
        state.places[side] = uint32_t(state.shapes[side]->pairs.size());
        state.shapes[side]->pairs.push_back(&state);
    }
    // A pair alone in its bucket begins the walk; more buckets rank the walk anew.
    const size_t bucket = touching.bucket(pair->first);
    // bucketRanks mirrors the order in which iteration visits the buckets, higher ranks first, so
    // WalkPlace can order pairs without walking the whole map. A pair joining an occupied bucket
    // changes no rank; one alone in its bucket takes a new top rank if it is first in the walk.
    if (bucketRanks.size() != touching.bucket_count())
        RankBuckets();
    else if (touching.bucket_size(bucket) == 1)
    {
        if (touching.begin() == pair)
            bucketRanks[bucket] = ++topRank;
        else
            RankBuckets();
    }
}

void BulletPhysicsKit::State::RankBuckets()
{
    bucketRanks.assign(touching.bucket_count(), 0);
    // Ranks count down from above the old top, one for each bucket in use: topRank 5 and three
    // pairs in two buckets give 9 and 8. Adding size() keeps the new ranks above the earlier ones.
    uint64_t rank = topRank + touching.size() + 1;
    topRank = rank;
    size_t previous = touching.bucket_count();
    for (const auto& entry : touching)
    {
        const size_t bucket = touching.bucket(entry.first);
        if (bucket != previous)
            bucketRanks[bucket] = rank--;
        previous = bucket;
    }
}

std::pair<uint64_t, size_t> BulletPhysicsKit::State::WalkPlace(const BulletPairState& pair) const
{
    const size_t bucket = touching.bucket(BulletPairKey{pair.shapes[0], pair.shapes[1]});
    size_t place = 0;
    // The pair must be in the map, since the loop has no other end.
    for (auto it = touching.begin(bucket); &it->second != &pair; ++it)
        ++place;
    return {bucketRanks[bucket], place};
}

BulletPhysicsKit::State::TouchingPairs::iterator BulletPhysicsKit::State::EndTouching(TouchingPairs::iterator pair)
{
    const BulletPairState& state = pair->second;
    for (int side = 0; side < 2; ++side)
    {
        // The last of the shape's pairs takes the ended one's place.
        std::vector<BulletPairState*>& pairs = state.shapes[side]->pairs;
        // With a list of p, q, r, ending p puts r at index 0 and leaves r, q. If the ended pair is
        // itself the last, it is written over itself and popped.
        BulletPairState* moved = pairs.back();
        const uint32_t place = state.places[side];
        pairs[place] = moved;
        // The moved pair may hold this shape on either side. A stale index would make a later
        // EndTouching overwrite the wrong entry.
        moved->places[moved->shapes[0] == state.shapes[side] ? 0 : 1] = place;
        pairs.pop_back();
    }
    // Erased last, because state lives in the map's node.
    return touching.erase(pair);
}

void BulletPhysicsKit::State::ForgetPairsOf(const BulletShape& shape)
{
    if (shape.pairs.empty())
        return;
    // EndTouching reorders shape.pairs and shifts places within buckets, so the pairs are copied
    // and their places taken before the first one is ended. A lone pair needs no place, as there
    // is nothing to sort.
    forgetting.clear();
    for (BulletPairState* pair : shape.pairs)
        forgetting.push_back({pair, shape.pairs.size() > 1 ? WalkPlace(*pair) : std::pair<uint64_t, size_t>()});
    // Higher ranks come first, then the bucket's own order.
    std::sort(forgetting.begin(), forgetting.end(), [](const auto& a, const auto& b) {
        return a.second.first != b.second.first ? a.second.first > b.second.first : a.second.second < b.second.second;
    });
    for (const auto& entry : forgetting)
    {
        const BulletPairState& pair = *entry.first;
        const uint32_t removed = (pair.shapes[0] == &shape ? uint32_t(kKitRemovedShape0) : 0u) | (pair.shapes[1] == &shape ? uint32_t(kKitRemovedShape1) : 0u);
        if (pair.trigger)
        {
            KitTriggerPair report = TriggerReport(pair, kKitTouchLost);
            // The trigger's removal flag is the first, the other shape's the second.
            const bool triggerRemoved = pair.shapes[pair.triggerFirst ? 0 : 1] == &shape;
            // With the trigger as shapes[1] and that shape removed, the flag is still
            // kKitRemovedShape0: here it stands for the trigger, not for the pair's order.
            report.flags = triggerRemoved ? uint32_t(kKitRemovedShape0) : uint32_t(kKitRemovedShape1);
            triggerReports.push_back(report);
        }
        else if ((pair.pairFlags & kKitTouchLost) != 0)
        {
            contactReports.push_back(LostContact(pair, removed));
        }
        EndTouching(touching.find(BulletPairKey{pair.shapes[0], pair.shapes[1]}));
    }
    forgetting.clear();
}

bool BulletPhysicsKit::RecreateScene(KitScene&)
{
    State& state = *m_State;
    for (const BulletActor& actor : state.actors)
    {
        if (actor.inScene)
            return false;
    }
    // An empty world holds no object and no constraint: its parts are made anew in place, so
    // that the scene's handle (the world's address) stays.
    state.world.~BulletKitWorld();
    // The world goes before the parts it points to, and the broadphase before its pair cache;
    // construction runs the other way round. The collision configuration is kept and reused.
    state.broadphase.~btDbvtBroadphase();
    state.pairCache.~BulletKitPairCache();
    state.dispatcher.~btCollisionDispatcher();
    state.solver.~btSequentialImpulseConstraintSolver();
    new (&state.solver) btSequentialImpulseConstraintSolver();
    new (&state.dispatcher) btCollisionDispatcher(&state.configuration);
    new (&state.pairCache) BulletKitPairCache();
    new (&state.broadphase) btDbvtBroadphase(&state.pairCache);
    new (&state.world) BulletKitWorld(&state.dispatcher, &state.broadphase, &state.solver, &state.configuration);
    // The new pair cache has no link to OverlapFilter until it is set here.
    state.world.getPairCache()->setOverlapFilterCallback(&state.overlapFilter);
    state.gravity = Vector3f(0.0f, -9.81f, 0.0f);
    state.world.setGravity(ToBullet(state.gravity));
    state.filter = nullptr;
    state.events = nullptr;
    state.taskDispatcher = nullptr;
    state.stepStarted = false;
    // The entries end one by one, not by clear(), because shapes can outlive their time in the
    // scene and their lists would keep pointers to destroyed entries.
    for (auto it = state.touching.begin(); it != state.touching.end();)
        it = state.EndTouching(it);
    state.contactReports.clear();
    state.contactPoints.clear();
    state.triggerReports.clear();
    state.breakReports.clear();
    return true;
}

KitStatistics BulletPhysicsKit::GetStatistics(const KitScene&) const
{
    KitStatistics statistics;
    for (const BulletActor& actor : m_State->actors)
    {
        if (!actor.inScene)
            continue;
        if (!actor.dynamic)
        {
            ++statistics.statics;
            continue;
        }
        ++statistics.dynamic;
        const bool kinematic = (actor.rigidBodyFlags & kKitRigidBodyKinematic) != 0;
        if (kinematic)
            ++statistics.activeKinematic;
        else if (actor.body->isActive())
            ++statistics.activeDynamic;
    }
    // Trigger pairs count here too; overlapping bounding boxes alone do not.
    statistics.pairs = int(m_State->touching.size());
    return statistics;
}
