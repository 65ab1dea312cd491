#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/BaseClasses/TolvaScene.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/DoubleEndedArray.h"

#include <cstdint>

// A transform's mirror bit, beside the scale classes of TransformType: an odd number of
// negative scale axes. It only ever comes with kNonUniformScaleTransform.
enum { kOddNegativeScaleTransform = 4 };

// What a change notification says changed (kTransformChanged carries it as integer data).
enum TransformChangeMask
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kParentingChanged = 0x20,
    kRectTransformDriven = 0x40,    // moved by a rect transform's own layout
    kSiblingOrderChanged = 0x80,
    kChangedThroughParent = 0x100,  // added for children: only an ancestor changed
};

// The game object's supported-message bit of kTransformChanged listeners.
enum { kSupportsTransformChanged = 0x08 };

// Places a game object in space and in the scene hierarchy: local rotation, position and scale
// relative to its parent, the ordered children, and the link into a scene's roots while it has
// no parent. Every change ends in SendTransformChanged, which clears the world-matrix caches of
// the subtree and tells the listeners. Main thread only.
class Transform : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(Transform, Tolva::Component, 4, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    typedef DoubleEndedArray<ImmediatePtr<Transform>> TransformComList;
    typedef TransformComList::iterator iterator;

    enum SetParentOption { kKeepWorldTransform = 1, kKeepLocalTransform = 2 };

    Transform(MemLabelId label, ObjectCreationMode mode);

    // Hierarchy, read side.
    Transform*  GetParent() const                   { return m_Father; }
    ImmediatePtr<Transform>& GetParentPtrInternal() { ForgetKeptWorldPositions(); return m_Father; }
    int         GetChildrenCount() const            { return static_cast<int>(m_Children.size()); }
    Transform&  GetChild(int i) const               { return *m_Children[static_cast<size_t>(i)]; }   // not checked
    iterator    begin()                             { return m_Children.begin(); }
    iterator    end()                               { return m_Children.end(); }
    TransformComList& GetChildrenInternal()         { m_ChildPlacesKnown = 0; return m_Children; }
    iterator    Find(const Transform* child);       // its position among the children, or end()
    int         GetOrder() const;                   // index among the siblings; 0 for a root
    Transform*  FindPreviousSibling() const;        // null for a root or the first child
    Transform&  GetRoot();                          // the topmost ancestor, or this
    bool        IsSceneRoot() const                 { return m_Father == nullptr; }
    TolvaScene* GetScene();                         // the scene of its root's link, or null
    SceneRootNode& GetSceneRootNode()               { return m_SceneRootNode; }

    // Hierarchy, write side.
    bool        SetParent(Transform* parent, SetParentOption option = kKeepWorldTransform); // false when refused
    void        RemoveFromParent(bool notify);      // before destruction; m_Father is kept
    void        ClearChild(Transform* child);       // the first occurrence only, nothing else
    void        ClearChildrenParentPointer();       // children that name this parent lose it
    void        SetSiblingIndexInternal(int index, bool notify);
    void        SetSiblingIndex(int index)          { SetSiblingIndexInternal(index, true); }
    void        SetAsFirstSibling()                 { SetSiblingIndexInternal(0, true); }
    void        SetAsLastSibling()                  { SetSiblingIndexInternal(0x7FFFFFFF, true); }
    void        MoveAfter(Transform* sibling);      // null puts it first

    // Reports every child and the parent as reachable to the unused-asset collector.
    void        MarkDependencies(GarbageCollectorThreadState& state) const;

    // Notification.
    void        SendTransformChanged(int mask);     // this transform and its whole subtree
    void        SendTransformChangedToModifiedTransforms(); // the subtrees with pending changes
    void        SendBeforeParentingChanged();       // kBeforeTransformParentChanged, pre-order
    void        BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);
    bool        GetChangedFlag() const              { return m_ChangedFlag; }
    void        SetChangedFlag(bool changed)        { m_ChangedFlag = changed; }
    void        DirtyPositionMaskWithoutNotification() { m_PendingChangeMask |= kPositionChanged; }
    bool        GetSendsTransformChanged() const    { return m_SendsTransformChanged; }
    int         GetPendingChangeMask() const        { return m_PendingChangeMask; }
    bool        HasCachedWorldMatrix() const        { return m_HasCachedWorldMatrix; }

    // Local values (TransformSpatial.cpp).
    const Vector3f&    GetLocalPosition() const     { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const     { return m_LocalRotation; }
    const Vector3f&    GetLocalScale() const        { return m_LocalScale; }
    int         GetInternalTransformType() const    { return m_InternalTransformType; }
    void        RecalculateTransformType();         // from the local scale alone
    void        CopyTRSNoNotification(const Transform& other);

    // World values, walking the chain every time; GetPosition keeps what it walked (below).
    Vector3f    GetPosition() const;
    Quaternionf GetRotation() const;
    void        GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int         GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const; // combined type
    Matrix3x3f  GetWorldRotationAndScale() const;
    Matrix3x3f  GetWorldScale() const;
    Vector3f    GetWorldScaleLossy() const;

    // Conversions.
    Vector3f    TransformPoint(const Vector3f& point) const;
    Vector3f    TransformVector(const Vector3f& vector) const;
    Vector3f    TransformDirection(const Vector3f& direction) const;
    Vector3f    InverseTransformPoint(const Vector3f& point) const;
    Vector3f    InverseTransformVector(const Vector3f& vector) const;
    Vector3f    InverseTransformDirection(const Vector3f& direction) const;
    Vector3f    TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const;

    // Matrices; the local-to-world ones use and fill the cache of the chain.
    int         CalculateTransformMatrix(Matrix4x4f& matrix) const;  // combined type
    Matrix4x4f  GetLocalToWorldMatrix() const;
    Matrix4x4f  GetWorldToLocalMatrix() const;
    Matrix4x4f  GetLocalToWorldMatrixNoScale() const;
    const Matrix4x4f& GetLocalToWorldMatrixNoScale(Matrix4x4f& matrix) const;
    Matrix4x4f  GetWorldToLocalMatrixNoScale() const;
    const Matrix4x4f& GetWorldToLocalMatrixNoScale(Matrix4x4f& matrix) const;
    int         CalculateTransformMatrixDisableScale(Matrix4x4f& matrix) const;
    int         CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const;
    void        CalculateScaleOnlyMatrix(Matrix4x4f& matrix, Matrix4x4f& scaleOnly) const;
    int         CalculateLocalTransformMatrix(Matrix4x4f& matrix) const; // the internal type

    // Setters that notify (nothing when the value equals the stored one, where they compare).
    void        SetLocalPosition(const Vector3f& position);
    void        SetLocalRotation(const Quaternionf& rotation);
    void        SetLocalRotationSafe(const Quaternionf& rotation);
    void        SetLocalScale(const Vector3f& scale);
    void        SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void        SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void        SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order = math::kOrderZXY);
    Vector3f    GetLocalEulerAngles(math::RotationOrder order = math::kOrderZXY) const;  // degrees
    void        SetPosition(const Vector3f& position);
    void        SetRotation(const Quaternionf& rotation);
    void        SetRotationSafe(const Quaternionf& rotation);
    void        SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void        SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void        SetPositionWithLocalOffset(const Vector3f& position, const Vector3f& offset);
    void        SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    void        RotateAround(const Vector3f& worldAxis, float radians);
    void        RotateAroundSafe(const Vector3f& worldAxis, float radians);
    void        RotateAroundLocal(const Vector3f& localAxis, float radians);
    void        RotateAroundLocalSafe(const Vector3f& localAxis, float radians);

    // Setters that do not notify. The world-space ones store exactly what their notifying forms
    // store and touch neither the pending mask nor the cache flag; the local-space ones add
    // their bit to the pending mask for a later SendTransformChanged.
    void        SetPositionWithoutNotification(const Vector3f& position);
    void        SetRotationWithoutNotification(const Quaternionf& rotation);
    void        SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void        SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void        SetLocalPositionWithoutNotification(const Vector3f& position);
    void        SetLocalRotationWithoutNotification(const Quaternionf& rotation);
    void        SetLocalScaleWithoutNotification(const Vector3f& scale);
    void        SetLocalPositionOnCompareWithoutNotification(const Vector3f& position);  // within 1e-5: nothing
    void        SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation);
    void        SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale);
    void        MakeEditorValuesLookNice();         // near-whole numbers of position and scale rounded

    // Life cycle.
    void        MainThreadCleanup() override;       // a root leaves its scene's roots
    void        AwakeFromLoad(AwakeFromLoadMode mode) override;
    void        CheckConsistency() override;
    void        Reset() override;
    uint32_t    CalculateSupportedMessages() override;
    void        SupportedMessagesDidChange(int mask) override;

    static bool MightContainPPtr()                  { return true; }
    static bool AllowTransferOptimization()         { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Transform() override {}

    // The stored values without any notification (consistency repair, rect transforms).
    Vector3f&   LocalPositionInternal()             { ForgetKeptWorldPositions(); return m_LocalPosition; }
    void        AddPendingChange(int mask)          { m_PendingChangeMask |= static_cast<uint8_t>(mask); }
    void        SetSendsTransformChanged(bool sends) { m_SendsTransformChanged = sends; }

private:
    size_t      PositionOfChild(const Transform* child) const; // the first occurrence, or the count
    void        ChildPlacesChangedFrom(size_t position);       // before children from there move
    void        RemoveChildAt(size_t position);                    // the child there leaves the list
    void        InsertChildAt(size_t position, Transform* child);  // before the child there; its place kept
    void        AppendChild(Transform* child);                     // at the end; its place kept
    void        ChildrenMoved(size_t position, size_t frontRoomBefore, bool inserted); // after an erase or insert
    void        KeepEveryChildsPlace();                            // once the list moved them all
    void        KeepPlaceAmongSiblings(const Transform& parent, size_t position) const
                                                    { m_PlaceAmongSiblings = static_cast<uint32_t>(position + parent.m_Children.front_room()); }

    friend void MergeTransformInto(Transform& source, Transform& destination, bool copyLocal);

    void        SetCacheDirty();                    // this and every descendant, no message
    void        RefreshAfterLoad();                 // caches, transform type and notification after a load
    void        JoinSceneAsRoot();                  // a root in no scene's roots: the integrating, else the active scene's
    void        SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale);
    Vector3f    InverseScale() const;               // 1/s per axis, 0 for an axis within 1e-5 of 0
    // The product of the chain's scales when every one of them has three exactly equal axes.
    bool        GetExactUniformWorldScale(float& scale) const;

    // What a reparent that keeps the world placement remembers before the links change.
    enum WorldPlacementKind
    {
        kPlacementUnchanged,                        // every ancestor before and after is the identity
        kPlacementUniform,                          // every scale of both chains has three equal axes
        kPlacementGeneral,                          // solved from the world rotation-and-scale matrix
    };
    struct WorldPlacement
    {
        Vector3f position;
        Quaternionf rotation;
        Matrix3x3f rotationAndScale;                // kPlacementGeneral only
        float uniformScale;                         // the local scale that keeps a uniform world scale
        WorldPlacementKind kind;
    };
    // Whether the local values come through both chains' walks bit for bit unchanged.
    bool        KeepsLocalValuesBetweenIdentityChains(const Transform* newParent) const;
    void        CaptureWorldPlacement(const Transform* newParent, WorldPlacement& placement) const;
    void        RestoreWorldPlacementWithoutNotification(const WorldPlacement& placement); // under the new parent
    void        CalculateTransformMatrixIterative(Matrix4x4f& matrix, int& type) const;
    int         LocalTRS(Matrix4x4f& matrix) const  { return CalculateLocalTransformMatrix(matrix); }
    void        NotifySubtree(int mask);            // the notification walk itself
    void        ForgetKeptWorldPositions();         // before a write that sends no notification
    static void ForgetAllWorldPositions();          // every transform's
    void        ForgetWorldPositionsBeforeNotifying(); // of the subtree, before any listener runs

    // The world position GetPosition last walked, exactly as walked. It holds while its stamp is
    // the current one. Before its first listener runs, a notification of a transform without
    // children clears that transform's stamp, one of a hierarchy renews the current stamp, which
    // drops every kept position; so does a write that sends no notification, unless no position
    // at or below the written transform can have been kept.
    struct alignas(16) WorldPositionCache
    {
        Vector3f position;
        uint32_t stamp;
    };

    // What a reparent and a notification read comes first, in as few cache lines as it fits:
    // the local values, the flags, the links and the kept position; then the scene roots' link,
    // beside the children, so that a destruction, which reads both, finds them in one line; the
    // world-matrix cache last.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    bool m_SendsTransformChanged;
    mutable uint8_t m_CachedWorldTransformType;
    mutable bool m_HasCachedWorldMatrix;
    bool m_ChangedFlag;
    uint8_t m_PendingChangeMask;
    uint8_t m_InternalTransformType;
    mutable bool m_ChildLookupMissedSinceChange;
    ImmediatePtr<Transform> m_Father;
    // Where this transform was last found among its parent's children, as its slot in the
    // parent's list (its index plus the free room before the first child), so that a child
    // leaving or arriving at the front leaves the others' right; a lookup checks it before
    // searching. The first m_ChildPlacesKnown children's are right, so a lookup that misses
    // searches after them; from the second miss since the children last moved, it tells each
    // child it passes its place, so that a list read many times is searched once.
    mutable uint32_t m_PlaceAmongSiblings;
    mutable uint32_t m_ChildPlacesKnown;
    mutable WorldPositionCache m_WorldPosition;
    TransformComList m_Children;
    SceneRootNode m_SceneRootNode;
    mutable Matrix4x4f m_CachedWorldMatrix;
};

