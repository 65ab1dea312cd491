#pragma once

// The component that owns a tree of user-interface elements. Every canvas renderer below it
// registers its instructions with the nearest canvas; the canvas keeps them in hierarchy order,
// drives its own rect transform to cover the screen or the camera view, and its instructions are
// turned into batches by the canvas jobs. Canvases nest: a nested canvas keeps its own
// instructions but, unless it overrides sorting, draws where its first element would have been
// in its parent's order. Render mode, camera, scale factor, reference pixels per unit and target
// display belong to the root and are forwarded to it.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/CanvasData.h"
#include "Runtime/UI/OrderedPointerList.h"

#include <vector>

class Camera;
class Transform;

enum CanvasRenderMode
{
    kRenderModeOverlay = 0,         // over the screen after every camera
    kRenderModeCamera = 1,          // at plane distance in front of its camera, drawn by it only
    kRenderModeWorld = 2,           // placed by its transform, drawn by every camera
};

class Canvas : public Tolva::Behaviour
{
    TOLVA_DECLARE_OBJECT_CLASS(Canvas, Tolva::Behaviour, 223, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    Canvas(MemLabelId label, ObjectCreationMode mode) : Tolva::Behaviour(label, mode) {}

    // --- properties (what scripts reach) ---
    int   GetRenderMode() const;                // the root's mode; camera mode without a camera is overlay
    void  SetRenderMode(int mode);              // on the root; overlay resets the root's layer to "Default"
    bool  IsRootCanvas() const                  { return m_ParentCanvas == nullptr; }
    int   GetCamera() const;                    // the root's camera's instance ID
    void  SetCamera(int cameraInstanceID);
    Rectf GetPixelRect() const;                 // the camera's pixel rect, else the screen
    float GetScaleFactor() const;
    void  SetScaleFactor(float scale);          // at least 0.0001; NaN ignored
    float GetReferencePixelsPerUnit() const;
    void  SetReferencePixelsPerUnit(float value);
    bool  GetPixelPerfect() const;              // up to the first canvas that overrides it, or the root
    void  SetPixelPerfect(bool pixelPerfect);
    bool  GetOverridePixelPerfect() const       { return m_OverridePixelPerfect; }
    void  SetOverridePixelPerfect(bool value)   { m_OverridePixelPerfect = value; }
    float GetPlaneDistance() const              { return m_PlaneDistance; }
    void  SetPlaneDistance(float distance);
    bool  GetOverrideSorting() const            { return m_OverrideSorting; }
    void  SetOverrideSorting(bool overrideSorting);    // nested canvases only
    Canvas* GetSortingCanvas();                 // up while nested and not overriding
    const Canvas* GetSortingCanvas() const;
    int   GetSortingOrder() const;
    void  SetSortingOrder(int order);           // ignored for a nested canvas that does not override
    int   GetSortingLayerID() const;
    void  SetSortingLayerID(int id);            // ignored for overlays and non-overriding nested canvases
    TolvaStr GetSortingLayerName() const;       // of its own layer
    void  SetSortingLayerName(const TolvaStr& name);
    int   GetCachedSortingLayerValue() const    { return m_CachedSortingLayerValue; }
    int   GetTargetDisplay() const;
    void  SetTargetDisplay(int display);        // only on an overlay root

    // --- hierarchy ---
    Canvas* GetParentCanvas() const             { return m_ParentCanvas; }
    Canvas& GetRootCanvas();
    const std::vector<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases.Entries(); }
    bool  IsInNestedList() const                { return m_InNestedList; }   // its parent canvas's
    // Set while the canvas manager holds it among the canvases reached since its last order mark.
    bool  IsReachedSinceOrderMark() const       { return m_ReachedSinceOrderMark; }
    void  SetReachedSinceOrderMark(bool reached) { m_ReachedSinceOrderMark = reached; }
    float GetInjectionIndex() const             { return m_InjectionIndex; }
    // Finds the nearest enclosing canvas that is added to its manager and moves this canvas there.
    void  UpdateParentCanvas();
    // Rebuilds the instruction list from the hierarchy and renumbers the absolute depths, when
    // the order is dirty.
    void  UpdateBatchOrder();
    // The rebuild alone; true when the order was dirty and rebuilt. The sorting canvas's depths
    // are then stale until its AssignAbsoluteDepth.
    bool  RebuildBatchOrder();
    // Renumbers the slots of this canvas and of the nested canvases drawn inside it.
    void  AssignAbsoluteDepth(int& counter);
    // The whole tree of the sorting canvas, from 0.
    void  RenumberSortingDepths();
    // Strict order of two nested canvases of one parent.
    static bool CompareNestedCanvases(const Canvas* a, const Canvas* b);

