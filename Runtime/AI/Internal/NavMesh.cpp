/*
 * Keeps tiles in a growing slot array and polygon links in a growing pool, both recycled through
 * free lists of indices, and finds tiles by hashing their grid cell into chains. Init must succeed
 * before AddTile, which checks a data block, points a slot into it and links its polygons to each
 * other, to tiles in the same and neighbouring cells, and to waiting off-mesh connections.
 * RemoveTile undoes those links and changes the slot's salt, so references made earlier stop
 * resolving. Lookups decode a reference into salt, slot and polygon; box queries go from grid
 * cells to tiles to polygons.
 */
#include "Runtime/AI/Internal/NavMesh.h"

#include "Runtime/AI/Internal/NavMeshAlloc.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace
{
// 2^24, which lies well inside the int range, so the conversion in CalcTileLoc is defined for any
// quotient.
const float kMaxTileCoordinate = 16777216.0f;

// Different cells can share a bucket, so code walking a chain must still compare coordinates.
// Unsigned arithmetic lets negative coordinates wrap, and the mask relies on the table size being
// a power of two.
int HashTileLoc(int x, int y)
{
    const uint32_t h = uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u;
    return int(h & (kNavMeshLookupSize - 1));
}

// Salts run from 1 to 0xFFFF and then return to 1. A nonzero salt keeps a packed reference from
// being 0, the value that stands for no polygon.
uint32_t NextSalt(uint32_t salt)
{
    salt = (salt + 1) & 0xFFFF;
    return salt == 0 ? 1 : salt;
}

// False when the neighbour lies past the grid's 32-bit coordinates.
bool NeighbourCell(int x, int y, int side, int* nx, int* ny)
{
    // Sides go round the cell from +x: even ones share an edge, odd ones a corner. The opposite of
    // a side is four steps on, so side 1 (1, 1) faces side 5 (-1, -1).
    static const int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    // Widened first, because stepping past INT_MAX in int would overflow before the range could be
    // tested.
    const int64_t cx = int64_t(x) + kDx[side & 7];
    const int64_t cy = int64_t(y) + kDy[side & 7];
    if (cx < INT_MIN || cx > INT_MAX || cy < INT_MIN || cy > INT_MAX)
        return false;
    *nx = int(cx);
    *ny = int(cy);
    return true;
}

// Boxes overlap on all three axes, touching faces included (world floats or tree units alike).
template<class T>
bool OverlapBounds(const T* amin, const T* amax, const T* bmin, const T* bmax)
{
    return amin[0] <= bmax[0] && amax[0] >= bmin[0] && amin[1] <= bmax[1] && amax[1] >= bmin[1] && amin[2] <= bmax[2] &&
           amax[2] >= bmin[2];
}

// Gathers polygons and hands them over in full batches, the remainder at the end.
class Batch
{
public:
    // There is no destructor to deliver the remainder, so whoever fills a batch must call Flush at
    // the end.
    Batch(const NavMeshTile* tile, NavMeshPolyCollector& collector) : m_Tile(tile), m_Collector(collector), m_Count(0) {}
    void Add(NavMeshPolyRef ref, const NavMeshPoly* poly)
    {
        // A full batch goes out only when another polygon arrives, so one more than the batch size
        // gives a full batch and then a batch of one.
        if (m_Count == kNavMeshQueryBatch)
            Flush();
        m_Refs[m_Count] = ref;
        m_Polys[m_Count] = poly;
        ++m_Count;
    }
    void Flush()
    {
        // An empty batch is not reported, so the collector does not see a count of zero. The
        // arrays passed are reused for the next batch.
        if (m_Count > 0)
            m_Collector.Process(m_Tile, m_Refs, m_Polys, m_Count);
        m_Count = 0;
    }

private:
    const NavMeshTile* m_Tile;
    NavMeshPolyCollector& m_Collector;
    NavMeshPolyRef m_Refs[kNavMeshQueryBatch];
    const NavMeshPoly* m_Polys[kNavMeshQueryBatch];
    int m_Count;
};
}

// Placement new on memory from the navmesh allocator: such an object must go back through
// FreeNavMesh, not delete.
NavMesh* AllocNavMesh()
{
    void* memory = GetNavMeshAllocator().allocate(sizeof(NavMesh));
    return memory != nullptr ? new (memory) NavMesh() : nullptr;
}

// Accepts null. The destructor is called by hand because the memory goes back to the allocator it
// came from.
void FreeNavMesh(NavMesh* navMesh)
{
    if (navMesh == nullptr)
        return;
    navMesh->~NavMesh();
    GetNavMeshAllocator().free(navMesh);
}

