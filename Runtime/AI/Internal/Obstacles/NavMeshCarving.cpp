/*
 * Keeps a record per carving obstacle, turns changes into one job per affected tile, and hands
 * each outcome to the manager. The calls go Prepare, ScheduleClipping, ApplyResults: the first
 * fills m_Jobs and m_Results, the second lends both arrays to the workers, the third waits,
 * applies and empties them. Entry i of m_Results answers entry i of m_Jobs. Prepare must not run
 * while jobs are in flight, since growing either vector can move the memory they use. Adding or
 * removing an obstacle meanwhile touches neither vector, as a job carries copies of its shapes.
 */
#include "Runtime/AI/Internal/Obstacles/NavMeshCarving.h"

#include "Runtime/AI/Internal/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Obstacles/CarveTile.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>

namespace
{
const ProfilerInformation gPrepareMarker("Carving.Prepare", kProfilerAI);
const ProfilerInformation gClippingMarker("Carving.Clipping", kProfilerAI);
const ProfilerInformation gApplyMarker("Carving.ApplyResults", kProfilerAI);

// The widening of a tile's box by the agent's reach: a hull is widened by the radius, its mitred
// corners by up to the radius times the square root of two.
const float kRadiusReach = 1.415f;

// Along x, then z, then y, the larger shape first: every tile sees its shapes in one order,
// whatever order their records have.
bool CarvesBefore(const CarveShape& a, const CarveShape& b)
{
    // The compares are exact and the first coordinate that differs decides alone: centre (1, 0, 9)
    // goes before (1.001, 0, 0) although its z is larger.
    if (a.centre.x != b.centre.x)
        return a.centre.x < b.centre.x;
    if (a.centre.z != b.centre.z)
        return a.centre.z < b.centre.z;
    if (a.centre.y != b.centre.y)
        return a.centre.y < b.centre.y;
    return SqrMagnitude(a.extents) > SqrMagnitude(b.extents);
}

bool OverlapsAny(const std::vector<MinMaxAABB>& boxes, const MinMaxAABB& tile)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const MinMaxAABB& box) { return IntersectAABBAABB(box, tile); });
}
}

NavMeshCarving::NavMeshCarving(NavMeshManager& manager)
    : m_Manager(manager)
    , m_JobData{nullptr, nullptr, 0.0f, 0.0f, 0.0f}
    , m_JobFence()
{
}

NavMeshCarving::~NavMeshCarving()
{
    // Waiting comes first because running jobs still write blobs into m_Results.
    SyncJobFence(m_JobFence);
    FreeResults();
}

void NavMeshCarving::AddObstacle(const CarveShapeSource& owner, int& handle)
{
    if (!m_FreeRecords.empty())
    {
        handle = m_FreeRecords.back();
        m_FreeRecords.pop_back();
    }
    else
    {
        handle = int(m_Records.size());
        m_Records.emplace_back();
    }
    Record& record = m_Records[size_t(handle)];
    record.owner = &owner;
    // Differs from the owner's version, provided that is not -1, so the next Prepare reads the
    // shape. The owner is held by pointer and has to live until RemoveObstacle.
    record.version = -1;
    record.shape = CarveShape();
}

void NavMeshCarving::RemoveObstacle(int& handle)
{
    // A freed slot is refused too: entering one index twice in m_FreeRecords would give two
    // obstacles the same record.
    if (handle < 0 || handle >= int(m_Records.size()) || m_Records[size_t(handle)].owner == nullptr)
    {
        handle = -1;
        return;
    }
    Record& record = m_Records[size_t(handle)];
    record.owner = nullptr;
    // The record stays in m_Records so that other handles keep their positions; its last bounds
    // tell the next Prepare which tiles to bring back.
    m_RemovedBounds.push_back(record.carvedBounds);
    m_FreeRecords.push_back(handle);
    handle = -1;
}

void NavMeshCarving::AddSurface(int surfaceID)
{
    m_NewSurfaces.insert(surfaceID);
}

void NavMeshCarving::CollectShapes(Job& job, const MinMaxAABB& tileBounds) const
{
    for (const Record& record : m_Records)
    {
        // A freed record still holds its last shape and bounds, so the owner decides whether it
        // counts.
        if (record.owner != nullptr && IntersectAABBAABB(record.carvedBounds, tileBounds))
            job.shapes.push_back(record.shape);
    }
}

