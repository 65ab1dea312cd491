#include "Runtime/AI/Internal/NavMesh.h"

#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMeshGeometry.h"

#include <cmath>

namespace
{
// Keeps the polygon whose detail surface comes nearest the point in 3D, the first on ties.
class NearestPolyCollector : public NavMeshPolyCollector
{
public:
    explicit NearestPolyCollector(const Vector3f& point) : m_Keeper(point, point) {}
    void Process(const NavMeshTile* tile, const NavMeshPolyRef* refs, const NavMeshPoly* const*, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            Vector3f closest;
            if (ClosestPointOnDetailMesh(*tile, int(DecodePolyIdPoly(refs[i])), m_Keeper.GetTarget(), &closest))
                m_Keeper.Offer(refs[i], closest);
        }
    }
    NavMeshPolyRef GetRef() const { return m_Keeper.GetRef(); }
    const Vector3f& GetNearest() const { return m_Keeper.GetNearest(); }

private:
    NearestPolyKeeper m_Keeper;
};
}

void NavMesh::BumpRevision()
{
    ++m_Revision;
    if (m_Revision == 0)
        m_Revision = 1;
}

OffMeshConnection* NavMesh::OffMeshForRef(NavMeshPolyRef ref) const
{
    if (DecodePolyIdType(ref) != kPolyTypeOffMeshConnection)
        return nullptr;
    const uint32_t index = DecodePolyIdPoly(ref);
    if (index >= uint32_t(m_OffMeshCapacity) || m_OffMesh[index].salt != DecodePolyIdSalt(ref))
        return nullptr;
    return &m_OffMesh[index];
}

const OffMeshConnection* NavMesh::GetOffMeshConnectionByRef(NavMeshPolyRef ref) const
{
    return OffMeshForRef(ref);
}

int32_t NavMesh::AllocOffMeshSlot()
{
    if (m_NextFreeOffMesh == -1)
    {
        const int32_t capacity = m_OffMeshCapacity == 0 ? 4 : m_OffMeshCapacity * 2;
        if (capacity > 0x10000)     // pool indices are the 16 polygon bits of a reference
            return -1;
        void* grown = GetNavMeshAllocator().reallocate(m_OffMesh, sizeof(OffMeshConnection) * size_t(capacity));
        if (grown == nullptr)
            return -1;
        m_OffMesh = static_cast<OffMeshConnection*>(grown);
        for (int32_t i = capacity - 1; i >= m_OffMeshCapacity; --i)
        {
            m_OffMesh[i] = OffMeshConnection();
            m_OffMesh[i].salt = 1;
            m_OffMesh[i].firstLink = kNavMeshNullLink;
            m_OffMesh[i].next = m_NextFreeOffMesh;
            m_NextFreeOffMesh = i;
        }
        m_OffMeshCapacity = capacity;
    }
    const int32_t index = m_NextFreeOffMesh;
    m_NextFreeOffMesh = m_OffMesh[index].next;
    return index;
}

NavMeshPolyRef NavMesh::AddOffMeshConnection(const OffMeshConnectionParams& params)
{
    // An area indexes the filters' 32 costs and makes the flag bit 1 << area: a larger one is refused.
    if (m_TileCount == 0 || params.area >= kNavMeshAreaCount)
        return 0;
    const int32_t index = AllocOffMeshSlot();
    if (index < 0)
        return 0;
    OffMeshConnection& connection = m_OffMesh[index];
    const uint32_t salt = connection.salt;
    connection = OffMeshConnection();
    connection.salt = salt;
    connection.next = m_FirstOffMeshInUse;
    m_FirstOffMeshInUse = index;
    connection.endPoints[0].pos = params.start;
    connection.endPoints[1].pos = params.end;
    connection.radius = params.radius;
    connection.costModifier = params.costModifier < 0.0f ? -1.0f : params.costModifier;
    connection.direction = params.direction;
    connection.flags = params.flags;
    connection.area = params.area;
    connection.linkType = params.linkType;
    connection.userID = params.userID;
    connection.firstLink = kNavMeshNullLink;
    ConnectOffMeshConnection(index);
    BumpRevision();
    return EncodePolyRef(salt, 0, uint32_t(index), kPolyTypeOffMeshConnection);
}

