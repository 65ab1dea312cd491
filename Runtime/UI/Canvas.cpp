/*
 * Keeps canvases in a tree, fits a root canvas to the screen or its camera, and turns the
 * hierarchy below a canvas into an ordered instruction list with depths. Transform and hierarchy
 * messages lead to UpdateParentCanvas, which moves a canvas between the canvas manager (roots and
 * canvases that override sorting) and its parent's nested list. Such changes set bits in
 * m_CanvasData.dirtyFlag; RebuildBatchOrder later consumes the order bit, rewrites the
 * instructions and raises the batch bit, after which AssignAbsoluteDepth has to renumber from the
 * sorting canvas. Batch jobs share the instructions and bounds, so both RebuildBatchOrder and
 * GetBounds wait for them first.
 */
#include "Runtime/UI/Canvas.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lower limit in the setters. It keeps m_ScaleFactor above zero, which matters because
// UpdateCanvasRectTransform divides by it.
const float kMinScale = 0.0001f;
// Stricter limit applied by CheckConsistency: a scale of 0.0005 passes SetScaleFactor but is
// raised to 0.001 there.
const float kMinConsistentScale = 0.001f;

// Gives 0 by 0 while there is no screen manager, so callers need no null check of their own.
void ScreenSize(float& width, float& height)
{
    ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
}

int SortingLayerValue(int uniqueID)
{
    TagManager* tags = GetTagManager();
    return tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(uint32_t(uniqueID)) : 0;
}

// Climbs from the transform to the top of its hierarchy; a null transform gives false.
bool IsAncestorOrSelf(const Transform& ancestor, const Transform* transform)
{
    for (; transform != nullptr; transform = transform->GetParent())
    {
        if (transform == &ancestor)
            return true;
    }
    return false;
}

// Exact comparison by component, used to skip needless writes. A quaternion and its negation
// describe the same rotation but count as different here, which costs only one extra write and
// notification.
bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void ClearAllCanvasBatches()
{
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::FindObjectsOfType(Canvas::GetClassIDStatic(), canvases);
    for (Object* canvas : canvases)
        static_cast<Canvas*>(canvas)->ClearBatches();
}
}

// --- properties ---

Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

Camera* Canvas::GetRootCamera() const
{
    const Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    if (root->m_RenderMode != kRenderModeCamera)
        return nullptr;
    return root->m_Camera;
}

// Falls back to overlay whenever the root's camera pointer yields no camera, so the result can
// change without a call to SetRenderMode. Code that needs the stored choice reads m_RenderMode
// instead.
int Canvas::GetRenderMode() const
{
    const Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    if (root->m_RenderMode == kRenderModeCamera && GetRootCamera() == nullptr)
        return kRenderModeOverlay;
    return root->m_RenderMode;
}

void Canvas::SetRenderMode(int mode)
{
    Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == mode)
        return;
    // Stored before UpdateCanvasRectTransform runs, since that call picks its layout from this
    // field.
    root.m_RenderMode = mode;
    if (mode == kRenderModeOverlay)
    {
        TagManager* tags = GetTagManager();
        root.m_SortingLayerID = tags != nullptr ? int32_t(tags->GetSortingLayerUniqueIDFromName("Default")) : 0;
        // The cached value has to follow the ID: CompareNestedCanvases reads the cache and does
        // not look the layer up again.
        root.m_CachedSortingLayerValue = int16_t(SortingLayerValue(root.m_SortingLayerID));
    }
    root.UpdateCanvasRectTransform(true);
}

// Returns the stored ID whatever the render mode, whereas GetRootCamera gives null unless the root
// is in camera mode.
int Canvas::GetCamera() const
{
    const Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    return root->m_Camera.GetInstanceID();
}

void Canvas::SetCamera(int cameraInstanceID)
{
    Canvas& root = GetRootCanvas();
    if (root.m_Camera.GetInstanceID() != cameraInstanceID)
        root.m_Camera.SetInstanceID(cameraInstanceID);
}

Rectf Canvas::GetPixelRect() const
{
    if (GetRenderMode() == kRenderModeCamera)
    {
        if (Camera* camera = GetRootCamera())
            return camera->GetCameraRect();
    }
    float width, height;
    ScreenSize(width, height);
    return Rectf(0, 0, width, height);
}

float Canvas::GetScaleFactor() const
{
    const Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    return root->m_ScaleFactor;
}