// The occupied range starts inverted, so the first tile sets both ends through min and max, and a
// query on an empty mesh loops over no cell.
NavMesh::NavMesh()
    : m_Lookup(nullptr), m_NextFreeTile(-1), m_TileCapacity(0), m_Tiles(nullptr), m_TileCount(0), m_PolyCount(0),
      m_NextFreeLink(kNavMeshNullLink), m_LinkCapacity(0), m_Links(nullptr), m_NextFreeOffMesh(-1), m_OffMeshCapacity(0),
      m_OffMesh(nullptr), m_FirstOffMeshInUse(-1), m_Revision(1), m_MinX(INT_MAX), m_MinY(INT_MAX),
      m_MaxX(INT_MIN), m_MaxY(INT_MIN), m_Params()
{
}

NavMesh::~NavMesh()
{
    const NavMeshAllocator& allocator = GetNavMeshAllocator();
    for (int i = 0; i < m_TileCapacity; ++i)
    {
        NavMeshTile& tile = m_Tiles[i];
        // A null header marks a free slot, which owns neither data nor a link array.
        if (tile.header == nullptr)
            continue;
        // Blocks added without this flag still belong to whoever supplied them.
        if ((tile.flags & kTileFreeData) != 0)
            allocator.free(tile.data);
        allocator.free(tile.firstLinks);
    }
    allocator.free(m_Lookup);
    allocator.free(m_Tiles);
    allocator.free(m_Links);
    allocator.free(m_OffMesh);
}

// A repeated call keeps the table but empties every bucket, which would hide tiles already present
// from lookups by cell, so call it before adding any.
NavMeshStatus NavMesh::Init(const NavMeshParams& params)
{
    m_Params = params;
    if (m_Lookup == nullptr)
        m_Lookup = static_cast<int32_t*>(GetNavMeshAllocator().allocate(sizeof(int32_t) * kNavMeshLookupSize));
    if (m_Lookup == nullptr)
        return kNavMeshFailure | kNavMeshOutOfMemory;
    // -1 ends a chain, as 0 is a valid slot index.
    std::fill(m_Lookup, m_Lookup + kNavMeshLookupSize, -1);
    return kNavMeshSuccess;
}

// Returns -1 when the array cannot grow. Growth may move the array, so a NavMeshTile pointer or
// reference held across this call can dangle; slot indices stay valid.
int32_t NavMesh::AllocTileSlot()
{
    if (m_NextFreeTile == -1)
    {
        const int32_t capacity = m_TileCapacity == 0 ? 4 : m_TileCapacity * 2;
        if (capacity > 0x10000000)      // slot indices are 28 bits of a reference
            return -1;
        void* grown = GetNavMeshAllocator().reallocate(m_Tiles, sizeof(NavMeshTile) * size_t(capacity));
        if (grown == nullptr)
            return -1;
        m_Tiles = static_cast<NavMeshTile*>(grown);
        // Pushed from the top down so the lowest index comes off first: growing from 4 to 8 pushes
        // 7, 6, 5, 4 and then hands out 4.
        for (int32_t i = capacity - 1; i >= m_TileCapacity; --i)
        {
            m_Tiles[i] = NavMeshTile();
            m_Tiles[i].salt = 1;
            m_Tiles[i].next = m_NextFreeTile;
            m_NextFreeTile = i;
        }
        m_TileCapacity = capacity;
    }
    const int32_t slot = m_NextFreeTile;
    // A slot's next field serves the free list while the slot is empty and a hash chain while it
    // is in use.
    m_NextFreeTile = m_Tiles[slot].next;
    m_Tiles[slot].next = -1;
    return slot;
}

// Grows by doubling like the tile slots and returns kNavMeshNullLink on failure. Growth may move
// the pool, so link pointers do not survive this call, while indices do.
uint32_t NavMesh::AllocLink()
{
    if (m_NextFreeLink == kNavMeshNullLink)
    {
        const uint32_t capacity = m_LinkCapacity == 0 ? 4 : m_LinkCapacity * 2;
        if (capacity >= kNavMeshNullLink / 2)
            return kNavMeshNullLink;
        void* grown = GetNavMeshAllocator().reallocate(m_Links, sizeof(NavMeshLink) * size_t(capacity));
        if (grown == nullptr)
            return kNavMeshNullLink;
        m_Links = static_cast<NavMeshLink*>(grown);
        // The decrement sits in the test, so the body runs from capacity - 1 down to the old
        // capacity and the unsigned index ends correctly even when that is 0.
        for (uint32_t i = capacity; i-- > m_LinkCapacity;)
        {
            m_Links[i].next = m_NextFreeLink;
            m_NextFreeLink = i;
        }
        m_LinkCapacity = capacity;
    }
    const uint32_t index = m_NextFreeLink;
    m_NextFreeLink = m_Links[index].next;
    m_Links[index].next = kNavMeshNullLink;
    return index;
}

