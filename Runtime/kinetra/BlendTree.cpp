#include "Runtime/kinetra/BlendTree.h"

#include "Runtime/kinetra/BlendTreeWeights.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ValueArray.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
namespace
{
// The float value of parameter id; false when the tree's values do not hold it.
bool FindParameter(const BlendTreeMemory& memory, uint32_t id, float& value)
{
    const int32_t entry = FindValueIndex(memory.m_ValueConstant, id);
    if (entry < 0 || memory.m_Values == nullptr)
        return false;
    const uint32_t index = memory.m_ValueConstant->m_ValueArray[uint32_t(entry)].m_Index;
    if (index >= memory.m_Values->m_FloatCount)
        return false;
    value = memory.m_Values->m_FloatValues[index];
    return true;
}

float ClipLength(const ClipMuscleConstant* const* clips, uint32_t clipCount, uint32_t clip)
{
    const ClipMuscleConstant* constant = clip < clipCount ? clips[clip] : nullptr;
    return constant != nullptr ? constant->m_StopTime - constant->m_StartTime : 0.0f;
}

// The leaf record of a clip node at weight; returns the leaf's weighted duration.
float FillLeaf(const BlendTreeNodeConstant& node, float weight, int32_t leafNumber, const ClipMuscleConstant* const* clips,
               uint32_t clipCount, BlendTreeLeaf& leaf)
{
    leaf.m_Weight = weight;
    leaf.m_ClipIndex = int32_t(node.m_ClipID);
    leaf.m_TimeScale = node.m_Duration != 0.0f ? 1.0f / node.m_Duration : 1.0f;
    leaf.m_Mirror = node.m_Mirror;
    leaf.m_CycleOffset = node.m_CycleOffset;
    leaf.m_LeafNumber = leafNumber;
    return std::fabs(ClipLength(clips, clipCount, node.m_ClipID) * node.m_Duration) * weight;
}

// The direct node's child weights from each child's own parameter, normalised when asked and
// their raw sum is above 1.
void DirectWeights(const BlendDirectDataConstant& data, const BlendTreeMemory& memory, float* weights)
{
    float sum = 0.0f;
    for (uint32_t k = 0; k < data.m_ChildCount; ++k)
    {
        float w = 0.0f;
        const uint32_t id = data.m_ChildBlendEventIDArray[k];
        if (id == kBlendTreeInnerNode || !FindParameter(memory, id, w))
            w = 0.0f;
        weights[k] = std::max(w, 0.0f);
        sum += w;
    }
    if (data.m_NormalizedBlendValues && sum > 1.0f && data.m_ChildCount > 0)
    {
        for (uint32_t k = 0; k < data.m_ChildCount; ++k)
            weights[k] /= sum;
    }
}

// The child weights of an inner node; every child 0 for a node whose parameters are not found.
void InnerNodeWeights(const BlendTreeNodeConstant& node, const BlendTreeMemory& memory, BlendTreeWorkspace& workspace)
{
    float* weights = workspace.m_ChildWeights;
    float x = 0.0f, y = 0.0f;
    const bool found = node.m_BlendType == kBlendTreeDirect ||
                       (FindParameter(memory, node.m_BlendEventID, x) &&
                        (node.m_BlendType == kBlendTree1D || FindParameter(memory, node.m_BlendEventYID, y)));
    if (!found || !ComputeBlendNodeWeights(node, workspace, weights, x, y))
    {
        std::fill(weights, weights + node.m_ChildCount, 0.0f);
        return;
    }
    if (node.m_BlendType == kBlendTreeDirect)
        DirectWeights(*node.m_BlendDirectData, memory, weights);
}
}

bool ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y)
{
    const uint32_t n = node.m_ChildCount;
    const Blend2dDataConstant* data2d = node.m_Blend2dData.Get();
    const bool covers2d = data2d != nullptr && data2d->m_ChildCount == n && n <= workspace.m_Capacity;
    switch (node.m_BlendType)
    {
    case kBlendTree1D:
        if (node.m_Blend1dData.IsNull() || node.m_Blend1dData->m_ChildCount != n)
            break;
        Weights1D(*node.m_Blend1dData, weights, x);
        return true;
    case kBlendTreeSimpleDirectional2D:
        if (!covers2d)
            break;
        WeightsSimpleDirectional2D(*data2d, weights, x, y);
        return true;
    case kBlendTreeFreeformDirectional2D:
        if (!covers2d)
            break;
        WeightsFreeformDirectional2D(*data2d, weights, workspace.m_Points, x, y);
        return true;
    case kBlendTreeFreeformCartesian2D:
        if (!covers2d)
            break;
        WeightsFreeformCartesian2D(*data2d, weights, workspace.m_Points, x, y);
        return true;
    case kBlendTreeDirect:
        if (node.m_BlendDirectData.IsNull() || node.m_BlendDirectData->m_ChildCount != n)
            break;
        WeightsDirect(*node.m_BlendDirectData, weights);
        return true;
    default:
        break;
    }
    std::fill(weights, weights + n, 0.0f);
    return false;
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeMemory& memory, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const ClipMuscleConstant* const* clips, uint32_t clipCount)
{
    for (uint32_t i = 0; i < output.m_LeafCapacity; ++i)
        output.m_Leaves[i].m_ClipIndex = -1;
    output.m_Duration = 0.0f;
    const uint32_t nodeCount = std::min(tree.m_NodeCount, workspace.m_Capacity);
    std::fill(workspace.m_NodeWeights, workspace.m_NodeWeights + nodeCount, 0.0f);
    if (nodeCount != 0)
        workspace.m_NodeWeights[0] = 1.0f;
    float weightSum = 0.0f;
    uint32_t leafRecord = 0;
    int32_t leafNumber = 0;
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        const float weight = workspace.m_NodeWeights[i];
        if (node->m_ClipID != kBlendTreeInnerNode)
        {
            if (weight > 0.0f && leafRecord < output.m_LeafCapacity)
            {
                output.m_Duration += FillLeaf(*node, weight, leafNumber, clips, clipCount, output.m_Leaves[leafRecord++]);
                weightSum += weight;
            }
            ++leafNumber;
            continue;
        }
        if (node->m_ChildCount == 0 || node->m_ChildCount > workspace.m_Capacity)
            continue;
        InnerNodeWeights(*node, memory, workspace);
        for (uint32_t k = 0; k < node->m_ChildCount; ++k)
        {
            const uint32_t child = node->m_ChildIndices[k];
            if (child > i && child < nodeCount)
                workspace.m_NodeWeights[child] = workspace.m_ChildWeights[k] * weight;
        }
    }
    if (weightSum == 0.0f)
        output.m_Duration = 1.0f;
    else if (weightSum > 0.0f && weightSum < 1.0f)
        output.m_Duration /= weightSum;
}

