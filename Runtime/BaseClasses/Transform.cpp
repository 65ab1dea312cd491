/*
 * Keeps the parent and child links of transforms consistent and tells listeners about changes.
 * Reparenting and reordering edit the parent's child list through RemoveChildAt, InsertChildAt and
 * AppendChild, which also maintain the slots that let PositionOfChild find a child without a
 * search. Reparenting, reordering and loading then pass through SendTransformChanged, which merges
 * the pending mask, marks the matrix caches stale and walks the subtree. Messages run listeners
 * that may edit the hierarchy, so loops that send them use indexes and read the count again. Roots
 * are linked to a scene separately, after a load or a reparent.
 */
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TransformChildListTransfer.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
// Errors of the hierarchy carry the source position the log has always shown for them.
const char* const kTransformSourceFile = "Runtime/Graphics/Transform";

// Does nothing for a transform that has no game object yet.
void SendToGameObject(Transform& transform, const MessageIdentifier& message)
{
    if (Tolva::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(message, data);
    }
}

// Takes null, so SetParent can ask about a missing old or new parent without testing first.
bool IsActivating(const Transform* transform)
{
    return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr()->IsActivating();
}

bool IsDestroying(const Transform* transform)
{
    return transform != nullptr && transform->GetGameObjectPtr() != nullptr && transform->GetGameObjectPtr()->IsDestroying();
}

// Matches the exact class only; a class derived from RectTransform gives null here.
RectTransform* AsExactRectTransform(Transform* transform)
{
    return transform->GetClassID() == RectTransform::GetClassIDStatic() ? static_cast<RectTransform*>(transform) : nullptr;
}

bool IsFinite(float value) { return std::isfinite(value); }
}

// All three change bits start pending (0x0B), so the first notification reports position, rotation
// and scale whatever mask it is called with. The zeroed position cache has stamp 0, which marks a
// position that was never asked for.
Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode), m_SendsTransformChanged(false), m_CachedWorldTransformType(0), m_HasCachedWorldMatrix(false),
      m_ChangedFlag(true), m_PendingChangeMask(kPositionChanged | kRotationChanged | kScaleChanged), m_InternalTransformType(0),
      m_ChildLookupMissedSinceChange(false),
      m_PlaceAmongSiblings(0), m_ChildPlacesKnown(0), m_WorldPosition{}, m_Children(GetMemberLabel(label)), m_SceneRootNode(this)
{
}

// Tries the slot the child remembers first and searches only when that fails. A slot is index plus
// front room: with front room 3, the child at index 2 keeps 5; after the first child leaves, front
// room is 4 and 5 - 4 gives its new index 1. A result equal to the child count means not listed.
size_t Transform::PositionOfChild(const Transform* child) const
{
    // A null entry has no kept place, so looking for null is a plain search for the first empty
    // link.
    const size_t count = m_Children.size();
    if (child == nullptr)
        return static_cast<size_t>(std::find(m_Children.begin(), m_Children.end(), child) - m_Children.begin());
    // Its kept place, or next to it: one sibling before it left or arrived since.
    const size_t kept = static_cast<uint32_t>(child->m_PlaceAmongSiblings - m_Children.front_room());
    // When kept is 0, kept - 1 wraps to a huge number and fails the test against count, so no
    // separate lower bound is needed.
    for (const size_t place : {kept, kept + 1, kept - 1})
    {
        if (place < count && m_Children[place] == child)
        {
            child->KeepPlaceAmongSiblings(*this, place);
            return place;
        }
    }
    // A child among the first m_ChildPlacesKnown would have been found at its kept place.
    const size_t known = std::min<size_t>(m_ChildPlacesKnown, count);
    // The first miss since the children moved searches without writing to the others, which keeps
    // a single lookup cheap. Later misses take the other branch.
    if (!m_ChildLookupMissedSinceChange)
    {
        m_ChildLookupMissedSinceChange = true;
        const size_t found = static_cast<size_t>(std::find(m_Children.begin() + known, m_Children.end(), child) - m_Children.begin());
        if (found < count)
        {
            child->KeepPlaceAmongSiblings(*this, found);
            return found;
        }
    }
    else
    {
        // Records the place of each child passed and moves the known limit along. With nothing
        // known and the child at index 2, places 0 to 2 are stored and the limit becomes 3, so the
        // next miss starts at 3.
        for (size_t i = known; i < count; ++i)
        {
            Transform* passed = m_Children[i];
            if (passed != nullptr)
                passed->KeepPlaceAmongSiblings(*this, i);
            m_ChildPlacesKnown = static_cast<uint32_t>(i + 1);
            if (passed == child)
                return i;
        }
    }
    // Not among the others either: the list was changed without being told, or it is not listed.
    const size_t found = static_cast<size_t>(std::find(m_Children.begin(), m_Children.begin() + known, child) - m_Children.begin());
    return found < known ? found : count;
}

