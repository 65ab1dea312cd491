// The per-frame skinning of skinned mesh renderers (by the device where it skins, else by CPU
// jobs), skinning on demand when drawn, their draws, baking and the exchange of vertices with a
// cloth.

#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Drawing/DrawUtil.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshRenderingData.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Graphics/RenderingStatistics.h"
#include "Runtime/Graphics/Skinning/SkinningJob.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Settings/PlayerSettings.h"

#include <cstring>

namespace
{
const ProfilerInformation gUpdateMarker("MeshSkinning.Update", kProfilerRender);
const ProfilerInformation gPrepareMarker("MeshSkinning.Prepare", kProfilerRender);
const ProfilerInformation gSkinnedRenderMarker("MeshSkinning.Render", kProfilerRender);
const ProfilerInformation gUpdateImmediateMarker("MeshSkinning.UpdateImmediate", kProfilerRender);
const ProfilerInformation gSkinOnGPUMarker("MeshSkinning.SkinOnGPU", kProfilerRender);
const size_t kStackInstructionBytes = 2000;
// the buffer mode of a vertex buffer the device skins into
const GfxBufferMode kGfxBufferModeSkinningTarget = GfxBufferMode(3);

// The first stream's channel when it is there in the format the kernels read.
bool HasStreamZeroChannel(const VertexData& data, ShaderChannel channel, int dimension)
{
    const ChannelInfo& info = data.GetChannel(channel);
    return info.dimension != 0 && info.stream == 0 && info.format == kChannelFormatFloat && info.dimension >= dimension &&
           info.offset + 4u * uint32_t(dimension) <= data.GetStream(0).stride;
}

// The channels (GPUSkinningChannels) the device skins for this layout: the first stream holds a
// float position at 0, then optionally a float normal and a float tangent, packed, and nothing
// else. 0 for any other layout.
uint32_t GPUSkinnableChannels(const VertexData& data)
{
    const StreamInfo& stream = data.GetStream(0);
    const uint32_t known = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);
    if ((stream.channelMask & ~known) != 0 || (stream.channelMask & (1u << kShaderChannelVertex)) == 0)
        return 0;
    struct Part { ShaderChannel channel; uint8_t dimension; uint32_t flag; };
    const Part parts[] = { { kShaderChannelVertex, 3, kGPUSkinningPosition }, { kShaderChannelNormal, 3, kGPUSkinningNormal },
                           { kShaderChannelTangent, 4, kGPUSkinningTangent } };
    uint32_t channels = 0, offset = 0;
    for (const Part& part : parts)
    {
        const ChannelInfo& info = data.GetChannel(part.channel);
        if (info.dimension == 0)
            continue;
        if (info.stream != 0 || info.format != kChannelFormatFloat || info.dimension != part.dimension || info.offset != offset)
            return 0;
        offset += 4u * part.dimension;
        channels |= part.flag;
    }
    return offset == stream.stride ? channels : 0;
}
}

// ---- Preparation ------------------------------------------------------------------------------