// Moves the hierarchy links of source onto destination (its parent's slot when destination has
// none, and every child it lacks), optionally with source's local values; no message is sent,
// the pending mask carries the change. Used when two transforms of one game object are merged.
void MergeTransformInto(Transform& source, Transform& destination, bool copyLocal);

// Whether ancestor is transform or one of its ancestors; false for a null transform.
bool IsChildOrSameTransform(const Transform* transform, const Transform* ancestor);
// The number of ancestors (0 for a root).
int GetTransformDepth(const Transform& transform);

// Lookups by name and path (TransformFind.cpp).
Transform* FindTransformWithPath(Transform* start, const char* path, bool activeOnly);
Transform* FindActiveTransformWithPath(const char* path);
Transform* FindTransformByNameRecursive(Transform& transform, const char* name);
TolvaStr   CalculateTransformPath(const Transform& transform, const Transform* root);

// A transform never asked for its position and without children has none kept at or below it,
// so a fresh object being read off the main thread touches nothing shared.
inline void Transform::ForgetKeptWorldPositions()
{
    if (m_WorldPosition.stamp != 0 || !m_Children.empty())
        ForgetAllWorldPositions();
}

inline void Transform::ChildPlacesChangedFrom(size_t position)
{
    if (position < m_ChildPlacesKnown)
        m_ChildPlacesKnown = static_cast<uint32_t>(position);
    m_ChildLookupMissedSinceChange = false;
}

