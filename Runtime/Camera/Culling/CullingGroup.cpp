/*
 * Culls the bounding spheres of script-owned groups for one camera and reports the changes to an
 * event sink. CullAndSendEvents first destroys queued groups, then turns each listed group into a
 * GroupCullRecord and runs sphere blocks over all records together. A block writes one state byte
 * per sphere, the distance band first and then the visible bit. Afterwards SendBatch compares the
 * new states with the last reported ones for groups that target the camera. Groups enter and leave
 * the manager's list through SetEnabled, so list membership and m_Index must change together.
 */
#include "Runtime/Camera/Culling/CullingGroup.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Culling/CullingBlocks.h"
#include "Runtime/Camera/Culling/CullingFilters.h"
#include "Runtime/Camera/Culling/SceneSettings.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cmath>
#include <emmintrin.h>
#include <limits>

namespace
{
const ProfilerInformation gScheduleCullingGroupsMarker("ScheduleCullingGroups", kProfilerRender);
const ProfilerInformation gCullGroupSphereRangeMarker("CullGroupSphereRange", kProfilerRender);
const ProfilerInformation gCullingGroupSendEventsMarker("CullingGroupSendEvents", kProfilerRender);

enum { kCullingGroupBatchSize = 256, kMaxCullingGroupJobs = 16 };
// Bits of GroupCullRecord::kind. A record may carry both, and 0 means this cull has nothing to
// compute for the group.
enum { kCullGroupVisibility = 1, kCullGroupDistance = 2 };

CullingGroupManager* gCullingGroupManager = nullptr;
CullingGroupManager::EventSink gEventSink = nullptr;
CullingGroupManager::HandleRelease gHandleRelease = nullptr;

// A function-local static is constructed on first use, in a way the language makes thread-safe, so
// the collector's thread may be the first to come here.
Mutex& QueuedDestroyMutex()
{
    static Mutex mutex;
    return mutex;
}

dynamic_array<CullingGroup*>& QueuedDestroys()
{
    static dynamic_array<CullingGroup*> queued(kMemCulling);
    return queued;
}

// Queued groups go while the manager still exists: their destructors leave its list through
// GetCullingGroupManager, which would create a new manager if the pointer were already null.
void DestroyCullingGroupManager(void*)
{
    if (gCullingGroupManager != nullptr)
        gCullingGroupManager->DestroyQueued();
    delete gCullingGroupManager;
    gCullingGroupManager = nullptr;
}

InitCleanupRegistration gCullingGroupManagerCleanup(nullptr, DestroyCullingGroupManager);

// One group's part of a cull.
struct GroupCullRecord
{
    // Points at the group's own array, as states does at its state bytes. Neither may be resized
    // or freed while blocks run.
    const Sphere* spheres;
    uint8_t* states;
    int count;
    int kind;
    // Filled in only when the group has distances; no other path reads it.
    Vector3f reference;
    const float* distances;     // squared
    int distanceCount;
    // True when the last distance is finite: spheres past it then lose their visible bit.
    bool hideBeyondLast;
};

// Input shared by all blocks of one cull. It lives on the stack of CullAndSendEvents, and blocks
// read it through a const reference, writing only through the states pointers.
struct GroupCullJobData
{
    CullingParameters parameters;
    IUmbra* umbra = nullptr;                                    // with the buffer: the occlusion module
    const Umbra::OcclusionBuffer* occlusion = nullptr;          // the camera's, when it culls through one
    dynamic_array<GroupCullRecord> groups = dynamic_array<GroupCullRecord>(kMemTempJobAlloc);
    dynamic_array<int> firstSphere = dynamic_array<int>(kMemTempJobAlloc);  // of each group, across all groups
    int total = 0;
};

static_assert(sizeof(Sphere) == 16, "the band kernel reads spheres as four floats");

// The bands of four spheres: the number of squared distances below |c - p|² - r², by lane.
__m128i BandsOfFour(const Sphere* spheres, const GroupCullRecord& group)
{
    // Each unaligned load takes one whole sphere (center x, y, z, radius); the transpose below
    // turns the four spheres into one register per component.
    __m128 x = _mm_loadu_ps(&spheres[0].m_Center.x);
    __m128 y = _mm_loadu_ps(&spheres[1].m_Center.x);
    __m128 z = _mm_loadu_ps(&spheres[2].m_Center.x);
    __m128 r = _mm_loadu_ps(&spheres[3].m_Center.x);
    _MM_TRANSPOSE4_PS(x, y, z, r);
    const __m128 dx = _mm_sub_ps(x, _mm_set1_ps(group.reference.x));
    const __m128 dy = _mm_sub_ps(y, _mm_set1_ps(group.reference.y));
    const __m128 dz = _mm_sub_ps(z, _mm_set1_ps(group.reference.z));
    const __m128 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    // This is not the squared distance to the surface. A sphere 10.5 away with radius 1 gives
    // 110.25 - 1 = 109.25, beyond a distance of 10 (100), although its near side is at 9.5. It
    // goes negative when the sphere contains the reference point.
    const __m128 q = _mm_sub_ps(squared, _mm_mul_ps(r, r));
    __m128i bands = _mm_setzero_si128();
    // Because the distances ascend, the number of them below q is the band itself. With 100 and
    // 400 stored, q = 224 passes the first only and gives band 1. An infinite distance is below no
    // finite q, so it never raises the band.
    for (int k = 0; k < group.distanceCount; ++k)
        bands = _mm_sub_epi32(bands, _mm_castps_si128(_mm_cmplt_ps(_mm_set1_ps(group.distances[k]), q)));   // true lanes are -1
    return bands;
}

// The band of each sphere in [first, end), four spheres at a time; a shorter tail is padded.
void CalculateBands(const GroupCullRecord& group, int first, int end, bool keepVisibility)
{
    // When visibility is computed next, the old visible bit is dropped here; otherwise it must
    // survive, since it belongs to the target camera's last cull.
    const uint8_t keptMask = keepVisibility ? static_cast<uint8_t>(kCullingGroupVisibleBit) : 0;
    for (int i = first; i < end; i += 4)
    {
        const int count = end - i < 4 ? end - i : 4;
        // The kernel loads four spheres whatever the count, so a tail is copied here to keep it
        // from reading past the array. With five spheres, the second round copies one and leaves
        // three zeroed.
        Sphere padded[4] = {};
        const Sphere* spheres = group.spheres + i;
        if (count < 4)
        {
            for (int k = 0; k < count; ++k)
                padded[k] = spheres[k];
            spheres = padded;
        }
        alignas(16) int32_t bands[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(bands), BandsOfFour(spheres, group));
        // Only the real lanes are stored. Writing the padded ones would overrun the array or
        // change states that belong to another block.
        for (int k = 0; k < count; ++k)
            group.states[i + k] = static_cast<uint8_t>((group.states[i + k] & keptMask) | bands[k]);
    }
}

// Indices are local to the group. The order matters: the bands overwrite the byte, the visibility
// test then works on its visible bit, and the last step needs both results.
void CullGroupRange(const GroupCullJobData& data, const GroupCullRecord& group, int first, int end)
{
    const bool visibility = (group.kind & kCullGroupVisibility) != 0;
    if ((group.kind & kCullGroupDistance) != 0)
        CalculateBands(group, first, end, !visibility);
    if (visibility && data.occlusion != nullptr)
        data.umbra->CullSpheres(group.spheres, *data.occlusion, first, end, group.states, kCullingGroupVisibleBit, true);
    else if (visibility)
        CullSpheresAgainstPlanes(group.spheres, first, end, data.parameters, group.states, kCullingGroupVisibleBit);
    if (visibility && group.hideBeyondLast)
        for (int i = first; i < end; ++i)
        {
            const uint8_t state = group.states[i];
            // With two distances, state 0x82 has band 2, so beyond is 1 and shifting it by 7
            // clears bit 7, leaving 0x02. State 0x81 is in band 1 and stays as it is.
            const uint8_t beyond = (state & kCullingGroupBandMask) >= group.distanceCount ? 1 : 0;
            group.states[i] = static_cast<uint8_t>(state & ~(beyond << 7));
        }
}

// One block of spheres [begin, finish), counted across the groups in order.
void CullGroupSphereBlock(void* userData, int, int begin, int finish)
{
    ProfilerAutoSample sample(&gCullGroupSphereRangeMarker);
    const GroupCullJobData& data = *static_cast<const GroupCullJobData*>(userData);
    for (size_t g = 0; g < data.groups.size(); ++g)
    {
        // Clips the block to this group. With groups of 300 and 100 spheres, a block [256, 400)
        // gives spheres 256 to 299 of the first and 0 to 99 of the second. Groups with count 0
        // yield an empty range.
        const int groupFirst = data.firstSphere[g];
        const int groupEnd = groupFirst + data.groups[g].count;
        const int first = begin > groupFirst ? begin : groupFirst;
        const int end = finish < groupEnd ? finish : groupEnd;
        if (first < end)
            CullGroupRange(data, data.groups[g], first - groupFirst, end - groupFirst);
    }
}

// Whether the group is still enabled (it may have been disposed by a script since the copy).
bool IsListed(const dynamic_array<CullingGroup*>& groups, const CullingGroup* group)
{
    // Compares addresses without dereferencing group, so it may be asked about a group that has
    // already been deleted.
    for (const CullingGroup* listed : groups)
        if (listed == group)
            return true;
    return false;
}

// One batch: the spheres whose state differs from the last reported one and whose visible bit
// is as asked (or every remaining difference); the reported states are brought up to date.
void SendBatch(CullingGroup& group, const uint8_t* states, uint8_t* previous, int count, bool visibleOnly, dynamic_array<CullingGroupEvent>& batch)
{
    batch.clear();
    int i = 0;
    while (i < count)
    {
        // Most spheres keep their state: sixteen unchanged ones are passed over at once.
        if (i + 16 <= count &&
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(states + i)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i)))) == 0xFFFF)
        {
            i += 16;
            continue;
        }
        // Sixteen spheres holding at least one difference, or the shorter rest, are checked one by
        // one.
        const int end = i + 16 < count ? i + 16 : count;
        for (; i < end; ++i)
        {
            // A sphere skipped for being invisible keeps its old previous state, which is how the
            // second pass still finds it.
            if (states[i] == previous[i] || (visibleOnly && (states[i] & kCullingGroupVisibleBit) == 0))
                continue;
            CullingGroupEvent event = {i, previous[i], states[i], {0, 0}};
            batch.push_back(event);
            // Brought up to date before the sink runs, because the callback may resize or delete
            // the group. Nothing here touches the group after the call.
            previous[i] = states[i];
        }
    }
    // The sink is called for an empty batch too. Without a sink the changes still count as
    // reported.
    if (gEventSink != nullptr)
        gEventSink(group, batch.data(), static_cast<int>(batch.size()));
}
}