void Canvas::SetScaleFactor(float scale)
{
    Canvas& root = GetRootCanvas();
    // Tested before the clamp and the comparison, because NaN compares unequal to everything and
    // would otherwise be stored as a change.
    if (std::isnan(scale))
        return;
    // Clamping first means that repeated calls with 0 do the work once: the second call finds
    // 0.0001 already stored and returns.
    scale = std::max(scale, kMinScale);
    if (scale == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = scale;
    // The rect transform is resized before the broadcast, so receivers see the new dimensions.
    root.UpdateCanvasRectTransform(true);
    root.BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

float Canvas::GetReferencePixelsPerUnit() const
{
    const Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    return root->m_ReferencePixelsPerUnit;
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& root = GetRootCanvas();
    // std::max returns its first argument when the comparison is false, so a NaN comes through
    // unchanged and is caught by the test below.
    value = std::max(value, kMinScale);
    if (value == root.m_ReferencePixelsPerUnit || std::isnan(value))
        return;
    root.m_ReferencePixelsPerUnit = value;
    root.BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

// Writes this canvas's own flag and does not forward to the root. On a nested canvas
// GetPixelPerfect uses it only while m_OverridePixelPerfect is set.
void Canvas::SetPixelPerfect(bool pixelPerfect)
{
    if (pixelPerfect == m_PixelPerfect)
        return;
    m_PixelPerfect = pixelPerfect;
    BroadcastToHierarchy(kOnRectTransformDimensionsChange);
}

// Stored on this canvas without forwarding. Only a root's distance enters the placement in front
// of the camera, so only a root sorts again and becomes dirty.
void Canvas::SetPlaneDistance(float distance)
{
    m_PlaneDistance = distance;
    if (IsRootCanvas())
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
        SetDirty(kBatchDirty | kOrderDirty);
    }
}

void Canvas::SetOverrideSorting(bool overrideSorting)
{
    if (m_ParentCanvas == nullptr || overrideSorting == m_OverrideSorting)
        return;
    // Set before the lists change and before the broadcast, because LeavePlace and EnterPlace read
    // this flag to decide whether the canvas belongs to the manager or to the parent's nested
    // list.
    m_OverrideSorting = overrideSorting;
    CanvasManager* manager = GetCanvasManagerPtr();
    if (overrideSorting)
    {
        RemoveFromNestedList(*m_ParentCanvas);
        if (manager != nullptr)
            manager->AddCanvas(this);
    }
    else
    {
        JoinNestedList(*m_ParentCanvas);
        if (manager != nullptr)
            manager->RemoveCanvas(this);
    }
    BroadcastToHierarchy(kCanvasHierarchyChanged);
    CacheCanvasTransform();
}

// Differs from GetRootCanvas by stopping at the first canvas that overrides sorting. With root R,
// overriding child A and plain grandchild B, the sorting canvas of B is A, while its render mode
// still comes from R.
Canvas* Canvas::GetSortingCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return canvas;
}

const Canvas* Canvas::GetSortingCanvas() const
{
    // The cast is harmless because the climb changes nothing.
    return const_cast<Canvas*>(this)->GetSortingCanvas();
}

int Canvas::GetSortingOrder() const
{
    return GetSortingCanvas()->m_SortingOrder;
}

void Canvas::SetSortingOrder(int order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    // Keeps only 16 bits, so the usable range is -32768 to 32767; 40000 is stored as -25536.
    m_SortingOrder = int16_t(order);
    if (GetRenderMode() == kRenderModeOverlay)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortCanvases();
    }
}

int Canvas::GetSortingLayerID() const
{
    return GetSortingCanvas()->m_SortingLayerID;
}

// An ID that is not 0 must be known to the tag manager, otherwise it becomes 0. ID 0 is accepted
// without a lookup.
void Canvas::SetSortingLayerID(int id)
{
    if (GetRenderMode() == kRenderModeOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    TagManager* tags = GetTagManager();
    if (id != 0 && (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id))))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    m_CachedSortingLayerValue = int16_t(SortingLayerValue(id));
}

TolvaStr Canvas::GetSortingLayerName() const
{
    TagManager* tags = GetTagManager();
    if (tags == nullptr)
        return m_SortingLayerID == 0 ? TolvaStr("Default") : TolvaStr("<unknown layer>");
    return tags->GetSortingLayerNameFromUniqueID(uint32_t(m_SortingLayerID));
}