// The children the list moved lose their kept places; those it left in their slots keep them.
void Transform::ChildrenMoved(size_t position, size_t frontRoomBefore, bool inserted)
{
    // The front room tells which side the list shifted. One less after an insert, or one more
    // after an erase, means the children before the position moved; unchanged means those from the
    // position on moved; anything else means they were all moved. An insert at the front taking it
    // from 3 to 2 puts the old first child at index 1, and 1 + 2 is still its slot 3.
    const size_t frontRoom = m_Children.front_room();
    if (frontRoom == (inserted ? frontRoomBefore - 1 : frontRoomBefore + 1))
    {
        // Those before the position moved: at the front, the known ones shift with the list.
        if (position != 0)
            m_ChildPlacesKnown = 0;
        else if (inserted)
            ++m_ChildPlacesKnown;
        else if (m_ChildPlacesKnown != 0)
            --m_ChildPlacesKnown;
        m_ChildLookupMissedSinceChange = false;
    }
    else if (frontRoom == frontRoomBefore || m_Children.empty())
        ChildPlacesChangedFrom(position);
    else
        KeepEveryChildsPlace();
}

// After the list moved them all to make room: once in as many changes as there are children.
void Transform::KeepEveryChildsPlace()
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->KeepPlaceAmongSiblings(*this, i);
    }
    // Null entries count as known too, which loses nothing because lookups of null never use kept
    // places.
    m_ChildPlacesKnown = static_cast<uint32_t>(m_Children.size());
    m_ChildLookupMissedSinceChange = false;
}

void Transform::RemoveChildAt(size_t position)
{
    // Must be read before the erase, since ChildrenMoved compares it with the value afterwards.
    const size_t frontRoom = m_Children.front_room();
    m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(position));
    ChildrenMoved(position, frontRoom, false);
}

void Transform::InsertChildAt(size_t position, Transform* child)
{
    const size_t frontRoom = m_Children.front_room();
    m_Children.insert(m_Children.begin() + static_cast<std::ptrdiff_t>(position), ImmediatePtr<Transform>(child));
    ChildrenMoved(position, frontRoom, true);
    // Comes last because the slot depends on the front room after the insert. An insert at the
    // front has already counted this child as known, which becomes true only here.
    child->KeepPlaceAmongSiblings(*this, position);
}

// A child that is not listed gives position count, which is end().
Transform::iterator Transform::Find(const Transform* child)
{
    return m_Children.begin() + static_cast<std::ptrdiff_t>(PositionOfChild(child));
}

// If the parent no longer lists this transform, as after RemoveFromParent, the result is the
// parent's child count.
int Transform::GetOrder() const
{
    if (m_Father == nullptr)
        return 0;
    return static_cast<int>(m_Father->PositionOfChild(this));
}

Transform* Transform::FindPreviousSibling() const
{
    if (m_Father == nullptr || m_Father->m_Children.size() < 2)
        return nullptr;
    const int order = GetOrder();
    return order > 0 ? m_Father->m_Children[static_cast<size_t>(order - 1)].GetPtr() : nullptr;
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return *root;
}

// The own link is asked before the chain is walked. While SetParent sends its messages, a former
// root is still linked and so still answers with its former scene.
TolvaScene* Transform::GetScene()
{
    if (m_SceneRootNode.IsInList())
        return m_SceneRootNode.GetScene();
    const SceneRootNode& rootNode = GetRoot().m_SceneRootNode;
    return rootNode.IsInList() ? rootNode.GetScene() : nullptr;
}

// A null ancestor gives false, because the walk stops at null before comparing.
bool IsChildOrSameTransform(const Transform* transform, const Transform* ancestor)
{
    for (const Transform* t = transform; t != nullptr; t = t->GetParent())
    {
        if (t == ancestor)
            return true;
    }
    return false;
}

int GetTransformDepth(const Transform& transform)
{
    int depth = 0;
    for (const Transform* t = transform.GetParent(); t != nullptr; t = t->GetParent())
        ++depth;
    return depth;
}

