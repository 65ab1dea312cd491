#pragma once

#include "Runtime/AI/Internal/LocalBoundary.h"
#include "Runtime/AI/Internal/PathCorridor.h"

#include <cmath>

// The records of the crowd: agents, their parameters and link traversal, crowd obstacles and the
// avoidance parameter slots.

typedef int CrowdAgentHandle;                   // the agent's slot index; -1 none

enum CrowdUpdateFlags : uint8_t
{
    kCrowdObstacleAvoidance = 1,
    kCrowdAutoTraverseOffMeshLink = 2,
    kCrowdAutoBraking = 4,
    kCrowdAutoRepath = 8,
};

enum CrowdTargetState : uint8_t
{
    kCrowdTargetNone = 0,
    kCrowdTargetRequesting = 1,
    kCrowdTargetWaitingForPath = 2,
};

enum CrowdAgentState : uint8_t
{
    kCrowdAgentStateInvalid = 0,                // not on a valid polygon
    kCrowdAgentStateWalking = 1,
    kCrowdAgentStateOffMeshLink = 2,
    kCrowdAgentStateApproachingLink = 3,        // at a link start, waiting for it to be free
};

enum CrowdAgentFlags : uint8_t
{
    kCrowdAgentInUse = 1,
    kCrowdAgentBraking = 2,
    kCrowdAgentMoveRequest = 4,
    kCrowdAgentStopped = 8,
    kCrowdAgentHasDestination = 16,
    kCrowdAgentRepath = 32,
};

enum CrowdObstacleShape : int
{
    kCrowdObstacleFree = 0,
    kCrowdObstacleCapsule = 1,
    kCrowdObstacleBox = 2,
};

struct CrowdAgentParams
{
    float radius;                               // at least 1e-5
    float height;                               // at least 1e-5
    float maxAcceleration;
    float maxSpeed;
    float stoppingDistance;
    uint32_t areaMask;
    uint8_t avoidancePriority;                  // larger is more important
    uint8_t updateFlags;                        // CrowdUpdateFlags
    uint8_t obstacleAvoidanceType;              // 0 to 4: the avoidance parameter slot
    uint8_t spare;
};

struct CrowdNeighbour
{
    int index;                                  // in the active agents, or past them an active obstacle
    float timeToContact;
};

struct CrowdAgent
{
    static constexpr int kMaxNeighbours = 8;
    static constexpr int kMaxCorners = 4;

    PathCorridor corridor;
    LocalBoundary boundary;
    CrowdAgentParams params;
    CrowdNeighbour neighbours[kMaxNeighbours];
    int neighbourCount;                         // also the free-list link of a free slot
    NavMeshPolyRef cornerPolys[kMaxCorners];
    Vector3f corners[kMaxCorners];
    uint8_t cornerFlags[kMaxCorners];           // kStraightPathEnd, kStraightPathOffMeshConnection
    int cornerCount;
    Vector3f position;
    Vector3f displacement;                      // collision push of this frame
    Vector3f desiredVelocity;
    Vector3f velocity;
    Vector3f newVelocity;                       // the avoidance result
    Vector3f measuredVelocity;                  // the previous position during the update
    float remainingDistance;                    // -1 not computed yet
    float topologyTime;                         // seconds since the last topology optimisation
    float desiredSpeed;
    Vector3f requestedDestination;
    Vector3f destination;
    NavMeshPolyRef destinationPoly;
    uint8_t targetState;                        // CrowdTargetState
    uint8_t state;                              // CrowdAgentState
    uint8_t flags;                              // CrowdAgentFlags
};

struct CrowdOffMeshLinkAnimation
{
    Vector3f startPosition;                     // where the traversal began
    Vector3f linkStart;
    Vector3f linkEnd;
    NavMeshPolyRef connection;                  // 0 not on a link
    float elapsed;
    float length;                               // link start to end in the horizontal plane
};

struct CrowdObstacle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f extents;                           // scaled half sizes
    Vector3f worldHalfExtents;
    Vector3f axes[3];
    int shape;                                  // CrowdObstacleShape
    int nextFree;
};

struct ObstacleAvoidanceParams
{
    float velBias;                              // how far the sampling centre leans to the desired velocity
    float weightDesVel;
    float weightCurVel;
    float weightToi;
    uint8_t adaptiveDivs;                       // used clamped to 1..7
    uint8_t adaptiveRings;                      // used clamped to 1..3
    uint8_t adaptiveDepth;
    uint8_t spare;
};

// Horizontal (x-z) measures the crowd works in.
inline float CrowdDistanceSqr2D(const Vector3f& a, const Vector3f& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return dx * dx + dz * dz;
}
inline float CrowdDistance2D(const Vector3f& a, const Vector3f& b)   { return std::sqrt(CrowdDistanceSqr2D(a, b)); }
inline float CrowdCross2D(float ax, float az, float bx, float bz)    { return ax * bz - az * bx; }
