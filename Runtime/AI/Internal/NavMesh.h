#pragma once

#include "Runtime/AI/Internal/NavMeshTile.h"
#include "Runtime/Math/Vector3.h"

// The in-memory navigation mesh: tiles in their stored blocks on an unbounded grid in the x-z
// plane, the links between their polygons in one pool, and salted references that detect stale
// polygons in constant time. No locks: callers keep changes apart from queries.

const int      kNavMeshLookupSize = 1024;
const uint32_t kNavMeshNullLink = 0xFFFFFFFFu;
const uint8_t  kNavMeshLinkInternal = 0xFF;       // side of links inside a tile and of off-mesh links
const int      kNavMeshQueryBatch = 32;           // polygons handed to a collector at once
const int      kNavMeshMaxTilesAtCell = 32;

enum NavMeshTileFlags : uint32_t
{
    kTileFreeData = 1,                            // the store owns the block and frees it
};

struct NavMeshTile
{
    uint32_t surfaceID;
    uint32_t salt;                                // 1 when the slot is made; +1 (16 bits, 0 skipped) when emptied
    const NavMeshTileHeader* header;              // null while the slot is empty
    uint32_t* firstLinks;                         // one link index per polygon, kNavMeshNullLink for none
    const Vector3f* verts;
    const NavMeshPoly* polys;
    const NavMeshDetailMesh* detailMeshes;
    const Vector3f* detailVerts;
    const uint16_t* detailTris;                   // four values a triangle, the fourth never read
    const NavMeshBVNode* bvTree;                  // null without nodes
    unsigned char* data;
    int dataSize;
    uint32_t flags;
    int32_t next;                                 // next slot of the lookup chain or of the free list
};

struct NavMeshLink
{
    NavMeshPolyRef ref;                           // where the link leads
    uint32_t next;                                // next link of the same owner
    uint8_t edge;
    uint8_t side;                                 // 0xFF inside a tile, border side 0-7 across tiles
    uint8_t bmin, bmax;                           // linked part of the edge, 0-255; (0, 0) the whole edge
};

// What a caller hands over for an off-mesh connection.
struct OffMeshConnectionParams
{
    Vector3f start;
    Vector3f end;
    float radius;                 // carried for the agents
    float costModifier;           // cost per unit of distance; -1 the area's cost
    uint8_t direction;            // bit 0: both ways
    uint32_t flags;
    uint8_t area;                 // 0-31
    uint16_t linkType;            // carried for the agents
    uint32_t userID;
};

struct OffMeshEndPoint
{
    Vector3f pos;
    Vector3f mapped;              // snapped onto the polygon
    NavMeshPolyRef ref;           // the polygon it is connected to, 0 when not
};

struct OffMeshConnection
{
    OffMeshEndPoint endPoints[2];
    float radius;
    float costModifier;
    uint8_t direction;
    uint32_t flags;
    uint8_t area;
    uint16_t linkType;
    uint32_t userID;
    uint32_t firstLink;
    uint32_t salt;                // 1 when the slot is made; +1 (16 bits, 0 skipped) when freed
    int32_t next;                 // next slot of the in-use list or of the free list
};

// Receives the polygons a box query finds, at most kNavMeshQueryBatch at a time.
class NavMeshPolyCollector
{
public:
    virtual ~NavMeshPolyCollector() = default;
    virtual void Process(const NavMeshTile* tile, const NavMeshPolyRef* refs, const NavMeshPoly* const* polys, int count) = 0;
};

class NavMesh
{
public:
    NavMesh();
    ~NavMesh();                                                         // frees owned blocks, link arrays and pools
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    NavMeshStatus Init(const NavMeshParams& params);                    // out of memory when the lookup cannot be had
    const NavMeshParams& GetParams() const { return m_Params; }

    // Checks the block whole (NavMeshTile.h), then links its polygons; a failure leaves the store unchanged.
    NavMeshStatus AddTile(unsigned char* data, int dataSize, uint32_t flags, uint32_t surfaceID, NavMeshTileRef* result);
    // Unlinks the tile; hands back the block unless the store owned it (then null and 0).
    NavMeshStatus RemoveTile(NavMeshTileRef ref, unsigned char** data, int* dataSize);

    const NavMeshTile* GetTileAt(uint32_t surfaceID, int x, int y) const;        // null when none
    NavMeshTileRef     GetTileRefAt(uint32_t surfaceID, int x, int y) const;     // 0 when none
    int  GetTilesAt(int x, int y, const NavMeshTile** tiles, int capacity) const; // any surface ID, chain order
    int  GetNeighbourTilesAt(int x, int y, int side, const NavMeshTile** tiles, int capacity) const;
    void CalcTileLoc(const Vector3f& position, int* x, int* y) const;             // floor of the clamped quotient

    const NavMeshTile* GetTileByRef(NavMeshTileRef ref) const;          // null for 0, a bad slot or a stale salt
    NavMeshTileRef     GetTileRef(const NavMeshTile* tile) const;       // 0 for null
    NavMeshPolyRef     GetPolyRefBase(const NavMeshTile* tile) const;   // the tile's reference; polygon i is base | i
    const NavMeshTile* GetTile(int index) const { return &m_Tiles[index]; }     // unchecked
    int                GetTileCount() const { return m_TileCount; }
    int                GetPolyCount() const { return m_PolyCount; }                // of every tile in the store