void Canvas::SetSortingLayerName(const TolvaStr& name)
{
    TagManager* tags = GetTagManager();
    SetSortingLayerID(tags != nullptr ? int(tags->GetSortingLayerUniqueIDFromName(name)) : 0);
}

int Canvas::GetTargetDisplay() const
{
    const Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    return root->m_TargetDisplay;
}

void Canvas::SetTargetDisplay(int display)
{
    if (!IsRootCanvas() || GetRenderMode() != kRenderModeOverlay)
        return;
    if (int8_t(display) != m_TargetDisplay)
        m_TargetDisplay = int8_t(display);
}

// --- hierarchy ---

void Canvas::BroadcastToHierarchy(const MessageIdentifier& message)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    MessageData data;
    GetGameObject().QueryComponentTransform()->BroadcastMessageAny(message, data);
}

// Does nothing to the list when the canvas is not in it, so it may be called twice. The parent's
// order is marked dirty either way.
void Canvas::RemoveFromNestedList(Canvas& parent)
{
    if (m_InNestedList)
    {
        parent.m_NestedCanvases.Remove(this);
        m_InNestedList = false;
    }
    parent.SetDirty(kOrderDirty);
}

// Appends without looking for a duplicate: the canvas must not be in a nested list already. It
// does not set m_ParentCanvas, which stays the caller's job.
void Canvas::JoinNestedList(Canvas& parent)
{
    parent.m_NestedCanvases.PushBack(this);
    m_InNestedList = true;
    parent.SetDirty(kOrderDirty);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->NoteReached(this);
}

// Cuts the back pointers of the canvases in the nested list so that they do not keep pointing at a
// canvas that is going away. They are not given a new place here.
void Canvas::OrphanNestedCanvases()
{
    m_NestedCanvases.ForEach([](Canvas& nested) {
        nested.m_ParentCanvas = nullptr;
        nested.m_InNestedList = false;
    });
    m_NestedCanvases.Clear();
}

// Uses the current m_ParentCanvas and m_OverrideSorting to find which list holds the canvas, so it
// has to run before either of them changes. EnterPlace makes the same choice for the new parent.
void Canvas::LeavePlace()
{
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(this);
    }
    else
        RemoveFromNestedList(*m_ParentCanvas);
}

void Canvas::EnterPlace(Canvas* parent)
{
    if (parent == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->AddCanvas(this);
    }
    else
        JoinNestedList(*parent);
}

// Needs a game object. The search starts at the parent transform so that the canvas cannot find
// itself, and it climbs past canvases that are not added to their manager: under an active A
// holding an inactive B, a canvas in B gets A as its parent.
void Canvas::UpdateParentCanvas()
{
    Canvas* parent = nullptr;
    Transform* from = GetGameObject().QueryComponentTransform()->GetParent();
    while (from != nullptr)
    {
        Canvas* found = static_cast<Canvas*>(FindComponentInParents(from->GetGameObject(), GetClassIDStatic()));
        if (found == nullptr || found->IsAddedToManager())
        {
            parent = found;
            break;
        }
        from = found->GetGameObject().QueryComponentTransform()->GetParent();
    }
    if (parent == m_ParentCanvas)
        return;
    // Bounds are marked while m_ParentCanvas is still the old one, so the old chain of ancestors
    // drops this canvas from its cached bounds; the new chain is marked separately.
    if (m_ParentCanvas != nullptr)
        MarkBoundsDirty();
    if (parent != nullptr)
        parent->MarkBoundsDirty();
    // Order matters: LeavePlace needs the old parent, EnterPlace gets the new one as an argument,
    // and only then is the field replaced. CacheCanvasTransform comes last because it climbs to
    // the new root.
    LeavePlace();
    EnterPlace(parent);
    m_ParentCanvas = parent;
    CacheCanvasTransform();
}