// Overwrites the link's next, so a caller walking a list must read that first. The other fields
// stay as they were.
void NavMesh::FreeLink(uint32_t index)
{
    m_Links[index].next = m_NextFreeLink;
    m_NextFreeLink = index;
}

// Adds at the head, so a list reads in reverse order of pushing. If the pool cannot grow the link
// is left out and no error is reported.
void NavMesh::PushLink(NavMeshTile& tile, int poly, NavMeshPolyRef target, uint8_t edge, uint8_t side, uint8_t bmin, uint8_t bmax)
{
    const uint32_t index = AllocLink();
    if (index == kNavMeshNullLink)
        return;
    NavMeshLink& link = m_Links[index];
    link.ref = target;
    link.edge = edge;
    link.side = side;
    link.bmin = bmin;
    link.bmax = bmax;
    link.next = tile.firstLinks[poly];
    tile.firstLinks[poly] = index;
}

// Every step that can fail comes before the tile enters a hash chain, so a failure leaves no
// half-added tile. On failure the data stays with the caller; on success the slot points into it,
// so it must outlive the tile, and kTileFreeData hands its release to the mesh.
NavMeshStatus NavMesh::AddTile(unsigned char* data, int dataSize, uint32_t flags, uint32_t surfaceID, NavMeshTileRef* result)
{
    if (m_Lookup == nullptr || dataSize < 0)
        return kNavMeshFailure | kNavMeshInvalidParam;
    // A block too short for its header, or misaligned, never has its header read.
    if (data == nullptr || size_t(dataSize) < sizeof(NavMeshTileHeader) || (reinterpret_cast<uintptr_t>(data) & 3) != 0)
        return kNavMeshFailure | kNavMeshInvalidParam;
    const NavMeshTileHeader* header = reinterpret_cast<const NavMeshTileHeader*>(data);
    if (header->magic != kNavMeshMagic)
        return kNavMeshFailure | kNavMeshWrongMagic;
    if (header->version != kNavMeshVersion)
        return kNavMeshFailure | kNavMeshWrongVersion;
    // One tile per surface and cell; tiles of different surfaces may share a cell.
    if (GetTileAt(surfaceID, header->tileX, header->tileY) != nullptr)
        return kNavMeshFailure;
    // The section pointers below are computed from the header's counts, so the block is validated
    // before any is formed.
    const NavMeshStatus valid = ValidateNavMeshTile(data, size_t(dataSize));
    if (NavMeshStatusFailed(valid))
        return valid;

    const NavMeshAllocator& allocator = GetNavMeshAllocator();
    // At least one entry is requested, since a zero-sized request might return null and look like
    // a lack of memory.
    uint32_t* firstLinks = static_cast<uint32_t*>(allocator.allocate(sizeof(uint32_t) * size_t(std::max(header->polyCount, 1))));
    if (firstLinks == nullptr)
        return kNavMeshFailure | kNavMeshOutOfMemory;
    const int32_t slot = AllocTileSlot();
    if (slot < 0)
    {
        allocator.free(firstLinks);
        return kNavMeshFailure | kNavMeshOutOfMemory;
    }

    // Taken only after AllocTileSlot, which may have moved the array.
    NavMeshTile& tile = m_Tiles[slot];
    const int bucket = HashTileLoc(header->tileX, header->tileY);
    tile.next = m_Lookup[bucket];
    m_Lookup[bucket] = slot;

    // The sections follow the header back to back in this order, so each pointer depends on the
    // counts before it. Ten vertices, at 12 bytes each, put the polygons 120 bytes after the
    // header.
    unsigned char* p = data + sizeof(NavMeshTileHeader);
    tile.verts = reinterpret_cast<const Vector3f*>(p);
    p += size_t(header->vertCount) * 12;
    tile.polys = reinterpret_cast<const NavMeshPoly*>(p);
    p += size_t(header->polyCount) * sizeof(NavMeshPoly);
    tile.detailMeshes = reinterpret_cast<const NavMeshDetailMesh*>(p);
    p += size_t(header->detailMeshCount) * sizeof(NavMeshDetailMesh);
    tile.detailVerts = reinterpret_cast<const Vector3f*>(p);
    p += size_t(header->detailVertCount) * 12;
    tile.detailTris = reinterpret_cast<const uint16_t*>(p);
    p += size_t(header->detailTriCount) * 8;
    // Without nodes the pointer is null, which makes QueryPolygonsInTile test each polygon in
    // turn.
    tile.bvTree = header->bvNodeCount != 0 ? reinterpret_cast<const NavMeshBVNode*>(p) : nullptr;
    tile.surfaceID = surfaceID;
    tile.header = header;
    tile.data = data;
    tile.dataSize = dataSize;
    tile.flags = flags;
    tile.firstLinks = firstLinks;
    std::fill(firstLinks, firstLinks + header->polyCount, kNavMeshNullLink);

    const NavMeshPolyRef base = GetPolyRefBase(&tile);
    for (int i = 0; i < header->polyCount; ++i)
    {
        const NavMeshPoly& poly = tile.polys[i];
        // Edges are pushed last to first, so with insertion at the head the finished list starts
        // at the lowest linked edge.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t nei = poly.neis[j];
            // Inner neighbours are stored as index plus one, 0 meaning none: a value of 5 links to
            // polygon 4. Border edges carry the external bit and are left to ConnectExtLinks.
            if (nei != 0 && (nei & kNavMeshExternalLink) == 0)
                PushLink(m_Tiles[slot], i, base | NavMeshPolyRef(nei - 1), uint8_t(j));
        }
    }

    // Across the borders: other tiles of the same cell on every border edge, then each neighbour
    // cell's tiles on the facing sides, both ways.
    const NavMeshTile* others[kNavMeshMaxTilesAtCell];
    int count = GetTilesAt(header->tileX, header->tileY, others, kNavMeshMaxTilesAtCell);
    for (int i = 0; i < count; ++i)
    {
        // The new tile is already in the lookup, so its own cell returns it too.
        if (others[i] == &m_Tiles[slot])
            continue;
        ConnectExtLinks(slot, others[i], -1);
        ConnectExtLinks(int32_t(others[i] - m_Tiles), &m_Tiles[slot], -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        count = GetNeighbourTilesAt(header->tileX, header->tileY, side, others, kNavMeshMaxTilesAtCell);
        for (int i = 0; i < count; ++i)
        {
            ConnectExtLinks(slot, others[i], side);
            // The neighbour sees this tile from the opposite side: side 2 here is side 6 there,
            // and side 6 wraps to 2.
            ConnectExtLinks(int32_t(others[i] - m_Tiles), &m_Tiles[slot], (side + 4) & 7);
        }
    }

    // With polygon index 0 the base doubles as the tile's reference.
    if (result != nullptr)
        *result = base;
    ++m_TileCount;
    m_PolyCount += header->polyCount;
    // The range only widens; RemoveTile does not shrink it. Queries may then visit empty cells,
    // which costs time but changes no result.
    m_MinX = std::min(m_MinX, header->tileX);
    m_MinY = std::min(m_MinY, header->tileY);
    m_MaxX = std::max(m_MaxX, header->tileX);
    m_MaxY = std::max(m_MaxY, header->tileY);
    // After widening the occupied range: the snapping queries are clamped to it, and a tile that
    // widens it must be found by the connections waiting for it.
    ReconnectOffMeshConnections();
    return kNavMeshSuccess;
}

