/*
 * Holds one UI element's drawing state and copies it, when changed, into the instructions its
 * canvas batches from. Setters store the new value and call Mark, which collects dirty bits and
 * queues the renderer with the canvas manager; SyncDirtyElements later writes the marked parts
 * into the main and pop instructions and raises kBatchDirty on the canvas data. Changes of
 * structure, such as a new parent or sibling position, raise kOrderDirty instead. Syncing needs a
 * slot, which RegisterInstructionSlot provides.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>

namespace
{
const ProfilerInformation gOnTransformChangedMarker("CanvasRenderer.OnTransformChanged", kProfilerGUI);
const ProfilerInformation gSyncTransformMarker("CanvasRenderer.SyncTransform", kProfilerGUI);
const ProfilerInformation gSyncWorldRectMarker("CanvasRenderer.SyncWorldRect", kProfilerGUI);
const ProfilerInformation gSyncClipRectMarker("CanvasRenderer.SyncClipRect", kProfilerGUI);

const int kTexture2DClassID = 28;
const int kAlpha8TextureFormat = 1;

Canvas* FindNearestCanvas(Tolva::GameObject& gameObject)
{
    return static_cast<Canvas*>(FindComponentInParents(gameObject, Canvas::GetClassIDStatic()));
}

void MarkOrderDirty(CanvasData* data)
{
    if (data != nullptr)
        data->dirtyFlag |= kOrderDirty;
}
}

// Starts at the parent, not at the canvas itself, and stops after the first ancestor that has
// instructions. If C lies in B without instructions, B in A with some, and A in R, then B and A
// are marked and R is not.
void MarkParentCanvasesOrderDirty(Canvas* canvas)
{
    for (Canvas* parent = canvas != nullptr ? canvas->GetParentCanvas() : nullptr; parent != nullptr; parent = parent->GetParentCanvas())
    {
        parent->GetCanvasData().dirtyFlag |= kOrderDirty;
        if (!parent->GetCanvasData().instructions.empty())
            break;
    }
}

// Bits accumulate until a sync clears them. Without a canvas they are still kept, but the renderer
// is not queued, since the manager ignores a null canvas.
void CanvasRenderer::Mark(uint16_t bits)
{
    m_DirtyFlags |= bits;
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddDirtyRenderer(m_Canvas, this);
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (color != m_Color)
        m_Color = color;
    Mark(0x840);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    // The old data is let go first because the new pointer is assigned directly to m_MeshData. A
    // null mesh therefore leaves no data, no sub-meshes and default bounds.
    SetMeshDataReference(m_MeshData, nullptr);
    std::vector<SubMesh>().swap(m_SubMeshes);
    m_LocalBounds = MinMaxAABB();
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedMeshData();
        m_LocalBounds = MinMaxAABB(mesh->GetLocalAABB());
        if (m_MeshData->subMeshes.size() > size_t(kSubMeshLimit))
            DebugStringToFile(Format("Mesh has more than the %d submeshes. Extra submeshes will be ignored.", int(kSubMeshLimit)).c_str(), 0,
                              __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        // The full list is kept here; the limit is applied where sub-meshes are counted or copied
        // into an instruction.
        m_SubMeshes = m_MeshData->subMeshes;
    }
    Mark(0x825);
}

// Serves both the main and the pop list. Growing fills with 0, which reads back as no material,
// and shrinking drops the tail: IDs 7, 9 become 7, 9, 0 at count 3 and 7 at count 1.
void CanvasRenderer::SetMaterialCountIn(std::vector<int32_t>& list, int count)
{
    if (count < 0)
    {
        ErrorStringObject("Failed setting material count. The count is negative.", GetInstanceID());
        return;
    }
    if (size_t(count) == list.size())
        return;
    list.resize(size_t(count), 0);
    Mark(0x808);
}

void CanvasRenderer::SetMaterialCount(int count)
{
    SetMaterialCountIn(m_Materials, count);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    SetMaterialCountIn(m_PopMaterials, count);
}

// Materials are held by instance ID, with 0 for null, so the list does not keep a pointer. The
// count has to be set beforehand, as an index beyond it is refused.
void CanvasRenderer::SetMaterialIn(std::vector<int32_t>& list, Tolva::Material* material, int index)
{
    if (index < 0 || size_t(index) >= list.size())
    {
        ErrorStringObject("Failed setting material. Index is out of bounds.", GetInstanceID());
        return;
    }
    const int32_t id = material != nullptr ? material->GetInstanceID() : 0;
    if (list[size_t(index)] == id)
        return;
    list[size_t(index)] = id;
    Mark(0x808);
}

void CanvasRenderer::SetMaterial(Tolva::Material* material, int index)
{
    SetMaterialIn(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Tolva::Material* material, int index)
{
    SetMaterialIn(m_PopMaterials, material, index);
}

namespace
{
Tolva::Material* ResolveMaterial(const std::vector<int32_t>& list, int index)
{
    if (index < 0 || size_t(index) >= list.size() || list[size_t(index)] == 0)
        return nullptr;
    // The ID may no longer lead to an object, or may lead to one of another class, so both are
    // checked before the cast.
    Object* object = Object::IDToPointer(list[size_t(index)]);
    return object != nullptr && object->IsDerivedFrom(Tolva::Material::GetClassIDStatic()) ? static_cast<Tolva::Material*>(object) : nullptr;
}
}

Tolva::Material* CanvasRenderer::GetMaterial(int index) const
{
    return ResolveMaterial(m_Materials, index);
}

Tolva::Material* CanvasRenderer::GetPopMaterial(int index) const
{
    return ResolveMaterial(m_PopMaterials, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    const int32_t id = texture != nullptr ? texture->GetTextureID() : 0;
    // The class check guards the cast to Texture2D. The alpha state is compared along with the ID
    // below, so a changed format under the same ID still causes a mark.
    const bool alpha = texture != nullptr && texture->GetClassID() == kTexture2DClassID &&
                       int(static_cast<Texture2D*>(texture)->GetTextureFormat()) == kAlpha8TextureFormat;
    if (id == m_TextureID && alpha == m_IsAlphaTexture)
        return;
    m_TextureID = id;
    m_IsAlphaTexture = alpha;
    Mark(0x808);
}

void CanvasRenderer::EnableRectClipping(const Rectf& rect)
{
    // The stored rectangle counts only while clipping is on: it survives DisableRectClipping, and
    // enabling again with the same values must still mark.
    if (m_EnableRectClipping && rect.x == m_ClipRect.x && rect.y == m_ClipRect.y && rect.width == m_ClipRect.width &&
        rect.height == m_ClipRect.height)
        return;
    m_ClipRect = rect;
    m_EnableRectClipping = true;
    Mark(0x810);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_EnableRectClipping)
        return;
    m_EnableRectClipping = false;
    Mark(0x810);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    Mark(0xA00);
}

// The pop instruction has a slot of its own, so switching it asks for an order rebuild rather than
// a sync of existing instructions.
void CanvasRenderer::SetHasPopInstruction(bool pop)
{
    if (pop == m_HasPopInstruction)
        return;
    m_HasPopInstruction = pop;
    if (m_Canvas != nullptr)
        m_Canvas->GetCanvasData().dirtyFlag |= kOrderDirty;
}

// Resets mesh, colour, main materials and texture; the clip rectangle, cull state and pop
// materials keep their values.
void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBAf(1, 1, 1, 1);
    SetMaterialCount(0);
    if (m_TextureID != 0 || m_IsAlphaTexture)
    {
        m_TextureID = 0;
        m_IsAlphaTexture = false;
        Mark(0x808);
    }
    Mark(0xC6D);
}

// Reports movement not yet synced: SyncDirtyElements clears the flags it reads.
bool CanvasRenderer::GetHasMoved() const
{
    return (m_DirtyFlags & (kDirtyWorldRect | kDirtyTransform | kDirtyLocalRect | kDirtyEvenIfInactive)) != 0;
}

void CanvasRenderer::RegisterInstructionSlot(Canvas* canvas, int which)
{
    if (canvas == nullptr)
        return;
    m_Canvas = canvas;
    canvas->GetCanvasData().AddSlot(which == 0 ? m_MainSlot : m_PopSlot);
    // These hold what this renderer has already added to the canvas totals. Zeroing them makes the
    // next UpdateCanvasTotals add its full share, and the mark queues the sync that fills the new
    // instruction.
    m_VertexCount = 0;
    m_IndexCount = 0;
    Mark(0xBFF);
}

// Replaces this renderer's old share of the canvas totals with its present one, so repeated calls,
// as for two slots in one sync, do not count twice. A quad of 4 vertices and 6 indices with a pop
// instruction counts 8 and 12; if its share was 4 vertices in a total of 100, the total becomes
// 100 - 4 + 8 = 104. A culled renderer contributes 0.
void CanvasRenderer::UpdateCanvasTotals()
{
    if (m_Canvas == nullptr)
        return;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    if (!m_Cull)
    {
        const size_t count = std::min(m_SubMeshes.size(), size_t(kSubMeshLimit));
        for (size_t s = 0; s < count; ++s)
        {
            vertices += m_SubMeshes[s].vertexCount;
            indices += m_SubMeshes[s].indexCount;
        }
    }
    if (m_HasPopInstruction)
    {
        vertices *= 2;
        indices *= 2;
    }
    CanvasData& data = m_Canvas->GetCanvasData();
    if (vertices != m_VertexCount)
    {
        data.totalVertexCount = data.totalVertexCount - m_VertexCount + vertices;
        m_VertexCount = vertices;
    }
    if (indices != m_IndexCount)
    {
        data.totalIndexCount = data.totalIndexCount - m_IndexCount + indices;
        m_IndexCount = indices;
    }
}

// Copies the parts named by flags into one instruction. The order of the blocks matters: the world
// rectangle is computed from the instruction's own transform and local bounds, so those must be
// written before it.
void CanvasRenderer::SyncInstruction(UIInstruction& instruction, bool pop, uint16_t flags)
{
    CanvasData& data = *(pop ? m_PopSlot : m_MainSlot).canvasData;
    const InstructionSlot& slot = pop ? m_PopSlot : m_MainSlot;
    const std::vector<int32_t>& materials = pop ? m_PopMaterials : m_Materials;
    // Transform, world rectangle and clip changes request a new batch only when this bit
    // accompanies them; the other blocks request one on their own.
    const bool batchDirty = (flags & kDirtyBatch) != 0;
    if (flags & kDirtyIndex)
    {
        instruction.instructionIndex = slot.instructionIndex;
        data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyTransform)
    {
        ProfilerAutoSample sample(&gSyncTransformMarker);
        Matrix4x4f local;
        GetGameObject().QueryComponentTransform()->CalculateTransformMatrix(local);
        MultiplyMatrices3x4(m_MainSlot.canvasData->canvasTransform, local, instruction.transform);
        if (batchDirty)
            data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyCull)
    {
        UpdateCanvasTotals();
        instruction.cull = m_Cull;
        data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyGeometry)
    {
        UpdateCanvasTotals();
        SetMeshDataReference(instruction.meshData, m_MeshData);
        const size_t copied = std::min(m_SubMeshes.size(), size_t(kSubMeshLimit));
        for (size_t s = 0; s < copied; ++s)
            instruction.subMeshs[s] = m_SubMeshes[s];
        // A sub-mesh is drawn only if it has a material: 3 sub-meshes with 2 materials give 2
        // draws. The materials block repeats this because either list can change alone.
        instruction.drawCount = int32_t(std::min(std::min(m_SubMeshes.size(), materials.size()), size_t(kSubMeshLimit)));
        data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyLocalRect)
    {
        instruction.localBounds = m_LocalBounds;
        data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyWorldRect)
    {
        ProfilerAutoSample sample(&gSyncWorldRectMarker);
        MinMaxAABB world;
        // An empty box, whose minimum exceeds its maximum, is not transformed and leaves the
        // default bounds.
        if (instruction.localBounds.m_Min.x <= instruction.localBounds.m_Max.x)
            TransformAABBSlow(instruction.localBounds, instruction.transform, world);
        instruction.worldBounds = world;
        // Negating the far edges turns a 2D overlap test into one comparison, low of A <= high of
        // B in all four places. For A from (0, 0) to (10, 10) and B from (5, 0) to (20, 10), low
        // is 0, 0, -10, -10 and high is 20, 10, -5, 0, so they overlap.
        instruction.overlapLow[0] = world.m_Min.x;
        instruction.overlapLow[1] = world.m_Min.y;
        instruction.overlapLow[2] = -world.m_Max.x;
        instruction.overlapLow[3] = -world.m_Max.y;
        instruction.overlapHigh[0] = world.m_Max.x;
        instruction.overlapHigh[1] = world.m_Max.y;
        instruction.overlapHigh[2] = -world.m_Min.x;
        instruction.overlapHigh[3] = -world.m_Min.y;
        // Flat means lying at z = 0 within the tolerance, not merely thin: a box with both z
        // values at 5 fails.
        instruction.isFlatZ = std::fabs(world.m_Min.z) <= 0.001f && std::fabs(world.m_Max.z) <= 0.001f;
        if (batchDirty)
            data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyClipRect)
    {
        ProfilerAutoSample sample(&gSyncClipRectMarker);
        instruction.rectClipping = m_EnableRectClipping;
        instruction.clipRect = m_ClipRect;
        if (batchDirty)
            data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyColor)
    {
        instruction.color = m_Color;
        data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyAlpha)
    {
        Transform* stop = m_Canvas != nullptr ? m_Canvas->GetGameObject().QueryComponentTransform() : nullptr;
        instruction.groupAlpha = GetGroupAlpha(GetGameObject().QueryComponentTransform(), stop, 1);
        data.dirtyFlag |= kBatchDirty;
    }
    if (flags & kDirtyMaterials)
    {
        const size_t copied = std::min(materials.size(), size_t(kSubMeshLimit));
        for (size_t m = 0; m < copied; ++m)
            instruction.materials[m] = materials[m];
        instruction.drawCount = int32_t(std::min(std::min(materials.size(), m_SubMeshes.size()), size_t(kSubMeshLimit)));
        instruction.textureID = m_TextureID;
        instruction.isAlphaTexture = m_IsAlphaTexture;
        data.dirtyFlag |= kBatchDirty;
    }
}

void CanvasRenderer::SyncDirtyElements()
{
    if (!m_MainSlot.IsRegistered() || m_DirtyFlags == 0)
        return;
    // Returning here keeps the bits, so an inactive renderer's changes remain pending.
    if (!IsActive() && (m_DirtyFlags & kDirtyEvenIfInactive) == 0)
        return;
    // Both instructions need the same bits, so the member is cleared only after the loop. A slot
    // whose index falls outside the instruction array is skipped.
    const uint16_t flags = m_DirtyFlags;
    for (int target = 0; target < 2; ++target)
    {
        const InstructionSlot& slot = target == 0 ? m_MainSlot : m_PopSlot;
        if (!slot.IsRegistered() || slot.instructionIndex < 0 || size_t(slot.instructionIndex) >= slot.canvasData->instructions.size())
            continue;
        SyncInstruction(slot.canvasData->instructions[size_t(slot.instructionIndex)], target == 1, flags);
    }
    m_DirtyFlags = 0;
}

bool CanvasRenderer::IsBelowSnappingCanvas() const
{
    return m_Canvas != nullptr && m_Canvas->GetRenderMode() != kRenderModeWorld && m_Canvas->GetPixelPerfect();
}

// Looks up the canvas again after a parenting change and returns whether the caller should still
// mark. It returns false when an order rebuild was requested, on the new canvas or on the one
// still holding the slot, and true only with neither canvas nor slot.
bool CanvasRenderer::RefreshCanvas()
{
    // Has to happen before m_Canvas is overwritten, or the former canvas's set would keep this
    // renderer.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    m_Canvas = FindNearestCanvas(GetGameObject());
    if (m_Canvas != nullptr)
    {
        m_Canvas->GetCanvasData().dirtyFlag |= kOrderDirty;
        // The slot may still belong to the former canvas, which then needs its order rebuilt too.
        if (m_MainSlot.canvasData != &m_Canvas->GetCanvasData())
            MarkOrderDirty(m_MainSlot.canvasData);
        MarkParentCanvasesOrderDirty(m_Canvas);
        return false;
    }
    if (m_MainSlot.IsRegistered())
    {
        MarkOrderDirty(m_MainSlot.canvasData);
        return false;
    }
    return true;
}

void CanvasRenderer::OnTransformChanged(int mask)
{
    ProfilerAutoSample sample(&gOnTransformChangedMarker, GetInstanceID());
    if (m_ParentCanvasMoved)
    {
        // The notice is used up by one message, whether or not the shorter path below applies.
        m_ParentCanvasMoved = false;
        if ((mask & kChangedThroughParent) != 0 && !IsBelowSnappingCanvas())
        {
            Mark(0x013);
            return;
        }
    }
    bool mark = true;
    if (mask & kParentingChanged)
        mark = RefreshCanvas();
    // A changed sibling position alters the draw order, so the order rebuild takes the place of
    // the mark.
    if ((mask & kSiblingOrderChanged) != 0 && m_MainSlot.IsRegistered())
    {
        m_MainSlot.canvasData->dirtyFlag |= kOrderDirty;
        mark = false;
    }
    // Under a pixel-perfect canvas outside world mode, even a pure move, rotation or scaling is
    // announced as a change of dimensions.
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0 && IsBelowSnappingCanvas())
        SendMessage(kOnRectTransformDimensionsChange);
    if (mark)
        Mark(0x813);
}

void CanvasRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A renderer that already has its main slot needs no lookup here, and an inactive one is left
    // without one.
    if (!IsActive() || m_MainSlot.IsRegistered() || (mode & 1) != 0)
        return;
    m_Canvas = FindNearestCanvas(GetGameObject());
    if (m_Canvas != nullptr)
    {
        m_Canvas->GetCanvasData().dirtyFlag |= kOrderDirty;
        MarkParentCanvasesOrderDirty(m_Canvas);
    }
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    MarkOrderDirty(m_MainSlot.canvasData);
}

void CanvasRenderer::MainThreadCleanup()
{
    if (m_MainSlot.IsRegistered())
        m_MainSlot.canvasData->RemoveSlot(m_MainSlot);
    if (m_PopSlot.IsRegistered())
        m_PopSlot.canvasData->RemoveSlot(m_PopSlot);
    // Clear marks the renderer, which can queue it again, so the removal from the dirty set must
    // follow; otherwise the manager would keep a pointer to a destroyed renderer.
    Clear();
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(m_Canvas, this);
    Super::MainThreadCleanup();
}

uint32_t CanvasRenderer::CalculateSupportedMessages()
{
    return kSupportsTransformChanged;
}

void CanvasRenderer::OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.GetInt());
}

void CanvasRenderer::OnCanvasGroupChanged(void* receiver, int, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->Mark(0x880);
}

void CanvasRenderer::OnCanvasHierarchyChanged(void* receiver, int, MessageData&)
{
    CanvasRenderer& renderer = *static_cast<CanvasRenderer*>(receiver);
    // Both this walk and the removal below need the old m_Canvas, so it is reset last. A later
    // lookup or slot registration sets it again.
    MarkParentCanvasesOrderDirty(renderer.m_Canvas);
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->RemoveDirtyRenderer(renderer.m_Canvas, &renderer);
    renderer.m_Canvas = nullptr;
}

void CanvasRenderer::InitializeClass()
{
    // The parameter kind has to match the handler: only the transform message carries an integer,
    // the change mask read with GetInt.
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChangedMessage, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kCanvasGroupChanged, OnCanvasGroupChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kCanvasHierarchyChanged, OnCanvasHierarchyChanged, kNoParameter);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(CanvasRenderer)