CullingGroup::CullingGroup()
    : m_ScriptHandle(0), m_Index(-1), m_TargetCamera(0), m_BoundingSpheres(nullptr), m_BoundingSphereArrayLength(0),
      m_BoundingSphereCount(0), m_States(kMemCulling), m_PreviousStates(kMemCulling), m_DistanceReferencePoint(0.0f, 0.0f, 0.0f),
      m_DistanceReferenceTransform(0), m_BoundingDistances(kMemCulling), m_LastBoundingDistanceIsInfinite(false),
      m_BoundingSphereArrayHandle(0)
{
    // Relies on m_Index being -1 already: IsEnabled reads it, and any other value would make this
    // call return without joining the list.
    SetEnabled(true);
}

CullingGroup::~CullingGroup()
{
    SetEnabled(false);
    if (m_BoundingSphereArrayHandle != 0)
        CullingGroupManager::ReleaseHandle(m_BoundingSphereArrayHandle);
    if (m_ScriptHandle != 0)
        CullingGroupManager::ReleaseHandle(m_ScriptHandle);
}

void CullingGroup::SetEnabled(bool enabled)
{
    // Keeps a group from being listed twice, and keeps Remove from using the index -1 of an
    // unlisted group.
    if (enabled == IsEnabled())
        return;
    if (enabled)
        GetCullingGroupManager().Add(*this);
    else
        GetCullingGroupManager().Remove(*this);
}

