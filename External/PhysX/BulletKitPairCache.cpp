/*
 * Wraps the adds and removals of Bullet's hashed cache to keep a partner list per proxy beside the
 * pair array. An add or removal updates the lists of both proxies when the pair count really
 * changed, and cleaning or clearing one proxy turns its list into array places through findPair.
 * The lists only suggest where to look; the base cache decides which pairs exist.
 */
#include "External/PhysX/BulletKitPairCache.h"

#include <algorithm>

btBroadphasePair* BulletKitPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
{
    // The base call also returns a pair that was there already, and null for one its filter
    // refuses; a grown count alone means a new pair, so live isn't raised twice.
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before)
    {
        Note(proxy0, proxy1);
        Note(proxy1, proxy0);
    }
    return pair;
}

void* BulletKitPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher)
{
    // The returned info can be null for a removed pair too, so the count tells whether one went.
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() < before)
    {
        Forget(proxy0);
        Forget(proxy1);
    }
    return info;
}

void BulletKitPairCache::Note(btBroadphaseProxy* proxy, btBroadphaseProxy* partner)
{
    Partners& partners = m_Partners[proxy];
    partners.proxies.push_back(partner);
    ++partners.live;
}

void BulletKitPairCache::Forget(btBroadphaseProxy* proxy)
{
    const auto found = m_Partners.find(proxy);
    if (found == m_Partners.end())
        return;
    Partners& partners = found->second;
    if (--partners.live <= 0)
    {
        m_Partners.erase(found);
        return;
    }
    // Pruned once gone entries outnumber the live ones: each entry is looked at a bounded number
    // of times per removal.
    if (partners.proxies.size() <= size_t(partners.live) * 2 + 8)
        return;
    // With 4 live pairs a list of 16 stays and one of 17 is cut to 4. Reordering it is harmless,
    // as PlacesOf sorts places.
    std::vector<btBroadphaseProxy*>& proxies = partners.proxies;
    std::sort(proxies.begin(), proxies.end());
    proxies.erase(std::unique(proxies.begin(), proxies.end()), proxies.end());
    proxies.erase(std::remove_if(proxies.begin(), proxies.end(), [&](btBroadphaseProxy* partner) { return findPair(proxy, partner) == nullptr; }),
                  proxies.end());
}

void BulletKitPairCache::PlacesOf(btBroadphaseProxy* proxy)
{
    m_Places.clear();
    const auto found = m_Partners.find(proxy);
    if (found == m_Partners.end())
        return;
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (btBroadphaseProxy* partner : found->second.proxies)
    {
        const btBroadphasePair* pair = findPair(proxy, partner);
        if (pair != nullptr)
            m_Places.push_back(int(pair - first));
    }
    std::sort(m_Places.begin(), m_Places.end());
    m_Places.erase(std::unique(m_Places.begin(), m_Places.end()), m_Places.end());
}

void BulletKitPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    PlacesOf(proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Cleaning frees a pair's algorithm but leaves the pair where it is, so the places stay valid.
    for (int place : m_Places)
        cleanOverlappingPair(pairs[place], dispatcher);
}

void BulletKitPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    PlacesOf(proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // The walk removes at the lowest place first; the last pair takes that place and, when it is
    // one of the proxy's too, is removed there next.
    size_t next = 0;
    size_t end = m_Places.size();
    // With 10 pairs and places 2, 5, 9: removing 2 brings pair 9 there, so end drops and 2 is
    // removed again, then 5. Forget may erase the partner list meanwhile; m_Places is unaffected.
    while (next < end)
    {
        const int place = m_Places[next];
        const int last = pairs.size() - 1;
        const btBroadphasePair& pair = pairs[place];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (last != place && m_Places[end - 1] == last)
            --end;
        else
            ++next;
    }
    m_Places.clear();
}
