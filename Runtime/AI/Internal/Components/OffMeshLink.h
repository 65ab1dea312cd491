#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"

class Transform;

// A hand-made off-mesh connection between the world positions of two transforms (class 191):
// a ladder, a door, a jump. While enabled and active it owns one connection of the mesh, whose
// user ID is this component's instance ID; the connection is made again when a script asks, or
// by itself once a transform moved farther than the connection's radius. Main thread.
class OffMeshLink : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(OffMeshLink, Tolva::Behaviour, 191, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    OffMeshLink(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;           // an area past the 32 becomes the last one
    void AddToManager() override;
    void RemoveFromManager() override;

    bool GetActivated() const                   { return m_Activated; }
    void SetActivated(bool activated);          // sets or clears the connection's flags
    bool GetOccupied() const;                   // an agent is crossing it
    float GetCostOverride() const               { return m_CostOverride; }
    void SetCostOverride(float cost);           // negative: the area's cost
    bool GetBiDirectional() const               { return m_BiDirectional; }
    void SetBiDirectional(bool both)            { m_BiDirectional = both; }   // used when the connection is next made
    unsigned GetArea() const                    { return m_AreaIndex; }
    void SetArea(unsigned area);                // areas 0 to 31; the connection is made again
    bool GetAutoUpdatePositions() const         { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool automatic) { m_AutoUpdatePositions = automatic; }
    Transform* GetStartTransform() const;
    void SetStartTransform(Transform* transform);
    Transform* GetEndTransform() const;
    void SetEndTransform(Transform* transform);
    // Makes the connection again from the transforms' positions, when enabled and active.
    void UpdatePositions();

    // For the navigation manager: the per-frame update in play, the connection's removal before
    // the mesh goes, and the connection itself (0 none).
    void UpdateMovedPositions();
    void RemoveConnection();
    NavMeshPolyRef GetLinkRef() const           { return m_LinkRef; }
    void SetManagerIndex(int index)             { m_ManagerIndex = index; }
    int GetManagerIndex() const                 { return m_ManagerIndex; }
    const Vector3f& GetCachedStart() const      { return m_CachedStart; }
    const Vector3f& GetCachedEnd() const        { return m_CachedEnd; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~OffMeshLink() override {}

private:
    void MakeConnection();
    bool NeedsPositionUpdate() const;
    void Rebuild();                             // when enabled and active: the connection made again
    void SetTransform(PPtr<Transform>& reference, Transform* transform);

    NavMeshPolyRef m_LinkRef;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    Vector3f m_CachedEnd;
    Vector3f m_CachedStart;
    float m_CachedRadius;
    float m_CostOverride;
    unsigned m_AreaIndex;
    int m_ManagerIndex;
    bool m_AutoUpdatePositions;
    bool m_PositionsDirty;
    bool m_BiDirectional;
    bool m_Activated;
};

template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AreaIndex, "m_AreaIndex");
    if (transfer.IsOldVersion(2))
        transfer.Transfer(m_AreaIndex, "m_NavMeshLayer");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
}