// Takes over arrayHandle in every case. For a new address the old handle is released and this one
// kept; for the same address the array is already held, so a different, second handle is released
// at once.
void CullingGroup::SetBoundingSpheres(Sphere* spheres, int length, uint32_t arrayHandle)
{
    if (spheres != m_BoundingSpheres)
    {
        m_BoundingSpheres = spheres;
        if (m_BoundingSphereArrayHandle != 0)
            CullingGroupManager::ReleaseHandle(m_BoundingSphereArrayHandle);
        m_BoundingSphereArrayHandle = arrayHandle;
    }
    else if (arrayHandle != 0 && arrayHandle != m_BoundingSphereArrayHandle)
        CullingGroupManager::ReleaseHandle(arrayHandle);
    m_BoundingSphereArrayLength = spheres != nullptr ? length : 0;
    // The count returns to the full array length, even if a smaller one was set before.
    SetBoundingSphereCount(m_BoundingSphereArrayLength);
}

void CullingGroup::SetBoundingSphereCount(int count)
{
    if (count > m_BoundingSphereArrayLength || count < 0)
    {
        WarningString("Bounding sphere count must be less or equal to the bounding sphere array.");
        return;
    }
    // Both arrays grow by zeros, so a new sphere counts as already reported invisible in band 0
    // and causes an event only once its state differs from that.
    m_States.resize_initialized(size_t(count), 0);
    m_PreviousStates.resize_initialized(size_t(count), 0);
    m_BoundingSphereCount = count;
}

