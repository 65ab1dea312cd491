/*
 * Draws renderers into the bound targets from jobs that the device runs, either with shadow-caster
 * passes for depth or with the sub-shaders of a replacement shader. The four public functions
 * gather their renderers from cull results or from a loop's list, flatten them into a queue of
 * their own and make one entry for each material to be drawn. The entries are sorted in jobs, and
 * the drawing job waits on the sort's fence, so the drawing need not have happened when a function
 * returns. From the hand-over on, the job owns the pass's data and deletes it when it finishes.
 * Shaders and materials are held by pointer and must outlive the job.
 */
#include "Runtime/Camera/RenderLoops/DepthPasses.h"

#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ParallelSort.h"
#include "Runtime/Camera/RenderLoops/ShaderSetup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderNode.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
const ProfilerInformation gDepthPassMarker("DepthPass.Job", kProfilerRender);
const ProfilerInformation gReplacementPassMarker("ReplacementPass.Job", kProfilerRender);
// Inclusive limit: a material of queue 2500 is still drawn into depth, one of 2501 is not. The
// replacement passes do not apply it.
const int kDepthPassLastOpaqueQueue = 2500;
// Compared with the renderer's shadow casting mode as an integer; only the depth pass over cull
// results leaves these renderers out.
const int kDepthPassShadowsOnly = 3;

// One draw: one material of one node. nodeIndex counts in the pass's own queue, not in the loop's,
// and materialIndex selects both the material and the sub-set to draw. The depth passes leave the
// last two fields 0, since they sort by key alone.
struct DepthPassEntry
{
    uint32_t key;
    uint32_t nodeIndex;
    int subShader;
    int materialIndex;
    Shader* shader;
    Tolva::Material* material;
    uint32_t layering;          // the renderer's sorting layer and order (replacement pass)
    uint16_t distancePriority;  // replacement pass
};

// What a pass's drawing job owns: its own node queue, a copy of the caller's pass context, the
// sorted entries and the camera's matrix, so that the caller may go on (and change its context,
// destroy its cull results or clear its one-frame renderers) before the device runs the job.
struct RenderPassJobData
{
    RenderNodeQueue queue;
    ShaderPassContext context;
    std::vector<DepthPassEntry> entries;
    Matrix4x4f worldToCamera;
    const Tintforge::ShaderImpl* replacement = nullptr;     // the replacement pass's parsed shader
    Shader* replacementShader = nullptr;
    // Stays null when there are no entries to sort; the drawing job is still started then, as it
    // is what frees the data.
    JobFence sortFence = kNullJobGroupID;

    explicit RenderPassJobData(const ShaderPassContext& caller, const Matrix4x4f& matrix) : worldToCamera(matrix)
    {
        // Just these three parts of the caller's context reach the job. Anything else that a pass
        // comes to need from the context must be copied here as well.
        context.keywords = caller.keywords;
        context.properties.CopyFrom(caller.properties);
        context.m_ApplyPassStencil = caller.m_ApplyPassStencil;
    }
};

// From the top bit: 5 bits of sub-shader, 8 of static batch index, the top 10 of the depth's
// bit pattern, bits 1 to 5 of the material's instance ID, 4 zero bits.
uint32_t SortKey(int subShader, int staticBatchIndex, float depth, int materialID)
{
    // The depth's bits are copied as they are, and the top ten are the sign, the exponent and one
    // mantissa bit. Depth therefore sorts in coarse steps: 1.0 up to just under 1.5 share the
    // value 254. Negative depths come after positive ones and grow with magnitude, so -1 (766)
    // sorts before -4 (770).
    uint32_t depthBits;
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    // Example: sub-shader 1, batch 2, depth 1.0 and material ID 6 give 0x08000000 | 0x00100000 |
    // 0x0001FC00 | 0x30 = 0x0811FC30. The masks keep a field from spilling into its neighbour, so
    // a batch index of -1 becomes 255.
    return (uint32_t(subShader & 0x1F) << 27) | (uint32_t(staticBatchIndex & 0xFF) << 19) | ((depthBits >> 22) << 9) |
           (((uint32_t(materialID) >> 1) & 0x1F) << 4);
}

