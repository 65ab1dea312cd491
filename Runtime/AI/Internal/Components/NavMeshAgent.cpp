/*
 * Ties a game object's transform to one slot of the crowd simulation. Settings are clamped, scaled
 * by the transform and handed to the crowd, while commands and queries go through the slot's
 * handle, where -1 means the agent is off the mesh. CreateAgent takes the slot at the foot point;
 * removal, mesh cleanup and Warp give it up. Each frame the crowd's position and a heading turned
 * towards its velocity are written back to the transform, and changes made to the transform from
 * elsewhere come in through OnTransformChanged. An infinite heading means that it must be read
 * from the transform before the next turn.
 */
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"

#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/CrowdManager.h"
#include "Runtime/AI/Internal/NavMesh.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/NavMeshAreas.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// Lower bound for radius and height, before and after scaling, so that the crowd gets no agent of
// zero or negative size.
const float kMinSize = 0.00001f;
const float kMaxSpeed = 999999986991104.0f;     // the float nearest 1e15
const int kMaxPriority = 99;
const int kAvoidanceTypes = CrowdManager::kAvoidanceSlots;
const float kTwoPi = 6.2831855f;
const float kPi = 3.1415927f;

// The value when it is above the limit, else the limit (NaN too).
float AtLeast(float value, float limit)
{
    return value > limit ? value : limit;
}

// A zero scale, or a NaN product, fails the comparison and gives the minimum size.
float ScaledSize(float size, float scale)
{
    const float product = size * scale;
    return double(product) > double(kMinSize) ? product : kMinSize;
}

// Fills all but the end points, which the two callers take from different places. A connection
// whose flags are all zero counts as deactivated.
void FillLinkRecord(OffMeshLinkData& data, const OffMeshConnection& connection)
{
    data.valid = 1;
    data.activated = connection.flags != 0 ? 1 : 0;
    data.owner = int32_t(connection.userID);
    data.linkType = int32_t(connection.linkType);
}
}

// The handle and the manager index are set here and not in Reset, so resting an agent's settings
// while it is in use does not make it forget its slot or its registration.
NavMeshAgent::NavMeshAgent(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode)
    , m_AgentHandle(-1)
    , m_ManagerIndex(-1)
{
    Reset();
}

void NavMeshAgent::InitializeClass()
{
    // The handler reads its message data as an int, so it is registered with an int parameter.
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    // Makes PrepareTransformUpdate read the heading from the transform before the first turn.
    m_Yaw = kInfinity;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_InactiveLinkOwner = 0;
    m_InactiveLinkRef = 0;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    m_AvoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_UpdateFlags = kUpdatePosition | kUpdateRotation;
}

// Runs after loading, after each change through SetSetting and on a scale change, always before
// the crowd gets the parameters. FillAgentParams relies on these ranges when it narrows the
// priority and the avoidance type to eight bits.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    m_AvoidancePriority = std::clamp(m_AvoidancePriority, 0, kMaxPriority);
    // NaN is caught first because std::clamp would hand it through; AtLeast below deals with it by
    // itself.
    m_Speed = std::isnan(m_Speed) ? 0.0f : std::clamp(m_Speed, 0.0f, kMaxSpeed);
    m_StoppingDistance = AtLeast(m_StoppingDistance, 0.0f);
    m_Acceleration = AtLeast(m_Acceleration, 0.0f);
    m_AngularSpeed = AtLeast(m_AngularSpeed, 0.0f);
    m_Height = AtLeast(m_Height, kMinSize);
    m_Radius = AtLeast(m_Radius, kMinSize);
    // The type selects one of the crowd's avoidance slots.
    m_ObstacleAvoidanceType = std::clamp(m_ObstacleAvoidanceType, 0, kAvoidanceTypes - 1);
}

void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded values bypass the setters, so they are clamped here before they are passed on.
    CheckConsistency();
    UpdateCrowdParameters();
}

