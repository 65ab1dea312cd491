// The manager's queries over a floor of 5 x 5 squares of side 2 with the middle one left out
// (a hole from x 4 to 6, z 4 to 6), and its operations on off-mesh connections. Expected points
// follow from that layout by hand.

#include "Runtime/AI/Internal/Components/NavMeshQueryRecords.h"
#include "Runtime/AI/Internal/NavMeshQuery.h"
#include "Runtime/AI/TestFixtures/NavigationWorld.h"

#include <cmath>
#include <limits>

namespace
{
class NavMeshManagerQueriesTest : public NavigationWorld
{
protected:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    void SetUp() override
    {
        NavigationWorld::SetUp();
        // Squares count from 0, so 12 = 2 * 5 + 2 is the middle one. The 24 left are the count the
        // triangulation test multiplies by.
        LoadFloor(5, {12});
    }
    // What a failed query must leave in its record: every field is overwritten, with infinity for
    // position and distance and zero for the rest.
    static void ExpectEmpty(const NavMeshQueryHit& hit)
    {
        EXPECT_EQ(Vector3f(kInfinity, kInfinity, kInfinity), hit.position);
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), hit.normal);
        EXPECT_EQ(kInfinity, hit.distance);
        EXPECT_EQ(0, hit.mask);
        EXPECT_EQ(0, hit.hit);
    }
    // A record whose fields all differ from the empty one, so a query that fails without writing
    // one of them is caught by ExpectEmpty.
    static NavMeshQueryHit Stale()
    {
        return NavMeshQueryHit{Vector3f(1, 2, 3), Vector3f(1, 0, 0), 5.0f, 7, 1};
    }
    NavMeshQueryFilter filter;
};

TEST_F(NavMeshManagerQueriesTest, RaycastStopsAtTheHoleAndReachesAnOpenTarget)
{
    NavMeshQueryHit hit = Stale();
    // True means the ray was blocked. Starting at x 1 in the row z 4 to 6, it meets the hole's
    // side at x 4 after 3 units, and the normal points back along the ray.
    EXPECT_TRUE(manager->Raycast(hit, Vector3f(1, 0, 5), Vector3f(9, 0, 5), filter));
    EXPECT_NEAR(4.0f, hit.position.x, 1e-4f);
    EXPECT_NEAR(5.0f, hit.position.z, 1e-4f);
    EXPECT_NEAR(3.0f, hit.distance, 1e-4f);
    EXPECT_NEAR(-1.0f, hit.normal.x, 1e-4f);
    EXPECT_EQ(0.0f, hit.normal.y);
    EXPECT_EQ(1, hit.hit);
    EXPECT_EQ(0, hit.mask) << "a wall with nothing beyond it";

    hit = Stale();
    // The row z 0 to 2 has no hole, so the ray covers the full 9 - 1 = 8 units. Reaching the
    // target returns false, the same value as a failure; the finite distance tells the two apart.
    EXPECT_FALSE(manager->Raycast(hit, Vector3f(1, 0, 1), Vector3f(9, 0, 1), filter));
    EXPECT_NEAR(9.0f, hit.position.x, 1e-4f);
    EXPECT_NEAR(8.0f, hit.distance, 1e-4f);
    EXPECT_EQ(0, hit.hit);
    // Area 0 gives the mask 1 << 0 = 1.
    EXPECT_EQ(1, hit.mask) << "the area bit of the polygon the ray ended in";
}

TEST_F(NavMeshManagerQueriesTest, DistanceToEdgeFindsTheHolesSide)
{
    NavMeshQueryHit hit = Stale();
    // The point is in the square x 2 to 4, z 4 to 6. Edges shared with other squares do not count,
    // which leaves the side at x 4, 0.5 away; the floor's outer border is 3.5 away.
    EXPECT_TRUE(manager->DistanceToEdge(hit, Vector3f(3.5f, 0, 5), filter));
    EXPECT_NEAR(0.5f, hit.distance, 1e-4f);
    EXPECT_NEAR(4.0f, hit.position.x, 1e-4f);
    EXPECT_EQ(1, hit.hit);
    EXPECT_EQ(1, hit.mask);
}