// Refuses, with nothing changed, when either side is being destroyed, when the old or new parent
// is activating, or when the new parent lies in this subtree. Setting the current parent again
// succeeds without a message. A transform that becomes a root joins the active scene, whichever
// scene its old parent was in.
bool Transform::SetParent(Transform* parent, SetParentOption option)
{
    if (parent == m_Father)
        return true;
    if (IsDestroying(this) || IsDestroying(parent))
        return false;
    if (IsActivating(m_Father) || IsActivating(parent))
    {
        DebugStringToFile("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0, kTransformSourceFile, 495,
                          kLogModeError, GetInstanceID());
        return false;
    }
    if (IsChildOrSameTransform(parent, this))
        return false;

    // Sent while the old links still stand, so listeners see the hierarchy as it was.
    SendBeforeParentingChanged();
    const bool keepWorld = (option & kKeepWorldTransform) != 0;
    // The world placement has to be taken before the links change, since afterwards the old chain
    // can no longer be walked from here.
    WorldPlacement placement;
    if (keepWorld)
        CaptureWorldPlacement(parent, placement);
    RectTransform* rect = AsExactRectTransform(this);
    if (rect != nullptr)
        rect->SaveForReparent();

    // Read after the messages above, so it is the parent at this moment even if a listener moved
    // the transform.
    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        oldParent->ClearChild(this);
    if (parent != nullptr)
        parent->AppendChild(this);
    m_Father = parent;

    // Keeping the local values under a new parent changes the world placement, so everything is
    // reported (0x2B). When the world placement is kept, only the parenting bit (0x20) remains.
    int mask = kPositionChanged | kRotationChanged | kScaleChanged | kParentingChanged;
    if (keepWorld)
    {
        RestoreWorldPlacementWithoutNotification(placement);
        if (rect != nullptr)
            rect->RestoreAfterReparent();
        mask = kParentingChanged;
    }
    SendTransformChanged(mask);
    if (oldParent != nullptr)
        SendToGameObject(*oldParent, kTransformChildrenChanged);
    if (parent != nullptr)
        SendToGameObject(*parent, kTransformChildrenChanged);

    // The messages may have moved it again, so whether it is still a root is asked afresh.
    if (oldParent == nullptr)
        RemoveRootTransformFromScene(*this);
    else if (parent == nullptr && m_Father == nullptr && GetActiveScene() != nullptr)
        AddRootTransformToScene(*GetActiveScene(), *this);
    // Listeners may have filled matrix caches or cleared changed flags during the messages, so the
    // whole subtree is marked once more.
    SetCacheDirty();
    return true;
}

// Takes this out of the parent's list but leaves m_Father set, so world values still walk through
// the old parent.
void Transform::RemoveFromParent(bool notify)
{
    if (m_Father == nullptr)
        return;
    const bool tell = notify && GetGameObjectPtr() != nullptr;
    if (tell)
        SendBeforeParentingChanged();
    Transform* parent = m_Father;
    parent->ClearChild(this);
    if (tell)
    {
        SendTransformChanged(kParentingChanged);
        SendToGameObject(*parent, kTransformChildrenChanged);
    }
}

// Leaves the child's m_Father alone; callers that mean to relink it set that themselves. A child
// that is not listed is ignored.
void Transform::ClearChild(Transform* child)
{
    const size_t position = PositionOfChild(child);
    if (position < m_Children.size())
        RemoveChildAt(position);
}

// The links change without a notification, so kept world positions are dropped first. The child
// list itself stays filled.
void Transform::ClearChildrenParentPointer()
{
    ForgetKeptWorldPositions();
    for (ImmediatePtr<Transform>& child : m_Children)
    {
        if (child != nullptr && child->m_Father == this)
            child->m_Father = nullptr;
    }
}

