/*
 * Turns a canvas's UI instructions into draw batches and into the vertices and indices they draw,
 * using jobs. ScheduleCanvasJobs sizes the buffers and starts a chain that splits, combines, sorts
 * and batches the instructions, each stage held back by the fence of the one before; a geometry
 * job given to the graphics device then waits for the chain and writes the bytes. One CombinedList
 * passes through all stages, so its arrays are valid only between the stage that fills them and
 * the one that frees them. Each stage deletes its own record, and the geometry job deletes the
 * list at the end.
 */
#include "Runtime/UI/UIGeometryJobs.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/UI/CanvasBatching.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// One marker per stage of the chain. The geometry marker is started after that job's wait, so its
// time covers the writing and not the stages before it.
const ProfilerInformation gSplitMarker("Canvas.SplitInstructionsJob", kProfilerGUI);
const ProfilerInformation gCombineMarker("Canvas.CombineInstructionsJob", kProfilerGUI);
const ProfilerInformation gSortJobMarker("Canvas.SortJob", kProfilerGUI);
const ProfilerInformation gPrepareJobMarker("Canvas.PrepareBatchesJob", kProfilerGUI);
const ProfilerInformation gGeometryMarker("Canvas.GeometryJob", kProfilerGUI);

// Size of the fixed arrays in SplitData. The range count that ConfigureBlockRanges returns must
// stay within it, because the split jobs index those arrays without a check.
const int kMaxSplitRanges = 16;

// Returns raw memory: no constructors run, so each element must be written before it is read. A
// count of 0 still allocates one element, so an empty list gets a real pointer that can be freed
// as usual.
template<class T>
T* AllocateJobArray(size_t count)
{
    return static_cast<T*>(TOLVA_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(T) * (count > 0 ? count : 1), 16));
}

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
template<class T>
void FreeJobArray(T*& pointer)
{
    if (pointer != nullptr)
        TOLVA_FREE(kMemTempJobAlloc, pointer);
    pointer = nullptr;
}

// The working set handed from stage to stage. The stages run one after another, so it needs no
// lock; only the split jobs overlap, and each of them writes its own part of buffer.
struct CombinedList
{
    uint32_t vertexTotal;
    uint32_t indexTotal;
    int count;
    BatchInstruction* buffer;       // kSubMeshLimit slots per source instruction
    BatchInstruction* sorted;
    TransformInstruction* transforms;
};

// Input and results of the split jobs. Job r reads ranges[r] and writes only element r of the
// three result arrays, which lets the jobs run side by side without locking.
struct SplitData
{
    BlockRange ranges[kMaxSplitRanges];
    int visible[kMaxSplitRanges];
    uint32_t vertices[kMaxSplitRanges];
    uint32_t indices[kMaxSplitRanges];
    int rangeCount;
    bool screenSpace;
    CombinedList* list;
    const UIInstruction* source;
};

struct SortData
{
    CombinedList* list;
};

// Carries a pointer to the canvas's batch data, not a copy, so that data must outlive the job;
// ScheduleCanvasJobs syncs it before touching it again.
struct PrepareData
{
    ColorRGBA32 canvasColor;
    bool linear;
    CombinedList* list;
    CanvasBatchData* data;
};

// The device's output first: the device writes it through the job's data pointer.
struct GeometryData
{
    // The amounts in here are bytes: GeometryJob divides them by the vertex stride and by 2 to
    // learn how many vertices and indices fit.
    GeometryJobData output;
    JobFence batchFence;
    CombinedList* list;
    bool linear;
    bool bgra;
};

// T() value-initialises the record, so the totals and pointers of a new CombinedList start at
// zero; CombineInstructionsJob relies on that when it adds to the totals.
template<class T>
T* NewJobRecord()
{
    return new (TOLVA_MALLOC(kMemTempJobAlloc, sizeof(T))) T();
}

// The record was built by placement new, so its destructor is called by hand before the memory
// goes back to the same allocator label.
template<class T>
void DeleteJobRecord(T* record)
{
    record->~T();
    TOLVA_FREE(kMemTempJobAlloc, record);
}

