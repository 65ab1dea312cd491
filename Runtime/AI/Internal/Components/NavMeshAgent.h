#pragma once

#include "Runtime/AI/Internal/CrowdTypes.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class CrowdManager;
class Transform;
struct MessageData;
struct NavMeshPath;
struct NavMeshQueryHit;
struct OffMeshLinkData;

// Makes a game object walk on the navigation mesh (class 195). It stands on its foot point, the
// point (0, -base offset, 0) of its transform's space, which the crowd simulates; while enabled,
// active and on a loaded mesh it holds one crowd slot, and the navigation manager writes the
// crowd's result back into its transform each frame. An operation that needs the slot logs an
// error naming itself and answers a neutral value without one. Main thread, but for the
// write-back, which runs in the manager's jobs.
class NavMeshAgent : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(NavMeshAgent, Tolva::Behaviour, 195, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum UpdateFlags : uint8_t
    {
        kUpdatePosition = 1,
        kUpdateRotation = 2,
    };

    NavMeshAgent(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();              // the transform-changed handler

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Settings: each setter stores, checks and hands the crowd the new parameters.
    float GetRadius() const                     { return m_Radius; }
    void SetRadius(float radius)                { SetSetting(m_Radius, radius); }
    float GetHeight() const                     { return m_Height; }
    void SetHeight(float height)                { SetSetting(m_Height, height); }
    float GetSpeed() const                      { return m_Speed; }
    void SetSpeed(float speed)                  { SetSetting(m_Speed, speed); }
    float GetAcceleration() const               { return m_Acceleration; }
    void SetAcceleration(float acceleration)    { SetSetting(m_Acceleration, acceleration); }
    float GetAngularSpeed() const               { return m_AngularSpeed; }
    void SetAngularSpeed(float speed)           { SetSetting(m_AngularSpeed, speed); }
    float GetStoppingDistance() const           { return m_StoppingDistance; }
    void SetStoppingDistance(float distance)    { SetSetting(m_StoppingDistance, distance); }
    int GetAvoidancePriority() const            { return m_AvoidancePriority; }
    void SetAvoidancePriority(int priority)     { SetSetting(m_AvoidancePriority, priority); }
    uint32_t GetWalkableMask() const            { return m_WalkableMask; }
    void SetWalkableMask(uint32_t mask)         { SetSetting(m_WalkableMask, mask); }
    int GetObstacleAvoidanceType() const        { return m_ObstacleAvoidanceType; }
    void SetObstacleAvoidanceType(int type)     { SetSetting(m_ObstacleAvoidanceType, type); }
    bool GetAutoTraverseOffMeshLink() const     { return m_AutoTraverseOffMeshLink; }
    void SetAutoTraverseOffMeshLink(bool on)    { SetSetting(m_AutoTraverseOffMeshLink, on); }
    bool GetAutoBraking() const                 { return m_AutoBraking; }
    void SetAutoBraking(bool on)                { SetSetting(m_AutoBraking, on); }
    bool GetAutoRepath() const                  { return m_AutoRepath; }
    void SetAutoRepath(bool on)                 { SetSetting(m_AutoRepath, on); }
    float GetBaseOffset() const                 { return m_BaseOffset; }
    void SetBaseOffset(float offset);           // the transform moves so that the foot point stays
    bool GetUpdatePosition() const              { return (m_UpdateFlags & kUpdatePosition) != 0; }
    void SetUpdatePosition(bool on);
    bool GetUpdateRotation() const              { return (m_UpdateFlags & kUpdateRotation) != 0; }
    void SetUpdateRotation(bool on);            // turning it on reads the heading from the transform again
    CrowdAgentParams FillAgentParams() const;

    // Queries and commands (see each for its answer off the mesh).
    bool IsOnNavMesh() const                    { return m_AgentHandle != -1; }
    bool SetDestination(const Vector3f& target);
    Vector3f GetDestination() const;
    Vector3f GetNextPosition() const;
    void SetNextPosition(const Vector3f& position);
    void Move(const Vector3f& offset);
    bool Warp(const Vector3f& position);
    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetDesiredVelocity() const;
    Vector3f GetSteeringTarget() const;
    Vector3f GetPathEndPosition() const;
    float GetRemainingDistance() const;
    bool HasPath() const;
    bool PathPending() const;
    bool IsPathStale() const;
    int GetPathStatus() const;
    void ResetPath();
    void Stop();
    void Resume();
    bool IsOnOffMeshLink() const;
    void CompleteOffMeshLink();
    bool GetCurrentOffMeshLinkData(OffMeshLinkData& data) const;
    bool GetNextOffMeshLinkData(OffMeshLinkData& data) const;
    void ActivateCurrentOffMeshLink(bool activated);
    bool DistanceToEdge(NavMeshQueryHit& hit) const;
    bool Raycast(const Vector3f& target, NavMeshQueryHit& hit) const;
    int CalculatePolygonPath(const Vector3f& target, NavMeshPath& path) const;
    bool SetPath(const NavMeshPath& path);
    int CopyPath(NavMeshPath& path) const;
    bool SamplePathPosition(uint32_t areaMask, float maxDistance, NavMeshQueryHit& hit) const;
    void SetAreaCost(unsigned area, float cost);
    float GetAreaCost(unsigned area) const;

    // For the navigation manager.
    void CreateAgent();                         // joins the crowd at the foot point
    void OnNavMeshAdded();
    void OnNavMeshCleanup();
    // Writes the crowd's position and heading into the transform without notification; the mask
    // (1 position, 2 rotation) the manager sends afterwards. In three steps for the manager's
    // jobs: the heading read from the transform where it is not known (main thread), the turn
    // towards the crowd's velocity (any thread: reads the crowd, writes only this agent's
    // heading), and the transform written (main thread: transforms share their kept world
    // positions process-wide).
    int UpdateTransform(float deltaTime);
    void PrepareTransformUpdate();
    int TurnTowardsVelocity(float deltaTime);
    void WriteTransform(int mask);
    NavMeshPolyRef GetCurrentOffMeshLinkRef() const;
    void SetCurrentOffMeshLinkRef(NavMeshPolyRef ref);
    void SetManagerIndex(int index)             { m_ManagerIndex = index; }
    int GetManagerIndex() const                 { return m_ManagerIndex; }
    CrowdAgentHandle GetAgentHandle() const     { return m_AgentHandle; }
    Transform& GetComponentTransform() const;
    float GetYaw() const                        { return m_Yaw; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~NavMeshAgent() override {}

private:
    template<class T>
    void SetSetting(T& field, T value)
    {
        field = value;
        CheckConsistency();
        UpdateCrowdParameters();
    }
    void UpdateCrowdParameters();               // when on the mesh
    bool Guard(const char* operation) const;    // logs the operation's refusal off the mesh
    Vector3f FootPoint() const;
    void FollowCrowdPosition();                 // the transform onto the crowd's position, when updating it
    const NavMeshQueryFilter& GetFilter() const;
    uint32_t CurrentAreaMask() const;
    static CrowdManager& Crowd();               // only while on the mesh
    static void OnTransformChanged(void* receiver, int, MessageData& data);

    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_Yaw;
    float m_Acceleration;
    float m_StoppingDistance;
    CrowdAgentHandle m_AgentHandle;
    int32_t m_InactiveLinkOwner;
    NavMeshPolyRef m_InactiveLinkRef;
    int m_ManagerIndex;
    int32_t m_ObstacleAvoidanceType;
    uint32_t m_WalkableMask;
    int32_t m_AvoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    uint8_t m_UpdateFlags;
};

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}