// The index is the final one, after the move: in A, B, C, moving A to 2 leaves B, C and inserts at
// 2, giving B, C, A.
void Transform::SetSiblingIndexInternal(int index, bool notify)
{
    if (m_Father == nullptr)
        return;
    TransformComList& siblings = m_Father->m_Children;
    const size_t count = siblings.size();
    // The unsigned cast makes a negative index huge, so -1 is cut to the last place just as
    // 0x7FFFFFFF is.
    size_t target = static_cast<size_t>(static_cast<unsigned>(index));
    if (target < count && siblings[target] == this)
        return;
    target = count == 0 ? 0 : std::min(target, count - 1);
    const size_t place = m_Father->PositionOfChild(this);
    if (place == count)
        return;
    m_Father->RemoveChildAt(place);
    m_Father->InsertChildAt(target, this);
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::MoveAfter(Transform* sibling)
{
    if (sibling == nullptr)
    {
        SetSiblingIndexInternal(0, true);
        return;
    }
    // A sibling that is this transform or lies below it is ignored, as is a root or an only child.
    if (IsChildOrSameTransform(sibling, this) || m_Father == nullptr || m_Father->m_Children.size() < 2)
        return;
    // Removed first, so positions count without it: moving A after B in A, B, C leaves B, C, finds
    // B at 0 and inserts at 1, giving B, A, C. A sibling from another parent is not found, and
    // this goes to the end.
    m_Father->ClearChild(this);
    const size_t found = m_Father->PositionOfChild(sibling);
    const size_t count = m_Father->m_Children.size();
    if (found < count && found + 1 != count)
        m_Father->InsertChildAt(found + 1, this);
    else
        m_Father->AppendChild(this);
    SendTransformChanged(kSiblingOrderChanged);
}

void Transform::SendTransformChanged(int mask)
{
    // Done before any listener runs, so one that asks for a position does not get the one kept
    // from before the change.
    ForgetWorldPositionsBeforeNotifying();
    // No child, no listener and no change of parent: the subtree's notification would only mark
    // this transform's caches, so they are marked here without the call.
    if (m_Children.empty() && !m_SendsTransformChanged && ((mask | m_PendingChangeMask) & kParentingChanged) == 0)
    {
        m_PendingChangeMask = 0;
        m_HasCachedWorldMatrix = false;
        m_ChangedFlag = true;
        return;
    }
    NotifySubtree(mask);
}

// Children inherit the mask plus the position and through-parent bits, since a turned or scaled
// parent moves them: 0x02 here becomes 0x103 for them. The parenting bit is inherited as well, so
// every descendant with a game object gets kTransformParentChanged.
void Transform::NotifySubtree(int mask)
{
    int own = mask | m_PendingChangeMask;
    const int forChildren = own | kChangedThroughParent | kPositionChanged;
    // A transform with pending changes of its own did not change through its parent alone, so the
    // bit is dropped from its own message. With 0x08 pending, 0x103 from above becomes 0x0B here,
    // while its children still receive 0x10B.
    if (m_PendingChangeMask != 0)
        own &= ~kChangedThroughParent;
    // Cleared before the messages, so a change that a listener leaves pending is kept for the next
    // notification.
    m_PendingChangeMask = 0;
    m_HasCachedWorldMatrix = false;
    m_ChangedFlag = true;

    Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && (m_SendsTransformChanged || (own & kParentingChanged) != 0))
    {
        if (m_SendsTransformChanged)
        {
            MessageData data;
            data.SetInt(own);
            gameObject->SendMessageAny(kTransformChanged, data);
        }
        // A sibling order change without a parenting change gets this far only when the game
        // object has a kTransformChanged listener.
        if ((own & (kSiblingOrderChanged | kParentingChanged)) != 0)
        {
            gameObject->TransformParentHasChanged(*this);
            SendToGameObject(*this, kTransformParentChanged);
        }
    }
    // Listeners may change the hierarchy, so the count is read again at every step.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->NotifySubtree(forChildren);
    }
}

// Stops at the topmost transform with pending changes on each branch: its notification walks the
// subtree and takes in the pending masks below it, so nobody is told twice.
void Transform::SendTransformChangedToModifiedTransforms()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendTransformChangedToModifiedTransforms();
    }
}

void Transform::SendBeforeParentingChanged()
{
    SendToGameObject(*this, kBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendBeforeParentingChanged();
    }
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (Tolva::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->BroadcastMessageAny(message, data);
    }
}

// Runs no listener, so the child list cannot change during the loop. The pending mask and the kept
// world positions are not touched.
void Transform::SetCacheDirty()
{
    m_HasCachedWorldMatrix = false;
    m_ChangedFlag = true;
    for (ImmediatePtr<Transform>& child : m_Children)
    {
        if (child != nullptr)
            child->SetCacheDirty();
    }
}

void Transform::MainThreadCleanup()
{
    // Merging duplicate transforms moves the links and values of the one that goes away onto the
    // other without a notification.
    ForgetAllWorldPositions();
    // A child already taken out by RemoveFromParent still names its father, so it does not count
    // as a root here.
    if (m_Father == nullptr)
        RemoveRootTransformFromScene(*this);
}

