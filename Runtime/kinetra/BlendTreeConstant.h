#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// A blend tree as the animation core reads it: nodes in an array (node 0 the root, every child
// after its parent); a leaf names a clip of the controller's clip list, an inner node shares its
// weight among its children by one or two parameters. The controller asset stores and loads
// these records.
namespace kinetra
{
enum BlendTreeType : uint32_t
{
    kBlendTree1D = 0,
    kBlendTreeSimpleDirectional2D = 1,
    kBlendTreeFreeformDirectional2D = 2,
    kBlendTreeFreeformCartesian2D = 3,
    kBlendTreeDirect = 4,
};

const uint32_t kBlendTreeInnerNode = 0xFFFFFFFF;   // m_ClipID of a node that is not a leaf

struct Blend1dDataConstant
{
    uint32_t                m_ChildCount = 0;
    OffsetPtr<float>        m_ChildThresholdArray;  // one per child, ascending
};

struct MotionNeighborList
{
    uint32_t                m_NeighborCount = 0;
    OffsetPtr<uint32_t>     m_NeighborArray;        // child positions of the neighbours
};

// Per child its position and |position|; per ordered pair (i, j), at i + j * children, the pair
// vector and its inverse scale: for the cartesian blend p_j - p_i and 1 / |p_j - p_i|^2; for the
// directional blend (signed angle from p_i to p_j, (|p_j| - |p_i|) k) and k = 2 / (|p_i| + |p_j|).
struct Blend2dDataConstant
{
    uint32_t                        m_ChildCount = 0;
    OffsetPtr<Vector2f>             m_ChildPositionArray;
    uint32_t                        m_ChildMagnitudeCount = 0;
    OffsetPtr<float>                m_ChildMagnitudeArray;
    uint32_t                        m_ChildPairVectorCount = 0;
    OffsetPtr<Vector2f>             m_ChildPairVectorArray;
    uint32_t                        m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float>                m_ChildPairAvgMagInvArray;
    uint32_t                        m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList>   m_ChildNeighborListArray;
};

struct BlendDirectDataConstant
{
    uint32_t                m_ChildCount = 0;
    OffsetPtr<uint32_t>     m_ChildBlendEventIDArray;   // a parameter per child, 0xFFFFFFFF for none
    bool                    m_NormalizedBlendValues = false;
};

struct BlendTreeNodeConstant
{
    uint32_t                            m_BlendType = kBlendTree1D;
    uint32_t                            m_BlendEventID = 0;     // parameter of x
    uint32_t                            m_BlendEventYID = 0;    // parameter of y
    uint32_t                            m_ChildCount = 0;
    OffsetPtr<uint32_t>                 m_ChildIndices;         // node indices
    OffsetPtr<Blend1dDataConstant>      m_Blend1dData;
    OffsetPtr<Blend2dDataConstant>      m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant>  m_BlendDirectData;
    uint32_t                            m_ClipID = kBlendTreeInnerNode;
    float                               m_Duration = 1.0f;
    float                               m_CycleOffset = 0.0f;
    bool                                m_Mirror = false;
};

struct BlendTreeConstant
{
    uint32_t                                    m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;
};
}