SkinMeshJobInfo* SkinnedMeshRenderer::PrepareSkinCommon(int flags, JobBatchDispatcher* dispatcher)
{
    m_SkinNeeded = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || !mesh->HasVertexData() || mesh->GetVertexCount() == 0)
        return nullptr;
    const VertexData& vertices = mesh->GetVertexData();
    // skinning rewrites positions at the start of the first stream
    if (!HasStreamZeroChannel(vertices, kShaderChannelVertex, 3) || vertices.GetChannel(kShaderChannelVertex).offset != 0)
    {
        ErrorStringObject("Skinned mesh positions are not at the start of the first vertex stream.", GetInstanceID());
        return nullptr;
    }

    int boneCount = GetBindposeCount();
    const int blendCount = GetValidBlendShapeWeightCount();
    bool skin = false;
    if (boneCount > 0)
    {
        if (!mesh->VerifyBoneIndices(boneCount))
        {
            ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
            return nullptr;
        }
        skin = !mesh->GetSkin().empty() && (!IsOptimized() || !GetOptBoneIndices().empty());
        if (!skin)
            boneCount = 0;
    }
    const bool blend = blendCount > 0 && !mesh->GetBlendShapeData().channels.empty();
    const bool onGPU = skin && !blend && (flags & kPrepareAllowGPU) != 0 && DoesQualifyForGPUSkinning(GetBonesPerVertexCount());

    m_MeshChannelMask = mesh->GetAvailableChannels();
    SkinMeshJobInfo* info = AllocateSkinMeshJobInfo(boneCount, blend ? blendCount : 0);
    info->boneCount = boneCount;
    info->weightCount = blend ? blendCount : 0;
    info->vertexCount = int32_t(mesh->GetVertexCount());
    info->onGPU = onGPU;

    if (skin)
    {
        info->bonesPerVertex = GetBonesPerVertexCount();
        info->influences = mesh->GetSkinInfluence(info->bonesPerVertex);
        Transform* root = GetActualRootBone();
        if (info->influences == nullptr || root == nullptr)
        {
            FreeSkinMeshJobInfo(info);
            return nullptr;
        }
        if (IsOptimized())
        {
            SkinMatricesTask* task = CreateSkinMatricesTask(info->matrices, boneCount, true, false);
            ISkinningAnimation* animation = GetISkinningAnimation();
            if (task == nullptr || animation == nullptr)
            {
                FreeSkinMatricesTask(task);
                FreeSkinMeshJobInfo(info);
                return nullptr;
            }
            JobFence& animatorFence = animation->GetAnimatorJobFence(*m_CachedAnimator);
            if (dispatcher != nullptr)
                dispatcher->ScheduleJobDepends(m_SkinMatrixFence, gCalculateAnimatorSkinMatricesFunc, task, animatorFence);
            else
                ScheduleJobWithFenceDepends(m_SkinMatrixFence, gCalculateAnimatorSkinMatricesFunc, task, animatorFence);
            animatorFence = m_SkinMatrixFence;
            info->matrixFence = m_SkinMatrixFence;
        }
        else if (!CalculateSkinningMatrices(root->GetWorldToLocalMatrixNoScale(), info->matrices, boneCount))
        {
            FreeSkinMeshJobInfo(info);
            return nullptr;
        }
    }
    else
    {
        Transform* root = GetActualRootBone();
        if (m_Cloth != nullptr && root != nullptr)
        {
            info->matrices->SetIdentity();
            const Matrix3x3f scale = root->GetWorldScale();
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    info->matrices->Get(r, c) = scale.Get(r, c);
        }
        else
            info->matrices = nullptr;
    }

    if (blend)
    {
        std::memcpy(info->weights, m_BlendShapeWeights.data(), sizeof(float) * size_t(blendCount));
        info->blendShapes = &mesh->GetBlendShapeData();
    }

    const StreamInfo& stream = vertices.GetStream(0);
    info->inVertices = vertices.GetDataPtr() + stream.offset;
    info->inStride = stream.stride;
    info->outStride = stream.stride;
    if ((flags & kPrepareKeepBuffer) == 0)
        if (GfxDevice* device = GetGfxDevicePointer())
            PrepareSkinnedVertexBuffer(*device, int(stream.stride) * info->vertexCount, onGPU);

    info->hasNormals = HasStreamZeroChannel(vertices, kShaderChannelNormal, 3);
    info->hasTangents = HasStreamZeroChannel(vertices, kShaderChannelTangent, 4);
    info->normalOffset = vertices.GetChannel(kShaderChannelNormal).offset;
    info->tangentOffset = vertices.GetChannel(kShaderChannelTangent).offset;
    if ((flags & kPrepareIntoClothVertices) != 0)
    {
        m_ClothVertices.resize_uninitialized(size_t(info->vertexCount) * stream.stride);
        info->outVertices = m_ClothVertices.data();
    }
    return info;
}

SkinMeshJobInfo* SkinnedMeshRenderer::PrepareSkin(int flags, JobBatchDispatcher* dispatcher)
{
    SkinMeshJobInfo* info = PrepareSkinCommon(flags, dispatcher);
    if (info != nullptr && info->onGPU)
    {
        info->gpuSkinSource = QueryGpuSkinSourceBuffer(info->bonesPerVertex);
        // without its influences on the device the renderer is skinned on the CPU
        info->onGPU = info->gpuSkinSource != nullptr;
    }
    return info;
}