// Fits the agent to the object's local bounds. For a box centred on the pivot with half size (0.5,
// 1, 0.5) this gives radius 0.5, height 2 and base offset 1, which puts the foot point on the
// bottom of the box. Without bounds the same radius and height are used, with base offset 0.
void NavMeshAgent::SmartReset()
{
    Super::SmartReset();
    AABB bounds;
    const bool hasBounds = GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &bounds);
    const Vector3f e = hasBounds ? bounds.GetCenter() + bounds.GetExtent() : Vector3f(0.5f, 1.0f, 0.5f);
    SetRadius(e.z > e.x ? e.z : e.x);
    SetHeight(2.0f * e.y);
    SetBaseOffset(hasBounds ? e.y : 0.0f);
}

// Neither pointer is checked, so callers first make sure that the agent has a slot or, as
// CreateAgent does, that the manager and its crowd exist.
CrowdManager& NavMeshAgent::Crowd()
{
    return *GetNavMeshManagerPtr()->GetCrowdManager();
}

Transform& NavMeshAgent::GetComponentTransform() const
{
    return *GetGameObject().QueryComponentTransform();
}

// The offset is in local space, so scale and rotation apply to it: an upright object at y = 5 with
// scale 2 and base offset 1 has its foot at y = 3.
Vector3f NavMeshAgent::FootPoint() const
{
    return GetComponentTransform().TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

CrowdAgentParams NavMeshAgent::FillAgentParams() const
{
    const Vector3f scale = GetComponentTransform().GetWorldScaleLossy();
    // The crowd's agents are round, so the larger of the two horizontal scales counts, without its
    // sign: radius 0.5 under scale (2, 1, -3) becomes 1.5.
    const float horizontal = std::fabs(scale.z) > std::fabs(scale.x) ? std::fabs(scale.z) : std::fabs(scale.x);
    CrowdAgentParams params = {};
    params.radius = ScaledSize(m_Radius, horizontal);
    params.height = ScaledSize(m_Height, std::fabs(scale.y));
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.stoppingDistance = m_StoppingDistance;
    params.areaMask = m_WalkableMask;
    // The order is turned round for the crowd: 0 becomes 99, 50 becomes 49 and 99 becomes 0.
    params.avoidancePriority = uint8_t(kMaxPriority - m_AvoidancePriority);
    // Avoidance type 0 leaves the avoidance flag out altogether; the other types keep it and
    // select a slot.
    params.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? kCrowdObstacleAvoidance : 0) |
                                 (m_AutoTraverseOffMeshLink ? kCrowdAutoTraverseOffMeshLink : 0) |
                                 (m_AutoBraking ? kCrowdAutoBraking : 0) | (m_AutoRepath ? kCrowdAutoRepath : 0));
    params.obstacleAvoidanceType = uint8_t(m_ObstacleAvoidanceType);
    return params;
}

void NavMeshAgent::UpdateCrowdParameters()
{
    if (IsOnNavMesh())
        Crowd().UpdateAgentParameters(m_AgentHandle, FillAgentParams());
}

// The base offset is not among the crowd's parameters, so only the transform has to follow. Going
// from 0 to 1 lifts an upright, unscaled object by 1 while the crowd's position stays. With
// position updates off, the value is just stored.
void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    if (IsOnNavMesh() && GetUpdatePosition())
        GetComponentTransform().SetPositionWithLocalOffset(Crowd().GetAgent(m_AgentHandle).position, Vector3f(0.0f, -offset, 0.0f));
}

void NavMeshAgent::SetUpdatePosition(bool on)
{
    m_UpdateFlags = on ? uint8_t(m_UpdateFlags | kUpdatePosition) : uint8_t(m_UpdateFlags & ~kUpdatePosition);
}

