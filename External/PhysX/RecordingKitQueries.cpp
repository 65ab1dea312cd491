// The recording kit's scene queries and forces: each call logged; a query's hits are the test's
// answered hits, run through the query's flags and filter.

#include "External/PhysX/RecordingKitText.h"
#include "External/PhysX/RecordingPhysicsKit.h"

using namespace RecordingKitText;

namespace
{
// The common tail of the query log lines. The callers log before AnswerQuery runs, so the buffer
// is described as the caller passed it.
std::string QueryText(const KitFilterData& data, uint32_t hitFlags, uint32_t queryFlags, const KitHitBuffer& hits)
{
    return Format("hitFlags 0x%X data %u %u %u %u flags 0x%X touches %d", hitFlags, data.word0, data.word1, data.word2, data.word3,
                  queryFlags, hits.MaxTouches());
}

std::string Vector(const Vector3f& v)
{
    return Format("(%.9g %.9g %.9g)", v.x, v.y, v.z);
}
}

// Takes the answered hits in list order and doesn't compare them with the query's ray or geometry.
// The list is left as it is, so a second query gets the same answers.
bool RecordingPhysicsKit::AnswerQuery(KitHitBuffer& hits, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter) const
{
    KitHitCollector collector(hits, data, queryFlags, filter);
    for (const KitQueryHit& hit : answeredQueryHits)
    {
        // A hit without a shape or an actor can't be filtered, as both are dereferenced below.
        if (hit.shape == nullptr || hit.actor == nullptr)
            continue;
        const bool dynamic = Of(*hit.actor).dynamic;
        // With only kKitQueryStatic set, a hit on a dynamic actor is dropped before the filter
        // sees it. Controller actors count as static here.
        if ((queryFlags & (dynamic ? kKitQueryDynamic : kKitQueryStatic)) == 0)
            continue;
        // The pre-filter's verdict is passed on with the hit, and a false result from Add ends the
        // query early.
        if (!collector.Add(collector.PreFilter(*hit.shape, *hit.actor), hit))
            break;
    }
    return collector.Finish();
}

bool RecordingPhysicsKit::SceneRaycast(KitScene&, const Vector3f& origin, const Vector3f& direction, float distance, KitHitBuffer& hits,
                                       uint32_t hitFlags, const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter)
{
    // Logged first, so anything a filter logs during the query comes after this line. The hit
    // flags are recorded but not passed on.
    Log(Format("SceneRaycast %s %s %.9g %s", Vector(origin).c_str(), Vector(direction).c_str(), distance,
               QueryText(data, hitFlags, queryFlags, hits).c_str()));
    return AnswerQuery(hits, data, queryFlags, filter);
}

bool RecordingPhysicsKit::SceneSweep(KitScene&, const KitGeometry& geometry, const KitPose& pose, const Vector3f& direction, float distance,
                                     KitHitBuffer& hits, uint32_t hitFlags, const KitFilterData& data, uint32_t queryFlags,
                                     KitQueryFilter* filter, float inflation)
{
    // The inflation is only logged; the answers don't depend on it.
    Log(Format("SceneSweep %s %s %s %.9g inflation %.9g %s", DescribeKitGeometry(geometry).c_str(), DescribePose(pose).c_str(),
               Vector(direction).c_str(), distance, inflation, QueryText(data, hitFlags, queryFlags, hits).c_str()));
    return AnswerQuery(hits, data, queryFlags, filter);
}

bool RecordingPhysicsKit::SceneOverlap(KitScene&, const KitGeometry& geometry, const KitPose& pose, KitHitBuffer& hits,
                                       const KitFilterData& data, uint32_t queryFlags, KitQueryFilter* filter)
{
    // An overlap takes no hit flags, so the shared text shows them as 0x0.
    Log(Format("SceneOverlap %s %s %s", DescribeKitGeometry(geometry).c_str(), DescribePose(pose).c_str(),
               QueryText(data, 0, queryFlags, hits).c_str()));
    return AnswerQuery(hits, data, queryFlags, filter);
}

// Only a log entry: the actor's velocity stays the same, and a sleeping actor stays asleep even
// with wake set.
void RecordingPhysicsKit::AddForce(KitActor& actor, const Vector3f& force, KitForceMode mode, bool wake)
{
    Log(Format("AddForce actor#%d %s mode %d wake %d", Of(actor).id, Vector(force).c_str(), int(mode), int(wake)));
}

void RecordingPhysicsKit::AddTorque(KitActor& actor, const Vector3f& torque, KitForceMode mode, bool wake)
{
    Log(Format("AddTorque actor#%d %s mode %d wake %d", Of(actor).id, Vector(torque).c_str(), int(mode), int(wake)));
}

// Records the density alone, so GetMass keeps returning the mass it had before.
void RecordingPhysicsKit::UpdateMassAndInertia(KitActor& actor, float density)
{
    Log(Format("UpdateMassAndInertia actor#%d %.9g", Of(actor).id, density));
}