void NavMesh::ConnectOffMeshConnection(int32_t index)
{
    const NavMeshPolyRef connectionRef = EncodePolyRef(m_OffMesh[index].salt, 0, uint32_t(index), kPolyTypeOffMeshConnection);
    const Vector3f extents(m_Params.walkableRadius, m_Params.walkableClimb, m_Params.walkableRadius);
    for (int end = 0; end < 2; ++end)
    {
        OffMeshEndPoint& point = m_OffMesh[index].endPoints[end];
        if (point.ref != 0)
            continue;
        NearestPolyCollector collector(point.pos);
        QueryPolygons(point.pos, extents, collector);
        const NavMeshPolyRef ref = collector.GetRef();
        const Vector3f nearest = collector.GetNearest();
        const float dx = nearest.x - point.pos.x, dz = nearest.z - point.pos.z;
        const NavMeshTile* tile = nullptr;
        const NavMeshPoly* poly = nullptr;
        if (ref == 0 || dx * dx + dz * dz > m_Params.walkableRadius * m_Params.walkableRadius ||
            std::fabs(nearest.y - point.pos.y) > m_Params.walkableClimb || NavMeshStatusFailed(GetTileAndPolyByRef(ref, &tile, &poly)))
            continue;
        point.mapped = nearest;
        point.ref = ref;
        const uint32_t toPoly = AllocLink();
        if (toPoly != kNavMeshNullLink)
        {
            m_Links[toPoly] = NavMeshLink{ref, m_OffMesh[index].firstLink, uint8_t(end), kNavMeshLinkInternal, 0, 0};
            m_OffMesh[index].firstLink = toPoly;
        }
        if (end == 0 || (m_OffMesh[index].direction & 1) != 0)
            PushLink(m_Tiles[DecodePolyIdTile(ref)], int(DecodePolyIdPoly(ref)), connectionRef, uint8_t(end));
    }
}

void NavMesh::DisconnectOffMeshEnd(int32_t index, int end)
{
    OffMeshConnection& connection = m_OffMesh[index];
    const NavMeshPolyRef polyRef = connection.endPoints[end].ref;
    const NavMeshPolyRef connectionRef = EncodePolyRef(connection.salt, 0, uint32_t(index), kPolyTypeOffMeshConnection);
    for (uint32_t* previous = &connection.firstLink; *previous != kNavMeshNullLink; previous = &m_Links[*previous].next)
    {
        const uint32_t link = *previous;
        if (m_Links[link].ref == polyRef && m_Links[link].edge == end)
        {
            *previous = m_Links[link].next;
            FreeLink(link);
            break;
        }
    }
    RemoveLinkBetween(polyRef, connectionRef);
    connection.endPoints[end].ref = 0;
}

void NavMesh::ReconnectOffMeshConnections()
{
    for (int32_t i = m_FirstOffMeshInUse; i != -1; i = m_OffMesh[i].next)
        if (m_OffMesh[i].endPoints[0].ref == 0 || m_OffMesh[i].endPoints[1].ref == 0)
            ConnectOffMeshConnection(i);
}

NavMeshStatus NavMesh::RemoveOffMeshConnection(NavMeshPolyRef ref)
{
    OffMeshConnection* connection = OffMeshForRef(ref);
    if (connection == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    const int32_t index = int32_t(connection - m_OffMesh);
    for (int end = 0; end < 2; ++end)
        if (connection->endPoints[end].ref != 0)
            DisconnectOffMeshEnd(index, end);

    int32_t* link = &m_FirstOffMeshInUse;
    while (*link != index)
        link = &m_OffMesh[*link].next;
    *link = connection->next;
    connection->salt = (connection->salt + 1) & 0xFFFF;
    if (connection->salt == 0)
        connection->salt = 1;
    connection->next = m_NextFreeOffMesh;
    m_NextFreeOffMesh = index;
    BumpRevision();
    return kNavMeshSuccess;
}

NavMeshStatus NavMesh::GetOffMeshConnectionPolyEndPoints(NavMeshPolyRef prevRef, NavMeshPolyRef ref, Vector3f* start, Vector3f* end) const
{
    const OffMeshConnection* connection = OffMeshForRef(ref);
    if (connection == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    for (const NavMeshLink* link = GetLink(connection->firstLink); link != nullptr; link = GetLink(link->next))
        if (link->ref == prevRef)
        {
            const int first = link->edge == 0 ? 0 : 1;
            *start = connection->endPoints[first].pos;
            *end = connection->endPoints[1 - first].pos;
            return kNavMeshSuccess;
        }
    return kNavMeshFailure;
}

NavMeshStatus NavMesh::SetOffMeshConnectionCostModifier(NavMeshPolyRef ref, float costModifier)
{
    OffMeshConnection* connection = OffMeshForRef(ref);
    if (connection == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    connection->costModifier = costModifier < 0.0f ? -1.0f : costModifier;
    BumpRevision();
    return kNavMeshSuccess;
}

NavMeshStatus NavMesh::SetOffMeshConnectionFlags(NavMeshPolyRef ref, uint32_t flags)
{
    OffMeshConnection* connection = OffMeshForRef(ref);
    if (connection == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    connection->flags = flags;
    BumpRevision();
    return kNavMeshSuccess;
}

NavMeshStatus NavMesh::GetOffMeshConnectionUserID(NavMeshPolyRef ref, uint32_t* userID) const
{
    const OffMeshConnection* connection = OffMeshForRef(ref);
    if (connection == nullptr)
        return kNavMeshFailure | kNavMeshInvalidParam;
    *userID = connection->userID;
    return kNavMeshSuccess;
}