// Without a word of a change unless the list had to make room by moving them all.
inline void Transform::AppendChild(Transform* child)
{
    const size_t frontRoom = m_Children.front_room();
    m_Children.push_back(child);
    if (m_Children.front_room() != frontRoom)
        KeepEveryChildsPlace();
    child->KeepPlaceAmongSiblings(*this, m_Children.size() - 1);
}

// Inline: the animators' and the scripts' loops of writes call it once a transform.
inline void Transform::SetLocalPositionWithoutNotification(const Vector3f& position)
{
    ForgetKeptWorldPositions();
    m_LocalPosition = position;
    m_PendingChangeMask |= kPositionChanged;
}

template<class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsReading() || transfer.IsReadingPPtr())
        ForgetKeptWorldPositions();
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", TransferMetaFlags(0x800));
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", TransferMetaFlags(0x800));
    transfer.Transfer(m_LocalScale, "m_LocalScale", TransferMetaFlags(0x800));
    if ((transfer.GetFlags() & kCopyTransfer) == 0)
    {
        transfer.Transfer(m_Children, "m_Children", TransferMetaFlags(0x10041));
        if (transfer.IsReading() || transfer.IsReadingPPtr())
            m_ChildPlacesKnown = 0;
        transfer.Transfer(m_Father, "m_Father", TransferMetaFlags(0x10001));
    }
    if (transfer.IsReading())
        RecalculateTransformType();
}
