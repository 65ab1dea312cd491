#pragma once

// The component that puts one user-interface element on a canvas: scripts give it a mesh,
// materials, a texture, a colour, a clip rectangle and a cull flag. It draws nothing itself:
// every change sets dirty bits and enters the canvas manager's set for its canvas, and the
// manager has it copy what changed into its instructions (SyncDirtyElements) before the canvas
// is batched. With its pop instruction on, it has a second instruction placed after all its
// children, drawn with the pop materials (masks push and pop around their children).

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/UI/CanvasData.h"

#include <vector>

class Canvas;
class Mesh;
class Texture;
namespace Tolva { class Material; }

// Dirty bits: each names the sync step it asks for.
enum CanvasRendererDirtyFlags
{
    kDirtyWorldRect = 0x001,
    kDirtyTransform = 0x002,
    kDirtyLocalRect = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipRect = 0x010,
    kDirtyGeometry = 0x020,
    kDirtyColor = 0x040,
    kDirtyAlpha = 0x080,
    kDirtyIndex = 0x100,
    kDirtyCull = 0x200,
    kDirtyEvenIfInactive = 0x400,   // synced while the game object is inactive
    kDirtyBatch = 0x800,            // transform, world rect and clip rect also mark the batch dirty
};

class CanvasRenderer : public Tolva::Component
{
    TOLVA_DECLARE_OBJECT_CLASS(CanvasRenderer, Tolva::Component, 222, kObjectClassSealed)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    CanvasRenderer(MemLabelId label, ObjectCreationMode mode) : Tolva::Component(label, mode) {}

    // --- what scripts set ---
    void SetColor(const ColorRGBAf& color);     // marks dirty even when equal
    const ColorRGBAf& GetColor() const          { return m_Color; }
    void SetMesh(Mesh* mesh);                   // null empties the geometry
    void SetMaterialCount(int count);
    int  GetMaterialCount() const               { return int(m_Materials.size()); }
    void SetPopMaterialCount(int count);
    int  GetPopMaterialCount() const            { return int(m_PopMaterials.size()); }
    void SetMaterial(Tolva::Material* material, int index);     // an index past the list is an error
    void SetPopMaterial(Tolva::Material* material, int index);
    Tolva::Material* GetMaterial(int index) const;              // null past the list or unresolved
    Tolva::Material* GetPopMaterial(int index) const;
    void SetTexture(Texture* texture);
    void EnableRectClipping(const Rectf& rect);
    void DisableRectClipping();
    bool GetHasRectClipping() const             { return m_EnableRectClipping; }
    void SetCull(bool cull);
    bool GetCull() const                        { return m_Cull; }
    void SetHasPopInstruction(bool pop);
    bool GetHasPopInstruction() const           { return m_HasPopInstruction; }
    void Clear();                               // pop materials, clipping, cull and pop flag kept
    int  GetRelativeDepth() const               { return m_MainSlot.IsRegistered() ? m_MainSlot.instructionIndex : -1; }
    int  GetAbsoluteDepth() const               { return m_MainSlot.IsRegistered() ? m_MainSlot.absoluteDepth : -1; }
    bool GetHasMoved() const;
    uint16_t GetDirtyFlags() const              { return m_DirtyFlags; }

    // --- what the canvas calls ---
    // which 0: the main slot, 1: the pop slot.
    void RegisterInstructionSlot(Canvas* canvas, int which);
    void SyncDirtyElements();
    void SetParentCanvasMoved()                 { m_ParentCanvasMoved = true; }
    Canvas* GetCanvas() const                   { return m_Canvas; }
    const InstructionSlot& GetMainSlot() const  { return m_MainSlot; }
    const InstructionSlot& GetPopSlot() const   { return m_PopSlot; }
    uint32_t GetVertexCount() const             { return m_VertexCount; }
    uint32_t GetIndexCount() const              { return m_IndexCount; }

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    uint32_t CalculateSupportedMessages() override;     // the transform's change notifications

    // The transform, canvas-group and hierarchy handlers.
    static void InitializeClass();

    // Nothing of its own: the component base only.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

protected:
    ~CanvasRenderer() override {}

private:
    void Mark(uint16_t bits);
    void OnTransformChanged(int mask);
    bool RefreshCanvas();                       // true when no canvas is found and none was registered
    bool IsBelowSnappingCanvas() const;
    void UpdateCanvasTotals();
    void SetMaterialIn(std::vector<int32_t>& list, Tolva::Material* material, int index);
    void SetMaterialCountIn(std::vector<int32_t>& list, int count);
    void SyncInstruction(UIInstruction& instruction, bool pop, uint16_t flags);
    static void OnTransformChangedMessage(void* receiver, int messageID, MessageData& data);
    static void OnCanvasGroupChanged(void* receiver, int messageID, MessageData& data);
    static void OnCanvasHierarchyChanged(void* receiver, int messageID, MessageData& data);

    ColorRGBAf m_Color = ColorRGBAf(1, 1, 1, 1);
    SharedMeshData* m_MeshData = nullptr;
    MinMaxAABB m_LocalBounds;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<int32_t> m_Materials;
    std::vector<int32_t> m_PopMaterials;
    int32_t m_TextureID = 0;
    bool m_IsAlphaTexture = false;
    uint16_t m_DirtyFlags = 0;
    bool m_Cull = false;
    bool m_EnableRectClipping = false;
    Rectf m_ClipRect = Rectf(0, 0, 0, 0);
    bool m_HasPopInstruction = false;
    Canvas* m_Canvas = nullptr;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    bool m_ParentCanvasMoved = false;
    InstructionSlot m_MainSlot;
    InstructionSlot m_PopSlot;
};

// Marks kOrderDirty on each enclosing canvas of canvas, stopping after the first whose data holds
// an instruction.
void MarkParentCanvasesOrderDirty(Canvas* canvas);