// Compares by layer, then by sorting order, then by injection index. Used as a sort predicate, so
// it must stay a strict order: two canvases that tie on everything give false both ways.
bool Canvas::CompareNestedCanvases(const Canvas* a, const Canvas* b)
{
    // Asking one canvas is enough, since canvases with the same parent share a root and so a
    // render mode. Overlay canvases skip the layer test.
    if (a->GetRenderMode() != kRenderModeOverlay)
    {
        if (a->m_CachedSortingLayerValue != b->m_CachedSortingLayerValue)
            return a->m_CachedSortingLayerValue < b->m_CachedSortingLayerValue;
    }
    const int16_t orderA = int16_t(a->GetSortingOrder());
    const int16_t orderB = int16_t(b->GetSortingOrder());
    if (orderA != orderB)
        return orderA < orderB;
    // An index of -1 marks a canvas that the last rebuild did not reach. Such canvases go last:
    // indices 2, -1 and 0 sort as 0, 2, -1, where a plain comparison would put -1 first.
    const bool placedA = a->m_InjectionIndex != -1;
    const bool placedB = b->m_InjectionIndex != -1;
    if (placedA != placedB)
        return placedA;
    return placedA && a->m_InjectionIndex < b->m_InjectionIndex;
}

// Adds a placeholder instruction to this canvas where the nested canvas draws. It carries the
// nested rect, taken through canvasTransform, so that it has bounds like other instructions;
// without a RectTransform the rect is empty, at the origin.
void Canvas::InjectNestedCanvas(Canvas& nested)
{
    UIInstruction& instruction = m_CanvasData.AddInjection();
    Transform& transform = *nested.GetGameObject().QueryComponentTransform();
    Matrix4x4f local;
    transform.CalculateTransformMatrix(local);
    MultiplyMatrices3x4(m_CanvasData.canvasTransform, local, instruction.transform);
    Rectf rect(0, 0, 0, 0);
    if (transform.GetClassID() == RectTransform::GetClassIDStatic())
        rect = static_cast<RectTransform&>(transform).GetRect();
    instruction.localBounds = MinMaxAABB(Vector3f(rect.x, rect.y, 0), Vector3f(rect.x + rect.width, rect.y + rect.height, 0));
    MinMaxAABB box;
    TransformAABBSlow(instruction.localBounds, instruction.transform, box);
    // The maxima are stored negated so that an overlap test needs one kind of comparison: two
    // boxes touch when each of the four low values of one is at most the matching high value of
    // the other. A box from (1, 2) to (10, 5) gives low (1, 2, -10, -5) and high (10, 5, -1, -2).
    instruction.overlapLow[0] = box.m_Min.x;
    instruction.overlapLow[1] = box.m_Min.y;
    instruction.overlapLow[2] = -box.m_Max.x;
    instruction.overlapLow[3] = -box.m_Max.y;
    instruction.overlapHigh[0] = box.m_Max.x;
    instruction.overlapHigh[1] = box.m_Max.y;
    instruction.overlapHigh[2] = -box.m_Min.x;
    instruction.overlapHigh[3] = -box.m_Min.y;
}

