#pragma once

#include "Runtime/kinetra/BlobTransfer.h"
#include "Runtime/kinetra/Float4.h"

namespace kinetra
{
// One transform of a skeleton: its parent and its axes record (-1 for none).
struct Node
{
    int32_t m_ParentId = -1;                        // parent's index in the same skeleton; -1 for a root
    int32_t m_AxesId = -1;                          // index into the skeleton's m_AxesArray; -1 without axes

    static const char* GetTypeString()              { return "Node"; }
    static constexpr bool kBlobPlain = true;
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

// The range of a bone's three rotation axes (x, y, z; w unused). The default has its minimum
// above its maximum.
struct Limit
{
    float4 m_Min = float4(1.0f);
    float4 m_Max = float4(-1.0f);

    static const char* GetTypeString()              { return "Limit"; }
    static constexpr bool kBlobPlain = true;
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// The rotation axes of a bone: pre and post rotations around its limited rotation, the sign and
// range of each axis, the bone's length and the kind of axis conversion.
struct Axes
{
    float4      m_PreQ = float4(0.0f, 0.0f, 0.0f, 1.0f);
    float4      m_PostQ = float4(0.0f, 0.0f, 0.0f, 1.0f);
    float4      m_Sgn = float4(1.0f);
    Limit       m_Limit;
    float       m_Length = 1.0f;
    uint32_t    m_Type = 3;

    static const char* GetTypeString()              { return "Axes"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

// A transform hierarchy: nodes in hierarchy order (a parent before its children), one
// identifier per node (the CRC-32 of its transform path) and the axes of the nodes that have
// them. m_Count counts both m_Node and m_ID. Read from a stored form whose node and identifier
// counts differ, or whose parent or axes indices point outside it, the skeleton is refused: it
// is left empty and an error is logged.
struct Skeleton
{
    uint32_t            m_Count = 0;
    OffsetPtr<Node>     m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t            m_AxesCount = 0;
    OffsetPtr<Axes>     m_AxesArray;

    static const char* GetTypeString()              { return "Skeleton"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One transform per node of a skeleton, local or global as each user says.
struct SkeletonPose
{
    uint32_t            m_Count = 0;
    OffsetPtr<xform>    m_X;

    static const char* GetTypeString()              { return "SkeletonPose"; }
    static bool MightContainPPtr()                  { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobCount(transfer, m_Count, "m_Count");
        TransferBlobArray(transfer, m_X, m_Count, "m_X");
    }
};

// Drops every node (count, nodes, identifiers); the axes stay.
inline void EmptySkeletonNodes(Skeleton& skeleton)
{
    skeleton.m_Count = 0;
    skeleton.m_Node.Set(nullptr);
    skeleton.m_ID.Set(nullptr);
}
// Logs that a stored skeleton's node and identifier counts differ and empties the skeleton.
void RefuseSkeletonCounts(Skeleton& skeleton, uint32_t nodeCount, uint32_t idCount);
// Checks a skeleton read from stored data: every parent is -1 or a node before its child, every
// axes index -1 or within the axes. A skeleton that breaks either is logged and left empty.
void ValidateStoredSkeleton(Skeleton& skeleton);

template<class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    if constexpr (kIsBlobTransfer<TransferFunction>)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.TransferOffsetPtrArray(m_Node, m_Count, "m_Node");
        transfer.TransferOffsetPtrArray(m_ID, m_Count, "m_ID");
        transfer.Transfer(m_AxesCount, "m_AxesCount");
        transfer.TransferOffsetPtrArray(m_AxesArray, m_AxesCount, "m_AxesArray");
    }
    else
    {
        uint32_t nodeCount = m_Count, idCount = m_Count;
        TransferBlobArray(transfer, m_Node, nodeCount, "m_Node");
        TransferBlobArray(transfer, m_ID, idCount, "m_ID");
        TransferBlobArray(transfer, m_AxesArray, m_AxesCount, "m_AxesArray");
        if (transfer.IsReading())
        {
            if (nodeCount == idCount)
            {
                m_Count = nodeCount;
                ValidateStoredSkeleton(*this);
            }
            else
                RefuseSkeletonCounts(*this, nodeCount, idCount);
        }
    }
}

static_assert(sizeof(Node) == 8 && sizeof(Limit) == 32 && sizeof(Axes) == 96, "stored layouts");
static_assert(sizeof(Skeleton) == 40 && sizeof(SkeletonPose) == 16, "layouts with 8-byte offset pointers");
}