bool SkinnedMeshRenderer::DoesQualifyForGPUSkinning(int bonesPerVertex) const
{
    const PlayerSettings* settings = GetPlayerSettings();
    if (m_GPUSkinnedMesh == nullptr || settings == nullptr || !settings->gpuSkinning || m_CachedMesh == nullptr)
        return false;
    return (bonesPerVertex == 1 || bonesPerVertex == 2 || bonesPerVertex == 4) && GPUSkinnableChannels(m_CachedMesh->GetVertexData()) != 0;
}

GfxBuffer* SkinnedMeshRenderer::QueryGpuSkinSourceBuffer(int bonesPerVertex)
{
    if (m_GpuSkinSource != nullptr && m_GpuSkinSourceBones == bonesPerVertex)
        return m_GpuSkinSource;
    DeleteGpuSkinSourceBuffer();
    GfxDevice* device = GetGfxDevicePointer();
    const void* influences = m_CachedMesh != nullptr ? m_CachedMesh->GetSkinInfluence(bonesPerVertex) : nullptr;
    if (device == nullptr || influences == nullptr)
        return nullptr;
    // one bone: its index; two and four: the weights, then the indices
    const int bytesPerVertex = bonesPerVertex == 4 ? 32 : bonesPerVertex == 2 ? 16 : 4;
    m_GpuSkinSource = device->CreateVertexBuffer();
    if (m_GpuSkinSource == nullptr)
        return nullptr;
    device->UpdateBuffer(m_GpuSkinSource, kGfxBufferModeImmutable, 0, bytesPerVertex * int(m_CachedMesh->GetVertexCount()), influences, 0);
    m_GpuSkinSourceBones = bonesPerVertex;
    return m_GpuSkinSource;
}

void SkinnedMeshRenderer::DeleteGpuSkinSourceBuffer()
{
    if (m_GpuSkinSource == nullptr)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->DeleteBuffer(m_GpuSkinSource);
    m_GpuSkinSource = nullptr;
    m_GpuSkinSourceBones = 0;
}

void SkinnedMeshRenderer::PrepareSkinnedVertexBuffer(GfxDevice& device, int bytes, bool onGPU)
{
    const GfxBufferMode mode = onGPU ? kGfxBufferModeSkinningTarget
                             : device.GetRenderer() == kGfxRendererOpenGL ? kGfxBufferModeStreaming : kGfxBufferModeDynamic;
    if (m_SkinnedVertexBuffer == nullptr)
        m_SkinnedVertexBuffer = device.CreateVertexBuffer();
    if (m_SkinnedVertexBuffer == nullptr)
        return;
    if (m_SkinnedVertexBuffer->mode != mode || m_SkinnedVertexBuffer->size != bytes)
    {
        EndCurrentSkinningInstance();
        device.UpdateBuffer(m_SkinnedVertexBuffer, mode, 0, bytes, nullptr, 0);
    }
}

// ---- Skinning ---------------------------------------------------------------------------------

void SkinnedMeshRenderer::EndCurrentSkinningInstance()
{
    if (m_SkinningFence.value == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePointer())
        device->PutGeometryJobFence(m_SkinningFence);
    m_SkinningFence.value = 0;
}

void SkinnedMeshRenderer::SkinMesh(SkinMeshJobInfo* info, bool lastGPU, GfxDevice& device, GeometryJobInstruction* instructions, int& count)
{
    EndCurrentSkinningInstance();
    if (info->onGPU)
    {
        SkinMeshOnGPU(*info, lastGPU, device);
        FreeSkinMeshJobInfo(info);
        return;
    }
    if (m_SkinnedVertexBuffer == nullptr || m_CachedMesh == nullptr)
    {
        FreeSkinMeshJobInfo(info);
        return;
    }
    // the source vertices outlive the job even when the mesh changes meanwhile
    info->meshData = m_CachedMesh->AcquireSharedMeshData();
    info->freeAfterSkinning = true;
    m_SkinningFence = device.CreateGeometryJobFence();
    GeometryJobInstruction& instruction = instructions[count++];
    instruction = GeometryJobInstruction();
    instruction.fence = m_SkinningFence;
    instruction.output = &info->mapped;
    instruction.vertexBuffer = m_SkinnedVertexBuffer;
    instruction.vertexOffset = 0;
    instruction.vertexSize = uint32_t(m_SkinnedVertexBuffer->size);
}