void CullingGroup::EraseSwapBack(int index)
{
    // The unsigned comparison also refuses negative indices, and every index when the count is 0.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_BoundingSphereCount))
    {
        ErrorString("CullingGroup index is out of bounds");
        return;
    }
    // Erasing index 1 of three makes last 2: sphere 2 moves to place 1 in the script's own array.
    // Its previous state moves along, so a change not yet reported stays with it. The array length
    // is unchanged, and the erased sphere gets no event.
    const int last = --m_BoundingSphereCount;
    m_States[size_t(index)] = m_States[size_t(last)];
    m_PreviousStates[size_t(index)] = m_PreviousStates[size_t(last)];
    m_BoundingSpheres[index] = m_BoundingSpheres[last];
    m_States.resize_uninitialized(size_t(last));
    m_PreviousStates.resize_uninitialized(size_t(last));
}

void CullingGroup::SetBoundingDistances(const float* distances, int count)
{
    if (distances == nullptr)
        count = 0;
    // 127 distances give bands 0 to 127, which just fills the seven band bits.
    if (count > kMaxCullingGroupBoundingDistances)
    {
        ErrorString(Format("CullingGroup only supports a maximum of %i bounding distances.", int(kMaxCullingGroupBoundingDistances)).c_str());
        return;
    }
    // Equal neighbours pass; distances 10 and 10 make a sphere beyond them jump from band 0 to 2.
    // All checks come before the first write, so a refusal leaves the old distances in force.
    for (int i = 1; i < count; ++i)
        if (distances[i] < distances[i - 1])
        {
            ErrorString("CullingGroup bounding distances must be sorted in ascending order.");
            return;
        }
    m_BoundingDistances.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        m_BoundingDistances[size_t(i)] = static_cast<float>(double(distances[i]) * double(distances[i]));
    // Tests the distance as given, not its square, and checks the count first because an empty
    // list has no last element.
    m_LastBoundingDistanceIsInfinite = count > 0 && distances[count - 1] >= std::numeric_limits<float>::infinity();
}

void CullingGroup::SetDistanceReferencePoint(const Vector3f& point)
{
    m_DistanceReferencePoint = point;
    // The cull prefers a transform over the point, so the ID must be cleared for the point to take
    // effect.
    m_DistanceReferenceTransform = 0;
}

int CullingGroup::QueryIndices(bool visible, int band, int options, int* result, int first, int length) const
{
    // Without a result array the whole count is examined and length is ignored. With one, the
    // window holds at most length spheres, so the matches fit the array.
    int end = m_BoundingSphereCount;
    if (result != nullptr && first + length < end)
        end = first + length;
    int matches = 0;
    for (int i = first < 0 ? 0 : first; i < end; ++i)
    {
        const uint8_t state = m_States[size_t(i)];
        // A set option bit skips its test: options 2 compares visibility only, and 3 matches every
        // sphere in the window.
        if ((options & 1) == 0 && ((state & kCullingGroupVisibleBit) != 0) != visible)
            continue;
        if ((options & 2) == 0 && (state & kCullingGroupBandMask) != band)
            continue;
        if (result != nullptr)
            result[matches] = i;
        ++matches;
    }
    return matches;
}

void CullingGroupManager::SetEventSink(EventSink sink)
{
    gEventSink = sink;
}

void CullingGroupManager::SetHandleRelease(HandleRelease release)
{
    gHandleRelease = release;
}

void CullingGroupManager::ReleaseHandle(uint32_t handle)
{
    if (gHandleRelease != nullptr && handle != 0)
        gHandleRelease(handle);
}

void CullingGroupManager::Add(CullingGroup& group)
{
    group.m_Index = GetGroupCount();
    m_Groups.push_back(&group);
}

void CullingGroupManager::Remove(CullingGroup& group)
{
    CullingGroup* last = m_Groups.back();
    // The last group fills the gap, so the list order is not kept.
    m_Groups[size_t(group.m_Index)] = last;
    last->m_Index = group.m_Index;
    m_Groups.pop_back();
    // Must come last: when the group is itself the last one, the line that hands over the index
    // writes to this same field.
    group.m_Index = -1;
}

void CullingGroupManager::QueueDestroy(CullingGroup* group)
{
    // Only the queue is touched here. The group stays in m_Groups until DestroyQueued deletes it.
    Mutex::AutoLock lock(QueuedDestroyMutex());
    QueuedDestroys().push_back(group);
}

