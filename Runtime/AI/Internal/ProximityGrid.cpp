/*
 * Files boxes under the x-z cells they overlap and finds the ids near a query box. Init sizes the
 * item array and the chain heads; Clear empties the chains and sets the cell size, so it comes
 * before a frame's AddItem calls. AddItem pushes an entry per cell and widens the bounds of the
 * cells in use, to which QueryItems trims its box before CollectCell walks the chains. A cell's y
 * is its row along z.
 */
#include "Runtime/AI/Internal/ProximityGrid.h"

#include "Runtime/AI/Internal/NavMeshAlloc.h"

#include <algorithm>
#include <cmath>

ProximityGrid::ProximityGrid()
    : m_InvCellSizeX(1.0f)
    , m_InvCellSizeZ(1.0f)
    , m_Items(nullptr)
    , m_ItemCount(0)
    , m_ItemCapacity(0)
    , m_Buckets(nullptr)
    , m_BucketCount(0)
{
    ResetBounds();
}

ProximityGrid::~ProximityGrid()
{
    GetNavMeshAllocator().free(m_Items);
    GetNavMeshAllocator().free(m_Buckets);
}

void ProximityGrid::ResetBounds()
{
    // Inverted bounds outside the cell range -32767..32767: the first AddItem replaces all four,
    // and a query of an empty grid gets low 65535 above high -65535 and returns 0.
    m_Bounds[0] = 0xFFFF;
    m_Bounds[1] = 0xFFFF;
    m_Bounds[2] = -0xFFFF;
    m_Bounds[3] = -0xFFFF;
}

bool ProximityGrid::Init(int maxItems)
{
    // The cap makes 65534 the highest item index, so kNone (65535) can end a chain without ever
    // naming an item.
    const int capacity = std::max(0, std::min(maxItems, kMaxItems));
    int buckets = 1;
    // Bucket masks with the count minus one, which needs a power of two: a capacity of 100 gives
    // 128 buckets and mask 127.
    while (buckets < capacity)
        buckets *= 2;
    Item* items = static_cast<Item*>(GetNavMeshAllocator().allocate(sizeof(Item) * size_t(std::max(capacity, 1))));
    uint16_t* heads = static_cast<uint16_t*>(GetNavMeshAllocator().allocate(sizeof(uint16_t) * size_t(buckets)));
    if (items == nullptr || heads == nullptr)
    {
        GetNavMeshAllocator().free(items);
        GetNavMeshAllocator().free(heads);
        return false;
    }
    // The old arrays go only once both new ones exist, so a failed Init leaves them in use.
    GetNavMeshAllocator().free(m_Items);
    GetNavMeshAllocator().free(m_Buckets);
    m_Items = items;
    m_Buckets = heads;
    m_ItemCapacity = capacity;
    m_BucketCount = buckets;
    Clear(1.0f, 1.0f);
    return true;
}

void ProximityGrid::Clear(float cellSizeX, float cellSizeZ)
{
    std::fill(m_Buckets, m_Buckets + m_BucketCount, kNone);
    m_InvCellSizeX = 1.0f / cellSizeX;
    m_InvCellSizeZ = 1.0f / cellSizeZ;
    ResetBounds();
    m_ItemCount = 0;
}

namespace
{
// Cells are 16-bit: coordinates beyond that range (and NaN) are held at its ends.
int ClampedCell(float scaled)
{
    const float cell = std::floor(scaled);
    // Negated so that NaN, which fails every ordered comparison, returns here and never reaches
    // the int conversion.
    if (!(cell >= -32767.0f))
        return -32767;
    return cell > 32767.0f ? 32767 : int(cell);
}
}

int ProximityGrid::CellX(float x) const
{
    return ClampedCell(x * m_InvCellSizeX);
}

int ProximityGrid::CellY(float z) const
{
    return ClampedCell(z * m_InvCellSizeZ);
}

int ProximityGrid::Bucket(int x, int y) const
{
    const uint32_t hash = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
    return int(hash & uint32_t(m_BucketCount - 1));
}