// Walks depth first, so parents come before their children and siblings follow transform order.
// For a renderer P with a pop instruction and a child C, the list becomes P, C, pop of P. A
// subtree is left at the first renderer that belongs to another canvas.
void Canvas::RebuildInstructionsFrom(Transform& transform, int& injectionCounter)
{
    Tolva::GameObject& gameObject = transform.GetGameObject();
    CanvasRenderer* renderer =
        static_cast<CanvasRenderer*>(gameObject.QueryComponentExactTypeImplementation(CanvasRenderer::GetClassIDStatic()));
    if (renderer != nullptr)
    {
        Canvas* nearest = static_cast<Canvas*>(FindComponentInParents(gameObject, GetClassIDStatic()));
        if (nearest != this)
        {
            // Climbs from the nearest canvas to the one directly below this canvas. If the
            // renderer sits in M, and M is nested in N, which is nested here, then N is injected;
            // M is left to N's own rebuild.
            Canvas* child = nearest;
            while (child != nullptr && child->m_ParentCanvas != this)
                child = child->m_ParentCanvas;
            // The -1 test injects a nested canvas only at its first renderer; later renderers of
            // the same canvas find an index already set.
            if (child != nullptr && child->m_InjectionIndex == -1)
            {
                InjectNestedCanvas(*child);
                child->m_InjectionIndex = float(injectionCounter++);
            }
            // Nothing below is visited, because those elements belong to the nested canvas and its
            // own instruction list.
            return;
        }
        renderer->RegisterInstructionSlot(this, 0);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RebuildInstructionsFrom(transform.GetChild(i), injectionCounter);
    // Registered after the children so that the pop closes around all of them.
    if (renderer != nullptr && renderer->GetHasPopInstruction())
        renderer->RegisterInstructionSlot(this, 1);
}

void Canvas::UpdateBatchOrder()
{
    if (RebuildBatchOrder())
        RenumberSortingDepths();
}

// Starts at the sorting canvas because canvases drawn inside one another share one run of depths;
// renumbering a single nested canvas from 0 would collide with its parent's numbers.
void Canvas::RenumberSortingDepths()
{
    int counter = 0;
    GetSortingCanvas()->AssignAbsoluteDepth(counter);
}

bool Canvas::RebuildBatchOrder()
{
    // Without a game object the dirty bit stays set, so the rebuild still happens once there is
    // one.
    if ((m_CanvasData.dirtyFlag & kOrderDirty) == 0 || GetGameObjectPtr() == nullptr)
        return false;
    // the previous build's jobs read these instructions until its fence completes
    m_BatchData.Sync();
    m_CanvasData.ClearInstructions();
    // Must come before the walk, which uses -1 to tell canvases it has not injected yet.
    m_NestedCanvases.ForEach([](Canvas& nested) { nested.m_InjectionIndex = -1; });
    int injections = 0;
    RebuildInstructionsFrom(*GetGameObject().QueryComponentTransform(), injections);
    // Sorted only after the walk, since the comparison reads the injection indices that the walk
    // assigns.
    m_NestedCanvases.Sort(CompareNestedCanvases);
    // New instructions make the old batches stale, so clearing the order bit goes together with
    // setting the batch bit.
    m_CanvasData.dirtyFlag = uint16_t((m_CanvasData.dirtyFlag & ~kOrderDirty) | kBatchDirty);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->ForgetOrderMark();
    return true;
}

// Merges two sequences: this canvas's slots and its sorted nested canvases. The counter is shared
// through the recursion, so a nested canvas takes a consecutive run of depths inside its parent's.
// Slots A and B with instruction indices 0 and 2, around a nested canvas with two slots, give A 0,
// the nested slots 1 and 2, and B 3.
void Canvas::AssignAbsoluteDepth(int& counter)
{
    const std::vector<Canvas*>& nestedCanvases = m_NestedCanvases.Entries();
    size_t nested = 0;
    // Counts instruction positions, not depths. It advances for slots, empty slots and nested
    // canvases alike, while the depth counter skips empty slots.
    int32_t j = 0;
    for (size_t item = 0; item < m_CanvasData.items.size(); ++j)
    {
        InstructionSlot* slot = m_CanvasData.items[item];
        if (slot == nullptr)
        {
            ++item;
            continue;
        }
        // A slot whose index lies beyond the current position means that an injection occupies the
        // gap, so the next nested canvas is numbered there and the same slot is tried again.
        if (j < slot->instructionIndex && nested < nestedCanvases.size())
        {
            nestedCanvases[nested++]->AssignAbsoluteDepth(counter);
            continue;
        }
        slot->absoluteDepth = counter++;
        ++item;
    }
    // Nested canvases that met no gap, such as those injected after the last slot, get the highest
    // depths.
    for (; nested < nestedCanvases.size(); ++nested)
        nestedCanvases[nested]->AssignAbsoluteDepth(counter);
}

// --- geometry ---

MinMaxAABB Canvas::GetBounds()
{
    if (m_BoundsDirty)
    {
        // The batch bounds may be read only once the batch job's fence has completed.
        SyncJobFence(m_BatchData.batchFence);
        m_Bounds = m_BatchData.bounds;
        for (Canvas* nested : m_NestedCanvases.Entries())
        {
            const MinMaxAABB box = nested->GetBounds();
            m_Bounds.m_Min = Vector3f(std::min(m_Bounds.m_Min.x, box.m_Min.x), std::min(m_Bounds.m_Min.y, box.m_Min.y),
                                      std::min(m_Bounds.m_Min.z, box.m_Min.z));
            m_Bounds.m_Max = Vector3f(std::max(m_Bounds.m_Max.x, box.m_Max.x), std::max(m_Bounds.m_Max.y, box.m_Max.y),
                                      std::max(m_Bounds.m_Max.z, box.m_Max.z));
        }
        m_BoundsDirty = false;
    }
    return m_Bounds;
}

void Canvas::MarkBoundsDirty()
{
    // Ancestors are included because GetBounds merges nested bounds into the cached box of the
    // parent.
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_BoundsDirty = true;
}

// Stores the root's matrix even in a nested canvas, so instructions of the whole tree share one
// space. A nested canvas is also marked for a rebuild, since its injected bounds were computed
// with the old matrix.
void Canvas::CacheCanvasTransform()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Canvas& root = GetRootCanvas();
    m_CanvasData.canvasTransform = root.GetGameObject().QueryComponentTransform()->GetWorldToLocalMatrix();
    if (!IsRootCanvas())
        SetDirty(kBatchDirty | kOrderDirty);
}

