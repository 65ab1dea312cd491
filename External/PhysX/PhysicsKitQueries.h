#pragma once

// What the kit's scene queries exchange with their caller: the flags of a query, the filter that
// decides per candidate shape whether it is hit and how (before the exact test, and again with
// the hit found), the hit record, and the buffers that receive a query's hits.
//
// A query reports at most one blocking hit, the closest, and any number of touching hits nearer
// than it. Touches go into the caller's buffer; each time it is full, and once at the end, the
// buffer's ProcessTouches receives them and may stop the query. A buffer without room for touches
// still learns that there were some (the query's result). Flags keep the kit's values.

#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct KitActor;
struct KitShape;
struct KitFilterData;

enum KitQueryFlag
{
    kKitQueryStatic = 1,                // static actors' shapes are candidates
    kKitQueryDynamic = 2,               // dynamic actors' shapes are candidates
    kKitQueryPreFilter = 4,             // the filter's PreFilter runs for each candidate
    kKitQueryPostFilter = 8,            // the filter's PostFilter runs for each hit
    kKitQueryAnyHit = 16,               // the first blocking hit ends the query
    kKitQueryNoBlock = 32,              // blocking hits count as touches
};

enum KitQueryHitType
{
    kKitQueryHitNone = 0,
    kKitQueryHitTouch = 1,
    kKitQueryHitBlock = 2,
};

// Hit flags beyond those of the single-shape ray (PhysicsKit.h).
enum KitQueryHitFlag
{
    kKitHitMeshBothSides = 128,
};

struct KitQueryHit
{
    KitShape* shape = nullptr;
    KitActor* actor = nullptr;
    Vector3f  position = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f  normal = Vector3f(0.0f, 0.0f, 0.0f);
    float     distance = 0.0f;
    uint32_t  faceIndex = 0xFFFFFFFFu;  // a mesh's triangle; none otherwise
    float     u = 0.0f, v = 0.0f;       // barycentric coordinates in the triangle
};

class KitQueryFilter
{
public:
    virtual ~KitQueryFilter() {}
    virtual KitQueryHitType PreFilter(const KitFilterData& data, const KitShape& shape, const KitActor& actor) = 0;
    virtual KitQueryHitType PostFilter(const KitFilterData& data, const KitQueryHit& hit) = 0;
};

// The hits of one query: the block (when hasBlock) and a buffer of touches.
class KitHitBuffer
{
public:
    KitHitBuffer(KitQueryHit* touches, int maxTouches) : m_Touches(touches), m_MaxTouches(maxTouches) {}
    virtual ~KitHitBuffer() {}
    // The touches so far (count of them); false stops the query.
    virtual bool ProcessTouches(const KitQueryHit* touches, int count) { (void)touches; (void)count; return true; }

    KitQueryHit* Touches() const                    { return m_Touches; }
    int   MaxTouches() const                        { return m_MaxTouches; }

    bool  hasBlock = false;
    KitQueryHit block;

private:
    KitQueryHit* m_Touches;
    int   m_MaxTouches;
};

// The bookkeeping every kit's query shares: the pre-filter of a candidate, the post-filter of a
// hit, the closest block, the touch buffer and its flushes, the stop of an any-hit query.
class KitHitCollector
{
public:
    KitHitCollector(KitHitBuffer& hits, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter);

    // The candidate's hit type (block without a pre-filter; touch for a block under no-block).
    KitQueryHitType PreFilter(const KitShape& shape, const KitActor& actor) const;
    // A hit (shape and actor set) of a candidate of the given hit type; false once the query ends.
    bool  Add(KitQueryHitType type, const KitQueryHit& hit);
    // Hands the touches nearer than the block to the buffer; whether the query hit anything.
    bool  Finish();

    bool  Stopped() const                           { return m_Stopped; }
    uint32_t QueryFlags() const                     { return m_QueryFlags; }
    KitHitBuffer& Hits()                            { return m_Hits; }

private:
    void  AddTouch(const KitQueryHit& hit);
    KitQueryHitType WithoutBlock(KitQueryHitType type) const;

    KitHitBuffer& m_Hits;
    const KitFilterData& m_Data;
    uint32_t m_QueryFlags;
    KitQueryFilter* m_Filter;
    int   m_Count = 0;
    bool  m_Stopped = false;
    bool  m_Touched = false;
};
