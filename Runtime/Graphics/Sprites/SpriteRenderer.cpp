/*
 * Draws sprites one at a time or in batches, and keeps each renderer's bounds and texture
 * properties in step with its sprite. AddAsRenderNode hooks RenderSpriteNodes into the queue node,
 * which passes runs of nodes to RenderMultiple. That groups compatible sprites, records them in
 * job buffers and lets SpriteGeometryJob write world-space vertices into one dynamic chunk per
 * batch. Render is the single path, also used for a sprite too large to batch. Both paths hold a
 * mesh reference while reading, so a change to the sprite goes to a copy instead.
 */
#include "Runtime/Graphics/Sprites/SpriteRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/SharedPropertySheet.h"
#include "Runtime/Graphics/Sprites/SpriteAnimationBinding.h"
#include "Runtime/Graphics/Sprites/SpriteGeometry.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Preload/BuiltinResources.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstdio>
#include <new>

namespace
{
const ProfilerInformation gRenderMarker("SpriteRenderer.Render", kProfilerRender);
const ProfilerInformation gGeometryJobMarker("SpriteRenderer.RenderGeometryJob", kProfilerRender);

enum { kOddNegativeScaleType = 4, kUniformScaleType = 1, kNonUniformScaleType = 2 };

// Null until LoadDefaultSpriteMaterial runs at engine initialisation, so a SmartReset before that
// assigns a null material.
PPtr<Tolva::Material> gDefaultSpriteMaterial;

void AddSpriteRendererRegistration(void*)
{
    AddCoreClassRegistration(&SpriteRenderer::RegisterClassCallbacks);
}

InitCleanupRegistration gSpriteRendererRegistration(AddSpriteRendererRegistration, nullptr);

// Colour conversion the jobs apply, read on the main thread.
bool IsLinearColorSpace()       { return GetActiveColorSpace() > 0; }
bool WantsSwizzledColors()      { return GetGraphicsCaps().needsToSwizzleVertexColors; }

// One sprite recorded for a geometry job; the job drops the mesh reference.
struct SpriteJobSprite
{
    SpriteMeshData* mesh;
    ColorRGBAf      color;
    uint32_t        channelMask;
    Matrix4x4f      matrix;
};

// What one geometry job writes: the device fills output, the job its sprites from firstVertex on.
struct SpriteJobBuffer
{
    GeometryJobData output;
    // Number of batch vertices that earlier jobs write. If the first job records ten quads, the
    // second starts at 40, and its first sprite's indices are offset by 40.
    uint32_t        firstVertex;
    uint32_t        vertexCount;
    uint32_t        indexCount;
    int             spriteCount;
    // linear and swizzled are captured when the buffer is made, so the job does not query global
    // graphics state while it runs.
    bool            linear;
    bool            swizzled;
    SpriteJobSprite sprites[SpriteRenderer::kSpritesPerJob];
};

// Writes the recorded sprites back to back into the job's part of the chunk. It owns the buffer
// and one mesh reference per sprite, and gives up both whether or not there was memory to write
// to.
void SpriteGeometryJob(void* userData)
{
    ProfilerAutoSample sample(&gGeometryJobMarker);
    SpriteJobBuffer* buffer = static_cast<SpriteJobBuffer*>(userData);
    // Without both pointers no geometry is written, but the loop still has to run to release the
    // meshes.
    const bool mapped = buffer->output.vertexData != nullptr && buffer->output.indexData != nullptr;
    uint8_t* vertices = static_cast<uint8_t*>(buffer->output.vertexData);
    uint16_t* indices = buffer->output.indexData;
    uint32_t base = buffer->firstVertex;
    for (int i = 0; i < buffer->spriteCount; ++i)
    {
        SpriteJobSprite& sprite = buffer->sprites[i];
        const int vertexCount = int(sprite.mesh->vertices.size()), indexCount = int(sprite.mesh->indices.size());
        if (mapped)
        {
            AppendTransformedSpriteGeometry(vertices, indices, sprite.channelMask, sprite.matrix, sprite.mesh->vertices.data(), vertexCount,
                                            sprite.mesh->indices.data(), indexCount,
                                            SpriteVertexColor(sprite.color, buffer->linear, buffer->swizzled), int(base));
            // Vertices advance by bytes, with the stride set by the channel mask, while indices
            // advance by elements. The mask must therefore match the one behind the stride given
            // to the device.
            vertices += size_t(vertexCount) * GetSpriteVertexStride(sprite.channelMask);
            indices += indexCount;
        }
        base += uint32_t(vertexCount);
        sprite.mesh->Release();
    }
    // The buffer was built with placement new, so its destructor is called by hand before the
    // memory goes back to the allocator it came from.
    buffer->~SpriteJobBuffer();
    TOLVA_FREE(kMemTempJobAlloc, buffer);
}

SpriteJobBuffer* NewJobBuffer(uint32_t firstVertex)
{
    void* memory = TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(SpriteJobBuffer), 16);
    // The parentheses value-initialise the struct, so spriteCount and the vertex and index totals
    // start at zero; RenderMultiple only ever adds to them.
    SpriteJobBuffer* buffer = new (memory) SpriteJobBuffer();
    buffer->firstVertex = firstVertex;
    buffer->linear = IsLinearColorSpace();
    buffer->swizzled = WantsSwizzledColors();
    return buffer;
}