// Recursive: the parent canvas's result is handed to GetGroupAlpha along with the parent's
// transform as the stopping point, and a root starts from 1.
float Canvas::GetInheritedAlpha() const
{
    Transform* from = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    if (m_ParentCanvas == nullptr)
        return GetGroupAlpha(from, nullptr, 1);
    Transform* stop = m_ParentCanvas->GetGameObject().QueryComponentTransform();
    return GetGroupAlpha(from, stop, m_ParentCanvas->GetInheritedAlpha());
}

// Recomputed on every call into m_OverlayMatrix. The returned reference stays valid with the
// canvas, but its contents change at the next call, so copy it to keep a value.
const Matrix4x4f& Canvas::GetOverlayMatrix()
{
    float width, height;
    ScreenSize(width, height);
    Matrix4x4f projection;
    projection.SetOrtho(0, width, 0, height, -1000, 1000);
    const Matrix4x4f placement = GetRootCanvas().GetGameObject().QueryComponentTransform()->GetLocalToWorldMatrix();
    MultiplyMatrices4x4(&projection, &placement, &m_OverlayMatrix);
    return m_OverlayMatrix;
}

void Canvas::UpdateCanvasRectTransform(bool force)
{
    // Only a root has its rect transform driven; nested canvases keep theirs and merely pass the
    // call on. The stored mode is tested here, while the layout below uses GetRenderMode, so a
    // camera root without a camera is laid out as an overlay.
    if (IsRootCanvas() && (m_RenderMode == kRenderModeOverlay || m_RenderMode == kRenderModeCamera) && GetGameObjectPtr() != nullptr)
    {
        Transform* transform = GetGameObject().QueryComponentTransform();
        if (transform != nullptr && transform->GetClassID() == RectTransform::GetClassIDStatic())
        {
            RectTransform& rect = static_cast<RectTransform&>(*transform);
            rect.SetAnchorMin(Vector2f(0, 0));
            rect.SetAnchorMax(Vector2f(0, 0));
            rect.SetPivot(Vector2f(0.5f, 0.5f));
            const int mode = GetRenderMode();
            float width, height;
            float unitsPerPixel = 1;
            if (mode == kRenderModeCamera)
            {
                const Rectf pixels = GetPixelRect();
                width = pixels.width;
                height = pixels.height;
                Camera* camera = GetRootCamera();
                // A view of zero height leaves unitsPerPixel at 1 and avoids dividing by zero.
                if (height != 0 && camera != nullptr)
                {
                    // World units covered by one pixel at the canvas. An orthographic size of 5 at
                    // 1000 pixels gives 2 * 5 / 1000 = 0.01; a perspective view of 60 degrees at
                    // distance 100 and 1080 pixels gives about 0.577 * 200 / 1080 = 0.107.
                    if (camera->GetOrthographic())
                        unitsPerPixel = 2 * camera->GetOrthographicSize() / height;
                    else
                        unitsPerPixel = std::tan(camera->GetFov() * 0.5f * float(M_PI) / 180.0f) * 2 * m_PlaneDistance / height;
                }
            }
            else
                ScreenSize(width, height);
            const float scale = m_ScaleFactor * unitsPerPixel;
            // The size shrinks by the factor that the scale grows, so the canvas still covers the
            // view: 1920 by 1080 at scale factor 2 gives a size of 960 by 540 with elements twice
            // as large.
            const Vector2f size(width / m_ScaleFactor, height / m_ScaleFactor);
            if (size.x != rect.GetSizeDelta().x || size.y != rect.GetSizeDelta().y)
                rect.SetSizeDelta(size);
            int bits = 0;
            const Vector3f& localScale = rect.GetLocalScale();
            if (localScale.x != scale || localScale.y != scale || localScale.z != scale)
            {
                rect.SetLocalScale(Vector3f(scale, scale, scale));
                rect.RecalculateTransformType();
                bits |= kScaleChanged;
            }
            if (mode == kRenderModeOverlay)
            {
                // With anchors at the corner and the pivot in the middle, half the screen size
                // centres the rect: (960, 540) on a 1920 by 1080 screen.
                rect.SetAnchoredPosition(Vector2f(width / 2, height / 2));
                if (!SameRotation(rect.GetLocalRotation(), Quaternionf::identity()))
                {
                    rect.SetRotationWithoutNotification(Quaternionf::identity());
                    bits |= kRotationChanged;
                }
            }
            else if (force)
                bits |= PlaceInFrontOfCamera();
            // Rotation and camera placement are written without notification and collected as
            // bits, so listeners hear of those changes in one message.
            if (bits != 0)
                rect.SendTransformChanged(bits);
        }
    }
    for (Canvas* nested : m_NestedCanvases.Entries())
        nested->UpdateCanvasRectTransform(true);
}

