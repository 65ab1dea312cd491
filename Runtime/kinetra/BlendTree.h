#pragma once

#include "Runtime/kinetra/BlendTreeConstant.h"
#include "Runtime/kinetra/RuntimeAllocator.h"

// A blend tree's weighted leaf clips for the current parameter values: the walk down the tree
// that multiplies each node's weight into its children, the leaves it reaches with a weight, and
// the tree's duration. Records come from one motion set of a state machine's evaluation.
namespace kinetra
{
struct ClipMuscleConstant;
struct ValueArrayConstant;
template<class B, class I, class F, class V> struct ValueArrayTpl;
struct float4;
using ValueArray = ValueArrayTpl<bool, int32_t, float, float4>;

struct BlendTreeLeaf
{
    float   m_Weight = 0.0f;
    int32_t m_ClipIndex = 0;                        // into the controller's clips; -1 for a free record
    float   m_TimeScale = 1.0f;                     // 1 / the node's duration, 1 for a duration of 0
    bool    m_Mirror = false;
    float   m_CycleOffset = 0.0f;
    int32_t m_LeafNumber = 0;                       // rank among all leaves of the tree
};

struct BlendTreeOutput
{
    BlendTreeLeaf*  m_Leaves = nullptr;
    uint32_t        m_LeafCapacity = 0;
    float           m_Duration = 0.0f;              // seconds, weighted over the leaves reached
};

// Scratch of one walk, each array of m_Capacity entries.
struct BlendTreeWorkspace
{
    float*      m_NodeWeights = nullptr;
    float*      m_ChildWeights = nullptr;
    int32_t*    m_NeighborScratch = nullptr;
    Vector2f*   m_Points = nullptr;
    uint32_t    m_Capacity = 0;
};

// Where the tree reads its parameters: the controller's value constant and current values.
struct BlendTreeMemory
{
    const ValueArrayConstant*   m_ValueConstant = nullptr;
    const ValueArray*           m_Values = nullptr;
};

// Fills output from the tree and memory's parameters. clips (clipCount entries, null entries for
// clips without a muscle clip) give the leaves' lengths. A node beyond the workspace's capacity
// or a child index outside it is skipped; leaves beyond the output's capacity get no record.
void    EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeMemory& memory, BlendTreeOutput& output,
                          BlendTreeWorkspace& workspace, const ClipMuscleConstant* const* clips, uint32_t clipCount);
// A tree of one clip node: its leaf at full weight and its duration, as EvaluateBlendTree gives
// them (to an output and workspace of the state machine's capacities), without touching either;
// false for any other tree.
bool    EvaluateSingleClipTree(const BlendTreeConstant& tree, const ClipMuscleConstant* const* clips, uint32_t clipCount,
                               BlendTreeLeaf& leaf, float& duration);
// The child weights of an inner node for (x, y) by its blend type; false for a type it does not
// know or data that does not cover its children (weights then 0).
bool    ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x, float y);

BlendTreeOutput*    CreateBlendTreeOutput(uint32_t capacity, RuntimeAllocator& allocator);
void                DestroyBlendTreeOutput(BlendTreeOutput* output, RuntimeAllocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t capacity, RuntimeAllocator& allocator);
void                DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, RuntimeAllocator& allocator);
BlendTreeMemory*    CreateBlendTreeMemory(RuntimeAllocator& allocator);
void                DestroyBlendTreeMemory(BlendTreeMemory* memory, RuntimeAllocator& allocator);
// One leaf of clipIndex, duration 1, for a state that plays a single clip.
BlendTreeConstant*  CreateSingleClipBlendTree(uint32_t clipIndex, RuntimeAllocator& allocator);
void                DestroySingleClipBlendTree(BlendTreeConstant* tree, RuntimeAllocator& allocator);
}