void NavMeshCarving::Prepare()
{
    // Surfaces queued by AddSurface stay queued through this return and the one below, until an
    // obstacle or a removal lets Prepare go on.
    if (m_Records.empty() && m_RemovedBounds.empty())
        return;
    ProfilerAutoSample sample(&gPrepareMarker);
    const bool anyOwner = std::any_of(m_Records.begin(), m_Records.end(), [](const Record& record) { return record.owner != nullptr; });
    if (!anyOwner && m_RemovedBounds.empty())
        return;

    std::vector<MinMaxAABB> changed;
    for (Record& record : m_Records)
    {
        if (record.owner == nullptr || record.version == record.owner->GetCarveVersion())
            continue;
        record.version = record.owner->GetCarveVersion();
        // Saved before the bounds are overwritten: an obstacle moved from x = 0 to x = 50 must
        // mend the tiles at 0 as well as cut those at 50.
        m_RemovedBounds.push_back(record.carvedBounds);
        record.owner->GetCarveShape(record.shape);
        record.carvedBounds = record.shape.bounds;
        changed.push_back(record.carvedBounds);
    }
    if (changed.empty() && m_RemovedBounds.empty() && m_NewSurfaces.empty())
        return;

    const NavMeshParams& params = m_Manager.GetNavMeshParams();
    const float reach = params.walkableRadius * kRadiusReach;
    std::vector<NavMeshManager::BakedTile> tiles;
    m_Manager.GetBakedTiles(tiles);
    for (const NavMeshManager::BakedTile& tile : tiles)
    {
        MinMaxAABB widened = tile.bounds;
        widened.m_Min.x -= reach;
        widened.m_Min.z -= reach;
        widened.m_Max.x += reach;
        widened.m_Max.z += reach;
        // Only the top is raised: with a tile top at y = 2 and a walkable height of 2, a shape
        // hanging at 3.5 still counts, as the box reaches 4.
        widened.m_Max.y += params.walkableHeight;

        Job job{tile.surfaceID, tile.x, tile.y, nullptr, 0, {}};
        bool restores = false;
        if (m_NewSurfaces.count(tile.surfaceID) != 0)
            CollectShapes(job, widened);
        else
        {
            restores = OverlapsAny(m_RemovedBounds, widened);
            // One changed shape collects every shape over the tile, because carving starts again
            // from the baked tile and would otherwise lose the unchanged holes.
            if (restores || OverlapsAny(changed, widened))
                CollectShapes(job, widened);
        }
        // A job without shapes is kept when an old shape reached the tile, whose cut may still be
        // in the store.
        if (job.shapes.empty() && !restores)
            continue;
        m_Manager.GetBakedTileData(job.surfaceID, job.x, job.y, job.baked, job.bakedSize);
        m_Jobs.push_back(std::move(job));
    }
    m_Results.resize(m_Jobs.size());
    m_NewSurfaces.clear();
    m_RemovedBounds.clear();
}

void NavMeshCarving::ClippingJob(void* userData, unsigned index)
{
    ProfilerAutoSample sample(&gClippingMarker);
    const JobData& data = *static_cast<const JobData*>(userData);
    Job& job = data.jobs[index];
    Result& result = data.results[index];
    result = Result{nullptr, 0, kCarveTileInvalid};
    if (job.baked == nullptr)
        return;
    std::sort(job.shapes.begin(), job.shapes.end(), CarvesBefore);
    result.status = CarveTile(result.blob, result.size, job.baked, size_t(job.bakedSize), int(job.shapes.size()), job.shapes.data(),
                              data.walkableHeight, data.walkableRadius, data.tileSize);
}

void NavMeshCarving::ScheduleClipping()
{
    if (m_Jobs.empty())
        return;
    // Earlier jobs may still be reading m_JobData, which is overwritten next. It is a member
    // because the jobs use it after this method returns.
    SyncJobFence(m_JobFence);
    const NavMeshParams& params = m_Manager.GetNavMeshParams();
    m_JobData = JobData{m_Jobs.data(), m_Results.data(), params.walkableHeight, params.walkableRadius, params.tileSize};
    if (!HasJobQueue())
    {
        for (size_t i = 0; i < m_Jobs.size(); ++i)
            ClippingJob(&m_JobData, unsigned(i));
        return;
    }
    ScheduleForEachJobWithFence(m_JobFence, ClippingJob, &m_JobData, int(m_Jobs.size()), nullptr);
}

void NavMeshCarving::ApplyResults()
{
    if (m_Jobs.empty())
        return;
    ProfilerAutoSample sample(&gApplyMarker);
    SyncJobFence(m_JobFence);
    for (size_t i = 0; i < m_Jobs.size(); ++i)
    {
        const Job& job = m_Jobs[i];
        Result& result = m_Results[i];
        switch (result.status)
        {
        case kCarveTileUnchanged:
        case kCarveTileFailed:          // the carved tile could not be built (logged): the baked one stays
            m_Manager.RestoreTile(job.surfaceID, job.x, job.y);
            break;
        case kCarveTileCarved:
            if (result.blob != nullptr && result.size > 0)
                m_Manager.ReplaceTile(job.surfaceID, job.x, job.y, result.blob, result.size);
            else
                m_Manager.RemoveTile(job.surfaceID, job.x, job.y);
            // Keeps FreeResults from freeing a blob that ReplaceTile was just given.
            result.blob = nullptr;
            break;
        default:
            // Takes in kCarveTileInvalid, which ClippingJob leaves when the tile has no baked
            // blob.
            m_Manager.RemoveTile(job.surfaceID, job.x, job.y);
            break;
        }
    }
    FreeResults();
}

void NavMeshCarving::FreeResults()
{
    for (Result& result : m_Results)
    {
        if (result.blob != nullptr)
            GetNavMeshAllocator().free(result.blob);
    }
    // Both are emptied together to keep their indices paired; with no jobs left, a further
    // ScheduleClipping or ApplyResults returns at once.
    m_Results.clear();
    m_Jobs.clear();
}