// Expands the instructions of range r into one batch instruction per visible draw. The results are
// packed at the start of the range's own part of the buffer, leaving gaps between ranges that
// CombineInstructionsJob closes.
void SplitInstructionsJob(void* userData, unsigned r)
{
    ProfilerAutoSample sample(&gSplitMarker);
    SplitData& split = *static_cast<SplitData*>(userData);
    const BlockRange& range = split.ranges[r];
    // Each source instruction owns kSubMeshLimit slots, so a range starting at instruction 10
    // writes from slot 10 * kSubMeshLimit and cannot reach another range's slots.
    BatchInstruction* out = split.list->buffer + size_t(range.startIndex) * kSubMeshLimit;
    int i = 0;
    uint32_t vertices = 0;
    uint32_t indices = 0;
    for (uint32_t j = range.startIndex; j < range.startIndex + range.rangeSize; ++j)
    {
        const UIInstruction& source = split.source[j];
        // At least one draw is made, and never more than the slots reserved for an instruction: a
        // draw count of 0 becomes 1, and one above kSubMeshLimit is cut to it.
        const int draws = source.drawCount < 1 ? 1 : (source.drawCount > kSubMeshLimit ? kSubMeshLimit : source.drawCount);
        for (int s = 0; s < draws; ++s)
        {
            // A hidden draw leaves i where it is, so the next draw overwrites its slot. Three
            // draws with the second hidden end up in slots 0 and 1.
            BatchInstruction& made = out[i];
            MakeBatchInstruction(s, source, made, split.screenSpace);
            made.instructionIndex = i;
            if (made.visible)
            {
                vertices += made.subMesh.vertexCount;
                indices += made.subMesh.indexCount;
                ++i;
            }
        }
    }
    split.visible[r] = i;
    split.vertices[r] = vertices;
    split.indices[r] = indices;
}

// Runs once the split jobs are done, closes the gaps between their results and deletes their
// shared record, which nothing may use afterwards.
void CombineInstructionsJob(void* userData)
{
    ProfilerAutoSample sample(&gCombineMarker);
    SplitData* split = static_cast<SplitData*>(userData);
    CombinedList& list = *split->list;
    int count = 0;
    for (int r = 0; r < split->rangeCount; ++r)
    {
        // The ranges are taken in ascending order and an earlier range never fills more slots than
        // it owns, so data moves only towards the front and overwrites nothing still to be moved.
        // The two areas can overlap, hence memmove. If range 0 has 3 visible draws, range 1 moves
        // to slot 3.
        const BatchInstruction* from = list.buffer + size_t(split->ranges[r].startIndex) * kSubMeshLimit;
        if (from != list.buffer + count)
            std::memmove(static_cast<void*>(list.buffer + count), from, sizeof(BatchInstruction) * size_t(split->visible[r]));
        count += split->visible[r];
        list.vertexTotal += split->vertices[r];
        list.indexTotal += split->indices[r];
    }
    // The split jobs numbered from 0 within their own range, so the numbers repeat; this makes
    // them unique and in drawing order over the whole canvas before the sort.
    for (int i = 0; i < count; ++i)
        list.buffer[i].instructionIndex = i;
    list.count = count;
    DeleteJobRecord(split);
}

void SortJob(void* userData)
{
    ProfilerAutoSample sample(&gSortJobMarker);
    SortData* sort = static_cast<SortData*>(userData);
    CombinedList& list = *sort->list;
    // The sort writes to a second array, so the unsorted one can be freed as soon as it returns
    // and only sorted is passed on.
    list.sorted = AllocateJobArray<BatchInstruction>(size_t(list.count));
    SortForBatching(list.buffer, list.count, list.sorted);
    FreeJobArray(list.buffer);
    DeleteJobRecord(sort);
}

void PrepareBatchesJob(void* userData)
{
    ProfilerAutoSample sample(&gPrepareJobMarker);
    PrepareData* prepare = static_cast<PrepareData*>(userData);
    CombinedList& list = *prepare->list;
    list.transforms = AllocateJobArray<TransformInstruction>(size_t(list.count));
    const ColorRGBA32 bytes = prepare->canvasColor;
    // Turns the byte colour back into floats. An alpha of 0.5 was stored as 128 and arrives here
    // as 128 / 255, about 0.502.
    const ColorRGBAf color(bytes.r / 255.0f, bytes.g / 255.0f, bytes.b / 255.0f, bytes.a / 255.0f);
    PrepareBatches(*prepare->data, list.sorted, list.transforms, list.count, color, prepare->linear);
    FreeJobArray(list.sorted);
    DeleteJobRecord(prepare);
}

