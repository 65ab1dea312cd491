#include "Runtime/AI/Internal/NavMeshNode.h"

#include "Runtime/AI/Internal/NavMeshAlloc.h"

#include <algorithm>

uint32_t HashNavMeshRef(NavMeshPolyRef ref)
{
    uint64_t k = ref;
    k = (k << 18) + ~k;
    k = k ^ (k >> 31);
    k = k * 21;
    k = k ^ (k >> 11);
    k = k + (k << 6);
    k = k ^ (k >> 22);
    return uint32_t(k);
}

int CalcNavMeshNodeHashSize(int maxNodes)
{
    const int quarter = maxNodes / 4;
    int size = 1;
    while (size < quarter)
        size <<= 1;
    return size;
}

NavMeshNodePool::NavMeshNodePool() : m_Nodes(nullptr), m_First(nullptr), m_Next(nullptr), m_MaxNodes(0), m_HashSize(0), m_NodeCount(0)
{
}

NavMeshNodePool::~NavMeshNodePool()
{
    const NavMeshAllocator& allocator = GetNavMeshAllocator();
    allocator.free(m_Nodes);
    allocator.free(m_First);
    allocator.free(m_Next);
}

bool NavMeshNodePool::Init(int maxNodes, int hashSize)
{
    if (maxNodes <= 0 || maxNodes > kNavMeshNullNodeIndex || hashSize <= 0 || (hashSize & (hashSize - 1)) != 0 || m_Nodes != nullptr)
        return false;
    const NavMeshAllocator& allocator = GetNavMeshAllocator();
    m_Nodes = static_cast<NavMeshNode*>(allocator.allocate(sizeof(NavMeshNode) * size_t(maxNodes)));
    m_Next = static_cast<uint16_t*>(allocator.allocate(sizeof(uint16_t) * size_t(maxNodes)));
    m_First = static_cast<uint16_t*>(allocator.allocate(sizeof(uint16_t) * size_t(hashSize)));
    if (m_Nodes == nullptr || m_Next == nullptr || m_First == nullptr)
    {
        // Left empty: a pool whose arrays are missing hands out no node.
        allocator.free(m_Nodes);
        allocator.free(m_Next);
        allocator.free(m_First);
        m_Nodes = nullptr;
        m_Next = m_First = nullptr;
        return false;
    }
    m_MaxNodes = maxNodes;
    m_HashSize = hashSize;
    std::fill(m_Next, m_Next + maxNodes, kNavMeshNullNodeIndex);
    Clear();
    return true;
}

void NavMeshNodePool::Clear()
{
    if (m_First != nullptr)
        std::fill(m_First, m_First + m_HashSize, kNavMeshNullNodeIndex);
    m_NodeCount = 0;
}

NavMeshNode* NavMeshNodePool::FindNode(NavMeshPolyRef id) const
{
    if (m_First == nullptr)
        return nullptr;
    for (uint16_t i = m_First[HashNavMeshRef(id) & uint32_t(m_HashSize - 1)]; i != kNavMeshNullNodeIndex; i = m_Next[i])
        if (m_Nodes[i].id == id)
            return &m_Nodes[i];
    return nullptr;
}

NavMeshNode* NavMeshNodePool::GetNode(NavMeshPolyRef id)
{
    if (NavMeshNode* found = FindNode(id))
        return found;
    if (m_NodeCount >= m_MaxNodes)
        return nullptr;
    const uint16_t i = uint16_t(m_NodeCount++);
    NavMeshNode& node = m_Nodes[i];
    node.cost = 0.0f;
    node.total = 0.0f;
    node.parentAndFlags = 0;
    node.id = id;
    const uint32_t bucket = HashNavMeshRef(id) & uint32_t(m_HashSize - 1);
    m_Next[i] = m_First[bucket];
    m_First[bucket] = i;
    return &node;
}

NavMeshNodeQueue::NavMeshNodeQueue() : m_Heap(nullptr), m_Capacity(0), m_Size(0)
{
}

NavMeshNodeQueue::~NavMeshNodeQueue()
{
    GetNavMeshAllocator().free(m_Heap);
}

bool NavMeshNodeQueue::Init(int capacity)
{
    if (capacity <= 0 || m_Heap != nullptr)
        return false;
    m_Heap = static_cast<NavMeshNode**>(GetNavMeshAllocator().allocate(sizeof(NavMeshNode*) * (size_t(capacity) + 1)));
    if (m_Heap == nullptr)
        return false;
    m_Capacity = capacity;
    m_Size = 0;
    return true;
}

void NavMeshNodeQueue::BubbleUp(int i, NavMeshNode* node)
{
    while (i > 0)
    {
        const int parent = (i - 1) / 2;
        if (m_Heap[parent]->total <= node->total)
            break;
        m_Heap[i] = m_Heap[parent];
        i = parent;
    }
    m_Heap[i] = node;
}

void NavMeshNodeQueue::TrickleDown(int i, NavMeshNode* node)
{
    int child = 2 * i + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child + 1]->total < m_Heap[child]->total)
            ++child;
        m_Heap[i] = m_Heap[child];
        i = child;
        child = 2 * i + 1;
    }
    BubbleUp(i, node);
}

void NavMeshNodeQueue::Push(NavMeshNode* node)
{
    if (m_Size > m_Capacity)
        return;
    ++m_Size;
    BubbleUp(m_Size - 1, node);
}

NavMeshNode* NavMeshNodeQueue::Pop()
{
    if (m_Size == 0)
        return nullptr;
    NavMeshNode* top = m_Heap[0];
    --m_Size;
    if (m_Size > 0)
        TrickleDown(0, m_Heap[m_Size]);
    return top;
}

void NavMeshNodeQueue::Modify(NavMeshNode* node)
{
    for (int i = 0; i < m_Size; ++i)
        if (m_Heap[i] == node)
        {
            BubbleUp(i, node);
            return;
        }
}
