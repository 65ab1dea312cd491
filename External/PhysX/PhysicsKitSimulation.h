#pragma once

// What a kit scene's step hands back and asks of the engine: the filter that decides, per pair of
// shapes, whether they interact and what is reported about them; the event callback that receives
// the contact and trigger reports of a step; and the dispatcher through which the step's work
// runs as tasks of the engine. Reports are delivered on the thread that fetches the step's
// results, never while the step runs.

#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct KitActor;
struct KitJoint;
struct KitShape;
struct KitFilterData;

// The filter's answers.
enum KitFilterResult
{
    kKitFilterKeep = 0,
    kKitFilterSuppress = 2,             // the pair never interacts
};

// Pair flags the filter writes (a pair with neither solve nor trigger flags only touches).
enum KitPairFlag
{
    kKitPairSolveContact = 0x1,
    kKitPairNotifyTouchFound = 0x4,
    kKitPairNotifyTouchPersists = 0x8,
    kKitPairNotifyTouchLost = 0x10,
    kKitPairNotifyContactPoints = 0x200,
    kKitPairDetectDiscrete = 0x400,
    kKitPairDetectContinuous = 0x800,
    kKitPairTrigger = 0x14,             // found and lost, reported as a trigger pair
};

// A shape's filter attributes.
enum KitFilterAttribute
{
    kKitFilterAttributeTrigger = 0x20,
};

// Contact and trigger event bits; removal flags of a pair's shapes.
enum KitContactEvent
{
    kKitTouchFound = 0x4,
    kKitTouchPersists = 0x8,
    kKitTouchLost = 0x10,
};

enum KitPairRemoval
{
    kKitRemovedShape0 = 0x1,
    kKitRemovedShape1 = 0x2,
};

class KitFilter
{
public:
    virtual ~KitFilter() {}
    // Whether the two shapes interact; writes the pair's flags when they do.
    virtual KitFilterResult Filter(uint32_t attributes0, const KitFilterData& data0, uint32_t attributes1, const KitFilterData& data1,
                                   uint32_t& pairFlags) = 0;
};

struct KitContactPoint
{
    Vector3f position;                  // on shape 1's surface
    Vector3f normal;                    // shape 1's, towards shape 0
    float    separation = 0.0f;         // negative while penetrating
    Vector3f impulse;                   // zero unless the pair asked for impulses
};

// A pair of a fixed (static or kinematic) and a moving actor has the fixed one second.
struct KitContactPair
{
    KitShape* shapes[2] = {nullptr, nullptr};
    KitActor* actors[2] = {nullptr, nullptr};
    uint32_t  events = 0;               // KitContactEvent bits
    uint32_t  flags = 0;                // KitPairRemoval bits; a removed shape's pointer is only a key
    uint32_t  pairFlags = 0;            // what the filter asked for
    const KitContactPoint* points = nullptr;
    int       pointCount = 0;
    // Each actor's linear velocity as the step that reports the pair began (zero for a static
    // actor): what the two bodies met with, before the solver parted them.
    Vector3f  stepStartVelocities[2] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
};

struct KitTriggerPair
{
    KitShape* triggerShape = nullptr;
    KitActor* triggerActor = nullptr;
    KitShape* otherShape = nullptr;
    KitActor* otherActor = nullptr;
    uint32_t  status = 0;               // kKitTouchFound or kKitTouchLost
    uint32_t  flags = 0;                // kKitRemovedShape0: the trigger shape, 1: the other
};

class KitSimulationEvents
{
public:
    virtual ~KitSimulationEvents() {}
    virtual void OnContact(const KitContactPair* pairs, int count) = 0;
    virtual void OnTrigger(const KitTriggerPair* pairs, int count) = 0;
    // The joints that broke in the step, in the order they broke.
    virtual void OnConstraintBreak(KitJoint* const* joints, int count) { (void)joints; (void)count; }
};

// One piece of a step's work.
class KitTask
{
public:
    virtual ~KitTask() {}
    virtual const char* GetName() const = 0;
    virtual void Run() = 0;
    virtual void Release() {}           // after Run
};

class KitDispatcher
{
public:
    virtual ~KitDispatcher() {}
    virtual void SubmitTask(KitTask& task) = 0;     // runs it later, on any thread; never waits
    virtual int  GetWorkerCount() const = 0;
};