// Where one channel of a vertex stream is, with its format; dimension 0 when absent.
struct ChannelReader
{
    const uint8_t* data = nullptr;
    uint32_t stride = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    // Must run before Read. For an absent channel, or vertex data without a data pointer,
    // dimension becomes 0 and data stays null, so callers test dimension before they read.
    void Bind(const VertexData& vertexData, int channel)
    {
        const ChannelInfo& info = vertexData.GetChannel(channel);
        dimension = vertexData.GetDataPtr() != nullptr ? info.dimension : 0;
        if (dimension == 0)
            return;
        format = info.format;
        data = vertexData.GetChannelDataPtr(channel);
        stride = vertexData.GetChannelStride(channel);
    }
    // Components beyond the channel's dimension keep their values in out.
    void Read(uint32_t vertex, float* out, int wanted) const
    {
        // Values are copied with memcpy because a channel may start at any byte. Normalised
        // formats are scaled: a colour byte of 255 reads as 1, a signed byte of -127 as -1. An
        // unlisted format leaves out as it was.
        const uint8_t* at = data + size_t(vertex) * stride;
        const int count = dimension < wanted ? dimension : wanted;
        for (int c = 0; c < count; ++c)
        {
            switch (format)
            {
            case kChannelFormatFloat: std::memcpy(&out[c], at + 4 * c, 4); break;
            case kChannelFormatFloat16:
            {
                uint16_t half;
                std::memcpy(&half, at + 2 * c, 2);
                HalfToFloat(half, out[c]);
                break;
            }
            case kChannelFormatColor: out[c] = at[c] / 255.0f; break;
            case kChannelFormatByte: out[c] = float(int8_t(at[c])) / 127.0f; break;
            default: break;
            }
        }
    }
};

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
uint8_t ColorToByte(float value)
{
    const float clamped = value < 0 ? 0 : (value > 1 ? 1 : value);
    return uint8_t(clamped * 255.0f + 0.5f);
}

// Multiplies a vertex's colour by the element's colour and writes four bytes. A mesh without
// colours counts as white, so the result is then the element's colour alone.
void WriteColor(const ChannelReader& colors, uint32_t vertex, const ColorRGBAf& multiply, UIVertexKernel kernel, uint8_t* out)
{
    uint8_t source[4] = {255, 255, 255, 255};
    if (colors.dimension != 0)
    {
        // Four colour bytes are copied as they are; other formats go through floats, where a
        // missing component stays 1, so a three-component colour is opaque.
        if (colors.format == kChannelFormatColor && colors.dimension == 4)
            std::memcpy(source, colors.data + size_t(vertex) * colors.stride, 4);
        else
        {
            float values[4] = {1, 1, 1, 1};
            colors.Read(vertex, values, 4);
            for (int c = 0; c < 4; ++c)
                source[c] = ColorToByte(values[c]);
        }
    }
    const bool bgra = kernel == kUIVertexBGRA || kernel == kUIVertexLinearBGRA;
    const bool linear = kernel == kUIVertexLinear || kernel == kUIVertexLinearBGRA;
    // channel c of the stored colour is red, green or blue by the byte order
    const float factors[4] = {bgra ? multiply.b : multiply.r, multiply.g, bgra ? multiply.r : multiply.b, multiply.a};
    for (int c = 0; c < 4; ++c)
    {
        float value = source[c] / 255.0f;
        // The conversion comes before the multiplication, so the factor applies to the linear
        // value. Alpha is coverage, not a gamma-encoded colour, and is left out.
        if (linear && c < 3)
            value = GammaToLinearSpace(value);
        out[c] = ColorToByte(value * factors[c]);
    }
}

// Applies the upper 3 x 3 part of the matrix, so translation has no effect on a direction. With a
// uniform scale of 2, (0, 0, -1) becomes (0, 0, -2) and inverseScale 0.5 brings it back to unit
// length; under a non-uniform scale the length can differ from 1.
Vector3f TransformDirectionNormalised(const Matrix4x4f& m, const Vector3f& v, float inverseScale)
{
    return Vector3f((m.m_Data[0] * v.x + m.m_Data[4] * v.y + m.m_Data[8] * v.z) * inverseScale,
                    (m.m_Data[1] * v.x + m.m_Data[5] * v.y + m.m_Data[9] * v.z) * inverseScale,
                    (m.m_Data[2] * v.x + m.m_Data[6] * v.y + m.m_Data[10] * v.z) * inverseScale);
}

