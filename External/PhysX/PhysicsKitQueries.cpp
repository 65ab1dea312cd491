/*
 * Gathers the hits of one scene query into the caller's buffer. The query asks PreFilter about a
 * candidate, passes each hit found to Add with that answer, stops once Add returns false, and
 * calls Finish at the end to deliver the remaining touches and get the result.
 */
#include "External/PhysX/PhysicsKitQueries.h"

#include "External/PhysX/PhysicsKit.h"

KitHitCollector::KitHitCollector(KitHitBuffer& hits, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter)
    : m_Hits(hits), m_Data(data), m_QueryFlags(queryFlags), m_Filter(filter)
{
    // Clears what an earlier query left in a reused buffer; block itself keeps its old content and
    // counts only while hasBlock is set.
    m_Hits.hasBlock = false;
}

KitQueryHitType KitHitCollector::WithoutBlock(KitQueryHitType type) const
{
    return type == kKitQueryHitBlock && (m_QueryFlags & kKitQueryNoBlock) != 0 ? kKitQueryHitTouch : type;
}

KitQueryHitType KitHitCollector::PreFilter(const KitShape& shape, const KitActor& actor) const
{
    if (m_Filter == nullptr || (m_QueryFlags & kKitQueryPreFilter) == 0)
        return WithoutBlock(kKitQueryHitBlock);
    return WithoutBlock(m_Filter->PreFilter(m_Data, shape, actor));
}

bool KitHitCollector::Add(KitQueryHitType type, const KitQueryHit& hit)
{
    if (m_Stopped || type == kKitQueryHitNone)
        return !m_Stopped;
    // The post-filter's answer replaces the type passed in, so it can drop a hit or turn a touch
    // into a block.
    if (m_Filter != nullptr && (m_QueryFlags & kKitQueryPostFilter) != 0)
        type = WithoutBlock(m_Filter->PostFilter(m_Data, hit));
    if (type == kKitQueryHitBlock)
    {
        if (!m_Hits.hasBlock || hit.distance < m_Hits.block.distance)
        {
            m_Hits.hasBlock = true;
            m_Hits.block = hit;
        }
        if ((m_QueryFlags & kKitQueryAnyHit) != 0)
            m_Stopped = true;
    }
    else if (type == kKitQueryHitTouch)
    {
        AddTouch(hit);
    }
    return !m_Stopped;
}

void KitHitCollector::AddTouch(const KitQueryHit& hit)
{
    // A touch counts as a hit even where the buffer has no room for touches.
    m_Touched = true;
    if (m_Hits.MaxTouches() <= 0)
    {
        if ((m_QueryFlags & kKitQueryAnyHit) != 0)
            m_Stopped = true;
        return;
    }
    // Flushes when the next touch finds no room: with space for two, the third hands over the
    // first two.
    if (m_Count == m_Hits.MaxTouches())
    {
        if (!m_Hits.ProcessTouches(m_Hits.Touches(), m_Count))
            m_Stopped = true;
        m_Count = 0;
        if (m_Stopped)
            return;
    }
    m_Hits.Touches()[m_Count++] = hit;
}

bool KitHitCollector::Finish()
{
    if (m_Hits.hasBlock)
    {
        int kept = 0;
        for (int i = 0; i < m_Count; ++i)
        {
            // Compacts in place. With the block at 5, touches at 3 and 5 stay and one at 7 goes.
            if (!(m_Hits.Touches()[i].distance > m_Hits.block.distance))
                m_Hits.Touches()[kept++] = m_Hits.Touches()[i];
        }
        m_Count = kept;
    }
    if (m_Count > 0 && !m_Stopped)
        m_Hits.ProcessTouches(m_Hits.Touches(), m_Count);
    m_Count = 0;
    return m_Hits.hasBlock || m_Touched;
}
