#pragma once

#include "Runtime/AI/Internal/Obstacles/CarveShape.h"
#include "Runtime/Jobs/JobFence.h"

#include <set>
#include <vector>

class NavMeshManager;

// What the carving reads of a carving obstacle: a version that changes whenever its shape does,
// and the shape itself.
class CarveShapeSource
{
public:
    virtual int GetCarveVersion() const = 0;
    virtual void GetCarveShape(CarveShape& shape) const = 0;

protected:
    ~CarveShapeSource() = default;
};

// The holes that carving obstacles cut into the loaded navigation mesh. Once a frame it finds the
// tiles a changed, new or removed obstacle reaches (and the tiles of newly loaded surfaces under
// an obstacle), carves each of them in its own job against the baked tile, and later swaps the
// results into the tile store in one go, so that agents always see whole tiles. Main thread; the
// jobs only read the baked blobs and their own shapes and write their own results.
class NavMeshCarving
{
public:
    // What carving one tile came to (CarveTileStatus).
    struct Result
    {
        unsigned char* blob = nullptr;          // from the navigation allocator, owned until applied
        int size = 0;
        int status = 0;
    };

    explicit NavMeshCarving(NavMeshManager& manager);
    ~NavMeshCarving();                          // waits for the jobs; results not applied are dropped
    NavMeshCarving(const NavMeshCarving&) = delete;
    NavMeshCarving& operator=(const NavMeshCarving&) = delete;

    // The obstacle's record; the handle is its position (reused once freed), -1 after removal.
    void AddObstacle(const CarveShapeSource& owner, int& handle);
    void RemoveObstacle(int& handle);
    // A surface whose tiles were just loaded: the next preparation carves the obstacles on it.
    void AddSurface(int surfaceID);

    // Refreshes the changed shapes and picks the tiles to carve, one job each.
    void Prepare();
    // Starts the jobs on the job queue (runs them here without one).
    void ScheduleClipping();
    // Waits for the jobs and puts their tiles into the store.
    void ApplyResults();

    int GetRecordCount() const                  { return int(m_Records.size()); }
    int GetRecordVersion(int handle) const      { return m_Records[size_t(handle)].version; }
    int GetPendingJobCount() const              { return int(m_Jobs.size()); }

private:
    struct Record
    {
        CarveShape shape;
        MinMaxAABB carvedBounds;                // empty until the first refresh
        const CarveShapeSource* owner = nullptr;
        int version = -1;
    };
    struct Job
    {
        int surfaceID, x, y;
        const unsigned char* baked;             // the surface's baked blob, null when it has none
        int bakedSize;
        std::vector<CarveShape> shapes;
    };
    struct JobData
    {
        Job* jobs;
        Result* results;
        float walkableHeight, walkableRadius, tileSize;
    };

    static void ClippingJob(void* userData, unsigned index);
    void CollectShapes(Job& job, const MinMaxAABB& tileBounds) const;
    void FreeResults();

    NavMeshManager& m_Manager;
    std::vector<Record> m_Records;
    std::vector<int> m_FreeRecords;
    std::vector<MinMaxAABB> m_RemovedBounds;
    std::set<int> m_NewSurfaces;
    std::vector<Job> m_Jobs;
    std::vector<Result> m_Results;
    JobData m_JobData;
    JobFence m_JobFence;
};