void GeometryJob(void* userData)
{
    GeometryData* geometry = static_cast<GeometryData*>(userData);
    // The batch chain may still run: wait for it here (helping it along), on whichever thread
    // the device runs this job.
    JobFence batchFence = geometry->batchFence;
    // Nothing in the list may be read before this returns: transforms is allocated and filled by
    // PrepareBatchesJob, the last stage of the chain.
    SyncJobFence(batchFence);
    ProfilerAutoSample sample(&gGeometryMarker);
    CombinedList& list = *geometry->list;
    // The flags are joined bit by bit, which relies on kUIVertexLinearBGRA being the combination
    // of the two single values.
    const UIVertexKernel kernel = UIVertexKernel((geometry->linear ? kUIVertexLinear : 0) | (geometry->bgra ? kUIVertexBGRA : 0));
    UIVertex* vertices = static_cast<UIVertex*>(geometry->output.vertexData);
    uint16_t* indices = geometry->output.indexData;
    if (vertices != nullptr && indices != nullptr)
    {
        const uint32_t vertexRoom = geometry->output.vertexAmount / kUIVertexStride;
        const uint32_t indexRoom = geometry->output.indexAmount / 2;
        uint32_t v = 0;
        uint32_t k = 0;
        for (int t = 0; t < list.count; ++t)
        {
            const TransformInstruction& instruction = list.transforms[t];
            // Entries that do not own a mesh reference add no geometry here, and the release loop
            // below passes over them as well.
            if (!instruction.ownsReference)
                continue;
            const SharedMeshData& mesh = *instruction.meshData;
            const size_t indexEnd = size_t(instruction.firstIndexByte) + size_t(instruction.indexCount) * 2;
            // The room for vertices and indices is checked before TransformUIVertices is called,
            // since that function writes without knowing the size of the destination. A skipped
            // entry leaves v and k unchanged.
            if (v + instruction.vertexCount > vertexRoom || k + instruction.indexCount > indexRoom || indexEnd > mesh.indexBuffer.size() ||
                !TransformUIVertices(instruction, vertices + v, kernel))
                continue;
            const uint8_t* source = mesh.indexBuffer.data() + instruction.firstIndexByte;
            // Rebases the mesh's indices to where its vertices now lie. With v 100, baseVertex 0
            // and firstVertex 4, index 5 becomes 100 - 4 + 5 = 101. When v is smaller than
            // firstVertex the unsigned difference wraps, and adding the index wraps it back.
            const uint32_t offset = v - instruction.baseVertex - instruction.firstVertex;
            for (uint32_t j = 0; j < instruction.indexCount; ++j)
            {
                uint16_t index;
                std::memcpy(&index, source + 2 * j, 2);
                indices[k + j] = uint16_t(offset + index);
            }
            v += instruction.vertexCount;
            k += instruction.indexCount;
        }
    }
    // A separate loop, so the references are given back even when the device supplied no memory or
    // an entry was skipped above.
    for (int t = 0; t < list.count; ++t)
    {
        if (list.transforms[t].ownsReference && list.transforms[t].meshData != nullptr)
            list.transforms[t].meshData->Release();
    }
    // This is the last use of the list: the transforms go first, then the list that points to
    // them, then the job's own record.
    FreeJobArray(list.transforms);
    DeleteJobRecord(geometry->list);
    DeleteJobRecord(geometry);
}
}