void ProximityGrid::AddItem(uint16_t id, float minX, float minZ, float maxX, float maxZ)
{
    if (m_BucketCount == 0)
        return;
    const int lowX = CellX(minX);
    const int lowY = CellY(minZ);
    const int highX = CellX(maxX);
    const int highY = CellY(maxZ);
    m_Bounds[0] = std::min(m_Bounds[0], lowX);
    m_Bounds[1] = std::min(m_Bounds[1], lowY);
    m_Bounds[2] = std::max(m_Bounds[2], highX);
    m_Bounds[3] = std::max(m_Bounds[3], highY);
    for (int y = lowY; y <= highY; ++y)
    {
        for (int x = lowX; x <= highX; ++x)
        {
            if (m_ItemCount >= m_ItemCapacity)
                return;
            const int bucket = Bucket(x, y);
            Item& item = m_Items[m_ItemCount];
            item.id = id;
            item.x = int16_t(x);
            item.y = int16_t(y);
            item.next = m_Buckets[bucket];
            m_Buckets[bucket] = uint16_t(m_ItemCount);
            ++m_ItemCount;
        }
    }
}

bool ProximityGrid::CollectCell(int x, int y, uint16_t* ids, int& count, int maxIds) const
{
    for (uint16_t at = m_Buckets[Bucket(x, y)]; at != kNone; at = m_Items[at].next)
    {
        const Item& item = m_Items[at];
        // Different cells can hash to one bucket, so the chain may hold entries of other cells.
        if (item.x != int16_t(x) || item.y != int16_t(y))
            continue;
        if (std::find(ids, ids + count, item.id) != ids + count)
            continue;
        if (count >= maxIds)
            return false;
        ids[count++] = item.id;
    }
    return count < maxIds;
}

int ProximityGrid::QueryItems(float minX, float minZ, float maxX, float maxZ, uint16_t* ids, int maxIds) const
{
    if (m_BucketCount == 0 || maxIds <= 0)
        return 0;
    const int lowX = std::max(CellX(minX), m_Bounds[0]);
    const int lowY = std::max(CellY(minZ), m_Bounds[1]);
    const int highX = std::min(CellX(maxX), m_Bounds[2]);
    const int highY = std::min(CellY(maxZ), m_Bounds[3]);
    int count = 0;
    if (lowX > highX || lowY > highY)
        return 0;
    if (lowX == highX && lowY == highY)
    {
        CollectCell(lowX, lowY, ids, count, maxIds);
        return count;
    }
    // A square spiral out from the centre cell, turning left at each corner.
    const int centreX = (lowX + highX) / 2;
    const int centreY = (lowY + highY) / 2;
    int side = std::max(highX - lowX + 1, highY - lowY + 1);
    // An odd side reaches equally far on both sides of the centre: 4 becomes 5, 5 stays 5.
    side += 1 - side % 2;
    // At full range the side is 65535 and its square 4294836225, too large for a 32-bit int.
    const int64_t steps = int64_t(side) * side;
    int dx = 0;
    int dy = 0;
    int stepX = 0;
    int stepY = -1;
    for (int64_t i = 0; i < steps; ++i)
    {
        const int x = centreX + dx;
        const int y = centreY + dy;
        if (x >= lowX && x <= highX && y >= lowY && y <= highY && !CollectCell(x, y, ids, count, maxIds))
            return count;
        // The step starts as (0, -1) and turns to (1, 0) at offset (0, 0), to (0, 1) at (1, 0) and
        // to (-1, 0) at (1, 1). The 1 - dy case moves one corner of each ring a cell further, so
        // (1, -1) does not turn but goes on to (2, -1), the first cell of the next ring.
        if (dx == dy || (dx < 0 && dx == -dy) || (dx > 0 && dx == 1 - dy))
        {
            const int turned = -stepY;
            stepY = stepX;
            stepX = turned;
        }
        dx += stepX;
        dy += stepY;
    }
    return count;
}
