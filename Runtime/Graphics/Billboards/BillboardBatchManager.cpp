/*
 * Draws billboards by writing their corners and indices into the device's dynamic vertex buffer.
 * BeginBatch and AddBillboard collect entries in a reference-counted batch; FlushBatch sorts them
 * into groups with the same data, splits each group into jobs and issues at most one draw per
 * group. The jobs read the entries in place, so each holds a reference to the batch and to the
 * data until it has finished. DrawBillboard skips the batch and writes one billboard at once with
 * the same WriteBillboardGeometry.
 */
#include "Runtime/Graphics/Billboards/BillboardBatchManager.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Billboards/BillboardShaderParams.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <utility>

namespace
{
const ProfilerInformation gBillboardBatchJobMarker("Billboard.BatchJob", kProfilerRender);

// Has to name the same three members that BillboardVertex is filled with: position, corner and
// parameters.
constexpr uint32_t kBillboardChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);

// Hands the device the asset's size, image count and atlas over a copy of the renderers' sheet.
void ApplyBillboardProperties(GfxDevice& device, const SharedBillboardData& data, const ShaderPropertySheet* custom)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    if (custom != nullptr)
        sheet.CopyFrom(*custom);
    // Comes after the copy, so a property of the same name in the custom sheet does not replace
    // the asset's value.
    SetBillboardMaterialProperties(sheet, data);
    device.SetShaderPropertiesCopied(sheet);
}

MeshVertexFormat* GetBillboardVertexFormat()
{
    static MeshVertexFormat* format = [] {
        ChannelFormatDimension formats[kShaderChannelCount];
        for (int c = 0; c < kShaderChannelCount; ++c)
            formats[c] = kDefaultChannelFormats[c];
        // The parameters are a Vector4f, so this channel is set to four floats whatever its
        // default; otherwise the declaration would not match the written vertices.
        formats[kShaderChannelTexCoord1] = {kChannelFormatFloat, 4};
        VertexChannelsLayout layout;
        BuildSingleStreamChannelsLayout(kBillboardChannels, formats, layout);
        return GetMeshVertexFormatCache().GetMeshVertexFormat(layout);
    }();
    return format;
}

// One job's range of a group, holding the shared data and the batch until it is done.
struct BillboardJob
{
    GeometryJobData output;
    SharedBillboardData* data;
    BillboardBatchManager::Batch* batch;
    const BillboardEntry* group;        // the group's first entry, inside the batch
    int first;
    int end;
};

void BillboardBatchJob(void* userData)
{
    BillboardJob* job = static_cast<BillboardJob*>(userData);
    {
        ProfilerAutoSample sample(&gBillboardBatchJobMarker);
        if (job->output.vertexData != nullptr && job->output.indexData != nullptr)
            WriteBillboardGeometry(static_cast<BillboardVertex*>(job->output.vertexData), job->output.indexData, *job->data,
                                   job->group, job->first, job->end);
    }
    // Outside the null test, so the references are dropped even when the device gave no memory.
    // The job goes last because it holds both pointers.
    job->data->Release();
    job->batch->Release();
    delete job;
}
}

// Keeps a group's vertices within reach of 16-bit indices: a shape of 40 vertices allows 65536 /
// 40 = 1638 billboards, or kMaxBillboardGroup if that is less. The early return also avoids
// dividing by 0.
int GetBillboardGroupCapacity(size_t shapeVertexCount)
{
    if (shapeVertexCount <= 1)
        return kMaxBillboardGroup;
    return static_cast<int>(std::min<size_t>(kMaxBillboardGroup, 65536 / shapeVertexCount));
}

void WriteBillboardGeometry(BillboardVertex* vertices, uint16_t* indices, const SharedBillboardData& data, const BillboardEntry* entries,
                            int first, int end)
{
    const size_t shapeVertices = data.vertices.size();
    for (int k = first; k < end; ++k)
    {
        // Counted from the start of the group, not of the job, since the jobs fill one shared
        // chunk. With 8 vertices a job that starts at k = 3 writes indices from 24 on.
        const uint32_t base = static_cast<uint32_t>(k) * static_cast<uint32_t>(shapeVertices);
        for (uint16_t index : data.indices)
            *indices++ = static_cast<uint16_t>(index + base);
    }
    for (int k = first; k < end; ++k)
    {
        const BillboardEntry& entry = entries[k];
        // Corners are stored unscaled and unturned, with the billboard's position and parameters
        // repeated at each; nothing is placed here.
        const Vector4f params(entry.scaleX, entry.scaleY, entry.angle, entry.extra);
        for (const Vector2f& corner : data.vertices)
            *vertices++ = BillboardVertex{entry.position, corner, params};
    }
}