void NavMeshAgent::SetUpdateRotation(bool on)
{
    // Only the change from off to on drops the heading, as the object may have been turned by
    // others in the meantime. Turning it on twice keeps the heading in use.
    if (on && !GetUpdateRotation())
        m_Yaw = kInfinity;
    m_UpdateFlags = on ? uint8_t(m_UpdateFlags | kUpdateRotation) : uint8_t(m_UpdateFlags & ~kUpdateRotation);
}

// Registration and crowd slot are separate: an agent that finds no mesh yet stays registered
// without a slot, and OnNavMeshAdded tries again.
void NavMeshAgent::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    if (m_ManagerIndex == -1)
        manager->RegisterAgent(*this, m_ManagerIndex);
    CreateAgent();
}

// The slot goes first, then the registration; each is given up only when held, so an agent that
// never reached the mesh passes through here too.
void NavMeshAgent::RemoveFromManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    if (IsOnNavMesh())
        Crowd().RemoveAgent(m_AgentHandle);
    if (m_ManagerIndex != -1)
        manager->UnregisterAgent(m_ManagerIndex);
}

void NavMeshAgent::CreateAgent()
{
    // These cases are no failure and end without a message; the ones below log a warning.
    if (!IsWorldPlaying() || !GetEnabled() || IsOnNavMesh())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || manager->GetNavMesh() == nullptr || manager->GetCrowdManager() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    // The foot point and the parameters are read from the transform at this moment, so a caller
    // that moves the object has to do so before.
    const CrowdAgentHandle handle = Crowd().AddAgent(FootPoint(), FillAgentParams());
    if (handle == -1)
    {
        DebugStringToFile("Failed to create agent because it is not close enough to the NavMesh", 0, __FILE__, __LINE__, kLogModeWarning,
                          GetInstanceID());
        return;
    }
    m_AgentHandle = handle;
    m_Yaw = kInfinity;
    // A new slot starts with the project's area costs, or 1 for each area when there are no
    // settings. Costs set through SetAreaCost are therefore lost whenever the agent is created
    // again, for example by Warp.
    float costs[kNavMeshAreaCount];
    const NavMeshAreas* areas = GetNavMeshAreasPtr();
    for (int area = 0; area < kNavMeshAreaCount; ++area)
        costs[area] = areas != nullptr ? areas->GetAreaCost(unsigned(area)) : 1.0f;
    Crowd().SetAgentAreaCosts(m_AgentHandle, costs, kNavMeshAreaCount);
}

void NavMeshAgent::OnNavMeshAdded()
{
    if (!IsOnNavMesh())
        CreateAgent();
}

void NavMeshAgent::OnNavMeshCleanup()
{
    if (IsOnNavMesh())
        Crowd().RemoveAgent(m_AgentHandle);
}

// The gate for operations that need a slot. The crowd is indexed by the handle, so nothing may be
// asked of it after this returned false.
bool NavMeshAgent::Guard(const char* operation) const
{
    if (IsOnNavMesh())
        return true;
    ErrorString(Format("\"%s\" can only be called on an active agent that has been placed on a NavMesh.", operation).c_str());
    return false;
}