// Returns the address of the list head rather than its value, so a caller can unlink the first
// entry like any other. Null when the owner no longer resolves.
uint32_t* NavMesh::LinkListOf(NavMeshPolyRef owner) const
{
    if (DecodePolyIdType(owner) == kPolyTypeOffMeshConnection)
    {
        OffMeshConnection* connection = OffMeshForRef(owner);
        return connection != nullptr ? &connection->firstLink : nullptr;
    }
    NavMeshTile* tile = TileForRef(owner);
    const uint32_t poly = DecodePolyIdPoly(owner);
    return tile != nullptr && poly < uint32_t(tile->header->polyCount) ? &tile->firstLinks[poly] : nullptr;
}

// Removes the first link from one owner to the target, if there is one. The opposite direction is
// a separate link and is untouched.
void NavMesh::RemoveLinkBetween(NavMeshPolyRef from, NavMeshPolyRef to)
{
    uint32_t* previous = LinkListOf(from);
    if (previous == nullptr)
        return;
    for (; *previous != kNavMeshNullLink; previous = &m_Links[*previous].next)
    {
        const uint32_t index = *previous;
        if (m_Links[index].ref != to)
            continue;
        *previous = m_Links[index].next;
        // On a connection's link the low bit of edge tells which end it serves; clearing that
        // end's reference marks it as no longer attached.
        if (DecodePolyIdType(from) == kPolyTypeOffMeshConnection)
            OffMeshForRef(from)->endPoints[m_Links[index].edge & 1].ref = 0;
        FreeLink(index);
        return;
    }
}