// Both steps out of line: an awake that has neither to do (the second of a created transform's)
// keeps no frame.
void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad)
        RefreshAfterLoad();
    // The link test keeps a root that already belongs to a scene where it is, however often it
    // awakes.
    if (!m_SceneRootNode.IsInList() && m_Father == nullptr)
        JoinSceneAsRoot();
}

__attribute__((noinline)) void Transform::RefreshAfterLoad()
{
    m_HasCachedWorldMatrix = false;
    m_ChangedFlag = true;
    for (ImmediatePtr<Transform>& child : m_Children)
    {
        if (child != nullptr)
            child->SetCacheDirty();
    }
    // The type follows from the loaded scale and has to be right before listeners of the
    // notification below use it.
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged | kRectTransformDriven);
}

// The integrating scene comes first, so roots being loaded join their own scene rather than the
// active one. With neither, the root stays unlinked and a later awake tries again.
__attribute__((noinline)) void Transform::JoinSceneAsRoot()
{
    TolvaScene* scene = GetSceneIntegratingOnMainThread();
    if (scene == nullptr)
        scene = GetActiveScene();
    if (scene != nullptr)
        AddRootTransformToScene(*scene, *this);
}

// Repairs the local values first, then the link to the father, then the child list. Where the two
// sides of a link disagree, the child's m_Father decides.
void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    ForgetKeptWorldPositions();
    // Has to precede the normalization: one NaN would make the length NaN and spread to all four
    // components.
    for (float* value : {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w, &m_LocalPosition.x,
                         &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x, &m_LocalScale.y, &m_LocalScale.z})
    {
        if (!IsFinite(*value))
            *value = 0.0f;
    }
    // A rotation of (0, 0, 0, 2) becomes (0, 0, 0, 1); one of nearly zero length has no direction
    // to keep and becomes the identity.
    const float length = std::sqrt(Dot(m_LocalRotation, m_LocalRotation));
    if (length < 1e-5f)
        m_LocalRotation = Quaternionf::identity();
    else
        m_LocalRotation = Quaternionf(m_LocalRotation.x / length, m_LocalRotation.y / length, m_LocalRotation.z / length,
                                      m_LocalRotation.w / length);
    if (m_Father != nullptr && m_Father->Find(this) == m_Father->end())
        m_Father->AppendChild(this);

    // The index advances only past a child that stays, because a removal brings the next one into
    // the same place.
    size_t i = 0;
    while (i < m_Children.size())
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            DebugStringToFile("CheckConsistency: Transform child can't be loaded", 0, kTransformSourceFile, 1712, kLogModeError,
                              GetInstanceID());
            RemoveChildAt(i);
        }
        else if (child->m_Father == this)
        {
            // The first link wins and later ones go: A, B, A becomes A, B. However many are
            // removed, one error is logged.
            bool removed = false;
            for (size_t j = i + 1; j < m_Children.size();)
            {
                if (m_Children[j] == child)
                {
                    RemoveChildAt(j);
                    removed = true;
                }
                else
                    ++j;
            }
            if (removed)
                DebugStringToFile("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                                  0, kTransformSourceFile, 1755, kLogModeError, child->GetInstanceID());
            ++i;
        }
        else
        {
            RemoveChildAt(i);
            DebugStringToFile("CheckConsistency: Transform child has another parent", 0, kTransformSourceFile, 1736, kLogModeError,
                              child->GetInstanceID());
        }
    }
}

void Transform::Reset()
{
    Super::Reset();
    ForgetKeptWorldPositions();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    m_InternalTransformType = kNoScaleTransform;   // what the unit scale makes of it
    m_HasCachedWorldMatrix = false;
    m_ChangedFlag = true;
    // Without a game object only this transform's own caches are marked; with one, the
    // notification covers the subtree too.
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

// Returns the same bit that SupportedMessagesDidChange tests.
uint32_t Transform::CalculateSupportedMessages()
{
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged) ? uint32_t(kSupportsTransformChanged) : 0u;
}

void Transform::SupportedMessagesDidChange(int mask)
{
    // Keeping the answer as a flag lets SendTransformChanged skip the walk for a childless
    // transform nobody listens to.
    m_SendsTransformChanged = (mask & kSupportsTransformChanged) != 0;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Transform)