float CameraSpaceZ(const Matrix4x4f& worldToCamera, const Vector3f& p)
{
    // Only the third row of the matrix is needed, with p taken as a point (w = 1). The result
    // keeps its sign.
    return worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y + worldToCamera.Get(2, 2) * p.z + worldToCamera.Get(2, 3);
}

// The mirrored sign of the node's world transform for the shaders.
void SetNodeTransformSign(const RenderNode& node)
{
    // The parameter's index is looked up by name once and kept for later calls.
    static int worldTransformParams = -1;
    if (worldTransformParams < 0)
        IsBuiltinVectorParam("tolva_WorldTransformParams", &worldTransformParams);
    // Bit 4 of the transform type selects the sign: type 5 gives w = -1, type 3 gives 1.
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(worldTransformParams,
                                                          Vector4f(0.0f, 0.0f, 0.0f, (node.transformType & 4) != 0 ? -1.0f : 1.0f));
}

// Starts sorting in jobs, the fence into the data; entries that compare equal keep their order of
// making.
template <typename Less>
void StartSort(RenderPassJobData& data, Less less)
{
    std::vector<DepthPassEntry>& entries = data.entries;
    if (entries.empty())
        return;
    // The sort works on the vector's own storage, so no entry may be added or removed after this
    // point.
    ParallelSort::Start(data.sortFence, entries.data(), entries.data() + entries.size(),
                        [less](const DepthPassEntry& a, const DepthPassEntry& b) {
        // When less decides in neither direction, node and material index break the tie, so the
        // result does not depend on how the parallel sort splits its work. Two materials of node 3
        // with equal keys are drawn 0, then 1.
        if (less(a, b) || less(b, a))
            return less(a, b);
        return a.nodeIndex != b.nodeIndex ? a.nodeIndex < b.nodeIndex : a.materialIndex < b.materialIndex;
    });
}

// The device runs the drawing job once the sort is done; the job frees the data.
void StartDrawing(RenderPassJobData* data, void (*job)(void*))
{
    // The data belongs to the job from here on; callers must not touch it after this call.
    GetGfxDevice().ExecuteAsync(job, data, data->sortFence);
}

// Last step of both drawing jobs. It must run after the batch renderer's scope has closed, because
// that renderer was built on the queue released here.
void FinishJob(RenderPassJobData* data)
{
    data->queue.Cleanup();
    delete data;
}