// Reads the position back from the crowd, so the transform gets where the crowd put the agent and
// not where the caller wanted it.
void NavMeshAgent::FollowCrowdPosition()
{
    if (GetUpdatePosition())
        GetComponentTransform().SetPositionWithLocalOffset(Crowd().GetAgent(m_AgentHandle).position, Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

const NavMeshQueryFilter& NavMeshAgent::GetFilter() const
{
    return Crowd().GetAgentFilter(m_AgentHandle);
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    // Without a slot the right side is not evaluated and the answer is false.
    return Guard("SetDestination") && Crowd().RequestMoveTarget(m_AgentHandle, target);
}

Vector3f NavMeshAgent::GetDestination() const
{
    return IsOnNavMesh() ? Crowd().GetDestination(m_AgentHandle) : Vector3f(kInfinity, kInfinity, kInfinity);
}

// Answers where the object's pivot belongs for the crowd's current position. With position updates
// off this can differ from the transform.
Vector3f NavMeshAgent::GetNextPosition() const
{
    if (!IsOnNavMesh())
        return GetComponentTransform().GetPosition();
    return GetComponentTransform().TransformPointWithLocalOffset(Crowd().GetAgent(m_AgentHandle).position, Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

void NavMeshAgent::SetNextPosition(const Vector3f& position)
{
    if (!IsOnNavMesh())
        return;
    // The caller gives a pivot position but the crowd works on the foot point, so the offset has
    // the opposite sign to the one in GetNextPosition.
    Crowd().MoveAgent(m_AgentHandle, GetComponentTransform().TransformPointWithLocalOffset(position, Vector3f(0.0f, m_BaseOffset, 0.0f)));
    FollowCrowdPosition();
}

void NavMeshAgent::Move(const Vector3f& offset)
{
    if (!Guard("Move"))
        return;
    // The step starts from the crowd's position and not from the transform's, which may lag behind
    // or be driven by others.
    Crowd().MoveAgent(m_AgentHandle, Crowd().GetAgent(m_AgentHandle).position + offset);
    FollowCrowdPosition();
}

// The order matters: CreateAgent does nothing while a slot is held, and it reads the foot point
// from the transform. So the slot is given up, then the object moved, then a new slot asked for.
// When that fails the object still stays at the new position, and the answer is false.
bool NavMeshAgent::Warp(const Vector3f& position)
{
    if (IsOnNavMesh())
        Crowd().RemoveAgent(m_AgentHandle);
    GetComponentTransform().SetPosition(position);
    CreateAgent();
    return IsOnNavMesh();
}

Vector3f NavMeshAgent::GetVelocity() const
{
    return IsOnNavMesh() ? Crowd().GetAgent(m_AgentHandle).measuredVelocity : Vector3f(0.0f, 0.0f, 0.0f);
}

void NavMeshAgent::SetVelocity(const Vector3f& velocity)
{
    if (IsOnNavMesh())
        Crowd().SetAgentVelocity(m_AgentHandle, velocity);
}

Vector3f NavMeshAgent::GetDesiredVelocity() const
{
    return IsOnNavMesh() ? Crowd().GetAgent(m_AgentHandle).desiredVelocity : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f NavMeshAgent::GetSteeringTarget() const
{
    return IsOnNavMesh() ? Crowd().GetSteeringTarget(m_AgentHandle) : GetComponentTransform().GetPosition();
}

Vector3f NavMeshAgent::GetPathEndPosition() const
{
    // Off the mesh there is no path: the end is where the agent stands.
    return IsOnNavMesh() ? Crowd().GetAgent(m_AgentHandle).corridor.GetTarget() : GetComponentTransform().GetPosition();
}

// Infinity off the mesh keeps a test such as "distance below the stopping distance" from taking a
// missing agent for one that has arrived.
float NavMeshAgent::GetRemainingDistance() const
{
    return Guard("GetRemainingDistance") ? Crowd().GetRemainingDistance(m_AgentHandle) : kInfinity;
}

bool NavMeshAgent::HasPath() const
{
    return IsOnNavMesh() && Crowd().HasPath(m_AgentHandle);
}

bool NavMeshAgent::PathPending() const
{
    return IsOnNavMesh() && (Crowd().GetAgent(m_AgentHandle).flags & kCrowdAgentMoveRequest) != 0;
}

bool NavMeshAgent::IsPathStale() const
{
    return IsOnNavMesh() && Crowd().GetAgent(m_AgentHandle).corridor.IsStale();
}

// The validity test comes first, so a corridor that is both invalid and partial is reported as
// invalid.
int NavMeshAgent::GetPathStatus() const
{
    if (!IsOnNavMesh())
        return kPathInvalid;
    const PathCorridor& corridor = Crowd().GetAgent(m_AgentHandle).corridor;
    if (!corridor.IsValid())
        return kPathInvalid;
    return corridor.IsPartial() ? kPathPartial : kPathComplete;
}

void NavMeshAgent::ResetPath()
{
    if (Guard("ResetPath"))
        Crowd().ResetPath(m_AgentHandle);
}

void NavMeshAgent::Stop()
{
    if (Guard("Stop"))
        Crowd().SetAgentStopped(m_AgentHandle, true);
}

void NavMeshAgent::Resume()
{
    if (Guard("Resume"))
        Crowd().SetAgentStopped(m_AgentHandle, false);
}

bool NavMeshAgent::IsOnOffMeshLink() const
{
    return IsOnNavMesh() && Crowd().GetAgent(m_AgentHandle).state == kCrowdAgentStateOffMeshLink;
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (Guard("CompleteOffMeshLink"))
        Crowd().CompleteOffMeshLink(m_AgentHandle, true);
}

bool NavMeshAgent::GetCurrentOffMeshLinkData(OffMeshLinkData& data) const
{
    // Cleared up front, so each false answer below leaves a record of zeros.
    std::memset(&data, 0, sizeof(data));
    if (!IsOnOffMeshLink())
        return false;
    const CrowdOffMeshLinkAnimation& animation = Crowd().GetAgentAnimation(m_AgentHandle);
    const OffMeshConnection* connection = GetNavMeshManagerPtr()->GetNavMesh()->GetOffMeshConnectionByRef(animation.connection);
    if (connection == nullptr)
        return false;
    FillLinkRecord(data, *connection);
    // The end points come from the running traversal and not from the connection.
    data.start = animation.linkStart;
    data.end = animation.linkEnd;
    return true;
}

bool NavMeshAgent::GetNextOffMeshLinkData(OffMeshLinkData& data) const
{
    std::memset(&data, 0, sizeof(data));
    if (!IsOnNavMesh())
        return false;
    const PathCorridor& corridor = Crowd().GetAgent(m_AgentHandle).corridor;
    if (!corridor.IsValid())
        return false;
    const NavMesh& mesh = *GetNavMeshManagerPtr()->GetNavMesh();
    // Starts at 1 because the end points are worked out from the polygon before the link. In a
    // path A, B, L, C with link L, i = 2 finds it and B is the polygon before it.
    for (int i = 1; i < corridor.GetPathCount(); ++i)
    {
        const OffMeshConnection* connection = mesh.GetOffMeshConnectionByRef(corridor.GetPath()[i]);
        if (connection == nullptr)
            continue;
        FillLinkRecord(data, *connection);
        if (NavMeshStatusSucceeded(mesh.GetOffMeshConnectionPolyEndPoints(corridor.GetPath()[i - 1], corridor.GetPath()[i], &data.start, &data.end)))
            return true;
        // Only the first link on the path is looked at. If its end points cannot be had, the
        // half-filled record is cleared and later links are not tried.
        std::memset(&data, 0, sizeof(data));
        return false;
    }
    return false;
}

// Switching off stores the link and its owner, and switching on uses what was stored. A link owned
// by an OffMeshLink component is switched through that component, any other through the manager by
// its reference.
void NavMeshAgent::ActivateCurrentOffMeshLink(bool activated)
{
    if (!IsOnOffMeshLink())
        return;
    if (!activated)
    {
        m_InactiveLinkRef = Crowd().GetAgentAnimation(m_AgentHandle).connection;
        // Stays 0 if the lookup writes nothing, which leads to the manager's branch below.
        uint32_t owner = 0;
        GetNavMeshManagerPtr()->GetNavMesh()->GetOffMeshConnectionUserID(m_InactiveLinkRef, &owner);
        m_InactiveLinkOwner = int32_t(owner);
    }
    Object* owner = m_InactiveLinkOwner != 0 ? static_cast<Object*>(PPtr<Object>(m_InactiveLinkOwner)) : nullptr;
    if (owner != nullptr && owner->IsDerivedFrom(OffMeshLink::GetClassIDStatic()))
        static_cast<OffMeshLink*>(owner)->SetActivated(activated);
    else
        GetNavMeshManagerPtr()->SetOffMeshLinkActivated(m_InactiveLinkRef, activated);
    if (activated)
    {
        m_InactiveLinkOwner = 0;
        m_InactiveLinkRef = 0;
    }
}

bool NavMeshAgent::DistanceToEdge(NavMeshQueryHit& hit) const
{
    if (!Guard("DistanceToEdge"))
        return false;
    return GetNavMeshManagerPtr()->DistanceToEdge(hit, Crowd().GetAgent(m_AgentHandle).corridor.GetPosition(), GetFilter());
}

bool NavMeshAgent::Raycast(const Vector3f& target, NavMeshQueryHit& hit) const
{
    if (!Guard("Raycast"))
        return false;
    return GetNavMeshManagerPtr()->Raycast(hit, Crowd().GetAgent(m_AgentHandle).corridor.GetPosition(), target, GetFilter());
}

int NavMeshAgent::CalculatePolygonPath(const Vector3f& target, NavMeshPath& path) const
{
    if (!Guard("CalculatePolygonPath"))
        return 0;
    // Infinite or NaN coordinates are turned away before the search; GetDestination, for one,
    // returns infinity for an agent off the mesh.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return 0;
    return GetNavMeshManagerPtr()->CalculatePolygonPath(path, Crowd().GetAgent(m_AgentHandle).corridor.GetPosition(), target, GetFilter());
}

bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    if (!Guard("SetPath"))
        return false;
    const int count = int(path.polygons.size());
    if (path.status != kPathInvalid && count > 0)
    {
        Crowd().SetPath(m_AgentHandle, path.source, path.target, path.polygons.data(), count, path.status == kPathPartial);
        // The path counts as taken only if the corridor now ends on the path's own last polygon.
        return Crowd().GetAgent(m_AgentHandle).corridor.GetLastPoly() == path.polygons[size_t(count - 1)];
    }
    // An invalid or empty path is not ignored: it also drops the path the agent was following.
    Crowd().ResetPath(m_AgentHandle);
    return false;
}

// Off the mesh, polygons and status are overwritten but source and target keep their old values.
// On the mesh the polygons are copied even when the corridor is invalid, so callers must look at
// the status.
int NavMeshAgent::CopyPath(NavMeshPath& path) const
{
    if (!IsOnNavMesh())
    {
        path.polygons.clear();
        path.status = kPathInvalid;
        return kPathInvalid;
    }
    const PathCorridor& corridor = Crowd().GetAgent(m_AgentHandle).corridor;
    path.polygons.assign(corridor.GetPath(), corridor.GetPath() + corridor.GetPathCount());
    path.source = corridor.GetPosition();
    path.target = corridor.GetTarget();
    path.status = GetPathStatus();
    return path.status;
}

// The area bits under the agent: those of the link while it crosses one, otherwise those of its
// first polygon, or 0 if there is none.
uint32_t NavMeshAgent::CurrentAreaMask() const
{
    const NavMesh& mesh = *GetNavMeshManagerPtr()->GetNavMesh();
    if (IsOnOffMeshLink())
    {
        const OffMeshConnection* connection = mesh.GetOffMeshConnectionByRef(Crowd().GetAgentAnimation(m_AgentHandle).connection);
        return connection != nullptr ? connection->flags : 0u;
    }
    const NavMeshPolyRef first = Crowd().GetAgent(m_AgentHandle).corridor.GetFirstPoly();
    return first != 0 ? mesh.GetPolyFlags(first) : 0u;
}

// Walks along the crowd's known corners for at most maxDistance and returns true when an area
// outside the mask, or an edge, stops it. The distance in the hit is measured along the path, not
// in a straight line.
bool NavMeshAgent::SamplePathPosition(uint32_t areaMask, float maxDistance, NavMeshQueryHit& hit) const
{
    if (!Guard("SamplePathPosition"))
        return false;
    const CrowdAgent& agent = Crowd().GetAgent(m_AgentHandle);
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // Written as a negation so that NaN ends here as well. Past this point maxDistance is
    // positive, which the division below needs.
    if (agent.cornerCount == 0 || !(maxDistance > 0.0f))
    {
        hit = NavMeshQueryHit{agent.position, zero, 0.0f, int32_t(CurrentAreaMask()), 0};
        return false;
    }
    // A copy, so narrowing the mask does not change the filter the agent moves with.
    NavMeshQueryFilter filter = GetFilter();
    filter.SetIncludeFlags(filter.GetIncludeFlags() & areaMask);
    const NavMesh& mesh = *GetNavMeshManagerPtr()->GetNavMesh();
    const NavMeshPolyRef first = agent.corridor.GetFirstPoly();
    // If the polygon under the agent is itself excluded, the walk is blocked at distance 0.
    if (!filter.PassFilter(first != 0 ? mesh.GetPolyFlags(first) : 0u))
    {
        hit = NavMeshQueryHit{agent.corridor.GetPosition(), zero, 0.0f, int32_t(CurrentAreaMask()), 1};
        return true;
    }
    Vector3f from = agent.corridor.GetPosition();
    float walked = 0.0f;
    for (int i = 0; i < agent.cornerCount; ++i)
    {
        const Vector3f& corner = agent.corners[i];
        const float length = Magnitude(corner - from);
        const float remaining = maxDistance - walked;
        const bool last = length >= remaining;
        // The last leg is cut to what is left. With maxDistance 5 and legs of 3 and 4, the second
        // has 2 remaining and ends at 2 / 4 of its length.
        const Vector3f end = last ? from + (corner - from) * (remaining / length) : corner;
        if (GetNavMeshManagerPtr()->Raycast(hit, from, end, filter))
        {
            // The ray counts from the start of its leg, so the legs before it are added: a stop 1
            // into the second leg of the example gives 1 + 3 = 4.
            hit.distance += walked;
            return true;
        }
        if (last)
        {
            hit.distance = maxDistance;
            return false;
        }
        walked += length;
        from = end;
    }
    // The corners ran out before maxDistance, so the distance is the length of the legs walked.
    hit.distance = walked;
    return false;
}

void NavMeshAgent::SetAreaCost(unsigned area, float cost)
{
    if (!Guard("SetAreaCost"))
        return;
    // The index is unsigned, so a negative value converted by the caller becomes a large one and
    // is refused too.
    if (area >= unsigned(kNavMeshAreaCount))
    {
        ErrorString("Area index out of bounds");
        return;
    }
    Crowd().SetAgentAreaCost(m_AgentHandle, int(area), cost);
}

float NavMeshAgent::GetAreaCost(unsigned area) const
{
    if (!Guard("GetAreaCost"))
        return 0.0f;
    if (area >= unsigned(kNavMeshAreaCount))
    {
        ErrorString("Area index out of bounds");
        return 0.0f;
    }
    return GetFilter().GetAreaCost(int(area));
}

// The steps build on each other: the turn needs a finite heading from the first, and the write
// uses the heading the turn produced.
int NavMeshAgent::UpdateTransform(float deltaTime)
{
    PrepareTransformUpdate();
    const int mask = TurnTowardsVelocity(deltaTime);
    WriteTransform(mask);
    return mask;
}

void NavMeshAgent::PrepareTransformUpdate()
{
    // Replaces the infinite mark with the transform's rotation about y; a known heading is kept,
    // so rounding from reading it back does not build up.
    if (IsOnNavMesh() && GetUpdateRotation() && m_Yaw == kInfinity)
        m_Yaw = QuaternionToEuler(GetComponentTransform().GetRotation(), math::kOrderZXY).y;
}

int NavMeshAgent::TurnTowardsVelocity(float deltaTime)
{
    if (!IsOnNavMesh())
        return 0;
    const int mask = (GetUpdatePosition() ? 1 : 0) | (GetUpdateRotation() ? 2 : 0);
    const Vector3f& velocity = Crowd().GetAgent(m_AgentHandle).velocity;
    const float speedSquared = velocity.x * velocity.x + velocity.z * velocity.z;
    // Below a horizontal speed of about 0.03 the direction means little, so the heading is held.
    // The mask is returned all the same, and the old heading is written again.
    if (!GetUpdateRotation() || !(speedSquared > 0.001f))
        return mask;
    float d = std::atan2(velocity.x, velocity.z) - m_Yaw;
    // Brings the difference into 0 to 2 pi and then, above pi, below zero, so the turn takes the
    // shorter way: -6.1 becomes about 0.18. The heading itself is never wrapped, which this makes
    // harmless.
    d = d - std::floor(d / kTwoPi) * kTwoPi;
    if (d > kPi)
        d -= kTwoPi;
    // Degrees per second become radians per second: 120 gives about 2.09.
    const float maxTurn = m_AngularSpeed / 360.0f * 2.0f * kPi;
    // The rate shrinks with the angle left, so the turn eases out. At speed 3.5 and 0.2 radians to
    // go it is 4.5 * 0.2 = 0.9, below the 2.09 of the default angular speed.
    const float limit = (std::sqrt(speedSquared) + 1.0f) * std::fabs(d);
    const float rate = limit > maxTurn ? maxTurn : limit;
    const float step = rate * deltaTime;
    // At most the angle left is turned, so a long frame cannot swing past the target.
    m_Yaw += (d < 0.0f ? -1.0f : 1.0f) * std::min(std::fabs(d), step);
    return mask;
}

void NavMeshAgent::WriteTransform(int mask)
{
    Transform& transform = GetComponentTransform();
    if ((mask & 1) != 0)
        transform.SetPositionWithoutNotification(
            transform.TransformPointWithLocalOffset(Crowd().GetAgent(m_AgentHandle).position, Vector3f(0.0f, -m_BaseOffset, 0.0f)));
    // Written every frame, also when the heading did not change.
    if ((mask & 2) != 0)
        transform.SetRotationWithoutNotification(Quaternionf(0.0f, std::sin(m_Yaw * 0.5f), 0.0f, std::cos(m_Yaw * 0.5f)));
}

NavMeshPolyRef NavMeshAgent::GetCurrentOffMeshLinkRef() const
{
    return IsOnNavMesh() ? Crowd().GetAgentAnimation(m_AgentHandle).connection : 0;
}

void NavMeshAgent::SetCurrentOffMeshLinkRef(NavMeshPolyRef ref)
{
    if (IsOnNavMesh())
        Crowd().SetAgentOffMeshLink(m_AgentHandle, ref);
}

void NavMeshAgent::OnTransformChanged(void* receiver, int, MessageData& data)
{
    // A void pointer must go back to the type it was made from, so it becomes a Component first
    // and only then the agent.
    NavMeshAgent& self = *static_cast<NavMeshAgent*>(static_cast<Tolva::Component*>(receiver));
    if (!self.IsOnNavMesh())
        return;
    const int mask = data.GetInt();
    // With position updates off, the crowd keeps its own position and the moved transform is
    // ignored.
    if ((mask & 1) != 0 && self.GetUpdatePosition())
        Crowd().SetAgentPosition(self.m_AgentHandle, self.FootPoint());
    // The object was turned from outside, so the next update has to start from its new rotation.
    if ((mask & 2) != 0 && self.GetUpdateRotation())
        self.m_Yaw = kInfinity;
    // World scale enters radius and height, so the parameters are worked out and sent again.
    if ((mask & 8) != 0)
    {
        self.CheckConsistency();
        self.UpdateCrowdParameters();
    }
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)