// The scale that mirrors a flipped sprite around its pivot.
Vector3f FlipScale(bool flipX, bool flipY)
{
    return Vector3f(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f);
}

void RenderSpriteNodes(RenderNodeQueue& queue, const RenderNodeRun& run, const ChannelAssigns& channels)
{
    dynamic_array<SpriteBatchInstance> instances(size_t(run.count), kMemTempAlloc);
    for (int i = 0; i < run.count; ++i)
    {
        const RenderNode& node = queue.GetNode(run.nodeIndices[i]);
        // The matrix comes from the queue node, not from the renderer. The cast relies on
        // AddAsRenderNode installing this callback on nodes made from a SpriteRenderer.
        instances[i] = SpriteBatchInstance{node.worldMatrix, static_cast<SpriteRenderer*>(node.renderer)};
    }
    SpriteRenderer::RenderMultiple(instances.data(), run.count, channels);
}

// Returns false when the object has no SpriteRenderer. With a renderer but no sprite it returns
// true with hasSprite false and leaves size, center and extent unset, so hasSprite must be checked
// before they are read.
bool FitRectTransformToSprite(Tolva::GameObject& gameObject, RectTransformSpriteFit& fit)
{
    SpriteRenderer* renderer = static_cast<SpriteRenderer*>(gameObject.QueryComponentExactTypeImplementation(SpriteRenderer::GetClassIDStatic()));
    if (renderer == nullptr)
        return false;
    const Sprite* sprite = renderer->GetSprite();
    fit.hasSprite = sprite != nullptr;
    if (sprite == nullptr)
        return true;
    // Pixels become local units: a 200 x 100 rect at 100 pixels per unit gives a size of 2 x 1.
    fit.size = Vector2f(sprite->GetRect().width / sprite->GetPixelsToUnits(), sprite->GetRect().height / sprite->GetPixelsToUnits());
    const AABB bounds = sprite->GetBounds();
    fit.center = bounds.GetCenter();
    fit.extent = bounds.GetExtent();
    return true;
}

void LoadDefaultSpriteMaterial()
{
    gDefaultSpriteMaterial = static_cast<Tolva::Material*>(GetBuiltinResources().GetResource(Tolva::Material::GetClassIDStatic(), "Sprites-Default.mat"));
}
}

SpriteRenderer::SpriteRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSprite), m_Color(1, 1, 1, 1), m_FlipX(false), m_FlipY(false)
{
    m_CastShadows = kShadowCastingOff;
    m_ReceiveShadows = false;
    m_ReflectionProbeUsage = 0;
    m_LightProbeMode = 0;
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Assigning the same sprite again does nothing, so a change to that sprite's textures needs
    // its own call to SetupSpriteProperties.
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    BoundsChanged();
    SetupSpriteProperties();
}