void SkinnedMeshRenderer::SkinMeshOnGPU(SkinMeshJobInfo& info, bool lastGPU, GfxDevice& device)
{
    MeshBuffers buffers;
    const bool ready = m_CachedMesh != nullptr && m_SkinnedVertexBuffer != nullptr && m_GPUSkinnedMesh != nullptr &&
                       info.gpuSkinSource != nullptr && m_CachedMesh->GetMeshBuffers(buffers) && buffers.streamCount > 0;
    if (!ready)
    {
        // the jobs queued before this one still run
        if (lastGPU)
            device.SkinOnGPU(nullptr, 0, nullptr, m_GPUSkinnedMesh, 0, nullptr, 0, 0, true);
        return;
    }
    SyncJobFence(info.matrixFence);
    device.UpdateSkinSourceData(m_GPUSkinnedMesh, info.matrices, info.boneCount);
    ProfilerAutoSample sample(&gSkinOnGPUMarker, GetInstanceID());
    device.BeginProfileEvent(gSkinOnGPUMarker.name);
    device.SkinOnGPU(buffers.streams[0].buffer, 0, info.gpuSkinSource, m_GPUSkinnedMesh, info.vertexCount, m_SkinnedVertexBuffer,
                     info.bonesPerVertex, GPUSkinnableChannels(m_CachedMesh->GetVertexData()), lastGPU);
    device.EndProfileEvent();
    GfxDeviceStats& stats = device.GetFrameStats();
    if (stats.recording)
    {
        // counted as one draw of a point per vertex
        stats.vertices += info.vertexCount;
        stats.primitives += info.vertexCount;
        stats.primitivesTotal += info.vertexCount;
        ++stats.batches;
        ++stats.drawCalls;
    }
}

bool SkinnedMeshRenderer::SkinMeshImmediate()
{
    SkinMeshJobInfo* info = PrepareSkinCommon(0, nullptr);
    if (info == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    GeometryJobInstruction instruction;
    int count = 0;
    SkinMesh(info, false, device, &instruction, count);
    if (count > 0)
        device.ScheduleGeometryJobs(SkinMeshJob, &instruction, count);
    return true;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(UpdateType type, dynamic_array<SkinnedMeshRenderer*>* processed)
{
    ProfilerAutoSample sample(&gUpdateMarker);
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    List<ListNode<SkinnedMeshRenderer>>& queue = VisibleQueue();
    const size_t queued = queue.size();
    if (type == kUpdateRendering)
        SetVisibleSkinnedMeshRendererCount(int(queued));
    if (queued == 0 || !HasJobQueue())
        return;
    dynamic_array<SkinnedMeshRenderer*> renderers(kMemTempAlloc);
    dynamic_array<SkinMeshJobInfo*> infos(kMemTempAlloc);
    const SkinMeshJobInfo* lastGPU = nullptr;
    renderers.reserve(queued);
    infos.reserve(queued);
    {
        ProfilerAutoSample prepare(&gPrepareMarker);
        JobBatchDispatcher dispatcher;
        for (ListNode<SkinnedMeshRenderer>& node : queue)
        {
            SkinnedMeshRenderer* renderer = node.GetData();
            if ((renderer->m_Cloth != nullptr) != (type == kUpdateCloth))
                continue;
            SkinMeshJobInfo* info = renderer->PrepareSkin(type == kUpdateRendering ? kPrepareAllowGPU : kPrepareIntoClothVertices, &dispatcher);
            if (info == nullptr)
                continue;
            info->freeAfterSkinning = renderer->m_Cloth == nullptr;
            renderers.push_back(renderer);
            infos.push_back(info);
            if (info->onGPU)
                lastGPU = info;
        }
        dispatcher.Schedule();
    }
    if (renderers.empty())
        return;

    if (type == kUpdateRendering)
    {
        const size_t bytes = renderers.size() * sizeof(GeometryJobInstruction);
        alignas(16) uint8_t stack[kStackInstructionBytes];
        void* memory = bytes < kStackInstructionBytes ? stack : TOLVA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16);
        GeometryJobInstruction* instructions = static_cast<GeometryJobInstruction*>(memory);
        int count = 0;
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i]->SkinMesh(infos[i], infos[i] == lastGPU, *device, instructions, count);
        if (count > 0)
            device->ScheduleGeometryJobs(SkinMeshJob, instructions, count);
        if (memory != stack)
            TOLVA_FREE(kMemTempAlloc, memory);
    }
    else
    {
        dynamic_array<JobFence> fences(kMemTempAlloc);
        fences.resize_initialized(infos.size(), kNullJobGroupID);
        {
            JobBatchDispatcher dispatcher(kJobNoDefaultDependency);
            for (size_t i = 0; i < infos.size(); ++i)
                dispatcher.ScheduleJob(fences[i], SkinMeshJob, infos[i]);
            dispatcher.Schedule();
        }
        for (size_t i = 0; i < infos.size(); ++i)
        {
            SyncJobFence(fences[i]);
            renderers[i]->ReadSkinningDataForCloth(*infos[i], false);
            FreeSkinMeshJobInfo(infos[i]);
        }
    }
    if (processed != nullptr)
        processed->assign(renderers.begin(), renderers.end());
}