TEST_F(NavMeshManagerQueriesTest, SamplePositionKeepsWithinTheMaximumDistance)
{
    NavMeshQueryHit hit = Stale();
    // Inside the hole the side x 4 is 0.5 away, z 4 and z 6 are 1 away and x 6 is 1.5 away, so the
    // nearest point is unambiguous.
    EXPECT_TRUE(manager->SamplePosition(hit, Vector3f(4.5f, 0, 5), filter, 2.0f));
    EXPECT_NEAR(4.0f, hit.position.x, 1e-4f);
    EXPECT_NEAR(5.0f, hit.position.z, 1e-4f);
    EXPECT_NEAR(0.5f, hit.distance, 1e-4f);
    EXPECT_EQ(Vector3f(0, 0, 0), hit.normal);
    EXPECT_EQ(1, hit.mask);
    EXPECT_EQ(1, hit.hit);

    // A polygon lies in the search box, but its nearest point is 0.5 away.
    hit = Stale();
    EXPECT_FALSE(manager->SamplePosition(hit, Vector3f(4.5f, 0, 5), filter, 0.4f));
    ExpectEmpty(hit);
}

TEST_F(NavMeshManagerQueriesTest, PolygonPathGoesAroundTheHoleAndItsCornersAreTheHolesCorners)
{
    NavMeshPath path;
    // The end is at z 5.5 because at z 5 both ways round the hole would be equally long, and the
    // corners expected below would rest on a tie.
    const int count = manager->CalculatePolygonPath(path, Vector3f(1, 0, 5), Vector3f(9, 0, 5.5f), filter);
    EXPECT_GT(count, 0);
    EXPECT_EQ(kPathComplete, path.status);
    // The path carries the revision of the mesh it was computed on.
    EXPECT_EQ(int32_t(manager->GetNavMesh()->GetRevision()), path.stamp);
    EXPECT_EQ(size_t(count), path.polygons.size());
    EXPECT_EQ(0u, path.polygons.capacity() % 32);
    Vector3f corners[8];
    // The start and the end count as corners too, so two turns make four.
    const int cornerCount = manager->CalculatePathCorners(corners, 8, path);
    // (1, 5) to (9, 5.5): over the top corners (4, 6) and (6, 6), 3.16 + 2 + 3.04 long, against
    // 3.16 + 2 + 3.35 under the hole.
    ASSERT_EQ(4, cornerCount);
    EXPECT_NEAR(4.0f, corners[1].x, 1e-4f);
    EXPECT_NEAR(6.0f, corners[1].z, 1e-4f);
    EXPECT_NEAR(6.0f, corners[2].x, 1e-4f);
    EXPECT_NEAR(6.0f, corners[2].z, 1e-4f);
    // Room for a single corner gives 0, not a path cut down to its start.
    EXPECT_EQ(0, manager->CalculatePathCorners(corners, 1, path));
}

TEST_F(NavMeshManagerQueriesTest, PolygonPathRefusesEndsThatAreNotFiniteAndLeavesThePath)
{
    // One bad component each, in x, y and z in turn, with the other two on the floor, so a check
    // that skips an axis fails here.
    const Vector3f ends[] = {Vector3f(kInfinity, 0, 1), Vector3f(1, std::nanf(""), 1), Vector3f(1, 0, -kInfinity)};
    for (const Vector3f& end : ends)
    {
        NavMeshPath path;
        // Marker values: a refused call must return before it touches the path, whichever of its
        // two ends is bad.
        path.stamp = 77;
        path.status = kPathPartial;
        EXPECT_EQ(0, manager->CalculatePolygonPath(path, Vector3f(1, 0, 1), end, filter));
        EXPECT_EQ(0, manager->CalculatePolygonPath(path, end, Vector3f(1, 0, 1), filter));
        EXPECT_EQ(77, path.stamp);
        EXPECT_EQ(kPathPartial, path.status);
    }
}

TEST_F(NavMeshManagerQueriesTest, TargetOffTheMeshWithinTheExtentsGivesACompletePathToItsNearestPoint)
{
    NavMeshPath path;
    // The target is 0.3 past the floor's border at x 10. The path ends at the nearest point on the
    // mesh and still counts as complete, so callers must read path.target to learn where it leads.
    EXPECT_GT(manager->CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(10.3f, 0, 1), filter), 0);
    EXPECT_EQ(kPathComplete, path.status);
    EXPECT_NEAR(10.0f, path.target.x, 1e-4f);
}

