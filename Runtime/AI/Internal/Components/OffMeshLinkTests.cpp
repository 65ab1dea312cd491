// Off-mesh link components between two transforms over a 10 x 10 floor: when the connection is
// made, what changes it, and what goes with the data.

#include "Runtime/AI/TestFixtures/NavigationWorld.h"

namespace
{
// Loads the floor before each test and keeps the transforms of the link made last, so that a test
// can move its ends.
class OffMeshLinkTest : public NavigationWorld
{
protected:
    void SetUp() override
    {
        NavigationWorld::SetUp();
        LoadFloor(5);
    }
    OffMeshLink& NewLink(const Vector3f& start, const Vector3f& end, unsigned area = 0)
    {
        startTransform = NewGameObject(start).QueryComponentTransform();
        endTransform = NewGameObject(end).QueryComponentTransform();
        Tolva::GameObject& owner = NewGameObject(Vector3f(0, 0, 0));
        // While the owner is inactive the setters only store their values, because Rebuild returns
        // early. No connection is made from a half-configured link.
        owner.SetSelfActive(false);
        OffMeshLink& link = Add<OffMeshLink>(owner);
        link.SetStartTransform(startTransform);
        link.SetEndTransform(endTransform);
        link.SetArea(area);
        owner.SetSelfActive(true);
        // Registration only marks the positions dirty, so this makes the connection now instead of
        // at the manager's next update.
        link.UpdatePositions();
        return link;
    }
    const OffMeshConnection* Connection(const OffMeshLink& link) const
    {
        return manager->GetNavMesh()->GetOffMeshConnectionByRef(link.GetLinkRef());
    }
    Transform* startTransform = nullptr;
    Transform* endTransform = nullptr;
};

TEST_F(OffMeshLinkTest, ConnectionJoinsTheTransformsAndNamesItsComponent)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 4);
    ASSERT_NE(nullptr, Connection(link));
    EXPECT_EQ(uint32_t(link.GetInstanceID()), Connection(link)->userID);
    // The connection's flag is 1 shifted by its area, so area 4 gives 16.
    EXPECT_EQ(1u << 4, Connection(link)->flags);
    EXPECT_EQ(Vector3f(1, 0, 1), link.GetCachedStart());
    EXPECT_EQ(Vector3f(9, 0, 9), link.GetCachedEnd());
    EXPECT_EQ(0, link.GetManagerIndex());
    EXPECT_FALSE(link.GetOccupied());
}

TEST_F(OffMeshLinkTest, NotWalkableAreaHasNoConnectionUntilTheAreaChanges)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 1);
    EXPECT_EQ(0u, link.GetLinkRef());
    // SetArea rebuilds by itself, so no call to UpdatePositions is needed.
    link.SetArea(0);
    EXPECT_NE(0u, link.GetLinkRef());
}

TEST_F(OffMeshLinkTest, AreaPastTheLastIsRefused)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 2);
    ClearErrors();
    link.SetArea(32);
    EXPECT_EQ(2u, link.GetArea());
    // The refused area must leave the existing connection alone too, with the flag 4 of area 2.
    EXPECT_EQ(1u << 2, Connection(link)->flags);
    EXPECT_EQ((std::vector<std::string>{"Area index out of bounds"}), Errors());
}

TEST_F(OffMeshLinkTest, ActivationClearsAndRestoresTheFlags)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9), 3);
    link.SetActivated(false);
    // Deactivating clears the flags but keeps the connection, which can still be looked up through
    // the same link.
    EXPECT_EQ(0u, Connection(link)->flags);
    link.SetActivated(true);
    EXPECT_EQ(1u << 3, Connection(link)->flags);
}

TEST_F(OffMeshLinkTest, AutomaticUpdateRebuildsOnlyAfterAMoveBeyondTheRadius)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9));
    link.SetAutoUpdatePositions(true);
    const NavMeshPolyRef first = link.GetLinkRef();
    startTransform->SetPosition(Vector3f(1.3f, 0, 1));
    manager->UpdateNavigation(0.1f);
    EXPECT_EQ(first, link.GetLinkRef()) << "0.3 is within the radius 0.5";
    // Measured from the cached start at x = 1 and not from 1.3, since the smaller move did not
    // refresh the cache. The distance is 1, beyond the radius of 0.5.
    startTransform->SetPosition(Vector3f(2, 0, 1));
    manager->UpdateNavigation(0.1f);
    EXPECT_NE(first, link.GetLinkRef());
    EXPECT_EQ(Vector3f(2, 0, 1), link.GetCachedStart());
}

TEST_F(OffMeshLinkTest, WithoutAutomaticUpdatesOnlyUpdatePositionsMovesTheConnection)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9));
    // Stored only, so the existing connection keeps direction 1 until UpdatePositions makes it
    // again with 0.
    link.SetBiDirectional(false);
    EXPECT_EQ(1, Connection(link)->direction) << "the direction changes when it is made again";
    endTransform->SetPosition(Vector3f(5, 0, 9));
    // The end has moved by 4, far beyond the radius, yet this update must leave the connection
    // where it was.
    manager->UpdateNavigation(0.1f);
    EXPECT_EQ(Vector3f(9, 0, 9), link.GetCachedEnd());
    link.UpdatePositions();
    EXPECT_EQ(Vector3f(5, 0, 9), link.GetCachedEnd());
    EXPECT_EQ(0, Connection(link)->direction);
}

TEST_F(OffMeshLinkTest, ConnectionGoesWithTheDataAndWithTheComponent)
{
    OffMeshLink& link = NewLink(Vector3f(1, 0, 1), Vector3f(9, 0, 9));
    // Unloading the data takes the connection but not the registration, so the component keeps its
    // index for when a floor is loaded again.
    manager->UnloadScene(1);
    EXPECT_EQ(0u, link.GetLinkRef());
    EXPECT_EQ(0, link.GetManagerIndex()) << "still registered";
    LoadFloor(5);
    // Automatic updates are off and the earlier rebuild cleared the dirty mark, so the new floor
    // alone brings nothing back.
    manager->UpdateNavigation(0.1f);
    EXPECT_EQ(0u, link.GetLinkRef()) << "made again only when asked";
    link.UpdatePositions();
    // Kept because disabling resets the component's own reference to 0, and the mesh must be asked
    // about the old one.
    const NavMeshPolyRef ref = link.GetLinkRef();
    ASSERT_NE(0u, ref);
    link.SetEnabled(false);
    EXPECT_EQ(0u, link.GetLinkRef());
    EXPECT_EQ(nullptr, manager->GetNavMesh()->GetOffMeshConnectionByRef(ref));
    EXPECT_EQ(-1, link.GetManagerIndex());
}
}
