#pragma once

#include "Runtime/AI/Internal/NavMeshTypes.h"
#include "Runtime/Math/Vector3.h"

// The nodes of the searches: fixed pools found again by polygon reference through a small hash,
// and the open list, a binary min-heap on the nodes' total cost. Nothing is allocated per search.

const uint16_t kNavMeshNullNodeIndex = 0xFFFF;
const uint32_t kNavMeshNodeParentMask = 0x3FFFFFFF;    // parent's pool index + 1, 0 for none
const uint32_t kNavMeshNodeOpen = 1u << 30;            // in the open list
const uint32_t kNavMeshNodeClosed = 1u << 31;

struct NavMeshNode
{
    Vector3f pos;                // where the search enters the polygon
    float cost;                  // from the start
    float total;                 // cost plus heuristic, the heap's key
    uint32_t parentAndFlags;
    NavMeshPolyRef id;
};

// Thomas Wang's 64-to-32-bit integer hash of a reference.
uint32_t HashNavMeshRef(NavMeshPolyRef ref);
// The large pool's bucket count: the smallest power of two not below maxNodes / 4 (integer division).
int CalcNavMeshNodeHashSize(int maxNodes);

class NavMeshNodePool
{
public:
    NavMeshNodePool();
    ~NavMeshNodePool();
    NavMeshNodePool(const NavMeshNodePool&) = delete;
    NavMeshNodePool& operator=(const NavMeshNodePool&) = delete;

    // maxNodes 1..65535 (0xFFFF ends a chain) and hashSize a power of two; false, the pool unusable, when memory cannot be had.
    bool Init(int maxNodes, int hashSize);
    void Clear();                                       // buckets only; nodes stay as they were
    NavMeshNode* GetNode(NavMeshPolyRef id);            // found or fresh (cost, total, flags 0); null when full
    NavMeshNode* FindNode(NavMeshPolyRef id) const;     // null when absent

    uint32_t GetNodeIndex(const NavMeshNode* node) const { return node != nullptr ? uint32_t(node - m_Nodes) + 1 : 0; }
    NavMeshNode* GetNodeAtIndex(uint32_t index) const  { return index != 0 ? &m_Nodes[index - 1] : nullptr; }
    int GetMaxNodes() const  { return m_MaxNodes; }
    int GetHashSize() const  { return m_HashSize; }
    int GetNodeCount() const { return m_NodeCount; }

private:
    NavMeshNode* m_Nodes;
    uint16_t* m_First;           // per bucket
    uint16_t* m_Next;            // per node
    int m_MaxNodes;
    int m_HashSize;
    int m_NodeCount;
};

class NavMeshNodeQueue
{
public:
    NavMeshNodeQueue();
    ~NavMeshNodeQueue();
    NavMeshNodeQueue(const NavMeshNodeQueue&) = delete;
    NavMeshNodeQueue& operator=(const NavMeshNodeQueue&) = delete;

    bool Init(int capacity);                             // false when memory cannot be had
    void Clear() { m_Size = 0; }
    bool Empty() const { return m_Size == 0; }
    NavMeshNode* Top() const { return m_Heap[0]; }
    NavMeshNode* Pop();                                  // the least total; the last element trickles down
    void Push(NavMeshNode* node);                        // callers never push past the capacity
    void Modify(NavMeshNode* node);                      // after the node's total decreased

private:
    void BubbleUp(int i, NavMeshNode* node);
    void TrickleDown(int i, NavMeshNode* node);

    NavMeshNode** m_Heap;        // capacity + 1 entries
    int m_Capacity;
    int m_Size;
};