bool EvaluateSingleClipTree(const BlendTreeConstant& tree, const ClipMuscleConstant* const* clips, uint32_t clipCount,
                            BlendTreeLeaf& leaf, float& duration)
{
    const BlendTreeNodeConstant* node = tree.m_NodeCount == 1 ? tree.m_NodeArray[0].Get() : nullptr;
    if (node == nullptr || node->m_ClipID == kBlendTreeInnerNode)
        return false;
    duration = FillLeaf(*node, 1.0f, 0, clips, clipCount, leaf);
    return true;
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, RuntimeAllocator& allocator)
{
    BlendTreeOutput* output = AllocateRecord<BlendTreeOutput>(allocator);
    if (output == nullptr || capacity == 0)
        return output;
    output->m_Leaves = AllocateArray<BlendTreeLeaf>(allocator, capacity);
    if (output->m_Leaves == nullptr)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    output->m_LeafCapacity = capacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, RuntimeAllocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Leaves);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t capacity, RuntimeAllocator& allocator)
{
    BlendTreeWorkspace* workspace = AllocateRecord<BlendTreeWorkspace>(allocator);
    if (workspace == nullptr || capacity == 0)
        return workspace;
    workspace->m_NodeWeights = AllocateArray<float>(allocator, capacity);
    workspace->m_ChildWeights = AllocateArray<float>(allocator, capacity);
    workspace->m_NeighborScratch = AllocateArray<int32_t>(allocator, capacity);
    workspace->m_Points = AllocateArray<Vector2f>(allocator, capacity);
    workspace->m_Capacity = capacity;
    if (workspace->m_NodeWeights == nullptr || workspace->m_ChildWeights == nullptr || workspace->m_NeighborScratch == nullptr ||
        workspace->m_Points == nullptr)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, RuntimeAllocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->m_NodeWeights);
    allocator.Deallocate(workspace->m_ChildWeights);
    allocator.Deallocate(workspace->m_NeighborScratch);
    allocator.Deallocate(workspace->m_Points);
    allocator.Deallocate(workspace);
}

BlendTreeMemory* CreateBlendTreeMemory(RuntimeAllocator& allocator)
{
    return AllocateRecord<BlendTreeMemory>(allocator);
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, RuntimeAllocator& allocator)
{
    allocator.Deallocate(memory);
}

BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipIndex, RuntimeAllocator& allocator)
{
    BlendTreeConstant* tree = AllocateRecord<BlendTreeConstant>(allocator);
    OffsetPtr<BlendTreeNodeConstant>* nodes = AllocateArray<OffsetPtr<BlendTreeNodeConstant>>(allocator, 1);
    BlendTreeNodeConstant* node = AllocateRecord<BlendTreeNodeConstant>(allocator);
    if (tree == nullptr || nodes == nullptr || node == nullptr)
    {
        allocator.Deallocate(node);
        allocator.Deallocate(nodes);
        allocator.Deallocate(tree);
        return nullptr;
    }
    node->m_BlendType = kBlendTree1D;
    node->m_ClipID = clipIndex;
    node->m_Duration = 1.0f;
    node->m_CycleOffset = 0.0f;
    node->m_Mirror = false;
    nodes[0].Set(node);
    tree->m_NodeCount = 1;
    tree->m_NodeArray.Set(nodes);
    return tree;
}

void DestroySingleClipBlendTree(BlendTreeConstant* tree, RuntimeAllocator& allocator)
{
    if (tree == nullptr)
        return;
    for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
        allocator.Deallocate(tree->m_NodeArray[i].Get());
    allocator.Deallocate(tree->m_NodeArray.Get());
    allocator.Deallocate(tree);
}
}