// Drops this tile's links to ground polygons of the given slot. Links to off-mesh connections are
// kept, whatever their slot bits hold.
void NavMesh::UnlinkTileFrom(NavMeshTile& tile, uint32_t slot)
{
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        uint32_t* previous = &tile.firstLinks[i];
        // After a removal the same position already holds the following link, so the walk advances
        // only when a link is kept.
        while (*previous != kNavMeshNullLink)
        {
            const uint32_t index = *previous;
            const NavMeshPolyRef ref = m_Links[index].ref;
            if (DecodePolyIdType(ref) == kPolyTypeGround && DecodePolyIdTile(ref) == slot)
            {
                *previous = m_Links[index].next;
                FreeLink(index);
            }
            else
                previous = &m_Links[index].next;
        }
    }
}

// Leaves the hash chain first, so the sweep of its own cell further down no longer finds this
// tile, then clears links from connections, polygons and neighbours before the slot is emptied.
NavMeshStatus NavMesh::RemoveTile(NavMeshTileRef ref, unsigned char** data, int* dataSize)
{
    NavMeshTile* tile = TileForRef(ref);
    if (tile == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    const int32_t slot = int32_t(tile - m_Tiles);

    // Walks the chain by the address of each index, so head and middle unlink alike. It relies on
    // the slot being in its chain, as the loop has no test for the end.
    int32_t* link = &m_Lookup[HashTileLoc(tile->header->tileX, tile->header->tileY)];
    while (*link != slot)
        link = &m_Tiles[*link].next;
    *link = tile->next;

    // Connection ends on this tile lose both links of that end first, and come loose.
    for (int32_t i = m_FirstOffMeshInUse; i != -1; i = m_OffMesh[i].next)
        for (int end = 0; end < 2; ++end)
        {
            const NavMeshPolyRef ref = m_OffMesh[i].endPoints[end].ref;
            if (ref != 0 && DecodePolyIdTile(ref) == uint32_t(slot))
                DisconnectOffMeshEnd(i, end);
        }

    const NavMeshPolyRef base = GetPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        uint32_t index = tile->firstLinks[i];
        while (index != kNavMeshNullLink)
        {
            // Read now, because FreeLink reuses this field for the free list.
            const uint32_t next = m_Links[index].next;
            // Links inside this tile point back into the lists being emptied; the others are found and unlinked.
            if (DecodePolyIdTile(m_Links[index].ref) != uint32_t(slot))
                RemoveLinkBetween(m_Links[index].ref, base | NavMeshPolyRef(i));
            FreeLink(index);
            index = next;
        }
        tile->firstLinks[i] = kNavMeshNullLink;
    }

    // A neighbour may link to this tile where this tile does not link back (each border edge keeps
    // at most four links), so the tiles around are swept for links into it as well.
    const NavMeshTile* around[kNavMeshMaxTilesAtCell];
    // Side -1 stands for the tile's own cell, where tiles of other surfaces may lie; 0 to 7 are
    // the surrounding cells.
    for (int side = -1; side < 8; ++side)
    {
        const int count = side < 0 ? GetTilesAt(tile->header->tileX, tile->header->tileY, around, kNavMeshMaxTilesAtCell)
                                   : GetNeighbourTilesAt(tile->header->tileX, tile->header->tileY, side, around, kNavMeshMaxTilesAtCell);
        for (int i = 0; i < count; ++i)
            UnlinkTileFrom(m_Tiles[around[i] - m_Tiles], uint32_t(slot));
    }

    // The header lies inside the data block, so the count is read before the block may be freed.
    m_PolyCount -= tile->header->polyCount;
    const NavMeshAllocator& allocator = GetNavMeshAllocator();
    if ((tile->flags & kTileFreeData) != 0)
    {
        allocator.free(tile->data);
        tile->data = nullptr;
        tile->dataSize = 0;
    }
    // Gives the block back to the caller when the mesh does not own it; otherwise the outputs
    // become null and 0, as it has just been freed.
    if (data != nullptr)
        *data = tile->data;
    if (dataSize != nullptr)
        *dataSize = tile->dataSize;
    allocator.free(tile->firstLinks);

    // Carried over the reset and advanced, so references with the old salt fail in TileForRef:
    // salt 1 becomes 2. The same salt returns only after 65535 removals from this slot.
    const uint32_t salt = NextSalt(tile->salt);
    *tile = NavMeshTile();
    tile->salt = salt;
    tile->next = m_NextFreeTile;
    m_NextFreeTile = slot;
    --m_TileCount;
    return kNavMeshSuccess;
}

