#pragma once

// The kit's character controllers: upright capsules moved by a displacement that slide along what
// they hit, climb steps up to a height and refuse slopes steeper than a limit, without being
// pushed by the simulation. A controller manager belongs to a scene and owns its controllers; a
// controller holds one kit actor whose single shape others meet in their queries and contacts.
//
// A move reports collision flags (sides, above, below) and calls the description's hit report
// once per surface or controller met, in the order they were met. Which shapes a move meets is
// decided per candidate by the query filter of the move's filters (its PreFilter: a none answer
// passes through the shape); pairs of controllers by the controller filter.

#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct KitController;
struct KitControllerManager;
struct KitMaterial;
struct KitShape;
struct KitFilterData;
class KitQueryFilter;

enum KitControllerCollisionFlag
{
    kKitControllerCollisionSides = 1,
    kKitControllerCollisionUp = 2,
    kKitControllerCollisionDown = 4,
};

enum KitControllerShapeType
{
    kKitControllerBox = 0,
    kKitControllerCapsule = 1,
};

enum KitCapsuleClimbingMode
{
    kKitClimbingEasy = 0,
    kKitClimbingConstrained = 1,
};

// A position in double precision, as the controller keeps it.
struct KitExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

// A hit of a move against a shape, or against another controller (then shape is that
// controller's shape and other the controller).
struct KitControllerHit
{
    KitController* controller = nullptr;            // the moving one
    KitShape* shape = nullptr;
    KitController* other = nullptr;                 // set for a hit against a controller
    Vector3f point = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f normal = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f direction = Vector3f(0.0f, 0.0f, 0.0f);  // unit direction of the motion that met it
    float length = 0.0f;                            // length of that motion
};

class KitControllerHitReport
{
public:
    virtual ~KitControllerHitReport() {}
    virtual void OnShapeHit(const KitControllerHit& hit) = 0;
    virtual void OnControllerHit(const KitControllerHit& hit) = 0;
};

// Whether two controllers meet.
class KitControllerFilterCallback
{
public:
    virtual ~KitControllerFilterCallback() {}
    virtual bool Filter(const KitController& a, const KitController& b) = 0;
};

struct KitCapsuleControllerDesc
{
    KitControllerShapeType type = kKitControllerCapsule;
    Vector3f up = Vector3f(0.0f, 1.0f, 0.0f);
    float slopeLimit = 0.707f;                      // cosine of the steepest walkable slope
    float contactOffset = 0.1f;
    float stepOffset = 0.5f;
    float density = 10.0f;
    float scaleCoeff = 0.8f;
    float volumeGrowth = 1.5f;
    float invisibleWallHeight = 0.0f;
    float maxJumpHeight = 0.0f;
    int   nonWalkableMode = 0;                      // 0: a steep slope is not climbed
    float radius = 0.0f;
    float height = 0.0f;                            // the cylinder part, without the caps
    KitExtendedVec3 position;
    KitMaterial* material = nullptr;
    KitControllerHitReport* reportCallback = nullptr;
    void* userData = nullptr;
    KitCapsuleClimbingMode climbingMode = kKitClimbingEasy;
    bool registerDeletionListener = true;

    // The kit's own test: a capsule, slope limit, step offset, density and scale coefficient not
    // negative, volume growth at least 1, contact offset above 0, a material, radius and height
    // above 0 and a step offset not above the capsule's full height.
    bool IsValid() const;
};

struct KitControllerFilters
{
    const KitFilterData* filterData = nullptr;      // the moving controller's query record
    KitQueryFilter* filterCallback = nullptr;
    uint32_t filterFlags = 0;                       // KitQueryFlag bits: static, dynamic, pre-filter
    KitControllerFilterCallback* cctFilterCallback = nullptr;
};