// Copies the sprite's textures into this renderer's property sheet, which RenderMultiple compares
// to decide which sprites can share a batch. Without a sprite the old values stay, which does no
// harm because both drawing paths skip such a renderer.
void SpriteRenderer::SetupSpriteProperties()
{
    const Sprite* sprite = m_Sprite;
    if (sprite == nullptr)
        return;
    static const int kMainTex = GetFastPropertyNameID("_MainTex");
    static const int kMainTexTexelSize = GetFastPropertyNameID("_MainTex_TexelSize");
    static const int kAlphaTex = GetFastPropertyNameID("_AlphaTex");
    static const int kAlphaSplitEnabled = GetFastPropertyNameID("_AlphaSplitEnabled");
    SharedPropertySheet& shared = GetCustomPropertiesRememberToUpdateHash();
    ShaderPropertySheet& sheet = shared.GetSheet();
    sheet.Reserve(4);
    const SpriteRenderData& data = sprite->GetRenderData();
    const Texture2D* texture = data.texture;
    sheet.SetTextureValue(kMainTex, texture != nullptr ? texture->GetTextureID() : 0, kTexDim2D);
    sheet.SetVector(kMainTexTexelSize,
                    texture != nullptr ? Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetDataWidth()),
                                                  float(texture->GetDataHeight()))
                                       : Vector4f(0, 0, 0, 0),
                    false);
    const Texture2D* alpha = data.alphaTexture;
    if (alpha != nullptr)
        sheet.SetTextureValue(kAlphaTex, alpha->GetTextureID(), kTexDim2D);
    // Set in both cases, because a sprite without an alpha texture leaves the previous _AlphaTex
    // in the sheet and this value has to switch it off.
    sheet.SetFloat(kAlphaSplitEnabled, alpha != nullptr ? 1.0f : 0.0f);
    // Comes after the last value is set, or the hash would describe the sheet's earlier contents.
    sheet.ComputeHash();
}

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BoundsChanged();
    SetupSpriteProperties();
}

void SpriteRenderer::SmartReset()
{
    Super::SmartReset();
    SetMaterial(gDefaultSpriteMaterial, 0);
}

void SpriteRenderer::UpdateLocalAABB()
{
    const Sprite* sprite = m_Sprite;
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds() : AABB::zero;
}

void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        const Transform* transform = GetTransform();
        m_TransformInfo.worldMatrix = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        const int type = ComputeTransformType(m_TransformInfo.worldMatrix, 0.00001f);
        // The type is reported as non-uniform scale without the uniform or odd-negative bits,
        // whatever the matrix holds: 1 becomes (1 & ~5) | 2 = 2, and 6 also becomes 2. Other bits
        // pass through.
        m_TransformInfo.transformType = TransformType((type & ~(kUniformScaleType | kOddNegativeScaleType)) | kNonUniformScaleType);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Runs even when neither flag is set, so the world box follows from the current matrix and
    // local box on each call.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

Matrix4x4f SpriteRenderer::GetFlipMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetScale(FlipScale(m_FlipX, m_FlipY));
    return matrix;
}

void SpriteRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gRenderMarker, GetInstanceID());
    // A sprite has one mesh and one material slot, so a further subset logs a warning and draws
    // nothing.
    if (subsetIndex >= 1)
    {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the SpriteRenderer's material list.",
                      GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "");
        DebugStringToFile(text, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    const Sprite* sprite = m_Sprite;
    // Null covers both a missing sprite and a mesh without vertices or indices. From here on, each
    // way out must release the reference.
    SpriteMeshData* mesh = sprite != nullptr ? sprite->GetRenderData().AcquireMeshDataForDrawing() : nullptr;
    if (mesh == nullptr)
        return;
    DrawUtil::SetCustomProperties(m_CustomProperties);
    const uint32_t channelMask = GetSpriteChannelMask(channels);
    const int stride = int(GetSpriteVertexStride(channelMask));
    const int vertexCount = int(mesh->vertices.size()), indexCount = int(mesh->indices.size());
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk) || chunk.vertexData == nullptr || chunk.indexData == nullptr)
    {
        // A chunk can be handed out yet lack mapped memory; it is then given back with nothing
        // used.
        if (vbo.IsHandleValid(chunk))
            vbo.ReleaseChunk(chunk, 0, 0);
        mesh->Release();
        return;
    }
    // Only the flip is applied to the vertices here. The world matrix must already be set on the
    // device, as RenderMultiple does before it calls Render. The base vertex is 0 because the
    // chunk holds this sprite alone.
    AppendTransformedSpriteGeometry(static_cast<uint8_t*>(chunk.vertexData), chunk.indexData, channelMask, GetFlipMatrix(), mesh->vertices.data(),
                                    vertexCount, mesh->indices.data(), indexCount,
                                    SpriteVertexColor(m_Color, IsLinearColorSpace(), WantsSwizzledColors()), 0);
    // The chunk is closed with the counts actually written before it is drawn.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    VertexDeclaration* declaration = GetDefaultMeshVertexFormat(channelMask)->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    vbo.DrawChunk(chunk, channels, channelMask, declaration);
    mesh->Release();
}

uint32_t SpriteRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererSprite;
    // Set after flattening, once the node exists; it lets the queue draw a run of sprite nodes
    // with one call.
    node.renderMultipleCallback = RenderSpriteNodes;
    return index;
}

