#pragma once

// The kit's broadphase pair cache: Bullet's hashed cache, which also notes the partners each proxy
// was paired with, so that cleaning or taking out one proxy's pairs visits those pairs alone
// instead of every pair. The pairs are cleaned and removed in the order Bullet's walk through the
// whole array takes them (by their place in it, the last pair taking a removed one's place), so
// the array, the collision algorithms freed and the manifolds come out as that walk leaves them.
// A partner list may hold a pair that has gone (or the same partner twice): the cache's own
// lookup decides, and a list holding many gone entries is pruned. Internal to the kit.

#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <vector>

class BulletKitPairCache : public btHashedOverlappingPairCache
{
public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    struct Partners
    {
        std::vector<btBroadphaseProxy*> proxies;     // every partner noted, some perhaps gone
        int live = 0;                                // the pairs of the proxy in the cache
    };
    void Note(btBroadphaseProxy* proxy, btBroadphaseProxy* partner);
    void Forget(btBroadphaseProxy* proxy);
    // The places in the array of the proxy's pairs, ascending, into m_Places.
    void PlacesOf(btBroadphaseProxy* proxy);

    std::unordered_map<const btBroadphaseProxy*, Partners> m_Partners;
    std::vector<int> m_Places;
};