void BillboardBatchManager::Batch::Release()
{
    // Acquire-release makes the writes of the other holders visible to the thread that deletes.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

BillboardBatchManager::BillboardBatchManager() : m_Batch(nullptr) {}

BillboardBatchManager::~BillboardBatchManager()
{
    if (m_Batch != nullptr)
        m_Batch->Release();
}

void BillboardBatchManager::BeginBatch(int count)
{
    // Entries that were not flushed are dropped with the old batch.
    if (m_Batch != nullptr)
        m_Batch->Release();
    m_Batch = new Batch();
    // A negative count would become a huge size_t, hence the clamp to 0.
    m_Batch->entries.reserve(static_cast<size_t>(std::max(count, 0)));
}

bool BillboardBatchManager::AddBillboard(SharedBillboardData* data, const Vector3f& position, float scaleX, float scaleY, float angle,
                                         float extra)
{
    // Written as !(x > 0) so that NaN is refused along with zero and negative scales.
    if (data == nullptr || !(scaleX > 0.0f) || !(scaleY > 0.0f))
        return false;
    if (m_Batch == nullptr)
        BeginBatch(1);
    // No Retain is called here; FlushBatch does it when it makes the jobs, so the data has to stay
    // alive until then.
    m_Batch->entries.push_back(BillboardEntry{data, position, scaleX, scaleY, angle, extra});
    return true;
}

VertexDeclaration* BillboardBatchManager::GetVertexDeclaration(const ChannelAssigns& channels) const
{
    return GetBillboardVertexFormat()->GetVertexDeclaration(channels.GetSourceMap(), nullptr);
}

int BillboardBatchManager::FlushBatch(const ChannelAssigns& channels, const ShaderPropertySheet* custom)
{
    Batch* batch = m_Batch;
    // Detached first, so that billboards added from now on go to a new batch while jobs still read
    // this one.
    m_Batch = nullptr;
    if (batch == nullptr)
        return 0;
    GfxDevice& device = GetGfxDevice();
    // The entries bring their own positions, so the world matrix must add nothing.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, kNoScaleTransform);
    std::vector<BillboardEntry>& entries = batch->entries;
    const int count = static_cast<int>(entries.size());
    int draws = 0;
    std::vector<GeometryJobInstruction> instructions;
    for (int start = 0; start < count;)
    {
        SharedBillboardData* data = entries[static_cast<size_t>(start)].data;
        const int capacity = GetBillboardGroupCapacity(data->vertices.size());
        int size = 1;
        for (int i = start + 1; i < count && size < capacity; ++i)
        {
            if (entries[static_cast<size_t>(i)].data != data)
                continue;
            // Gathers equal data at the front: A B A C A becomes A A A C B with size 3. The order
            // of the rest is not kept.
            std::swap(entries[static_cast<size_t>(start + size)], entries[static_cast<size_t>(i)]);
            ++size;
        }
        // Jobs keep this pointer, so the vector must not grow from here on. Later groups swap only
        // entries behind this one.
        const BillboardEntry* group = entries.data() + start;
        start += size;
        if (data->vertices.empty() || data->indices.empty() || !ValidateBillboardData(*data, 0))
            continue;

        const int jobCount = std::max(1, size / kBillboardsPerJob);
        // The last job takes the remainder: 10 billboards in 3 jobs give the ranges 0-3, 3-6 and
        // 6-10, ends excluded.
        const int perJob = size / jobCount;
        instructions.assign(static_cast<size_t>(jobCount), GeometryJobInstruction());
        for (int j = 0; j < jobCount; ++j)
        {
            const int first = j * perJob;
            const int end = j + 1 == jobCount ? size : first + perJob;
            BillboardJob* job = new BillboardJob{GeometryJobData(), data, batch, group, first, end};
            // Both references are taken before scheduling, as a job may finish and release them at
            // any time after that.
            data->Retain();
            batch->refCount.fetch_add(1, std::memory_order_relaxed);
            GeometryJobInstruction& instruction = instructions[static_cast<size_t>(j)];
            // The first instruction alone carries a fence, and it is put once for the whole group
            // below.
            instruction.fence = j == 0 ? device.CreateGeometryJobFence() : GeometryJobFence{0};
            instruction.output = &job->output;
            instruction.vertexStride = sizeof(BillboardVertex);
            instruction.vertexCount = static_cast<uint32_t>((end - first) * data->vertices.size());
            instruction.indexCount = static_cast<uint32_t>((end - first) * data->indices.size());
        }
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobs(BillboardBatchJob, instructions.data(), jobCount, kPrimitiveTriangles, &chunk);
        device.PutGeometryJobFence(instructions[0].fence);
        // Without a valid chunk the group is not drawn or counted; its jobs still release what
        // they hold.
        if (device.GetDynamicVBO().IsHandleValid(chunk))
        {
            ApplyBillboardProperties(device, *data, custom);
            device.GetDynamicVBO().DrawChunk(chunk, channels, kBillboardChannels, GetVertexDeclaration(channels));
            ++draws;
        }
    }
    // Gives up the reference taken over from m_Batch; if jobs are still running, the last of them
    // deletes the batch.
    batch->Release();
    return draws;
}

bool BillboardBatchManager::DrawBillboard(const ChannelAssigns& channels, const SharedBillboardData& data, float scaleX, float scaleY,
                                          float angle, float extra, int instanceID, const ShaderPropertySheet* custom)
{
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f) || data.vertices.empty() || data.indices.empty() || !ValidateBillboardData(data, instanceID))
        return false;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    const int vertexCount = static_cast<int>(data.vertices.size());
    const int indexCount = static_cast<int>(data.indices.size());
    if (!vbo.GetChunk(sizeof(BillboardVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return false;
    // The data pointer can be null because the writer takes the shape from its own parameter. The
    // position is zero and no world matrix is set here, so the caller's current one places the
    // billboard.
    const BillboardEntry entry{nullptr, Vector3f::zero, scaleX, scaleY, angle, extra};
    WriteBillboardGeometry(static_cast<BillboardVertex*>(chunk.vertexData), chunk.indexData, data, &entry, 0, 1);
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    ApplyBillboardProperties(device, data, custom);
    vbo.DrawChunk(chunk, channels, kBillboardChannels, GetVertexDeclaration(channels));
    return true;
}

BillboardBatchManager& GetBillboardBatchManager()
{
    static BillboardBatchManager manager;
    return manager;
}