const NavMeshTile* NavMesh::GetTileAt(uint32_t surfaceID, int x, int y) const
{
    if (m_Lookup == nullptr)
        return nullptr;
    // Cells that share the bucket are in the same chain, hence the full comparison.
    for (int32_t slot = m_Lookup[HashTileLoc(x, y)]; slot != -1; slot = m_Tiles[slot].next)
    {
        const NavMeshTile& tile = m_Tiles[slot];
        if (tile.header->tileX == x && tile.header->tileY == y && tile.surfaceID == surfaceID)
            return &tile;
    }
    return nullptr;
}

NavMeshTileRef NavMesh::GetTileRefAt(uint32_t surfaceID, int x, int y) const
{
    return GetTileRef(GetTileAt(surfaceID, x, y));
}

// Fills the array with tiles of any surface in this cell and stops at capacity, so tiles beyond it
// are left out without notice.
int NavMesh::GetTilesAt(int x, int y, const NavMeshTile** tiles, int capacity) const
{
    int count = 0;
    if (m_Lookup == nullptr)
        return 0;
    for (int32_t slot = m_Lookup[HashTileLoc(x, y)]; slot != -1 && count < capacity; slot = m_Tiles[slot].next)
    {
        const NavMeshTile& tile = m_Tiles[slot];
        if (tile.header->tileX == x && tile.header->tileY == y)
            tiles[count++] = &tile;
    }
    return count;
}

// A cell past the coordinate limits counts as empty.
int NavMesh::GetNeighbourTilesAt(int x, int y, int side, const NavMeshTile** tiles, int capacity) const
{
    int nx = 0, ny = 0;
    return NeighbourCell(x, y, side, &nx, &ny) ? GetTilesAt(nx, ny, tiles, capacity) : 0;
}

// The grid's y comes from world z. Floor rather than truncation keeps cells equal in size around
// zero: with tile size 10, x = -3 gives -0.3 and cell -1, where truncation would give 0.
void NavMesh::CalcTileLoc(const Vector3f& position, int* x, int* y) const
{
    const float quotients[2] = {position.x / m_Params.tileSize, position.z / m_Params.tileSize};
    int* out[2] = {x, y};
    for (int i = 0; i < 2; ++i)
    {
        // Written so that NaN lands on the lower bound instead of reaching the integer conversion.
        const float q = quotients[i] >= -kMaxTileCoordinate ? std::min(quotients[i], kMaxTileCoordinate) : -kMaxTileCoordinate;
        *out[i] = int(std::floor(q));
    }
}

// Resolves a reference to an occupied slot, or null. The slot is checked against the capacity
// before it is used as an index, and the salt rejects references from an earlier occupant.
NavMeshTile* NavMesh::TileForRef(NavMeshPolyRef ref) const
{
    if (ref == 0)
        return nullptr;
    const uint32_t slot = DecodePolyIdTile(ref);
    if (slot >= uint32_t(m_TileCapacity))
        return nullptr;
    NavMeshTile& tile = m_Tiles[slot];
    if (tile.salt != DecodePolyIdSalt(ref) || tile.header == nullptr)
        return nullptr;
    return &tile;
}

// Unlike TileForRef this does not test the header, so a matching slot is returned even if it is
// empty.
const NavMeshTile* NavMesh::GetTileByRef(NavMeshTileRef ref) const
{
    if (ref == 0)
        return nullptr;
    const uint32_t slot = DecodePolyIdTile(ref);
    if (slot >= uint32_t(m_TileCapacity) || m_Tiles[slot].salt != DecodePolyIdSalt(ref))
        return nullptr;
    return &m_Tiles[slot];
}

// The slot comes from pointer arithmetic, so the tile must be an element of this mesh's array, not
// a copy.
NavMeshTileRef NavMesh::GetTileRef(const NavMeshTile* tile) const
{
    return tile != nullptr ? EncodePolyRef(tile->salt, uint32_t(tile - m_Tiles), 0) : 0;
}

// OR a polygon index into the result to get that polygon's reference.
NavMeshPolyRef NavMesh::GetPolyRefBase(const NavMeshTile* tile) const
{
    return GetTileRef(tile);
}

