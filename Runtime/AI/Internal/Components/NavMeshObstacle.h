#pragma once

#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct MessageData;

// Makes a game object an obstacle for navigation agents (class 208): a box or an upright capsule
// placed by its transform. Each frame the navigation manager either cuts it out of the mesh (it
// carves and stands still) or hands it to the crowd as a moving obstacle that agents steer
// around. A rigid body on the same game object hands it its velocity after each physics step.
// Main thread.
class NavMeshObstacle : public Tolva::Behaviour, public CarveShapeSource
{
    TOLVA_DECLARE_OBJECT_CLASS(NavMeshObstacle, Tolva::Behaviour, 208, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    enum Shape
    {
        kCapsule = 0,
        kBox = 1,
    };
    enum DirtyFlags
    {
        kPositionChanged = 1,
        kRotationChanged = 2,
        kScaleChanged = 4,
        kSettingsChanged = 8,
    };

    NavMeshObstacle(MemLabelId label, ObjectCreationMode mode);
    static void InitializeClass();              // the transform-changed and velocity-changed handlers

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SmartReset() override;                 // fits the shape to the object's bounds
    uint32_t CalculateSupportedMessages() override;   // asks 3D physics for the body's velocity
    void AddToManager() override;
    void RemoveFromManager() override;

    int GetShape() const                        { return m_Shape; }
    void SetShape(int shape);                   // any other value is kept until the next check (logged by the fit)
    const Vector3f& GetCenter() const           { return m_Center; }
    void SetCenter(const Vector3f& center);
    Vector3f GetSize() const                    { return m_Extents * 2.0f; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetExtents() const          { return m_Extents; }
    float GetRadius() const                     { return m_Extents.x; }
    void SetRadius(float radius);               // at least 0.00001
    float GetHeight() const                     { return 2.0f * m_Extents.y; }
    void SetHeight(float height);               // at least 0.00001
    bool GetCarving() const                     { return m_Carve; }
    void SetCarving(bool carve);
    bool GetCarveOnlyStationary() const         { return m_CarveOnlyStationary; }
    void SetCarveOnlyStationary(bool onlyStationary);
    float GetCarvingMoveThreshold() const       { return m_MoveThreshold; }
    void SetCarvingMoveThreshold(float threshold);
    float GetCarvingTimeToStationary() const    { return m_TimeToStationary; }
    void SetCarvingTimeToStationary(float seconds);
    const Vector3f& GetVelocity() const         { return m_Velocity; }
    void SetVelocity(const Vector3f& velocity)  { m_Velocity = velocity; }
    // The shape fitted to the game object's local bounds, at a millimetre's precision.
    void FitExtents();

    // For the navigation manager, once a frame while registered: the movement bookkeeping.
    void UpdateState(float deltaTime);
    bool IsMoving() const                       { return m_Moving != 0; }
    Vector3f GetScaledDimensions() const;
    // The world centre and the world directions of the local axes.
    void GetWorldTransform(Vector3f& centre, Vector3f axes[3]) const;
    int GetManagerIndex() const                 { return m_ManagerIndex; }
    void SetManagerIndex(int index)             { m_ManagerIndex = index; }
    int GetDirtyFlags() const                   { return m_DirtyFlags; }

    int GetCarveVersion() const override        { return m_Version; }
    void GetCarveShape(CarveShape& shape) const override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~NavMeshObstacle() override {}

private:
    static void OnTransformChanged(void* receiver, int, MessageData& data);
    static void OnVelocityChanged(void* receiver, int, MessageData& data);
    void MarkSettingsChanged()                  { m_DirtyFlags |= kSettingsChanged; }
    void TakeSnapshot();
    bool HasMoved(float threshold) const;
    void ConvertOldLayout(int version, float radius, float height, const Vector3f& size);

    int m_ManagerIndex;
    int m_Shape;
    Vector3f m_Center;
    Vector3f m_Extents;
    bool m_Carve;
    bool m_CarveOnlyStationary;
    float m_MoveThreshold;
    float m_TimeToStationary;
    Vector3f m_Velocity;
    Vector3f m_SnapshotPosition;
    Quaternionf m_SnapshotRotation;
    Vector3f m_SnapshotScale;
    float m_SnapshotExtentSqr;
    int m_DirtyFlags;
    int m_Moving;
    float m_StationaryTime;
    int m_Version;
};

template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shape, "m_Shape");
    transfer.Transfer(m_Extents, "m_Extents");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    transfer.Transfer(m_CarveOnlyStationary, "m_CarveOnlyStationary");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_TimeToStationary, "m_TimeToStationary");
    if (transfer.IsOldVersion(1))
    {
        float radius = m_Extents.x, height = 2.0f * m_Extents.y;
        transfer.Transfer(radius, "m_Radius");
        transfer.Transfer(height, "m_Height");
        ConvertOldLayout(1, radius, height, Vector3f(0.0f, 0.0f, 0.0f));
    }
    else if (transfer.IsOldVersion(2))
    {
        Vector3f size = m_Extents * 2.0f;
        transfer.Transfer(size, "m_Size");
        ConvertOldLayout(2, 0.0f, 0.0f, size);
    }
}