    // --- geometry ---
    MinMaxAABB GetBounds();                     // of the batches and nested canvases
    void  MarkBoundsDirty();                    // this canvas and its ancestors
    void  CacheCanvasTransform();               // the root's world-to-local into the canvas data
    float GetInheritedAlpha() const;            // canvas groups from here up to the parent canvas
    const Matrix4x4f& GetOverlayMatrix();       // screen projection times the root's placement
    // Drives the root's rect transform (overlay or camera mode) and recurses into nested canvases.
    void  UpdateCanvasRectTransform(bool force);
    // The transform change bits of placing a camera root in front of its camera.
    int   PlaceInFrontOfCamera();
    Camera* GetRootCamera() const;              // a loaded camera of a camera-mode root, or null
    bool  IsRectTransformDirty() const          { return m_RectTransformDirty; }
    void  SetRectTransformDirty(bool dirty)     { m_RectTransformDirty = dirty; }

    CanvasData&       GetCanvasData()           { return m_CanvasData; }
    CanvasBatchData&  GetBatchData()            { return m_BatchData; }

    // --- object ---
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    uint32_t CalculateSupportedMessages() override;     // the transform's change notifications
    // Drops the batches and their buffers (a device reset); everything is rebuilt.
    virtual void ClearBatches();

    // The message handlers, the canvas manager and the device-reset callback.
    static void InitializeClass();
    static void CleanupClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Canvas() override {}

private:
    void  LeavePlace();                         // out of the manager or the parent's nested list
    void  EnterPlace(Canvas* parent);
    void  RemoveFromNestedList(Canvas& parent);
    void  JoinNestedList(Canvas& parent);       // at the end; the parent's order is dirty
    void  OrphanNestedCanvases();
    void  SetDirty(uint16_t flags)              { m_CanvasData.dirtyFlag |= flags; }
    void  BroadcastToHierarchy(const MessageIdentifier& message);
    void  RebuildInstructionsFrom(Transform& transform, int& injectionCounter);
    void  InjectNestedCanvas(Canvas& nested);
    void  TellRenderersCanvasMoved(Transform& transform);
    static void OnTransformChanged(void* receiver, int messageID, MessageData& data);
    static void OnCanvasHierarchyChanged(void* receiver, int messageID, MessageData& data);

    int32_t m_RenderMode = kRenderModeWorld;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    Canvas* m_ParentCanvas = nullptr;
    OrderedPointerList<Canvas> m_NestedCanvases;        // a removal leaves a hole until the next read
    bool m_InNestedList = false;
    bool m_ReachedSinceOrderMark = false;
    float m_ScaleFactor = 1;
    float m_ReferencePixelsPerUnit = 100;
    float m_InjectionIndex = 0;
    int16_t m_CachedSortingLayerValue = 0;
    MinMaxAABB m_Bounds;
    bool m_BoundsDirty = true;
    bool m_RectTransformDirty = false;
    Matrix4x4f m_OverlayMatrix = Matrix4x4f::identity;
    CanvasData m_CanvasData;
    CanvasBatchData m_BatchData;
};

template<class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera", TransferMetaFlags(0x800));
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", TransferMetaFlags(1));
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", TransferMetaFlags(1));
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", TransferMetaFlags(1));
}