bool NavMesh::IsValidPolyRef(NavMeshPolyRef ref) const
{
    if (ref != 0 && DecodePolyIdType(ref) == kPolyTypeOffMeshConnection)
        return OffMeshForRef(ref) != nullptr;
    if (ref == 0 || DecodePolyIdType(ref) != kPolyTypeGround)
        return false;
    const NavMeshTile* tile = TileForRef(ref);
    return tile != nullptr && DecodePolyIdPoly(ref) < uint32_t(tile->header->polyCount);
}

// Zero gives a plain failure, an unresolved reference adds kNavMeshInvalidParam, and both leave
// the outputs untouched. A valid off-mesh reference succeeds with both outputs null.
NavMeshStatus NavMesh::GetTileAndPolyByRef(NavMeshPolyRef ref, const NavMeshTile** tile, const NavMeshPoly** poly) const
{
    if (ref == 0)
        return kNavMeshFailure;
    if (!IsValidPolyRef(ref))
        return kNavMeshFailure | kNavMeshInvalidParam;
    GetTileAndPolyByRefUnsafe(ref, tile, poly);
    return kNavMeshSuccess;
}

// Checks neither salt nor range, so a ground reference must already be known to be valid.
void NavMesh::GetTileAndPolyByRefUnsafe(NavMeshPolyRef ref, const NavMeshTile** tile, const NavMeshPoly** poly) const
{
    if (DecodePolyIdType(ref) != kPolyTypeGround)
    {
        *tile = nullptr;
        *poly = nullptr;
        return;
    }
    *tile = &m_Tiles[DecodePolyIdTile(ref)];
    *poly = &(*tile)->polys[DecodePolyIdPoly(ref)];
}

uint32_t NavMesh::GetPolyFlags(NavMeshPolyRef ref) const
{
    // Connections are handled first because GetTileAndPolyByRef succeeds for them with a null
    // polygon, which must not be read.
    if (const OffMeshConnection* connection = GetOffMeshConnectionByRef(ref))
        return connection->flags;
    const NavMeshTile* tile = nullptr;
    const NavMeshPoly* poly = nullptr;
    return NavMeshStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)) ? 0 : poly->flags;
}

// An unresolved reference also yields 0, which a caller cannot tell from a real area 0.
uint32_t NavMesh::GetPolyArea(NavMeshPolyRef ref) const
{
    if (const OffMeshConnection* connection = GetOffMeshConnectionByRef(ref))
        return connection->area;
    const NavMeshTile* tile = nullptr;
    const NavMeshPoly* poly = nullptr;
    return NavMeshStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)) ? 0 : poly->area;
}

// Continue from the returned link with GetLink on its next index, as GetPolyGeometry does.
const NavMeshLink* NavMesh::GetFirstLink(NavMeshPolyRef ref) const
{
    if (const OffMeshConnection* connection = GetOffMeshConnectionByRef(ref))
        return GetLink(connection->firstLink);
    const NavMeshTile* tile = nullptr;
    const NavMeshPoly* poly = nullptr;
    if (NavMeshStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return nullptr;
    return GetLink(tile->firstLinks[DecodePolyIdPoly(ref)]);
}

// Returns the vertex count, 0 on failure. Neighbours come in fixed groups, so with four per edge
// those of edge 2 start at entry 8; the array must hold vertex count times neighboursPerEdge
// entries.
int NavMesh::GetPolyGeometry(NavMeshPolyRef ref, Vector3f* verts, NavMeshPolyRef* neighbours, int neighboursPerEdge) const
{
    const NavMeshTile* tile = nullptr;
    const NavMeshPoly* poly = nullptr;
    if (NavMeshStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)))
        return 0;
    for (int i = 0; i < poly->vertCount; ++i)
        verts[i] = tile->verts[poly->verts[i]];
    if (neighbours == nullptr || neighboursPerEdge <= 0)
        return poly->vertCount;
    // Zero marks an unused place, which the search below depends on.
    std::fill(neighbours, neighbours + poly->vertCount * neighboursPerEdge, NavMeshPolyRef(0));
    for (const NavMeshLink* link = GetFirstLink(ref); link != nullptr; link = GetLink(link->next))
    {
        // Off-mesh links are not edge neighbours, and an edge number past the last vertex would
        // index outside the array.
        if (DecodePolyIdType(link->ref) != kPolyTypeGround || link->edge >= poly->vertCount)
            continue;
        NavMeshPolyRef* group = neighbours + link->edge * neighboursPerEdge;
        NavMeshPolyRef* free = std::find(group, group + neighboursPerEdge, NavMeshPolyRef(0));
        // Once an edge's group is full, its further links are dropped.
        if (free != group + neighboursPerEdge)
            *free = link->ref;
    }
    return poly->vertCount;
}