// Writes position and rotation without notifying; the caller must send the returned bits. It
// returns 0 when nothing moved or the canvas cannot be placed.
int Canvas::PlaceInFrontOfCamera()
{
    Camera* camera = GetRootCamera();
    if (camera == nullptr || !IsRootCanvas() || GetGameObjectPtr() == nullptr)
        return 0;
    Transform& own = *GetGameObject().QueryComponentTransform();
    Transform& cameraTransform = *camera->GetGameObject().QueryComponentTransform();
    // A camera on or below this canvas would move along with it, so the target would shift with
    // each placement; such a canvas is left where it is.
    if (IsAncestorOrSelf(own, &cameraTransform))
        return 0;
    const Quaternionf rotation = cameraTransform.GetRotation();
    const Vector3f position = cameraTransform.GetPosition() + RotateVectorByQuat(rotation, Vector3f(0, 0, m_PlaneDistance));
    int bits = 0;
    const Vector3f current = own.GetPosition();
    if (current.x != position.x || current.y != position.y || current.z != position.z)
    {
        own.SetPositionWithoutNotification(position);
        bits |= kPositionChanged;
    }
    if (!SameRotation(own.GetRotation(), rotation))
    {
        own.SetRotationWithoutNotification(rotation);
        bits |= kRotationChanged;
    }
    return bits;
}

// --- object ---

void Canvas::MainThreadCleanup()
{
    // Deleted without leaving its place first (no deactivation): no list keeps a pointer to it.
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        manager->RemoveCanvas(this);
        // The manager still lists this canvas among those reached since its order mark, so the
        // mark has to be dropped before the object goes.
        if (m_ReachedSinceOrderMark)
            manager->ForgetOrderMark();
    }
    if (m_ParentCanvas != nullptr)
        RemoveFromNestedList(*m_ParentCanvas);
    OrphanNestedCanvases();
    m_ParentCanvas = nullptr;
    m_CanvasData.ClearInstructions();
    m_BatchData.Clear();
    Super::MainThreadCleanup();
}

void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    SetDirty(kBatchDirty | kOrderDirty);
    if (IsAddedToManager() && (mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad))
    {
        m_RectTransformDirty = true;
        BroadcastToHierarchy(kOnRectTransformDimensionsChange);
    }
    // The cached layer value is not serialized, so it is derived again from the loaded ID.
    if ((mode & (1 | 4 | 8)) != 0)
        m_CachedSortingLayerValue = int16_t(SortingLayerValue(m_SortingLayerID));
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    m_ScaleFactor = std::max(m_ScaleFactor, kMinConsistentScale);
    CanvasManager* manager = GetCanvasManagerPtr();
    // Loading writes m_OverrideSorting directly, without SetOverrideSorting and its list changes.
    // m_InNestedList records where the canvas really is, so a mismatch between the two shows that
    // it must move.
    if (m_ParentCanvas != nullptr)
    {
        if (m_OverrideSorting && m_InNestedList)
        {
            RemoveFromNestedList(*m_ParentCanvas);
            if (manager != nullptr)
                manager->AddCanvas(this);
        }
        else if (!m_OverrideSorting && !m_InNestedList)
        {
            JoinNestedList(*m_ParentCanvas);
            if (manager != nullptr)
                manager->RemoveCanvas(this);
        }
    }
    if (manager != nullptr && GetRenderMode() == kRenderModeOverlay)
        manager->SortCanvases();
    if (GetGameObjectPtr() != nullptr)
    {
        // UpdateCanvasRectTransform drives only a RectTransform, so one is added where it is
        // missing.
        if (GetGameObject().QueryComponentExactTypeImplementation(RectTransform::GetClassIDStatic()) == nullptr)
            AddComponent(GetGameObject(), RectTransform::GetClassIDStatic(), nullptr, nullptr);
        BroadcastToHierarchy(kCanvasHierarchyChanged);
    }
    SetDirty(kBatchDirty | kOrderDirty);
}