// Writes instruction.vertexCount vertices to destination, which must have room for them. It
// returns false before writing anything if the vertex range lies outside the mesh or there are no
// positions.
bool TransformUIVertices(const TransformInstruction& instruction, UIVertex* destination, UIVertexKernel kernel)
{
    const VertexData& vertexData = instruction.meshData->vertexData;
    if (size_t(instruction.firstVertex) + instruction.vertexCount > vertexData.GetVertexCount() || !vertexData.HasChannel(kShaderChannelVertex))
        return false;
    ChannelReader positions, normals, colors, uv0, uv1, tangents;
    positions.Bind(vertexData, kShaderChannelVertex);
    normals.Bind(vertexData, kShaderChannelNormal);
    colors.Bind(vertexData, kShaderChannelColor);
    uv0.Bind(vertexData, kShaderChannelTexCoord0);
    uv1.Bind(vertexData, kShaderChannelTexCoord1);
    tangents.Bind(vertexData, kShaderChannelTangent);
    if (positions.dimension == 0)
        return false;

    const Matrix4x4f& m = instruction.transform;
    // The length of the matrix's first column stands for the scale of the whole matrix. An element
    // scaled to almost nothing gets the factor 1, which avoids a division by zero.
    const float scale = std::sqrt(m.m_Data[0] * m.m_Data[0] + m.m_Data[1] * m.m_Data[1] + m.m_Data[2] * m.m_Data[2]);
    const float inverseScale = scale > 1e-6f ? 1.0f / scale : 1.0f;
    for (uint32_t i = 0; i < instruction.vertexCount; ++i)
    {
        const uint32_t vertex = instruction.firstVertex + i;
        UIVertex& out = destination[i];
        float p[3] = {0, 0, 0};
        positions.Read(vertex, p, 3);
        out.position = Vector3f(m.m_Data[0] * p[0] + m.m_Data[4] * p[1] + m.m_Data[8] * p[2] + m.m_Data[12],
                                m.m_Data[1] * p[0] + m.m_Data[5] * p[1] + m.m_Data[9] * p[2] + m.m_Data[13],
                                m.m_Data[2] * p[0] + m.m_Data[6] * p[1] + m.m_Data[10] * p[2] + m.m_Data[14]);
        // Values set before a read are the defaults for what the mesh lacks: a missing normal
        // faces -z, and a position with two components keeps z at 0.
        float n[3] = {0, 0, -1};
        if (normals.dimension != 0)
            normals.Read(vertex, n, 3);
        out.normal = TransformDirectionNormalised(m, Vector3f(n[0], n[1], n[2]), inverseScale);
        WriteColor(colors, vertex, instruction.colorMultiply, kernel, out.color);
        float a[2] = {0, 0};
        float b[2] = {0, 0};
        if (uv0.dimension != 0)
            uv0.Read(vertex, a, 2);
        if (uv1.dimension != 0)
            uv1.Read(vertex, b, 2);
        out.uv0 = Vector2f(a[0], a[1]);
        out.uv1 = Vector2f(b[0], b[1]);
        float t[4] = {1, 0, 0, -1};
        if (tangents.dimension != 0)
            tangents.Read(vertex, t, 4);
        const Vector3f direction = TransformDirectionNormalised(m, Vector3f(t[0], t[1], t[2]), inverseScale);
        // Only the tangent's direction is transformed; its fourth component is a sign and is
        // passed on unchanged.
        out.tangent = Vector4f(direction.x, direction.y, direction.z, t[3]);
    }
    return true;
}

// Uses the same minimum per job as ScheduleCanvasJobs gives ConfigureBlockRanges, so a change to
// one has to be made in both.
int GetCanvasSplitRangeCount(int count)
{
    return GetBlockRangeJobCount(count, kUIMinInstructionsPerSplitJob);
}

// Creates what the canvas lacks and enlarges buffers that are too small. They never shrink, so a
// canvas whose size varies settles at its largest and is not reallocated each time.
void PrepareGeometryBuffers(CanvasBatchData& data, uint32_t vertexTotal, uint32_t indexTotal)
{
    GfxDevice& device = GetGfxDevice();
    if (data.vertexDeclaration == nullptr)
    {
        VertexChannelsLayout layout;
        data.vertexStride = BuildSingleStreamChannelsLayout(kUIVertexChannels, kDefaultChannelFormats, layout);
        data.vertexDeclaration = GetMeshVertexFormatCache().GetMeshVertexFormat(layout)->GetVertexDeclaration(kUIVertexChannels, nullptr);
    }
    if (data.vertexBuffer == nullptr)
        data.vertexBuffer = device.CreateVertexBuffer();
    if (data.indexBuffer == nullptr)
        data.indexBuffer = device.CreateIndexBuffer();
    // The byte counts are computed in 64 bits because the 32-bit products could wrap and pass the
    // limit. The limit is the largest int, the type in which UpdateBuffer receives the size.
    const uint64_t vertexBytes = uint64_t(vertexTotal) * kUIVertexStride;
    const uint64_t indexBytes = uint64_t(indexTotal) * 2;
    if (vertexBytes > 0x7FFFFFFF || indexBytes > 0x7FFFFFFF)
    {
        ErrorString(Format("A canvas of %u vertices and %u indices is too large for its buffers.", vertexTotal, indexTotal).c_str());
        return;
    }
    if (data.vertexBuffer != nullptr && uint64_t(data.vertexBuffer->size) < vertexBytes)
        device.UpdateBuffer(data.vertexBuffer, kGfxBufferModeDynamic, 0, int(vertexBytes), nullptr, 0);
    if (data.indexBuffer != nullptr && uint64_t(data.indexBuffer->size) < indexBytes)
        device.UpdateBuffer(data.indexBuffer, kGfxBufferModeDynamic, 0, int(indexBytes), nullptr, 0);
}

