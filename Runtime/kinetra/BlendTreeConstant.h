#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/kinetra/BlobTransfer.h"

#include <cstdint>

// A blend tree as the animation core reads it: nodes in an array (node 0 the root, every child
// after its parent); a leaf names a clip of the controller's clip list, an inner node shares its
// weight among its children by one or two parameters. The controller asset stores and loads
// these records: every node stores all three blend-data records, empty where its type does not
// use them; nodes are stored at version 2 (version 1 kept the thresholds in the node itself).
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
const uint32_t kBlendTreeNoParameter = 0xFFFFFFFF; // event ID of a node no parameter drives

struct Blend1dDataConstant
{
    uint32_t                m_ChildCount = 0;
    OffsetPtr<float>        m_ChildThresholdArray;  // one per child, ascending

    static const char* GetTypeString()              { return "Blend1dDataConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_ChildCount, "m_ChildCount");
        TransferBlobArray(transfer, m_ChildThresholdArray, m_ChildCount, "m_ChildThresholdArray");
    }
};

struct MotionNeighborList
{
    uint32_t                m_NeighborCount = 0;
    OffsetPtr<uint32_t>     m_NeighborArray;        // child positions of the neighbours

    static const char* GetTypeString()              { return "MotionNeighborList"; }
    static bool MightContainPPtr()                  { return false; }
    static size_t GetMinStoredSize()                { return 4; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_NeighborCount, "m_NeighborCount");
        TransferBlobArray(transfer, m_NeighborArray, m_NeighborCount, "m_NeighborArray");
    }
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

    static const char* GetTypeString()              { return "Blend2dDataConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_ChildCount, "m_ChildCount");
        TransferBlobArray(transfer, m_ChildPositionArray, m_ChildCount, "m_ChildPositionArray");
        TransferBlobCount(transfer, m_ChildMagnitudeCount, "m_ChildMagnitudeCount");
        TransferBlobArray(transfer, m_ChildMagnitudeArray, m_ChildMagnitudeCount, "m_ChildMagnitudeArray");
        TransferBlobCount(transfer, m_ChildPairVectorCount, "m_ChildPairVectorCount");
        TransferBlobArray(transfer, m_ChildPairVectorArray, m_ChildPairVectorCount, "m_ChildPairVectorArray");
        TransferBlobCount(transfer, m_ChildPairAvgMagInvCount, "m_ChildPairAvgMagInvCount");
        TransferBlobArray(transfer, m_ChildPairAvgMagInvArray, m_ChildPairAvgMagInvCount, "m_ChildPairAvgMagInvArray");
        TransferBlobCount(transfer, m_ChildNeighborListCount, "m_ChildNeighborListCount");
        TransferBlobArray(transfer, m_ChildNeighborListArray, m_ChildNeighborListCount, "m_ChildNeighborListArray");
    }
};

struct BlendDirectDataConstant
{
    uint32_t                m_ChildCount = 0;
    OffsetPtr<uint32_t>     m_ChildBlendEventIDArray;   // a parameter per child, 0xFFFFFFFF for none
    bool                    m_NormalizedBlendValues = false;

    static const char* GetTypeString()              { return "BlendDirectDataConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_ChildCount, "m_ChildCount");
        TransferBlobArray(transfer, m_ChildBlendEventIDArray, m_ChildCount, "m_ChildBlendEventIDArray");
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        transfer.Align();
    }
};

struct BlendTreeNodeConstant
{
    uint32_t                            m_BlendType = kBlendTree1D;
    uint32_t                            m_BlendEventID = kBlendTreeNoParameter;     // parameter of x
    uint32_t                            m_BlendEventYID = kBlendTreeNoParameter;    // parameter of y
    uint32_t                            m_ChildCount = 0;
    OffsetPtr<uint32_t>                 m_ChildIndices;         // node indices
    OffsetPtr<Blend1dDataConstant>      m_Blend1dData;
    OffsetPtr<Blend2dDataConstant>      m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant>  m_BlendDirectData;
    uint32_t                            m_ClipID = kBlendTreeInnerNode;
    float                               m_Duration = 0.0f;
    float                               m_CycleOffset = 0.0f;
    bool                                m_Mirror = false;

    static const char* GetTypeString()              { return "BlendTreeNodeConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendTreeConstant
{
    uint32_t                                    m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString()              { return "BlendTreeConstant"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_NodeCount, "m_NodeCount");
        TransferBlobArray(transfer, m_NodeArray, m_NodeCount, "m_NodeArray");
    }
};

// The clip identifiers of one motion's leaves, as states stored them before version 3, and the
// clip index of the first of them.
struct LeafInfoConstant
{
    uint32_t                m_IDCount = 0;
    OffsetPtr<uint32_t>     m_IDArray;
    uint32_t                m_IndexOffset = 0;

    static const char* GetTypeString()              { return "LeafInfoConstant"; }
    static bool MightContainPPtr()                  { return false; }
    static size_t GetMinStoredSize()                { return 8; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_IDCount, "m_IDCount");
        TransferBlobArray(transfer, m_IDArray, m_IDCount, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

template<class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    TransferBlobCount(transfer, m_ChildCount, "m_ChildCount");
    TransferBlobArray(transfer, m_ChildIndices, m_ChildCount, "m_ChildIndices");
    TransferBlobPointer(transfer, m_Blend1dData, "m_Blend1dData");
    TransferBlobPointer(transfer, m_Blend2dData, "m_Blend2dData");
    TransferBlobPointer(transfer, m_BlendDirectData, "m_BlendDirectData");
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    if constexpr (!kIsBlobTransfer<TransferFunction>)
    {
        if (!transfer.IsReading() || !transfer.IsVersionSmallerOrEqual(1))
            return;
        BlobAllocator* allocator = GetTransferBlobAllocator(transfer);
        if (m_Blend1dData.IsNull() && allocator != nullptr)
            m_Blend1dData.Set(allocator->Construct<Blend1dDataConstant>());
        if (!m_Blend1dData.IsNull())
            TransferBlobArray(transfer, m_Blend1dData->m_ChildThresholdArray, m_Blend1dData->m_ChildCount, "m_ChildThresholdArray");
    }
}
}
