#include "Runtime/AI/Internal/NavMesh.h"
#include "Tools/NavMeshBake/NavMeshBake.h"

#include <gtest/gtest.h>

namespace
{
// walkableRadius 0.5, walkableClimb 0.4.
const NavMeshParams kParams = {10.0f, 2.0f, 0.5f, 0.4f, 0.25f};

OffMeshConnectionParams Connection(const Vector3f& start, const Vector3f& end, bool bothWays)
{
    OffMeshConnectionParams params = {};
    params.start = start;
    params.end = end;
    params.costModifier = 2.0f;
    params.direction = bothWays ? 1 : 0;
    params.flags = 1u << 3;
    params.area = 3;
    params.userID = 77;
    return params;
}

struct LinkSeen
{
    NavMeshPolyRef ref;
    int edge;
    bool operator==(const LinkSeen& o) const { return ref == o.ref && edge == o.edge; }
};

std::vector<LinkSeen> Links(const NavMesh& mesh, NavMeshPolyRef owner)
{
    std::vector<LinkSeen> links;
    for (const NavMeshLink* link = mesh.GetFirstLink(owner); link != nullptr; link = mesh.GetLink(link->next))
        links.push_back({link->ref, link->edge});
    return links;
}

class NavMeshOffMesh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(kNavMeshSuccess, m_Mesh.Init(kParams));
        m_Left = BakeNavMeshTile(MakeGridTile(0, 0, 10.0f, 2));     // polygon 0: x 0..5, z 0..5
        m_Right = BakeNavMeshTile(MakeGridTile(1, 0, 10.0f, 1));
    }
    NavMeshTileRef Add(std::vector<uint8_t>& block)
    {
        NavMeshTileRef ref = 0;
        EXPECT_EQ(kNavMeshSuccess, m_Mesh.AddTile(block.data(), int(block.size()), 0, 0, &ref));
        return ref;
    }
    std::vector<LinkSeen> LinksToConnections(NavMeshPolyRef poly) const
    {
        std::vector<LinkSeen> links;
        for (const LinkSeen& link : Links(m_Mesh, poly))
            if (DecodePolyIdType(link.ref) == kPolyTypeOffMeshConnection)
                links.push_back(link);
        return links;
    }

    NavMesh m_Mesh;
    std::vector<uint8_t> m_Left, m_Right;
};
}

TEST_F(NavMeshOffMesh, ConnectsAtOnceBothWaysWithSnappedEnds)
{
    EXPECT_EQ(0u, m_Mesh.AddOffMeshConnection(Connection(Vector3f(2, 0, 2), Vector3f(15, 0, 5), true)));
    const NavMeshTileRef left = Add(m_Left);
    const NavMeshTileRef right = Add(m_Right);
    const uint32_t revision = m_Mesh.GetRevision();
    const NavMeshPolyRef ref = m_Mesh.AddOffMeshConnection(Connection(Vector3f(2, 0.3f, 2), Vector3f(15, -0.4f, 5), true));
    ASSERT_NE(0u, ref);
    EXPECT_EQ(kPolyTypeOffMeshConnection, DecodePolyIdType(ref));
    EXPECT_EQ(revision + 1, m_Mesh.GetRevision());
    EXPECT_TRUE(m_Mesh.IsValidPolyRef(ref));
    EXPECT_EQ(1u << 3, m_Mesh.GetPolyFlags(ref));
    EXPECT_EQ(3u, m_Mesh.GetPolyArea(ref));

    const OffMeshConnection* connection = m_Mesh.GetOffMeshConnectionByRef(ref);
    ASSERT_NE(nullptr, connection);
    EXPECT_EQ(Vector3f(2, 0, 2), connection->endPoints[0].mapped);      // straight down onto the flat tile
    EXPECT_EQ(Vector3f(15, 0, 5), connection->endPoints[1].mapped);
    EXPECT_EQ((left | 0), connection->endPoints[0].ref);
    EXPECT_EQ((right | 0), connection->endPoints[1].ref);
    // End 0 is linked first, end 1 pushed in front of it.
    EXPECT_EQ((std::vector<LinkSeen>{{right | 0, 1}, {left | 0, 0}}), Links(m_Mesh, ref));
    EXPECT_EQ((std::vector<LinkSeen>{{ref, 0}}), LinksToConnections(left | 0));
    EXPECT_EQ((std::vector<LinkSeen>{{ref, 1}}), LinksToConnections(right | 0));

    Vector3f start, end;
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.GetOffMeshConnectionPolyEndPoints(right | 0, ref, &start, &end));
    EXPECT_EQ(Vector3f(15, -0.4f, 5), start);
    EXPECT_EQ(Vector3f(2, 0.3f, 2), end);
    EXPECT_EQ(kNavMeshFailure, m_Mesh.GetOffMeshConnectionPolyEndPoints(left | 1, ref, &start, &end));
}

TEST_F(NavMeshOffMesh, OneWayConnectionIsEnteredOnlyFromEndZero)
{
    const NavMeshTileRef left = Add(m_Left);
    const NavMeshTileRef right = Add(m_Right);
    const NavMeshPolyRef ref = m_Mesh.AddOffMeshConnection(Connection(Vector3f(2, 0, 2), Vector3f(15, 0, 5), false));
    EXPECT_EQ((std::vector<LinkSeen>{{ref, 0}}), LinksToConnections(left | 0));
    EXPECT_TRUE(LinksToConnections(right | 0).empty());
    EXPECT_EQ(2u, Links(m_Mesh, ref).size());
}