// Extents are half sizes. Polygons are chosen by bounding box alone, so the collector may receive
// some that the box does not really touch.
void NavMesh::QueryPolygonsInTile(const NavMeshTile* tile, const Vector3f& centre, const Vector3f& extents,
                                  NavMeshPolyCollector& collector) const
{
    const Vector3f qmin = centre - extents;
    const Vector3f qmax = centre + extents;
    const NavMeshTileHeader& header = *tile->header;
    const NavMeshPolyRef base = GetPolyRefBase(tile);
    Batch batch(tile, collector);

    if (tile->bvTree == nullptr)
    {
        for (int i = 0; i < header.polyCount; ++i)
        {
            const NavMeshPoly& poly = tile->polys[i];
            Vector3f bmin = tile->verts[poly.verts[0]];
            Vector3f bmax = bmin;
            for (int j = 1; j < poly.vertCount; ++j)
                for (int k = 0; k < 3; ++k)
                {
                    bmin[k] = std::min(bmin[k], tile->verts[poly.verts[j]][k]);
                    bmax[k] = std::max(bmax[k], tile->verts[poly.verts[j]][k]);
                }
            if (OverlapBounds(qmin.GetPtr(), qmax.GetPtr(), bmin.GetPtr(), bmax.GetPtr()))
                batch.Add(base | NavMeshPolyRef(i), &poly);
        }
        batch.Flush();
        return;
    }

    // Clamp onto the tile's bounds, then quantise: minimum even, maximum odd.
    uint16_t bmin[3], bmax[3];
    for (int k = 0; k < 3; ++k)
    {
        // The query is clamped to the tile, so one lying just outside collapses onto the nearest
        // face and can still report polygons there.
        const float lo = std::min(std::max(qmin[k], header.bmin[k]), header.bmax[k]) - header.bmin[k];
        const float hi = std::min(std::max(qmax[k], header.bmin[k]), header.bmax[k]) - header.bmin[k];
        const float scale = header.bvQuantFactor;
        const float qlo = std::min(std::max(lo * scale, 0.0f), 65535.0f);
        const float qhi = std::min(std::max(hi * scale, 0.0f), 65534.0f);
        // Both ends round outwards so that quantising loses no overlap. At a scale of 10, a low
        // offset of 0.75 becomes 7 and then 6, and a high offset of 1.2 becomes 12 and then 13.
        // The cap of 65534 above leaves room for the added one.
        bmin[k] = uint16_t(uint16_t(qlo) & 0xFFFE);
        bmax[k] = uint16_t((uint16_t(qhi) + 1) | 1);
    }
    const NavMeshBVNode* node = tile->bvTree;
    const NavMeshBVNode* end = tile->bvTree + header.bvNodeCount;
    // Nodes are stored parent before children. A negative index is the distance past the whole
    // subtree, so a miss at node 3 with index -5 continues at node 8; a hit steps on to the first
    // child.
    while (node < end)
    {
        const bool overlap = OverlapBounds<uint16_t>(bmin, bmax, node->bmin, node->bmax);
        const bool leaf = node->index >= 0;
        if (leaf && overlap)
            batch.Add(base | NavMeshPolyRef(node->index), &tile->polys[node->index]);
        if (overlap || leaf)
            ++node;
        else
            node += -node->index;
    }
    batch.Flush();
}

// Succeeds even when nothing is found. Each tile flushes its own batch, so a collector's call
// concerns a single tile.
NavMeshStatus NavMesh::QueryPolygons(const Vector3f& centre, const Vector3f& extents, NavMeshPolyCollector& collector) const
{
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    CalcTileLoc(centre - extents, &minX, &minY);
    CalcTileLoc(centre + extents, &maxX, &maxY);
    // Clamping to the occupied range keeps a very large box from walking millions of empty cells.
    minX = std::max(minX, m_MinX);
    minY = std::max(minY, m_MinY);
    maxX = std::min(maxX, m_MaxX);
    maxY = std::min(maxY, m_MaxY);
    const NavMeshTile* tiles[kNavMeshMaxTilesAtCell];
    // 64-bit counters, because an int could not step past a maximum of INT_MAX to end the loop.
    for (int64_t y = minY; y <= maxY; ++y)
        for (int64_t x = minX; x <= maxX; ++x)
        {
            const int count = GetTilesAt(int(x), int(y), tiles, kNavMeshMaxTilesAtCell);
            for (int i = 0; i < count; ++i)
                QueryPolygonsInTile(tiles[i], centre, extents, collector);
        }
    return kNavMeshSuccess;
}