void DepthPassJob(void* argument)
{
    RenderPassJobData* data = static_cast<RenderPassJobData*>(argument);
    ProfilerAutoSample sample(&gDepthPassMarker);
    RenderNodeQueue& queue = data->queue;
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(data->worldToCamera);
    // Depth is drawn without the shadow bias a light's caster pass would get.
    static int shadowBias = -1;
    if (shadowBias < 0)
        IsBuiltinVectorParam("tolva_LightShadowBias", &shadowBias);
    device.GetBuiltinParamValues().SetVectorParam(shadowBias, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    {
        BatchRenderer batch(queue);
        const DepthPassEntry* previous = nullptr;
        const ChannelAssigns* channels = nullptr;
        for (const DepthPassEntry& entry : data->entries)
        {
            const RenderNode& node = queue.GetNode(entry.nodeIndex);
            // previous is the entry whose pass was applied last. Sorting tends to bring equal
            // entries together, which is what makes this reuse pay off.
            const bool reuse = previous != nullptr && previous->material == entry.material && previous->shader == entry.shader &&
                               previous->subShader == entry.subShader;
            if (!reuse)
            {
                // Nodes still waiting in the batch belong to the old pass and must be drawn before
                // the next one is applied.
                batch.Flush();
                SetNodeTransformSign(node);
                int passIndex = 0;
                Tintforge::Pass* pass = entry.shader->GetShadowCasterPass(entry.subShader, passIndex);
                channels = entry.material->SetPassFast(pass, data->context, entry.shader, passIndex, true);
                previous = &entry;
            }
            // channels is left as it was while the pass is reused, so a null from SetPassFast
            // skips the whole run of entries that share it.
            if (channels != nullptr)
                batch.Add(entry.nodeIndex, queue.GetSubsetIndices(node)[entry.materialIndex], *channels);
        }
        // No state change follows the last run, so it is flushed here.
        batch.Flush();
    }
    FinishJob(data);
}

// Unlike the depth job, this one draws an entry with each pass of its sub-shader before moving to
// the next entry. That keeps the sorted order between objects, at the price of applying a pass for
// each draw: two entries of three passes make six SetPassFast calls.
void ReplacementPassJob(void* argument)
{
    RenderPassJobData* data = static_cast<RenderPassJobData*>(argument);
    ProfilerAutoSample sample(&gReplacementPassMarker);
    RenderNodeQueue& queue = data->queue;
    GetGfxDevice().SetViewMatrix(data->worldToCamera);
    {
        BatchRenderer batch(queue);
        for (const DepthPassEntry& entry : data->entries)
        {
            const RenderNode& node = queue.GetNode(entry.nodeIndex);
            SetNodeTransformSign(node);
            const Tintforge::SubShader& subShader = data->replacement->GetSubShader(entry.subShader);
            for (int p = 0; p < subShader.GetPassCount(); ++p)
            {
                const ChannelAssigns* channels =
                    entry.material->SetPassFast(subShader.GetPass(p), data->context, data->replacementShader, p, true);
                if (channels != nullptr)
                    batch.RenderSingle(entry.nodeIndex, queue.GetSubsetIndices(node)[entry.materialIndex], *channels);
            }
        }
    }
    FinishJob(data);
}

// The replacement pass's order: sorting layer and order, the key, then distance priority.
bool ReplacementLess(const DepthPassEntry& a, const DepthPassEntry& b)
{
    if (a.layering != b.layering)
        return a.layering < b.layering;
    if (a.key != b.key)
        return a.key < b.key;
    // Reversed against the other two criteria: with equal layering and key, priority 5 is drawn
    // before priority 1.
    return a.distancePriority > b.distancePriority;
}

// An empty tag name means no tag.
int TagIDOfName(const char* tagName)
{
    return tagName == nullptr || tagName[0] == '\0' ? -1 : GetShaderTagID(tagName);
}

// The value AddAsRenderNode returns when a renderer makes no node.
const uint32_t kNoNode = static_cast<uint32_t>(-1);

// Flattens the renderers of a loop's list into a pass's own queue, each once, with the loop's
// world matrix and transform type of its node.
class ListFlattener
{
public:
    ListFlattener(const RenderLoop& loop, RenderNodeQueue& queue, int tag) : m_Loop(loop), m_Queue(queue), m_Tag(tag) {}

    // The entry's node in the pass's queue, or kNoNode when its renderer makes none or the entry's
    // material index is beyond the node's materials.
    uint32_t NodeOf(const RenderObjectEntry& entry)
    {
        // The entry's index refers to the loop's queue; the returned one refers to the pass's
        // queue. The two must not be mixed.
        if (entry.nodeIndex >= m_Loop.nodes.GetNodeCount())
            return kNoNode;
        const RenderNode& source = m_Loop.nodes.GetNode(entry.nodeIndex);
        if (source.renderer == nullptr)
            return kNoNode;
        auto found = m_Flattened.find(source.renderer);
        // A renderer with three materials has an entry for each in the list, but is added once and
        // its index reused. A renderer that makes no node is not remembered and is tried again at
        // its next entry.
        if (found == m_Flattened.end())
        {
            const uint32_t index = source.renderer->AddAsRenderNode(m_Queue, source.listIndex, source.listItemIndex, m_Tag);
            if (index == kNoNode)
                return kNoNode;
            RenderNode& node = m_Queue.GetNode(index);
            // The loop's transforms replace those the new node was given, so that this pass puts
            // the object exactly where the loop has it.
            node.worldMatrix = source.worldMatrix;
            node.worldToObject = source.worldToObject;
            node.transformType = source.transformType;
            found = m_Flattened.emplace(source.renderer, index).first;
        }
        // Checked against the new node, as its material count is the one that matters: the drawing
        // jobs index its materials and sub-sets without a further test.
        return entry.materialIndex < m_Queue.GetNode(found->second).materialCount ? found->second : kNoNode;
    }

private:
    const RenderLoop& m_Loop;
    RenderNodeQueue& m_Queue;
    const int m_Tag;
    std::unordered_map<const BaseRenderer*, uint32_t> m_Flattened;
};

// Flattens each visible renderer once; calls add (node index, node, materials, sub-sets, depth)
// for every node made.
template <typename AddFunction>
void FlattenVisible(CullResults& results, RenderNodeQueue& queue, int tag, const Matrix4x4f& worldToCamera, bool skipShadowsOnly,
                    AddFunction add)
{
    for (size_t k = 0; k < results.visibleNodes.size(); ++k)
    {
        BaseRenderer& renderer = *results.visibleNodes[k].renderer;
        if (skipShadowsOnly && static_cast<int>(renderer.GetShadowCastingMode()) == kDepthPassShadowsOnly)
            continue;
        // The item index is the position in visibleNodes, so it keeps counting over renderers that
        // were skipped.
        const uint32_t index = renderer.AddAsRenderNode(queue, -1, static_cast<int>(k), tag);
        if (index == static_cast<uint32_t>(-1))
            continue;
        const RenderNode& node = queue.GetNode(index);
        // The depth is that of the centre of the world bounds, one value for all materials of the
        // node.
        add(index, node, renderer, CameraSpaceZ(worldToCamera, node.worldAABB.GetCenter()));
    }
}
}