TEST_F(NavMeshManagerQueriesTest, TriangulationGivesTwoTrianglesAndFourVerticesPerSquare)
{
    NavMeshTriangulation result;
    // A leftover entry: if the call appended instead of starting afresh, there would be 49 areas
    // and the first would be 9.
    result.areas.push_back(9);
    manager->Triangulate(result);
    // Squares do not share vertices: 24 * 4 = 96, where shared corners would give 36. Each square
    // adds two triangles, so 144 indices and 48 areas, one for each triangle.
    EXPECT_EQ(24u * 4u, result.vertices.size());
    EXPECT_EQ(24u * 2u * 3u, result.indices.size());
    EXPECT_EQ(24u * 2u, result.areas.size());
    // The first square (0, 0)-(2, 2) as a fan from its first vertex.
    EXPECT_EQ(Vector3f(0, 0, 0), result.vertices[0]);
    EXPECT_EQ(Vector3f(0, 0, 2), result.vertices[1]);
    EXPECT_EQ(Vector3f(2, 0, 2), result.vertices[2]);
    EXPECT_EQ(Vector3f(2, 0, 0), result.vertices[3]);
    const int fan[] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fan[i], result.indices[size_t(i)]);
    EXPECT_EQ(0, result.areas[0]);
}

TEST_F(NavMeshManagerQueriesTest, OffMeshLinkActivationSetsAndClearsTheAreasFlag)
{
    const NavMeshPolyRef ref = manager->AddOffMeshLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 42, true, 3);
    ASSERT_NE(0u, ref);
    // Looked up once and read again after each call below, which works because activation changes
    // the connection in place.
    const OffMeshConnection* connection = manager->GetNavMesh()->GetOffMeshConnectionByRef(ref);
    EXPECT_EQ(1u << 3, connection->flags);
    EXPECT_EQ(42u, connection->userID);
    EXPECT_EQ(0.5f, connection->radius) << "the bake's walkable radius";
    // Activating a link that is already active changes nothing.
    manager->SetOffMeshLinkActivated(ref, true);
    EXPECT_EQ(1u << 3, connection->flags);
    manager->SetOffMeshLinkActivated(ref, false);
    EXPECT_EQ(0u, connection->flags);
    // The cleared flags no longer tell the area, so the bit 1 << 3 has to come back from the area
    // kept apart from them.
    manager->SetOffMeshLinkActivated(ref, true);
    EXPECT_EQ(1u << 3, connection->flags);
    Vector3f start, end;
    float radius = 0;
    EXPECT_TRUE(manager->GetOffMeshLinkEndPoints(ref, start, end, radius));
    EXPECT_EQ(Vector3f(1, 0, 1), start);
    EXPECT_EQ(Vector3f(9, 0, 9), end);
    EXPECT_FALSE(manager->IsOffMeshLinkOccupied(ref));
    // From here on the reference is dead and connection must not be read; looking the reference up
    // again fails.
    manager->RemoveOffMeshLink(ref);
    EXPECT_FALSE(manager->GetOffMeshLinkEndPoints(ref, start, end, radius));
}

TEST_F(NavMeshManagerQueriesTest, OffMeshLinkOfAnAreaPastTheLastIsRefused)
{
    // Areas run from 0 to 31, one flag bit each. 32 is the first without a bit, and the refusal is
    // a reference of 0.
    EXPECT_EQ(0u, manager->AddOffMeshLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 42, true, 32));
    EXPECT_EQ(0u, manager->AddOffMeshLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 42, true, 255));
}

TEST_F(NavMeshManagerQueriesTest, WithoutDataEveryQueryFailsAndLogsNothing)
{
    manager->UnloadScene(1);
    // Stops the test here if a mesh is still loaded, since the failures expected below would then
    // mean nothing.
    ASSERT_EQ(nullptr, manager->GetNavMesh());
    NavMeshQueryHit hit = Stale();
    // False alone could also mean an open ray, so the emptied record is what shows the failure.
    EXPECT_FALSE(manager->Raycast(hit, Vector3f(1, 0, 1), Vector3f(2, 0, 2), filter));
    ExpectEmpty(hit);
    hit = Stale();
    EXPECT_FALSE(manager->DistanceToEdge(hit, Vector3f(1, 0, 1), filter));
    ExpectEmpty(hit);
    hit = Stale();
    EXPECT_FALSE(manager->SamplePosition(hit, Vector3f(1, 0, 1), filter, 5.0f));
    ExpectEmpty(hit);
    NavMeshPath path;
    EXPECT_EQ(0, manager->CalculatePolygonPath(path, Vector3f(1, 0, 1), Vector3f(2, 0, 2), filter));
    EXPECT_EQ(0u, manager->AddOffMeshLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 1, true, 0));
    NavMeshTriangulation result;
    manager->Triangulate(result);
    EXPECT_EQ(0u, result.vertices.size());
    // Having no mesh is an ordinary state, so none of the calls above may report an error.
    EXPECT_TRUE(Errors().empty());
}
}