// Splits the instances, in order, into batches that share a property sheet and stay within the
// vertex and job limits. Instances without a sprite or geometry are skipped.
void SpriteRenderer::RenderMultiple(const SpriteBatchInstance* instances, int count, const ChannelAssigns& channels)
{
    if (count <= 0)
        return;
    ProfilerAutoSample sample(&gRenderMarker, instances[0].renderer != nullptr ? instances[0].renderer->GetInstanceID() : 0);
    GfxDevice& device = GetGfxDevice();
    // The jobs bake each sprite's world matrix into its vertices, so the device must not transform
    // them again.
    device.SetWorldMatrix(Matrix4x4f::identity);
    const uint32_t channelMask = GetSpriteChannelMask(channels);
    const uint32_t stride = GetSpriteVertexStride(channelMask);
    VertexDeclaration* declaration = GetDefaultMeshVertexFormat(channelMask)->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
    dynamic_array<GeometryJobInstruction> instructions(kMemTempAlloc);
    instructions.reserve(kMaxJobsPerBatch);

    int next = 0;
    // next does not move when a batch ends early, so the sprite that ended it heads the next one.
    // At the head no vertices or jobs are counted yet, so none of the breaks can apply and each
    // pass makes progress.
    while (next < count)
    {
        const GeometryJobFence fence = device.CreateGeometryJobFence();
        instructions.clear();
        SpriteJobBuffer* job = nullptr;
        uint32_t batchVertices = 0;
        // A batch shares one per-renderer sheet (the sprite's texture): a sprite with another ends it.
        const SharedPropertySheet* batchProperties = nullptr;
        int jobsOpened = 0;
        auto closeJob = [&]() {
            GeometryJobInstruction instruction;
            instruction.fence = fence;
            // The device fills output inside the job buffer itself, so the buffer has to stay
            // alive until its job has run.
            instruction.output = &job->output;
            instruction.vertexStride = stride;
            instruction.vertexCount = job->vertexCount;
            instruction.indexCount = job->indexCount;
            instructions.push_back(instruction);
            job = nullptr;
        };
        for (; next < count; ++next)
        {
            SpriteRenderer* renderer = instances[next].renderer;
            const Sprite* sprite = renderer != nullptr ? static_cast<const Sprite*>(renderer->m_Sprite) : nullptr;
            if (sprite == nullptr)
                continue;
            const SpriteMeshData& data = sprite->GetRenderData().GetMeshData();
            if (data.vertices.empty() || data.indices.empty())
                continue;
            const uint32_t vertexCount = uint32_t(data.vertices.size());
            if (vertexCount > kMaxBatchVertices)
            {
                // Too large for any batch: it ends the batch, and at a batch's head it is drawn
                // alone with its own world matrix.
                if (batchVertices != 0)
                    break;
                device.SetWorldMatrix(instances[next].worldMatrix);
                renderer->Render(0, channels);
                device.SetWorldMatrix(Matrix4x4f::identity);
                continue;
            }
            const SharedPropertySheet* properties = renderer->GetCustomProperties();
            if (batchVertices != 0 && !DrawUtil::SameCustomProperties(properties, batchProperties))
                break;
            // The total is added to 16-bit indices, so it has to stay bounded. With 10 vertices of
            // room left, a sprite of 12 starts a new batch.
            if (batchVertices + vertexCount > kMaxBatchVertices)
                break;
            batchProperties = properties;
            if (job == nullptr)
            {
                if (jobsOpened == kMaxJobsPerBatch)
                    break;
                job = NewJobBuffer(batchVertices);
                ++jobsOpened;
            }
            SpriteJobSprite& entry = job->sprites[job->spriteCount++];
            // Not null, since empty meshes were skipped above. The reference also keeps the counts
            // added below equal to what the job will find, because later writes go to another
            // block.
            entry.mesh = sprite->GetRenderData().AcquireMeshDataForDrawing();
            entry.color = renderer->m_Color;
            entry.channelMask = channelMask;
            entry.matrix = instances[next].worldMatrix;
            // The flip goes into the entry's own copy of the matrix, so the instance's matrix
            // stays as it was.
            if (renderer->m_FlipX || renderer->m_FlipY)
                entry.matrix.Scale(FlipScale(renderer->m_FlipX, renderer->m_FlipY));
            job->vertexCount += vertexCount;
            job->indexCount += uint32_t(data.indices.size());
            batchVertices += vertexCount;
            // A full job is closed at once; the next sprite opens another whose firstVertex is the
            // batch total so far.
            if (job->spriteCount == kSpritesPerJob)
                closeJob();
        }
        if (job != nullptr)
            closeJob();
        // No instructions means no break was taken, so next has reached count and the outer loop
        // ends here.
        if (instructions.empty())
            continue;
        DynamicVBOChunkHandle chunk;
        // From here the jobs own their buffers and free them, so the main thread works from chunk
        // and must not touch a job again.
        device.ScheduleDynamicVBOGeometryJobs(SpriteGeometryJob, instructions.data(), int(instructions.size()), kPrimitiveTriangles, &chunk);
        device.PutGeometryJobFence(fence);
        if (chunk.vertexData != nullptr && chunk.indexData != nullptr)
        {
            // Set just before the draw, because a large sprite drawn through Render while the
            // batch was being gathered may have set its own properties.
            DrawUtil::SetCustomProperties(batchProperties);
            device.GetDynamicVBO().DrawChunk(chunk, channels, channelMask, declaration);
        }
    }
}

Tolva::Material* SpriteRenderer::GetDefaultSpriteMaterial()
{
    return gDefaultSpriteMaterial;
}

void SpriteRenderer::InitializeClass()
{
    GlobalCallbacks::Get().engineInitialized.Register(&LoadDefaultSpriteMaterial);
    RectTransform::SetSpriteFitQuery(FitRectTransformToSprite);
    CreateSpriteAnimationBinding();
}

// Undoes InitializeClass step by step, so neither the callback list nor RectTransform keeps a
// pointer to these functions, and then drops the default material.
void SpriteRenderer::CleanupClass()
{
    GlobalCallbacks::Get().engineInitialized.Unregister(&LoadDefaultSpriteMaterial);
    RectTransform::SetSpriteFitQuery(nullptr);
    DestroySpriteAnimationBinding();
    gDefaultSpriteMaterial = PPtr<Tolva::Material>();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)