void RenderDepthPassForNodes(CullResults& results, const Shader* replacement, int replacementTag, const Matrix4x4f& worldToCamera,
                             ShaderPassContext& context)
{
    RenderPassJobData* data = new RenderPassJobData(context, worldToCamera);
    RenderNodeQueue& queue = data->queue;
    std::vector<DepthPassEntry>& entries = data->entries;
    // Room for one material per renderer; the vector grows when there are more.
    entries.reserve(results.visibleNodes.size());
    FlattenVisible(results, queue, replacementTag, worldToCamera, true,
                   [&](uint32_t index, const RenderNode& node, BaseRenderer&, float depth) {
        const RenderNodeMaterial* materials = queue.GetMaterials(node);
        for (int m = 0; m < node.materialCount; ++m)
        {
            Tolva::Material* material = materials[m].material;
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (shader == nullptr || material->GetActualRenderQueue() > kDepthPassLastOpaqueQueue)
                continue;
            const int subShader = GetReplacementSubShaderIndex(*shader, replacement, replacementTag, materials[m].overrideTagValue);
            if (subShader < 0)
                continue;
            Shader* drawing = replacement != nullptr ? const_cast<Shader*>(replacement) : shader;
            int passIndex = 0;
            // Tested here because DepthPassJob looks the pass up again and hands it on without a
            // null check.
            if (drawing->GetShadowCasterPass(subShader, passIndex) == nullptr)
                continue;
            entries.push_back(DepthPassEntry{SortKey(subShader, node.staticBatchIndex, depth, material->GetInstanceID()), index, subShader, m,
                                        drawing, material, 0, 0});
        }
    });
    StartSort(*data, [](const DepthPassEntry& a, const DepthPassEntry& b) { return a.key < b.key; });
    StartDrawing(data, DepthPassJob);
}