// ---- Drawing ----------------------------------------------------------------------------------

uint32_t SkinnedMeshRenderer::GetMeshIDSmall() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetInternalMeshID() : 0;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    ProfilerAutoSample sample(&gSkinnedRenderMarker, GetInstanceID());
    if (m_CachedMesh == nullptr)
        return;
    if (m_SkinNeeded || m_SkinnedVertexBuffer == nullptr)
    {
        ProfilerAutoSample immediate(&gUpdateImmediateMarker);
        if (!SkinMeshImmediate())
            return;
    }
    EndCurrentSkinningInstance();
    MeshBuffers buffers;
    if (!DrawUtil::GetDrawBuffers(*m_CachedMesh, channels.GetSourceMap(), nullptr, buffers))
        return;
    buffers.streams[0].buffer = m_SkinnedVertexBuffer;
    DrawUtil::DrawMeshBuffersRaw(buffers, *m_CachedMesh, channels, subsetIndex, GetInstanceID());
}

uint32_t SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int listIndex, int listItemIndex, int overrideTag)
{
    if (m_CachedMesh == nullptr)
        return uint32_t(-1);
    m_CachedMesh->CreateMeshIfNeeded();
    if ((m_SkinNeeded || m_SkinnedVertexBuffer == nullptr) && !SkinMeshImmediate())
        return uint32_t(-1);
    EndCurrentSkinningInstance();
    const uint32_t index = FlattenToRenderQueue(queue, *this, listIndex, listItemIndex, overrideTag);
    const uint32_t dataOffset = queue.ReserveNodeData(sizeof(MeshRenderingData));
    MeshRenderingData* data = new (queue.m_NodeData.data() + dataOffset) MeshRenderingData();
    data->Init(*m_CachedMesh, nullptr, GetInstanceID(), m_SkinnedVertexBuffer);
    RenderNode& node = queue.GetNode(index);
    node.rendererType = kRendererSkinnedMesh;
    node.meshIDSmall = GetMeshIDSmall();
    node.customDataOffset = int32_t(dataOffset);
    node.renderCallback = DrawUtil::DrawMeshRawFromNodeQueue;
    node.cleanupCallback = DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}

// ---- Baking -----------------------------------------------------------------------------------