TEST_F(NavMeshOffMesh, EndsOutOfReachWaitForATileThatReachesThem)
{
    // From the left tile's border z = 0: 0.5 away in x-z is accepted (0.25 <= 0.25), 0.6 is not;
    // 0.4 above is accepted, 0.5 above is not.
    struct Case { Vector3f end; bool connected; };
    const Case cases[] = {{Vector3f(5, 0, -0.5f), true}, {Vector3f(5, 0, -0.6f), false}, {Vector3f(9, 0.4f, 5), true},
                          {Vector3f(9, 0.5f, 5), false}, {Vector3f(9, -0.5f, 5), false}};
    for (const Case& c : cases)
    {
        NavMesh mesh;
        ASSERT_EQ(kNavMeshSuccess, mesh.Init(kParams));
        ASSERT_EQ(kNavMeshSuccess, mesh.AddTile(m_Left.data(), int(m_Left.size()), 0, 0, nullptr));
        const NavMeshPolyRef ref = mesh.AddOffMeshConnection(Connection(Vector3f(2, 0, 2), c.end, true));
        EXPECT_EQ(c.connected, mesh.GetOffMeshConnectionByRef(ref)->endPoints[1].ref != 0) << c.end.y << " " << c.end.z;
    }

    Add(m_Left);
    const NavMeshPolyRef ref = m_Mesh.AddOffMeshConnection(Connection(Vector3f(2, 0, 2), Vector3f(15, 0, 5), true));
    EXPECT_EQ(0u, m_Mesh.GetOffMeshConnectionByRef(ref)->endPoints[1].ref);
    const NavMeshTileRef right = Add(m_Right);
    EXPECT_EQ((right | 0), m_Mesh.GetOffMeshConnectionByRef(ref)->endPoints[1].ref);
}

TEST_F(NavMeshOffMesh, RemovingTheTileUnderEndOneLoosensOnlyThatEnd)
{
    const NavMeshTileRef left = Add(m_Left);
    NavMeshTileRef right = Add(m_Right);
    const NavMeshPolyRef ref = m_Mesh.AddOffMeshConnection(Connection(Vector3f(2, 0, 2), Vector3f(15, 0, 5), true));
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.RemoveTile(right, nullptr, nullptr));
    const OffMeshConnection* connection = m_Mesh.GetOffMeshConnectionByRef(ref);
    EXPECT_EQ((left | 0), connection->endPoints[0].ref);
    EXPECT_EQ(0u, connection->endPoints[1].ref);
    EXPECT_EQ((std::vector<LinkSeen>{{left | 0, 0}}), Links(m_Mesh, ref));

    right = Add(m_Right);
    connection = m_Mesh.GetOffMeshConnectionByRef(ref);
    EXPECT_EQ((right | 0), connection->endPoints[1].ref);
    EXPECT_EQ((std::vector<LinkSeen>{{right | 0, 1}, {left | 0, 0}}), Links(m_Mesh, ref));
    EXPECT_EQ((std::vector<LinkSeen>{{ref, 0}}), LinksToConnections(left | 0));     // end 0 not linked twice
    EXPECT_EQ((std::vector<LinkSeen>{{ref, 1}}), LinksToConnections(right | 0));
}

TEST_F(NavMeshOffMesh, CostFlagsAndRemovalThroughTheReference)
{
    const NavMeshTileRef left = Add(m_Left);
    Add(m_Right);
    const NavMeshPolyRef ref = m_Mesh.AddOffMeshConnection(Connection(Vector3f(2, 0, 2), Vector3f(15, 0, 5), true));
    uint32_t revision = m_Mesh.GetRevision();
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.SetOffMeshConnectionCostModifier(ref, -5.0f));
    EXPECT_EQ(-1.0f, m_Mesh.GetOffMeshConnectionByRef(ref)->costModifier);
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.SetOffMeshConnectionFlags(ref, 0x10));
    EXPECT_EQ(0x10u, m_Mesh.GetPolyFlags(ref));
    EXPECT_EQ(revision + 2, m_Mesh.GetRevision());
    uint32_t user = 0;
    ASSERT_EQ(kNavMeshSuccess, m_Mesh.GetOffMeshConnectionUserID(ref, &user));
    EXPECT_EQ(77u, user);

    ASSERT_EQ(kNavMeshSuccess, m_Mesh.RemoveOffMeshConnection(ref));
    EXPECT_TRUE(LinksToConnections(left | 0).empty());
    const NavMeshPolyRef reused = m_Mesh.AddOffMeshConnection(Connection(Vector3f(2, 0, 2), Vector3f(15, 0, 5), true));
    EXPECT_EQ(DecodePolyIdPoly(ref), DecodePolyIdPoly(reused));
    EXPECT_NE(ref, reused);
    const NavMeshStatus invalid = kNavMeshFailure | kNavMeshInvalidParam;
    Vector3f a, b;
    EXPECT_EQ(invalid, m_Mesh.RemoveOffMeshConnection(ref));
    EXPECT_EQ(invalid, m_Mesh.SetOffMeshConnectionCostModifier(ref, 1.0f));
    EXPECT_EQ(invalid, m_Mesh.SetOffMeshConnectionFlags(ref, 1));
    EXPECT_EQ(invalid, m_Mesh.GetOffMeshConnectionUserID(ref, &user));
    EXPECT_EQ(invalid, m_Mesh.GetOffMeshConnectionPolyEndPoints(left | 0, ref, &a, &b));
    EXPECT_FALSE(m_Mesh.IsValidPolyRef(ref));
    EXPECT_EQ(nullptr, m_Mesh.GetOffMeshConnectionByRef(ref));

    OffMeshConnectionParams bad = Connection(Vector3f(2, 0, 2), Vector3f(15, 0, 5), true);
    bad.area = 32;
    EXPECT_EQ(0u, m_Mesh.AddOffMeshConnection(bad));
}