void CullingGroupManager::DestroyQueued()
{
    dynamic_array<CullingGroup*> queued(kMemCulling);
    {
        Mutex::AutoLock lock(QueuedDestroyMutex());
        // Swapping empties the shared queue in one step, so the destructors, which call out to
        // release handles, run without the lock held.
        queued.swap(QueuedDestroys());
    }
    for (CullingGroup* group : queued)
        delete group;
}

void CullingGroupManager::CullAndSendEvents(const CullingParameters& parameters, int cameraInstanceID, const Umbra::OcclusionBuffer* occlusion)
{
    DestroyQueued();
    GroupCullJobData data;
    {
        ProfilerAutoSample sample(&gScheduleCullingGroupsMarker);
        if (m_Groups.empty())
            return;
        data.parameters = parameters;
        data.umbra = SceneSettings::GetUmbra();
        // The buffer is dropped when there is no module, as CullGroupRange calls through umbra
        // whenever a buffer is set.
        data.occlusion = data.umbra != nullptr ? occlusion : nullptr;
        for (CullingGroup* group : m_Groups)
        {
            GroupCullRecord record;
            record.spheres = group->m_BoundingSpheres;
            record.states = group->m_States.data();
            record.count = group->m_BoundingSpheres != nullptr ? group->m_BoundingSphereCount : 0;
            const bool target = group->m_TargetCamera != 0 && group->m_TargetCamera == cameraInstanceID;
            // Only the target camera decides visibility: other cameras keep the visible bits.
            record.kind = target ? kCullGroupVisibility : 0;
            record.distanceCount = static_cast<int>(group->m_BoundingDistances.size());
            record.distances = group->m_BoundingDistances.data();
            record.hideBeyondLast = false;
            if (record.distanceCount > 0)
            {
                record.kind |= kCullGroupDistance;
                record.hideBeyondLast = !group->m_LastBoundingDistanceIsInfinite;
                record.reference = group->m_DistanceReferencePoint;
                if (group->m_DistanceReferenceTransform != 0)
                {
                    Object* object = Object::IDToPointer(group->m_DistanceReferenceTransform);
                    // The type is checked before the cast. If the ID no longer leads to a
                    // Transform, the fixed point set above remains the reference.
                    if (object != nullptr && object->IsDerivedFrom(Transform::GetClassIDStatic()))
                        record.reference = static_cast<Transform*>(object)->GetPosition();
                }
            }
            if (record.kind == 0)
                record.count = 0;
            // The start is recorded before the count is added: groups of 300 and 100 spheres start
            // at 0 and 300, with a total of 400.
            data.firstSphere.push_back(data.total);
            data.total += record.count;
            data.groups.push_back(record);
        }
        // With no sphere to compute, not even empty batches are sent.
        if (data.total == 0)
            return;
    }
    const int workers = HasJobQueue() ? static_cast<int>(GetJobWorkerThreadCount()) : 0;
    // The jobs and this thread share blocks of 256 spheres (each writes only its spheres' states).
    CullingBlocks blocks(data.total, kCullingGroupBatchSize, CullGroupSphereBlock, &data);
    blocks.Run(CalculateBlockRangeJobCount(data.total, kCullingGroupBatchSize, workers));

    ProfilerAutoSample sample(&gCullingGroupSendEventsMarker);
    dynamic_array<CullingGroupEvent> batch(kMemTempAlloc);
    // A script may dispose or disable groups from its callback: walk a copy.
    dynamic_array<CullingGroup*> groups(kMemTempAlloc);
    groups = m_Groups;
    for (CullingGroup* group : groups)
    {
        // The list check comes first because an earlier callback may have deleted this group; only
        // a listed one may be dereferenced.
        if (!IsListed(m_Groups, group) || group->m_TargetCamera == 0 || group->m_TargetCamera != cameraInstanceID)
            continue;
        SendBatch(*group, group->m_States.data(), group->m_PreviousStates.data(), group->m_BoundingSphereCount, true, batch);
        // Checked again since the first batch's callback may have disposed of the group. Pointers
        // and count are read afresh because it may also have resized it.
        if (IsListed(m_Groups, group))
            SendBatch(*group, group->m_States.data(), group->m_PreviousStates.data(), group->m_BoundingSphereCount, false, batch);
    }
}

CullingGroupManager& GetCullingGroupManager()
{
    // Created on first use, normally by the first group's constructor when it enables itself.
    if (gCullingGroupManager == nullptr)
        gCullingGroupManager = new CullingGroupManager();
    return *gCullingGroupManager;
}