void SkinnedMeshRenderer::BakeMesh(Mesh& out)
{
    if (m_CachedMesh == nullptr)
        return;
    struct RootBoneAside
    {
        PPtr<Transform>& slot;
        PPtr<Transform> saved;
        ~RootBoneAside() { slot = saved; }
    } aside{m_RootBone, m_RootBone};
    m_RootBone = PPtr<Transform>();

    SkinMeshJobInfo* info = PrepareSkinCommon(kPrepareKeepBuffer, nullptr);
    if (info == nullptr)
        return;
    Mesh& source = *m_CachedMesh;
    // held so that writing into out, even when out is the source, leaves the input alive
    info->meshData = source.AcquireSharedMeshData();
    out.SetBoneWeights(nullptr, 0);
    const uint32_t channels = m_MeshChannelMask;
    {
        // out gets the source's layout with every channel copied; the first stream is then skinned over
        VertexData copy(source.GetVertexData(), channels);
        SharedMeshData& target = out.GetWritableSharedData();
        target.vertexData.Swap(copy);
        info->outVertices = target.vertexData.GetDataPtr() + target.vertexData.GetStream(0).offset;
        info->freeAfterSkinning = false;
        SkinMeshJob(info);
        target.indexBuffer.assign(source.GetIndexBuffer().begin(), source.GetIndexBuffer().end());
        target.subMeshes = source.GetSubMeshes();
    }
    FreeSkinMeshJobInfo(info);
    out.SetVertexColorsSwizzled(source.GetVertexColorsSwizzled());
    out.SetChannelsDirty(channels, true);

    Transform* own = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponentTransform() : nullptr;
    const int count = GetBindposeCount();
    if (own == nullptr || count == 0)
        return;
    dynamic_array<Matrix4x4f, 16> poses(kMemTempAlloc);
    poses.resize_uninitialized(size_t(count));
    MinMaxAABB bounds;
    if (CalculateAnimatedPosesWithRoot(own->GetWorldToLocalMatrixNoScale(), poses.data(), count) &&
        CalculateBoneBasedBounds(poses.data(), count, bounds))
        out.SetBounds(AABB(bounds));
}

// ---- Cloth ------------------------------------------------------------------------------------

void SkinnedMeshRenderer::UpdateClothData()
{
    if (m_Cloth == nullptr)
        return;
    SkinMeshJobInfo* info = PrepareSkinCommon(kPrepareKeepBuffer | kPrepareIntoClothVertices, nullptr);
    if (info == nullptr)
        return;
    info->freeAfterSkinning = false;
    SkinMeshJob(info);
    ReadSkinningDataForCloth(*info, true);
    FreeSkinMeshJobInfo(info);
}

void SkinnedMeshRenderer::ReadSkinningDataForCloth(const SkinMeshJobInfo& info, bool firstTime)
{
    ISkinningCloth* cloth = GetISkinningCloth();
    if (cloth == nullptr || m_Cloth == nullptr || info.outVertices == nullptr)
        return;
    const uint8_t* vertices = info.outVertices;
    cloth->SetClothInput(*m_Cloth, vertices, info.hasNormals ? vertices + info.normalOffset : nullptr,
                         info.hasTangents ? vertices + info.tangentOffset : nullptr, info.outStride, firstTime);
}

void SkinnedMeshRenderer::UploadCloths(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    GfxDevice* device = GetGfxDevicePointer();
    ISkinningCloth* cloth = GetISkinningCloth();
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        if (renderer->m_ClothVertices.empty())
            continue;
        GfxBuffer* buffer = renderer->m_SkinnedVertexBuffer;
        if (device != nullptr && buffer != nullptr)
        {
            renderer->EndCurrentSkinningInstance();
            const size_t bytes = std::min(size_t(buffer->size), renderer->m_ClothVertices.size());
            if (void* mapped = device->BeginBufferWrite(buffer, 0, size_t(buffer->size)))
            {
                std::memcpy(mapped, renderer->m_ClothVertices.data(), bytes);
                device->EndBufferWrite(buffer, bytes);
            }
        }
        Transform* root = renderer->GetActualRootBone();
        if (cloth == nullptr || renderer->m_Cloth == nullptr || root == nullptr)
            continue;
        TransformAABB(cloth->GetClothWorldBounds(*renderer->m_Cloth), root->GetWorldToLocalMatrix(), renderer->m_AABB);
        renderer->m_DirtyAABB = false;
        renderer->BoundsChanged();
    }
}