void RenderDepthPassForList(const RenderLoop& loop, const RenderObjectList& list, ShaderPassContext& context)
{
    RenderPassJobData* data = new RenderPassJobData(context, loop.worldToCamera);
    std::vector<DepthPassEntry>& entries = data->entries;
    entries.reserve(list.size());
    ListFlattener flattener(loop, data->queue, -1);
    for (const RenderObjectEntry& entry : list)
    {
        if (entry.material == nullptr || entry.shader == nullptr || entry.material->GetActualRenderQueue() > kDepthPassLastOpaqueQueue)
            continue;
        // The masked index may be the value for no replacement, in which case the shader's active
        // sub-shader is used.
        int subShader = entry.subShaderIndex & kSubShaderIndexMask;
        if (subShader == kNoReplacementSubShader)
            subShader = entry.shader->GetActiveSubShaderIndex();
        int passIndex = 0;
        // Tested before flattening, so a renderer with nothing to draw is not added to the queue.
        if (entry.shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
            continue;
        const uint32_t index = flattener.NodeOf(entry);
        if (index == kNoNode)
            continue;
        // The distance the loop already sorted by is used here, where the pass over cull results
        // computes a camera-space z.
        entries.push_back(DepthPassEntry{SortKey(subShader, entry.staticBatchIndex, entry.sortDistance, entry.material->GetInstanceID()),
                                         index, subShader, entry.materialIndex, entry.shader, entry.material, 0, 0});
    }
    StartSort(*data, [](const DepthPassEntry& a, const DepthPassEntry& b) { return a.key < b.key; });
    StartDrawing(data, DepthPassJob);
}

void RenderReplacementPassForList(const RenderLoop& loop, const RenderObjectList& list, Shader& replacement, const char* tagName,
                                  ShaderPassContext& context)
{
    const int tag = TagIDOfName(tagName);
    const Tintforge::ShaderImpl* parsed = replacement.GetShaderImpl();
    // Leaves before the job data is allocated, so nothing has to be freed; nothing is drawn.
    if (parsed == nullptr)
        return;
    RenderPassJobData* data = new RenderPassJobData(context, loop.worldToCamera);
    data->replacement = parsed;
    data->replacementShader = &replacement;
    RenderNodeQueue& queue = data->queue;
    std::vector<DepthPassEntry>& entries = data->entries;
    entries.reserve(list.size());
    ListFlattener flattener(loop, queue, tag);
    for (const RenderObjectEntry& entry : list)
    {
        // The sub-shader is matched from the material's own shader; the shader stored in the list
        // entry is not consulted.
        Shader* shader = entry.material != nullptr ? entry.material->GetShader() : nullptr;
        if (shader == nullptr)
            continue;
        const uint32_t index = flattener.NodeOf(entry);
        if (index == kNoNode)
            continue;
        const RenderNode& node = queue.GetNode(index);
        const int overrideValue = queue.GetMaterials(node)[entry.materialIndex].overrideTagValue;
        const int subShader = GetReplacementSubShaderIndex(*shader, &replacement, tag, overrideValue);
        // The upper bound matters as much as the negative result: the job passes this index
        // straight to GetSubShader of the same parsed shader.
        if (subShader < 0 || subShader >= parsed->GetSubShaderCount())
            continue;
        entries.push_back(DepthPassEntry{SortKey(subShader, entry.staticBatchIndex, entry.sortDistance, entry.material->GetInstanceID()),
                                         index, subShader, entry.materialIndex, &replacement, entry.material, entry.globalLayeringData,
                                         entry.distanceSortPriority});
    }
    StartSort(*data, ReplacementLess);
    StartDrawing(data, ReplacementPassJob);
}

void RenderReplacementPassForNodes(CullResults& results, Shader& replacement, const char* tagName, const Matrix4x4f& worldToCamera,
                                   ShaderPassContext& context)
{
    const int tag = TagIDOfName(tagName);
    const Tintforge::ShaderImpl* parsed = replacement.GetShaderImpl();
    if (parsed == nullptr)
        return;
    RenderPassJobData* data = new RenderPassJobData(context, worldToCamera);
    data->replacement = parsed;
    data->replacementShader = &replacement;
    RenderNodeQueue& queue = data->queue;
    std::vector<DepthPassEntry>& entries = data->entries;
    // A first guess of a quarter of the visible renderers, so 100 of them reserve 26 entries; more
    // make the vector grow.
    entries.reserve(results.visibleNodes.size() / 4 + 1);
    // With false, shadows-only renderers are kept here, unlike in the depth pass.
    FlattenVisible(results, queue, tag, worldToCamera, false, [&](uint32_t index, const RenderNode& node, BaseRenderer& renderer, float depth) {
        const RenderNodeMaterial* materials = queue.GetMaterials(node);
        for (int m = 0; m < node.materialCount; ++m)
        {
            Tolva::Material* material = materials[m].material;
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (shader == nullptr)
                continue;
            const int subShader = GetReplacementSubShaderIndex(*shader, &replacement, tag, materials[m].overrideTagValue);
            if (subShader < 0 || subShader >= parsed->GetSubShaderCount())
                continue;
            // Layering and distance priority are asked from the renderer itself, as there is no
            // list entry to carry them.
            entries.push_back(DepthPassEntry{SortKey(subShader, node.staticBatchIndex, depth, material->GetInstanceID()), index, subShader, m,
                                        &replacement, material, renderer.GetGlobalLayeringData(), renderer.GetDistanceSortPriority()});
        }
    });
    StartSort(*data, ReplacementLess);
    StartDrawing(data, ReplacementPassJob);
}