    bool IsValidPolyRef(NavMeshPolyRef ref) const;
    NavMeshStatus GetTileAndPolyByRef(NavMeshPolyRef ref, const NavMeshTile** tile, const NavMeshPoly** poly) const;
    void GetTileAndPolyByRefUnsafe(NavMeshPolyRef ref, const NavMeshTile** tile, const NavMeshPoly** poly) const;
    uint32_t GetPolyFlags(NavMeshPolyRef ref) const;                    // 0 for an invalid reference
    uint32_t GetPolyArea(NavMeshPolyRef ref) const;                     // 0 for an invalid reference
    const NavMeshLink* GetFirstLink(NavMeshPolyRef ref) const;          // null when none
    const NavMeshLink* GetLink(uint32_t index) const { return index == kNavMeshNullLink ? nullptr : &m_Links[index]; }

    // Copies the polygon's vertices (at most 6) and, when neighbours is given, the ground references
    // of its links grouped by edge, neighboursPerEdge entries an edge; answers the vertex count.
    int GetPolyGeometry(NavMeshPolyRef ref, Vector3f* verts, NavMeshPolyRef* neighbours, int neighboursPerEdge) const;

    // Hands every polygon whose vertex box overlaps centre +- extents (edges count) to the collector,
    // cells y-major then x, tiles in chain order.
    NavMeshStatus QueryPolygons(const Vector3f& centre, const Vector3f& extents, NavMeshPolyCollector& collector) const;
    void QueryPolygonsInTile(const NavMeshTile* tile, const Vector3f& centre, const Vector3f& extents,
                             NavMeshPolyCollector& collector) const;

    // Off-mesh connections: their own pool and references of type 1; each end snaps to the nearest
    // polygon within walkableRadius (x-z) and walkableClimb (height) of it, now or when a tile that
    // reaches it is added.
    NavMeshPolyRef AddOffMeshConnection(const OffMeshConnectionParams& params);   // 0 without tiles, a slot or an area below 32
    NavMeshStatus  RemoveOffMeshConnection(NavMeshPolyRef ref);
    const OffMeshConnection* GetOffMeshConnectionByRef(NavMeshPolyRef ref) const;  // null unless type 1, in range, same salt
    // The unsnapped end points, start first when arriving from prevRef at end 0.
    NavMeshStatus GetOffMeshConnectionPolyEndPoints(NavMeshPolyRef prevRef, NavMeshPolyRef ref, Vector3f* start, Vector3f* end) const;
    NavMeshStatus SetOffMeshConnectionCostModifier(NavMeshPolyRef ref, float costModifier);   // negative stores -1
    NavMeshStatus SetOffMeshConnectionFlags(NavMeshPolyRef ref, uint32_t flags);
    NavMeshStatus GetOffMeshConnectionUserID(NavMeshPolyRef ref, uint32_t* userID) const;
    void ReconnectOffMeshConnections();                                          // every connection with a loose end
    uint32_t GetRevision() const { return m_Revision; }                          // never 0

    // Links the border edges of the tile (all of them for side -1, else those of that side) to the
    // target's facing polygons; nothing across surface IDs.
    void ConnectExtLinks(int32_t tileIndex, const NavMeshTile* target, int side);
    // Up to capacity polygons of the target whose border edge on that side meets the profile,
    // with the overlapping u-range of each; answers the count.
    int FindConnectingPolys(const Vector3f* profile, int count, const NavMeshTile* target, int side, NavMeshPolyRef* refs,
                            float* ranges, int capacity) const;

private:
    int32_t  AllocTileSlot();
    uint32_t AllocLink();
    void     FreeLink(uint32_t index);
    void     PushLink(NavMeshTile& tile, int poly, NavMeshPolyRef target, uint8_t edge, uint8_t side = kNavMeshLinkInternal,
                      uint8_t bmin = 0, uint8_t bmax = 0);
    void     UnlinkTileFrom(NavMeshTile& tile, uint32_t slot);        // drops the tile's links into that slot
    void     RemoveLinkBetween(NavMeshPolyRef from, NavMeshPolyRef to);
    NavMeshTile* TileForRef(NavMeshPolyRef ref) const;                 // checked slot and salt, non-empty
    OffMeshConnection* OffMeshForRef(NavMeshPolyRef ref) const;
    uint32_t* LinkListOf(NavMeshPolyRef owner) const;                  // head of the owner's links, null when unresolved
    int32_t  AllocOffMeshSlot();
    void     ConnectOffMeshConnection(int32_t index);
    void     DisconnectOffMeshEnd(int32_t index, int end);
    void     BumpRevision();

    int32_t* m_Lookup;              // kNavMeshLookupSize chain heads, -1 empty
    int32_t  m_NextFreeTile;
    int32_t  m_TileCapacity;
    NavMeshTile* m_Tiles;
    int      m_TileCount;
    int      m_PolyCount;
    uint32_t m_NextFreeLink;
    uint32_t m_LinkCapacity;
    NavMeshLink* m_Links;
    int32_t  m_NextFreeOffMesh;
    int32_t  m_OffMeshCapacity;
    OffMeshConnection* m_OffMesh;
    int32_t  m_FirstOffMeshInUse;
    uint32_t m_Revision;
    int      m_MinX, m_MinY, m_MaxX, m_MaxY;   // occupied range of the grid; never narrows
    NavMeshParams m_Params;
};

NavMesh* AllocNavMesh();                 // null when the memory cannot be had
void     FreeNavMesh(NavMesh* navMesh);
