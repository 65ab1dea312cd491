// Retargeting human poses onto a humanoid's skeleton: 1,000 poses as one job each through a job
// queue with 8 workers against the same queue without workers (every pose on the calling
// thread), and the time of one retarget.

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/TestFixtures/StandingHumanoid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using namespace kinetra;

const unsigned kPoseCount = 1000;

// The standing humanoid, 1,000 poses bending every joint and, per pose, the poses one retarget
// writes (as the animators of a scene each own theirs).
struct RetargetBatch
{
    kinetra_test::StandingHumanoid  rig;
    std::vector<HumanPose>          poses = std::vector<HumanPose>(kPoseCount);
    std::vector<HumanPose>          work = std::vector<HumanPose>(kPoseCount);
    std::vector<SkeletonPose*>      local, global;

    RetargetBatch()
    {
        for (unsigned p = 0; p < kPoseCount; ++p)
        {
            for (int m = 0; m < kMuscleCount; ++m)
                poses[p].m_DoFArray[m] = 0.7f * std::sin(0.37f * float(p) + 1.7f * float(m));
            for (int f = 0; f < kHandDoFCount; ++f)
            {
                poses[p].m_LeftHandPose.m_DoFArray[f] = 0.5f * std::sin(0.11f * float(p) + float(f));
                poses[p].m_RightHandPose.m_DoFArray[f] = 0.5f * std::cos(0.13f * float(p) + float(f));
            }
            poses[p].m_RootX.t = float4(0.01f * float(p % 50), 1.0f, 0.0f, 0.0f);
            local.push_back(CreateSkeletonPose(*rig.human->m_Skeleton, rig.allocator));
            global.push_back(CreateSkeletonPose(*rig.human->m_Skeleton, rig.allocator));
        }
    }

    void Retarget(unsigned p)
    {
        HumanPoseToSkeletonPose(*rig.human, poses[p], nullptr, xform(), work[p], *local[p], *global[p]);
    }
};

RetargetBatch& Batch()
{
    static RetargetBatch batch;
    return batch;
}

void RetargetJob(void* data, unsigned index)   { static_cast<RetargetBatch*>(data)->Retarget(index); }

void BM_Retarget1000Poses(benchmark::State& state)
{
    RetargetBatch& batch = Batch();
    JobQueue queue(unsigned(state.range(0)), -1, 0, "Retarget Jobs", "Retarget Worker");
    for (auto _ : state)
    {
        const JobGroupID id = queue.ScheduleJobsForEach(RetargetJob, &batch, kPoseCount, nullptr, kNullJobGroupID, JobQueue::kNormalJobPriority);
        queue.WaitForJobGroup(id, false);
        benchmark::DoNotOptimize(batch.local[kPoseCount - 1]->m_X[1].t);
    }
    state.SetItemsProcessed(state.iterations() * kPoseCount);
    state.counters["workers"] = double(state.range(0));
}
// 0 workers: every pose on the calling thread; 1 worker (two threads, the most a shared machine
// runs) and 8 workers.
BENCHMARK(BM_Retarget1000Poses)->ArgName("workers")->Arg(0)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RetargetOnePose(benchmark::State& state)
{
    RetargetBatch& batch = Batch();
    unsigned p = 0;
    for (auto _ : state)
    {
        batch.Retarget(p);
        benchmark::DoNotOptimize(batch.local[p]->m_X[1].t);
        p = (p + 1) % kPoseCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RetargetOnePose)->Unit(benchmark::kMicrosecond);
}