// Rebuilds the canvas's batches and geometry without waiting for the result. The split jobs read
// instructions after this returns, so the array must stay valid and unchanged until
// data.batchFence is done.
void ScheduleCanvasJobs(CanvasBatchData& data, int count, const UIInstruction* instructions, float alpha, uint32_t vertexTotal,
                        uint32_t indexTotal, bool screenSpace)
{
    // Jobs from the previous call may still be writing to data through their pointer, so they are
    // waited for before anything is cleared.
    data.Sync();
    data.batches.clear();
    data.usedSubBatches = 0;
    data.bounds = MinMaxAABB();
    if (!IsGfxDevice())
        return;
    PrepareGeometryBuffers(data, vertexTotal, indexTotal);
    if (count <= 0 || vertexTotal == 0 || indexTotal == 0 || instructions == nullptr)
        return;
    // Catches totals that PrepareGeometryBuffers refused. The batches are already empty by now, so
    // the canvas draws nothing instead of using buffers that are too small.
    if (data.vertexBuffer == nullptr || data.indexBuffer == nullptr ||
        uint64_t(data.vertexBuffer->size) < uint64_t(vertexTotal) * kUIVertexStride || uint64_t(data.indexBuffer->size) < uint64_t(indexTotal) * 2)
        return;

    const float clampedAlpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    const bool linear = GetActiveColorSpace() == 1;
    CombinedList* list = NewJobRecord<CombinedList>();
    // Reserves the most that the split jobs can produce, kSubMeshLimit draws for each instruction,
    // so they need not know each other's counts.
    list->buffer = AllocateJobArray<BatchInstruction>(size_t(count) * kSubMeshLimit);
    SplitData* split = NewJobRecord<SplitData>();
    split->rangeCount = ConfigureBlockRanges(split->ranges, count, kUIMinInstructionsPerSplitJob);
    split->screenSpace = screenSpace;
    split->list = list;
    split->source = instructions;
    JobFence splitFence = kNullJobGroupID;
    ScheduleForEachJobWithFence(splitFence, SplitInstructionsJob, split, split->rangeCount, CombineInstructionsJob);

    SortData* sort = NewJobRecord<SortData>();
    sort->list = list;
    JobFence sortFence = kNullJobGroupID;
    ScheduleJobWithFenceDepends(sortFence, SortJob, sort, splitFence);

    PrepareData* prepare = NewJobRecord<PrepareData>();
    // Rounds to the nearest step: an alpha of 0.5 gives 127.5, stored as 128. The colour stays
    // white, so only alpha is passed on to the elements.
    prepare->canvasColor = ColorRGBA32(255, 255, 255, uint8_t(std::lround(clampedAlpha * 255.0f)));
    prepare->linear = linear;
    prepare->list = list;
    prepare->data = &data;
    ScheduleJobWithFenceDepends(data.batchFence, PrepareBatchesJob, prepare, sortFence);

    GfxDevice& device = GetGfxDevice();
    GeometryData* geometry = NewJobRecord<GeometryData>();
    // Copied after PrepareBatchesJob has been scheduled, because only then does data.batchFence
    // stand for the whole chain. Taken earlier, it would let the geometry job read transforms too
    // soon.
    geometry->batchFence = data.batchFence;
    geometry->list = list;
    geometry->linear = linear;
    geometry->bgra = GetGraphicsCaps().needsToSwizzleVertexColors;
    data.geometryFence = device.CreateGeometryJobFence();
    GeometryJobInstruction job;
    job.fence = data.geometryFence;
    // The device fills the output inside the geometry record, so that record has to live until
    // GeometryJob deletes it.
    job.output = &geometry->output;
    job.vertexBuffer = data.vertexBuffer;
    job.vertexOffset = 0;
    job.vertexSize = vertexTotal * kUIVertexStride;
    job.indexBuffer = data.indexBuffer;
    job.indexOffset = 0;
    job.indexSize = indexTotal * 2;
    device.ScheduleGeometryJobs(GeometryJob, &job, 1);
    // These two fences only linked the stages. The end of the chain stays reachable through
    // data.batchFence, which the next Sync needs.
    ClearJobFence(splitFence);
    ClearJobFence(sortFence);
}