void Canvas::AddToManager()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddCanvas(this);
    // Sent once the canvas is in the manager: the handler calls UpdateParentCanvas, whose
    // LeavePlace takes a canvas without a parent out of the manager before it joins a nested list.
    BroadcastToHierarchy(kCanvasHierarchyChanged);
    CacheCanvasTransform();
    SetDirty(kBatchDirty | kOrderDirty);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirty(kBatchDirty | kOrderDirty);
}

void Canvas::RemoveFromManager()
{
    // Runs while m_ParentCanvas is still set. The broadcast then lets canvases below look for
    // another parent, and only those still in the nested list afterwards are orphaned.
    LeavePlace();
    BroadcastToHierarchy(kCanvasHierarchyChanged);
    OrphanNestedCanvases();
    m_ParentCanvas = nullptr;
    // The jobs read the instructions that Release is about to drop, so they have to finish first.
    m_BatchData.Sync();
    m_CanvasData.Release();
}

uint32_t Canvas::CalculateSupportedMessages()
{
    return kSupportsTransformChanged;
}

void Canvas::ClearBatches()
{
    m_BatchData.Clear();
    SetDirty(kBatchDirty | kOrderDirty);
}

// Starts with the children, so the caller handles the renderer on the canvas's own object. A child
// that carries a canvas is skipped with everything below it, because its renderers belong to that
// canvas.
void Canvas::TellRenderersCanvasMoved(Transform& transform)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        Tolva::GameObject& gameObject = child.GetGameObject();
        if (gameObject.QueryComponentExactTypeImplementation(GetClassIDStatic()) != nullptr)
            continue;
        if (CanvasRenderer* renderer =
                static_cast<CanvasRenderer*>(gameObject.QueryComponentExactTypeImplementation(CanvasRenderer::GetClassIDStatic())))
            renderer->SetParentCanvasMoved();
        TellRenderersCanvasMoved(child);
    }
}

void Canvas::OnTransformChanged(void* receiver, int, MessageData& data)
{
    Canvas& canvas = *static_cast<Canvas*>(receiver);
    if (!canvas.IsAddedToManager())
        return;
    const int mask = data.GetInt();
    // Handled first so that the sibling test below marks the new parent, not the one just left.
    if (mask & kParentingChanged)
        canvas.UpdateParentCanvas();
    if ((mask & kSiblingOrderChanged) != 0 && canvas.m_ParentCanvas != nullptr)
        canvas.m_ParentCanvas->SetDirty(kOrderDirty);
    Transform& transform = *canvas.GetGameObject().QueryComponentTransform();
    if (CanvasRenderer* own =
            static_cast<CanvasRenderer*>(canvas.GetGameObject().QueryComponentExactTypeImplementation(CanvasRenderer::GetClassIDStatic())))
        own->SetParentCanvasMoved();
    canvas.TellRenderersCanvasMoved(transform);
    // Repeated for plain moves too, which do not pass through UpdateParentCanvas.
    canvas.CacheCanvasTransform();
}

void Canvas::OnCanvasHierarchyChanged(void* receiver, int, MessageData&)
{
    Canvas& canvas = *static_cast<Canvas*>(receiver);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->MarkAllOrderDirty();
    if (canvas.IsAddedToManager())
        canvas.UpdateParentCanvas();
}

void Canvas::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kCanvasHierarchyChanged, OnCanvasHierarchyChanged, kNoParameter);
    CreateCanvasManager();
    ReleaseDynamicResourcesCallbackArray& callbacks = GetReleaseDynamicResourcesCallbacks();
    // Guards against a second registration if the class is initialized again.
    if (!callbacks.IsRegistered(ClearAllCanvasBatches))
        callbacks.Register(ClearAllCanvasBatches);
}

void Canvas::CleanupClass()
{
    // Unregistered before the manager is destroyed, so a later release of device resources no
    // longer calls into this class.
    GetReleaseDynamicResourcesCallbacks().Unregister(ClearAllCanvasBatches);
    DestroyCanvasManager();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Canvas)
