// The per-frame evaluation of animators: every animator of one director phase together, the
// evaluation and the writes fanned out as one job per animator per step (each step waited on
// before the next), messages, events, behaviours and root motion on the main thread between them.

#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationEventFiring.h"
#include "Runtime/Animation/Clips/FiringChangeStamp.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorScratchList.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Director/PlayableController.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/HomeRanges.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/kinetra/AnimationMarkers.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/StatePlayables.h"
#include "Runtime/Utilities/Prefetch.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// The tags of the update's lists kept from frame to frame.
struct FirstPassEntries;
struct FirstPassChecks;
struct FirstPassWork;
struct FirstPassWalkChanges;
struct SecondPassEntries;
struct SecondPassChecks;
struct ChunkAnswers;
struct SecondPassWrites;
struct SecondPassAvatars;

const uint32_t kSupportsOnAnimatorMove = 0x40;
const uint32_t kSupportsOnAnimatorIK = 0x80;

// Script destruction is deferred while a step may still touch the animators.
class DeferredDestructionScope
{
public:
    DeferredDestructionScope() : m_Previous(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    ~DeferredDestructionScope()                 { SetDisableImmediateDestruction(m_Previous); }

private:
    bool m_Previous;
};

// The seconds of a clip at a normalised time of its start-to-stop range.
float ClipSeconds(const AnimationClip& clip, float normalised)
{
    const kinetra::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    if (muscle == nullptr)
        return normalised;
    return muscle->m_StartTime + normalised * (muscle->m_StopTime - muscle->m_StartTime);
}
} // namespace

// The job steps: the animators of a step in one job group, waited on before the caller goes on.
// A job takes a run of consecutive animators, so that scheduling stays small beside the work;
// without a job queue the animators are processed here, in order.
struct AnimatorUpdate
{
    static const size_t kAnimatorsPerJob = 8;
    static const int kFetchStages = 4;

    struct Step;
    // A job that may do the main-thread steps of the step's animator at i as well; true when it did.
    typedef bool (*FinishingJob)(const Step& step, size_t i);

    // Asks the memory for what an animator's step goes through, one stage of a few: stage
    // kFetchStages - 1 first, each later stage reading only what the one before fetched.
    typedef void (*FetchFunc)(Animator& animator, int stage);

    // What a finishing job needs besides its animator: the frame's deltas (Deltas() is both 0).
    struct Deltas
    {
        float director;
        float unscaled;
    };

    // A first pass whose jobs run each entry's prepare walk before its evaluation: the walks,
    // the entries' checks, and which walks changed their graph's topology (marked by the jobs,
    // counted in changes), whose entries the jobs leave to the caller.
    struct WalkingPass
    {
        const DirectorWalks* walks;
        const uint8_t* checks;
        uint8_t* changed;
        std::atomic<uint32_t> changes{ 0 };
    };

    struct Step
    {
        Animator* const*        animators;
        size_t                  count;
        JobFunc                 job;
        FinishingJob            finishing = nullptr;    // run instead of job, its answers in finished
        Deltas                  deltas = Deltas();
        uint8_t*                finished = nullptr;
        HomeRanges*             ranges = nullptr;       // the runs its jobs claim, when they claim
        size_t                  offset = 0;             // the place of its first animator in the pass's list
        WalkingPass*            walking = nullptr;
    };

    // Before the animator at i, fetch(animator, ahead) for the animators ahead + 1 places on
    // below end, the farthest first.
    template<class Fetch>
    static void FetchAhead(Animator* const* animators, size_t i, size_t end, Fetch fetch)
    {
        for (int ahead = kFetchStages - 1; ahead >= 0; --ahead)
            if (i + size_t(ahead) + 1 < end)
                fetch(*animators[i + size_t(ahead) + 1], ahead);
    }

    // The stages a run's first animators would have had from the places before them.
    template<class Fetch>
    static void FetchRunStart(Animator* const* animators, size_t first, size_t end, Fetch fetch)
    {
        for (size_t before = kFetchStages; before > 0; --before)
            for (int ahead = kFetchStages - 1; ahead >= 0; --ahead)
                if (size_t(ahead) + 1 >= before && first + size_t(ahead) + 1 - before < end)
                    fetch(*animators[first + size_t(ahead) + 1 - before], ahead);
    }

    static void RunRange(void* data, unsigned index)
    {
        const Step& step = *static_cast<const Step*>(data);
        const size_t first = size_t(index) * kAnimatorsPerJob;
        RunAnimators<nullptr>(step, first, std::min(first + kAnimatorsPerJob, step.count));
    }

    // A job of a step split over the threads that run it: it runs the runs it claims, those of
    // its thread's part first, fetch (when not null) asking for the animators ahead in a run, its
    // stages inline.
    template<FetchFunc fetch>
    static void RunClaimedRanges(void* data, unsigned)
    {
        const Step& step = *static_cast<const Step*>(data);
        const unsigned home = HomeRanges::HomePartOfCallingThread(step.ranges->GetPartCount());
        size_t first = 0;
        size_t last = 0;
        while (step.ranges->Claim(home, first, last))
            RunAnimators<fetch>(step, first, last);
    }

    template<FetchFunc fetch>
    static void RunAnimators(const Step& step, size_t first, size_t last)
    {
        if (fetch != nullptr)
            FetchRunStart(step.animators, first, last, fetch);
        for (size_t i = first; i < last; ++i)
        {
            if (fetch != nullptr)
                FetchAhead(step.animators, i, last, fetch);
            if (step.finishing != nullptr)
                step.finished[i] = step.finishing(step, i);
            else
                step.job(step.animators[i]);
        }
    }

    static void Schedule(JobFence& fence, Step& step)
    {
        const unsigned jobs = unsigned((step.count + kAnimatorsPerJob - 1) / kAnimatorsPerJob);
        ScheduleForEachJobWithFence(fence, &RunRange, &step, int(jobs), nullptr);
    }

    static void Run(std::vector<Animator*>& animators, JobFunc job)
    {
        if (animators.empty())
            return;
        if (!HasJobQueue())
        {
            for (Animator* animator : animators)
                job(animator);
            return;
        }
        Step step = { animators.data(), animators.size(), job };
        JobFence fence = kNullJobGroupID;
        Schedule(fence, step);
        SyncJobFence(fence);
    }

    // With workers, the animators of one of RunInChunks's chunks of a list of count, and the
    // parts its runs are split over, one for each thread that can run at once. A long list goes
    // in kChunks chunks: every chunk ends in a wait for the threads that run it, and this
    // thread's steps after a chunk run beside the jobs of the next.
    static const size_t kChunks = 2;

    static size_t ChunkSize(unsigned workers, size_t count)
    {
        const size_t share = (count + kChunks - 1) / kChunks;
        return std::max(kAnimatorsPerJob * 2 * (size_t(workers) + 1), (share + kAnimatorsPerJob - 1) / kAnimatorsPerJob * kAnimatorsPerJob);
    }

    static unsigned SplitParts()
    {
        return std::min(GetJobRunnableWorkerCount() + 1, HomeRanges::kMaxParts);
    }

    // A step whose main-thread work stays with each animator: before(animator), the job, then
    // after(animator). Without workers each animator goes through all three while its data is
    // still at hand; with workers the animators go in chunks, the next chunk's jobs running while
    // this thread goes through after() of the chunk before. A chunk's runs are split over the
    // threads that can run at once, this one among them, each thread taking its own share
    // first: the passes of a frame, and the frames, split alike, so that an animator mostly
    // stays with the thread, and the caches, that had it before.
    // Without workers, fetch(animator, ahead) asks the memory for what the animator ahead + 1
    // places on will go through, each stage reading only what the stage before fetched; with
    // workers, for what after() of the chunk's later animators goes through.
    // With workers and a finishing job, that job runs instead of job, and after() only for the
    // animators whose main-thread steps it did not do; jobFetch asks, in a job's run, for what
    // the animators ahead go through.
    template<FetchFunc jobFetch, class Before, class After, class Fetch>
    static void RunInChunks(std::vector<Animator*>& animators, JobFunc job, Before before, After after, Fetch fetch,
                            FinishingJob finishing = nullptr, Deltas deltas = Deltas(), WalkingPass* walking = nullptr)
    {
        const unsigned workers = HasJobQueue() ? GetJobWorkerThreadCount() : 0;
        if (workers == 0)
        {
            for (size_t i = 0; i < animators.size(); ++i)
            {
                FetchAhead(animators.data(), i, animators.size(), fetch);
                before(*animators[i]);
                job(animators[i]);
                after(*animators[i]);
            }
            return;
        }
        const size_t chunk = ChunkSize(workers, animators.size());
        const unsigned parts = SplitParts();
        Step steps[2];
        HomeRanges ranges[2];
        JobFence fences[2] = { kNullJobGroupID, kNullJobGroupID };
        AnimatorScratchList<ChunkAnswers, uint8_t> finishedList;
        std::vector<uint8_t>& finished = finishedList.Get();
        finished.resize(finishing != nullptr ? animators.size() : 0);     // each answer written by the job that runs its animator
        auto start = [&](size_t first) {
            const size_t last = std::min(first + chunk, animators.size());
            for (size_t i = first; i < last; ++i)
                before(*animators[i]);
            const size_t buffer = (first / chunk) % 2;
            ranges[buffer].Reset(last - first, kAnimatorsPerJob, parts);
            steps[buffer] = Step{ animators.data() + first, last - first, job, finishing, deltas,
                                  finishing != nullptr ? finished.data() + first : nullptr, &ranges[buffer], first, walking };
            ScheduleForEachJobWithFence(fences[buffer], &RunClaimedRanges<jobFetch>, &steps[buffer], int(parts), nullptr);
        };
        if (!animators.empty())
            start(0);
        for (size_t first = 0; first < animators.size(); first += chunk)
        {
            if (first + chunk < animators.size())
                start(first + chunk);
            SyncJobFence(fences[(first / chunk) % 2]);
            const size_t last = std::min(first + chunk, animators.size());
            for (size_t i = first; i < last; ++i)
            {
                if (finishing != nullptr && finished[i] != 0)
                    continue;
                FetchAhead(animators.data(), i, last, fetch);
                after(*animators[i]);
            }
        }
    }

    // The first pass's checks of one entry, as far as they only read: whether the animator is
    // evaluated (kFirstPassEvaluated) and stays local (kFirstPassLocal), or kFirstPassOnCaller
    // when it adopts a root playable or must be initialised, which only the caller may do. An
    // animator that applies root motion has its locality asked on the caller
    // (kFirstPassLocalOnCaller): whether a component takes the built-in move may ask a script.
    // An evaluated animator whose fence names a job or that replays a recording is prepared on
    // the caller (kFirstPassPreparedOnCaller).
    enum FirstPassCheck : uint8_t
    {
        kFirstPassEvaluated = 1,
        kFirstPassLocal = 2,
        kFirstPassOnCaller = 4,
        kFirstPassLocalOnCaller = 8,
        kFirstPassPreparedOnCaller = 16,
    };

    // Before the first pass's checks of the entry at i, below count, what the checks of the
    // entries after it read.
    static void FetchChecksAhead(const Animator::UpdateEntry* entries, size_t i, size_t count)
    {
        for (size_t ahead = 0; ahead < 2; ++ahead)
            if (i + ahead + 1 < count)
                entries[i + ahead + 1].m_Animator->FetchFirstPassChecks(int(ahead));
    }

    // One pass's checks of every entry in jobs, check(entry, force) for each into its place. The
    // entries are split over the threads as RunInChunks splits a list as long: each thread
    // checks the animators it then runs, which stay in its caches.
    typedef uint8_t (*EntryCheck)(const Animator::UpdateEntry& entry, bool force);
    struct PassChecks
    {
        const Animator::UpdateEntry* entries;
        bool force;
        EntryCheck check;
        uint8_t* checks;
        HomeRanges* ranges;
    };

    static void PassChecksJob(void* data, unsigned)
    {
        const PassChecks& checks = *static_cast<const PassChecks*>(data);
        const unsigned home = HomeRanges::HomePartOfCallingThread(checks.ranges->GetPartCount());
        size_t first = 0;
        size_t last = 0;
        while (checks.ranges->Claim(home, first, last))
            for (size_t i = first; i < last; ++i)
                checks.checks[i] = checks.check(checks.entries[i], checks.force);
    }

    static void CheckInJobs(const Animator::UpdateEntry* entries, size_t count, bool force, EntryCheck check, std::vector<uint8_t>& results)
    {
        results.resize(count);
        const unsigned parts = SplitParts();
        HomeRanges ranges;
        ranges.Reset(count, kAnimatorsPerJob, parts, ChunkSize(GetJobWorkerThreadCount(), count));
        PassChecks checks = { entries, force, check, results.data(), &ranges };
        JobFence fence = kNullJobGroupID;
        ScheduleForEachJobWithFence(fence, &PassChecksJob, &checks, int(parts), nullptr);
        SyncJobFence(fence);
    }

    // Whether a first pass check lets the animator's steps follow its evaluation at once: skipped,
    // or evaluated and local.
    static bool GoesTogether(uint8_t check)
    {
        return check == 0 || check == (kFirstPassEvaluated | kFirstPassLocal);
    }

    static uint8_t CheckFirstPass(const Animator::UpdateEntry& entry, bool force)
    {
        Animator& animator = *entry.m_Animator;
        const Playable* root = entry.m_Root;
        if (root != nullptr && root != animator.m_RootPlayable && root->GetKind() == AnimationPlayable::kPlayableKind)
            return kFirstPassOnCaller;
        if (!animator.GetEnabled() && !force)
            return 0;
        if (!animator.IsInitialized())
            return kFirstPassOnCaller;
        if (animator.m_CullingMode == Animator::kCullCompletely && !animator.m_Visible && !animator.m_AvatarDataSet.m_Memory.m_FirstEval)
            return 0;
        const uint8_t prepared = !animator.m_JobFence.IsNull() || animator.IsReplayingRecording() ? kFirstPassPreparedOnCaller : 0;
        if (animator.m_ApplyRootMotion)
            return uint8_t(kFirstPassEvaluated | kFirstPassLocalOnCaller | prepared);
        return uint8_t(kFirstPassEvaluated | (animator.FirstPassStaysLocal() ? kFirstPassLocal : 0) | prepared);
    }

    // Without workers, the first pass's checks of every entry into checks and its animator into
    // animators, in order, while each animator is skipped or evaluated and stays local: whether
    // all are.
    static bool CheckFirstPassTogether(const Animator::UpdateEntry* entries, size_t count, std::vector<uint8_t>& checks,
                                       std::vector<Animator*>& animators)
    {
        ProfilerAutoSample prepare(&gAnimatorsPrepareFirstPassMarker);
        checks.resize(count);
        animators.resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            FetchChecksAhead(entries, i, count);
            const uint8_t check = CheckFirstPass(entries[i], false);
            checks[i] = check;
            animators[i] = entries[i].m_Animator;
            if (!GoesTogether(check))
                return false;
        }
        return true;
    }

    // With workers, the first pass's checks of every entry in jobs, the animators to evaluate
    // in work, whether all stay local in local and whether all may be prepared in their
    // evaluation's job in prepareInJobs; false, with nothing taken, when an entry needs the
    // caller (the checks then run on the caller, in order).
    static bool CheckFirstPassInJobs(const Animator::UpdateEntry* entries, size_t count, bool force, std::vector<Animator*>& work,
                                     bool& local, bool& prepareInJobs)
    {
        if (count == 0 || !HasJobQueue() || GetJobWorkerThreadCount() == 0)
            return false;
        AnimatorScratchList<FirstPassChecks, uint8_t> resultList;
        std::vector<uint8_t>& results = resultList.Get();
        CheckInJobs(entries, count, force, &CheckFirstPass, results);
        for (uint8_t result : results)
            if (result & kFirstPassOnCaller)
                return false;
        local = true;
        prepareInJobs = !force;
        for (size_t i = 0; i < count; ++i)
            if (results[i] & kFirstPassEvaluated)
            {
                prepareInJobs = prepareInJobs && (results[i] & kFirstPassPreparedOnCaller) == 0;
                Animator* animator = entries[i].m_Animator;
                work.push_back(animator);
                if (local)
                    local = (results[i] & kFirstPassLocalOnCaller) != 0 ? animator->FirstPassStaysLocal() : (results[i] & kFirstPassLocal) != 0;
            }
        return true;
    }

    // The second pass's checks of one entry: whether the animator writes (kSecondPassWrites; its
    // write then marked pending unless it is a humanoid with a second pose, kSecondPassAvatar,
    // which the caller marks), stays local (kSecondPassLocal), or kSecondPassOnCaller when it
    // must be initialised. kSecondPassWasPending keeps the mark from before, for the caller to
    // put back should it run the checks itself.
    enum SecondPassCheck : uint8_t
    {
        kSecondPassWrites = 1,
        kSecondPassLocal = 2,
        kSecondPassOnCaller = 4,
        kSecondPassAvatar = 8,
        kSecondPassWasPending = 16,
    };

    static uint8_t CheckSecondPass(const Animator::UpdateEntry& entry, bool force)
    {
        Animator& animator = *entry.m_Animator;
        if (!animator.GetEnabled() && !force)
            return 0;
        if (!animator.IsInitialized())
            return kSecondPassOnCaller;
        if (!animator.m_Visible)
            return 0;
        AvatarDataSet& set = animator.m_AvatarDataSet;
        const uint8_t local = animator.SecondPassStaysLocal() ? kSecondPassLocal : 0;
        if (animator.m_IsHumanoid && set.m_Output->m_SecondHumanPose != nullptr)
            return uint8_t(kSecondPassWrites | kSecondPassAvatar | local);
        const uint8_t was = set.m_WritePending ? kSecondPassWasPending : 0;
        set.m_WritePending = true;
        return uint8_t(kSecondPassWrites | local | was);
    }

    // With workers, the second pass's checks of every entry in jobs, as the caller's loop makes
    // them: the writing animators in writes, the humanoids among them in avatars (marked here)
    // and whether all stay local in local; false, with every mark put back, when an entry needs
    // the caller.
    static bool CheckSecondPassInJobs(const Animator::UpdateEntry* entries, size_t count, bool force, std::vector<Animator*>& writes,
                                      std::vector<Animator*>& avatars, bool& local)
    {
        if (count == 0 || !HasJobQueue() || GetJobWorkerThreadCount() == 0)
            return false;
        AnimatorScratchList<SecondPassChecks, uint8_t> resultList;
        std::vector<uint8_t>& results = resultList.Get();
        CheckInJobs(entries, count, force, &CheckSecondPass, results);
        bool onCaller = false;
        for (uint8_t result : results)
            onCaller = onCaller || (result & kSecondPassOnCaller) != 0;
        if (onCaller)
        {
            for (size_t i = 0; i < count; ++i)
                if ((results[i] & (kSecondPassWrites | kSecondPassAvatar)) == kSecondPassWrites)
                    entries[i].m_Animator->m_AvatarDataSet.m_WritePending = (results[i] & kSecondPassWasPending) != 0;
            return false;
        }
        local = true;
        for (size_t i = 0; i < count; ++i)
        {
            if ((results[i] & kSecondPassWrites) == 0)
                continue;
            Animator* animator = entries[i].m_Animator;
            writes.push_back(animator);
            local = local && (results[i] & kSecondPassLocal) != 0;
            if (results[i] & kSecondPassAvatar)
            {
                AvatarDataSet& set = animator->m_AvatarDataSet;
                set.m_WritePending = true;
                avatars.push_back(animator);
                set.m_IKFirstPass = true;
                set.m_IKPending = true;
            }
        }
        return true;
    }

    static void ProcessAnimationsJob(void* data)
    {
        Animator& animator = *static_cast<Animator*>(data);
        animator.ProcessAnimations();
        if (animator.m_RootPlayable != nullptr)
            animator.m_RootPlayable->GatherClipSamples(1.0f, animator.m_FiredEvents);
    }

    static void WriteJob(void* data)
    {
        static_cast<Animator*>(data)->WriteAnimatedValues();
    }

    // The write of an animator whose transforms FetchWrittenTransforms asked for.
    static void WriteFetchedJob(void* data)
    {
        static_cast<Animator*>(data)->WriteAnimatedValues(true);
    }

    // The evaluation of an animator of a local pass: no clip it plays fires an event, so no
    // sample of its clips is gathered.
    static void ProcessLocalAnimationsJob(void* data)
    {
        static_cast<Animator*>(data)->ProcessAnimations();
    }

    static bool ProcessAndFinishJob(const Step& step, size_t i)
    {
        Animator& animator = *step.animators[i];
        animator.ProcessAnimations();
        return animator.FinishFirstPassWithoutMessages();
    }

    // The same after the animator's preparation, which for an animator of a pass that is not
    // forced, whose fence names no job and that replays no recording sets its own fields only.
    static bool PrepareProcessAndFinishJob(const Step& step, size_t i)
    {
        step.animators[i]->PrepareEvaluation(step.deltas.director, step.deltas.unscaled, false);
        return ProcessAndFinishJob(step, i);
    }

    // The entry's prepare walk, then, when it left the graph's topology as it was, the same for
    // an entry its checks evaluate. An entry whose walk changed the topology is marked for the
    // caller, which tells its animator first.
    static bool WalkPrepareProcessAndFinishJob(const Step& step, size_t i)
    {
        WalkingPass& pass = *step.walking;
        const size_t entry = step.offset + i;
        if (pass.walks->WalkOffMainThread(entry))
        {
            pass.changed[entry] = 1;
            pass.changes.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        return pass.checks[entry] == 0 || PrepareProcessAndFinishJob(step, i);
    }

    // The write and the notification of an animator whose transforms FetchWrittenTransforms
    // asked for.
    static bool WriteFetchedAndFinishJob(const Step& step, size_t i)
    {
        Animator& animator = *step.animators[i];
        animator.WriteAnimatedValues(true);
        return animator.FinishWritesWithoutMessages(step.deltas.director);
    }

    static void FetchFirstPass(Animator& animator, int stage)
    {
        animator.FetchFirstPass(stage);
    }

    // The same when each graph's walk comes just before its evaluation.
    static void FetchWalkAndFirstPass(Animator& animator, int stage)
    {
        animator.FetchFirstPass(stage);
        if (stage == 2)
            animator.FetchWalkedControllerPlayable();
    }

    // An animator's first pass after its evaluation when the pass stays local: what its messages
    // come to when they send nothing, else (an animator whose state its own steps changed) the
    // steps themselves.
    static void FinishLocalFirstPass(Animator& animator)
    {
        if (animator.FinishFirstPassWithoutMessages())
            return;
        if (animator.IsInitialized())
        {
            animator.FireAnimationEvents();
            animator.FireStateMachineBehaviours(kinetra::kStateMessageEnter | kinetra::kStateMessageExit | kinetra::kStateMessageUpdate);
            animator.ApplyOnAnimatorMove();
        }
        animator.FinishFirstPass();
    }

    static void FetchWrittenTransforms(Animator& animator, int stage)
    {
        animator.FetchWrittenTransforms(stage);
    }

    static void RetargeterJob(void* data)
    {
        static_cast<Animator*>(data)->EvaluateRetargeter();
    }

    static void IKJob(void* data)
    {
        static_cast<Animator*>(data)->EvaluateIK();
    }

    // The solve and the write of the humanoids after an IK pass.
    static void SolveAndWrite(std::vector<Animator*>& avatars)
    {
        {
            ProfilerAutoSample ik(&gAnimatorsIKJobMarker);
            Run(avatars, &IKJob);
        }
        ProfilerAutoSample write(&gAnimatorsWriteJobMarker);
        Run(avatars, &WriteJob);
    }

    // With workers, the first pass of entries whose walks are still to run. When every entry goes
    // together, each walk runs in its animator's evaluation job, on the thread that then
    // evaluates the graph it stepped; an entry whose walk changed its graph's topology is left by
    // the jobs: once they are over, in order, its animator is told and it gets the pass afresh.
    // Else every walk first, then the pass.
    static void FirstPassWithWalksInJobs(const Animator::UpdateEntry* entries, size_t count, const DirectorWalks& walks,
                                         float directorDelta, float unscaledDelta)
    {
        AnimatorScratchList<FirstPassChecks, uint8_t> checkList;
        std::vector<uint8_t>& checks = checkList.Get();
        {
            ProfilerAutoSample prepare(&gAnimatorsPrepareFirstPassMarker);
            CheckInJobs(entries, count, false, &CheckFirstPass, checks);
        }
        if (!std::all_of(checks.begin(), checks.end(), &GoesTogether))
        {
            walks.WalkAll();
            Animator::FirstPass(entries, count, false, directorDelta, unscaledDelta);
            return;
        }
        AnimatorScratchList<FirstPassWork, Animator*> animatorList;
        AnimatorScratchList<FirstPassWalkChanges, uint8_t> changedList;
        std::vector<Animator*>& animators = animatorList.Get();
        std::vector<uint8_t>& changed = changedList.Get();
        animators.resize(count);
        for (size_t i = 0; i < count; ++i)
            animators[i] = entries[i].m_Animator;
        changed.assign(count, 0);
        WalkingPass pass{ &walks, checks.data(), changed.data() };
        {
            ProfilerAutoSample jobs(&gAnimatorsProcessAnimationsJobMarker);
            DeferredDestructionScope deferred;
            RunInChunks<&FetchFirstPass>(animators, &ProcessLocalAnimationsJob, [](Animator&) {}, &FinishLocalFirstPass, &FetchFirstPass,
                                         &WalkPrepareProcessAndFinishJob, Deltas{ directorDelta, unscaledDelta }, &pass);
        }
        if (pass.changes.load(std::memory_order_relaxed) == 0)
            return;
        for (size_t i = 0; i < count; ++i)
            if (changed[i] != 0)
            {
                walks.TellWalked(i);
                Animator::FirstPass(entries + i, 1, false, directorDelta, unscaledDelta);
            }
    }
};

float Animator::FrameDelta(float directorDelta, float unscaledDelta) const
{
    return m_UpdateMode == kUpdateUnscaledTime && IsWorldPlaying() ? unscaledDelta : directorDelta;
}

void Animator::PrepareEvaluation(float directorDelta, float unscaledDelta, bool force)
{
    m_Delta = FrameDelta(directorDelta, unscaledDelta);
    AvatarDataSet& set = m_AvatarDataSet;
    set.m_Input->m_DeltaTime = m_Delta;
    SyncJobFence(m_JobFence);
    set.m_Memory.m_SkeletonPoseOutputReady = false;
    if (!ReplayRecording() && force && m_OwnControllerPlayable != nullptr)
    {
        m_OwnControllerPlayable->AdvanceFromAnimator(set.m_Input->m_DeltaTime * m_Speed, !GetEnabled());
        AnimationPlayable::AllocateTree(*m_OwnControllerPlayable, m_EvaluationInputs);
    }
}

// Inline: each pass calls it a stage at a time with the stage known, and only its case is left.
__attribute__((always_inline)) inline void Animator::FetchWrittenTransforms(int ahead) const
{
    if (ahead == 3)
    {
        // The fields the write and the notification read, apart in the animator.
        for (const void* field : {static_cast<const void*>(this), static_cast<const void*>(&m_AvatarDataSet.m_OutputValues),
                                  static_cast<const void*>(&m_AvatarDataSet.m_WritePending),
                                  static_cast<const void*>(&m_ControllerDataSet.m_GenericBindings),
                                  static_cast<const void*>(&m_HasTransformHierarchy)})
            PrefetchLine(field);
        return;
    }
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    const kinetra::ValueArray* values = m_AvatarDataSet.m_OutputValues;
    if (bindings == nullptr || values == nullptr || !m_HasTransformHierarchy)
        return;
    switch (ahead)
    {
        case 2:
            PrefetchLine(bindings);
            PrefetchLine(values);
            PrefetchLine(GetGameObjectPtr());
            break;
        case 1:
            FetchGenericTransformWrites(*bindings);
            if (const Tolva::GameObject* gameObject = GetGameObjectPtr())
                PrefetchLine(const_cast<Tolva::GameObject*>(gameObject)->GetComponentContainerInternal().data());
            break;
        default:
            FetchGenericTransforms(*bindings);
            if (const Transform* transform = GetOwnTransform())
                PrefetchLine(transform);
            break;
    }
}

// Inline as FetchWrittenTransforms.
__attribute__((always_inline)) inline void Animator::FetchFirstPass(int ahead) const
{
    switch (ahead)
    {
        case 3:
            for (const void* field : {static_cast<const void*>(this), static_cast<const void*>(&m_AvatarDataSet.m_Input),
                                      static_cast<const void*>(&m_AvatarDataSet.m_Memory), static_cast<const void*>(&m_FiredEvents),
                                      static_cast<const void*>(&m_OwnControllerPlayable)})
                PrefetchLine(field);
            break;
        case 2:
            PrefetchLine(m_AvatarDataSet.m_Input);
            PrefetchLine(m_AvatarDataSet.m_Output);
            PrefetchLine(m_OwnControllerPlayable);
            PrefetchLine(GetGameObjectPtr());
            break;
        case 1:
            if (const Tolva::GameObject* gameObject = GetGameObjectPtr())
                PrefetchLine(const_cast<Tolva::GameObject*>(gameObject)->GetComponentContainerInternal().data());
            break;
        default:
            if (const Transform* transform = GetOwnTransform())
                PrefetchRange(transform, sizeof(Transform));
            break;
    }
}

__attribute__((always_inline)) inline void Animator::FetchWalkedControllerPlayable() const
{
    if (m_OwnControllerPlayable == nullptr)
        return;
    const char* start = reinterpret_cast<const char*>(m_OwnControllerPlayable) + kPrefetchLineBytes;
    PrefetchRange(start, size_t(static_cast<const char*>(m_OwnControllerPlayable->FrameFieldsEnd()) - start));
}

void Animator::FetchFirstPassChecks(int ahead) const
{
    if (ahead == 1)
    {
        for (const void* field : {static_cast<const void*>(this), static_cast<const void*>(&m_Visible),
                                  static_cast<const void*>(&m_AvatarDataSet.m_Initialized), static_cast<const void*>(&m_AvatarDataSet.m_Memory)})
            PrefetchLine(field);
        return;
    }
    PrefetchLine(GetGameObjectPtr());
}

void Animator::FinishFirstPass()
{
    // While the kept answers hold, so does the cache they were found in (every change of it moves
    // the stamp): its one entry is at hand without its list.
    if (m_SoleControllerPlayable != nullptr && m_FiringStamp == GetFiringChangeStamp())
        m_SoleControllerPlayable->FinishFirstEvaluation();
    else
        for (AnimatorControllerPlayable* playable : m_ControllerPlayables)
            playable->FinishFirstEvaluation();
    // An unseen animator that culls completely had its one forced evaluation; the second pass,
    // which would otherwise consume it, skips such an animator.
    if (m_CullingMode == kCullCompletely && !m_Visible && m_Delta != 0.0f)
        m_AvatarDataSet.m_Memory.m_FirstEval = false;
}

namespace
{
// Moves on at every change that may change whether an animator shares its transforms with
// another; an animator's kept answer holds while its stamp is the current one. Animators may go
// on the deletion thread.
std::atomic<uint32_t> gSharingStamp{1};
} // namespace

void Animator::ForgetKeptSharing()
{
    gSharingStamp.fetch_add(1, std::memory_order_relaxed);
}

void Animator::OnTransformParentChangedMessage(void*, int, MessageData&)
{
    ForgetKeptSharing();
}

bool Animator::SharesTransformsWithAnotherAnimator() const
{
    const uint32_t stamp = gSharingStamp.load(std::memory_order_relaxed);
    if (m_SharingStamp != stamp)
    {
        m_SharesTransforms = FindsAnotherAnimatorOnItsTransforms();
        m_SharingStamp = stamp;
    }
    return m_SharesTransforms;
}

bool Animator::FindsAnotherAnimatorOnItsTransforms() const
{
    const Tolva::GameObject* own = GetGameObjectPtr();
    if (own == nullptr)
        return true;
    for (int i = 0; i < own->GetComponentCount(); ++i)
        if (own->GetComponentClassIDAtIndex(i) == GetClassIDStatic() && &own->GetComponentAtIndex(i) != this)
            return true;
    const Transform* transform = own->QueryComponentTransform();
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
    {
        const Tolva::GameObject* gameObject = parent->GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->QueryComponent<Animator>() != nullptr)
            return true;
    }
    return false;
}

void Animator::KeepFiringAnswers() const
{
    const uint32_t stamp = GetFiringChangeStamp();
    if (m_FiringStamp == stamp)
        return;
    m_ControllersWithoutBehaviours = true;
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
        m_ControllersWithoutBehaviours = m_ControllersWithoutBehaviours && playable->GetBehaviourInstances().empty();
    m_ClipsWithoutEvents = true;
    for (const AnimationClip* clip : m_Clips)
        m_ClipsWithoutEvents = m_ClipsWithoutEvents && (clip == nullptr || clip->GetEvents().empty());
    m_SoleControllerPlayable = m_ControllerPlayables.size() == 1 ? m_ControllerPlayables[0] : nullptr;
    m_FiringStamp = stamp;
}

bool Animator::FirstPassStaysLocal()
{
    KeepFiringAnswers();
    if (!m_ControllersWithoutBehaviours || (m_FireEvents && !m_ClipsWithoutEvents))
        return false;
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || (gameObject->GetSupportedMessages() & kSupportsOnAnimatorMove) != 0)
        return false;
    if (m_ApplyRootMotion && gameObject->WillHandleMessage(kAnimatorMoveBuiltin))
        return false;
    return !SharesTransformsWithAnotherAnimator();
}

bool Animator::SecondPassStaysLocal() const
{
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    return bindings != nullptr && m_ControllerDataSet.m_Traits.m_TransformsOnly && !SharesTransformsWithAnotherAnimator();
}

// The director's delta of the first entry's controller, which every animator of the pass takes,
// and the unscaled one.
void Animator::PassDeltas(const UpdateEntry* entries, size_t count, float& directorDelta, float& unscaledDelta)
{
    directorDelta = 0.0f;
    if (count > 0 && entries[0].m_Controller != nullptr)
    {
        const FrameData& frame = entries[0].m_Controller->GetFrameData();
        directorDelta = float(frame.time - frame.lastTime);
    }
    const TimeManager* time = GetTimeManager();
    unscaledDelta = time != nullptr ? float(time->GetUnscaledDeltaTime()) : directorDelta;
}

void Animator::UpdateAvatars(const UpdateEntry* entries, size_t count, bool doFirstPass, bool doSecondPass, bool force)
{
    ProfilerAutoSample update(&gAnimatorsUpdateMarker);
    float directorDelta = 0.0f;
    float unscaledDelta = 0.0f;
    PassDeltas(entries, count, directorDelta, unscaledDelta);
    if (doFirstPass)
        FirstPass(entries, count, force, directorDelta, unscaledDelta);
    if (doSecondPass)
        SecondPass(entries, count, force, directorDelta, unscaledDelta);
}

void Animator::FirstPass(const UpdateEntry* entries, size_t count, bool force, float directorDelta, float unscaledDelta)
{
    {
        AnimatorScratchList<FirstPassWork, Animator*> workList;
        std::vector<Animator*>& work = workList.Get();
        work.reserve(count);
        bool local = true;
        bool prepareInJobs = false;
        {
            ProfilerAutoSample prepare(&gAnimatorsPrepareFirstPassMarker);
            const bool checked = AnimatorUpdate::CheckFirstPassInJobs(entries, count, force, work, local, prepareInJobs);
            for (size_t i = 0; !checked && i < count; ++i)
            {
                AnimatorUpdate::FetchChecksAhead(entries, i, count);
                Animator& animator = *entries[i].m_Animator;
                Playable* root = entries[i].m_Root;
                if (root != nullptr && root != animator.m_RootPlayable && root->GetKind() == AnimationPlayable::kPlayableKind)
                    animator.AdoptRootPlayable(static_cast<AnimationPlayable*>(root));
                if (!animator.GetEnabled() && !force)
                    continue;
                if (!animator.IsInitialized())
                    animator.Initialize();
                const bool culled = animator.m_CullingMode == kCullCompletely && !animator.m_Visible && !animator.m_AvatarDataSet.m_Memory.m_FirstEval;
                if (animator.IsInitialized() && !culled)
                {
                    work.push_back(&animator);
                    local = local && animator.FirstPassStaysLocal();
                }
            }
            if (!local)
                for (Animator* animator : work)
                    animator->PrepareEvaluation(directorDelta, unscaledDelta, force);
        }
        if (local)
        {
            // Nothing after an animator's evaluation runs a script or reaches another animator:
            // each animator's steps follow its evaluation while its data is still at hand, in
            // what they come to when they send no message; with workers, in its evaluation job,
            // which also prepares it when only its own fields are set.
            ProfilerAutoSample jobs(&gAnimatorsProcessAnimationsJobMarker);
            DeferredDestructionScope deferred;
            AnimatorUpdate::RunInChunks<&AnimatorUpdate::FetchFirstPass>(work, &AnimatorUpdate::ProcessLocalAnimationsJob,
                [&](Animator& animator) {
                    if (!prepareInJobs)
                        animator.PrepareEvaluation(directorDelta, unscaledDelta, force);
                },
                &AnimatorUpdate::FinishLocalFirstPass,
                &AnimatorUpdate::FetchFirstPass,
                prepareInJobs ? &AnimatorUpdate::PrepareProcessAndFinishJob : &AnimatorUpdate::ProcessAndFinishJob,
                AnimatorUpdate::Deltas{ directorDelta, unscaledDelta });
        }
        else
        {
            {
                ProfilerAutoSample jobs(&gAnimatorsProcessAnimationsJobMarker);
                // A state machine's behaviours may have removed another animator's controller
                // meanwhile: only those still initialised now are processed.
                std::vector<Animator*> initialised;
                initialised.reserve(work.size());
                for (Animator* animator : work)
                    if (animator->IsInitialized())
                        initialised.push_back(animator);
                AnimatorUpdate::Run(initialised, &AnimatorUpdate::ProcessAnimationsJob);
            }
            {
                ProfilerAutoSample events(&gAnimatorsFireEventsAndBehavioursMarker);
                DeferredDestructionScope deferred;
                for (Animator* animator : work)
                    if (animator->IsInitialized())
                    {
                        animator->FireAnimationEvents();
                        animator->FireStateMachineBehaviours(kinetra::kStateMessageEnter | kinetra::kStateMessageExit | kinetra::kStateMessageUpdate);
                    }
            }
            ProfilerAutoSample move(&gAnimatorsApplyOnAnimatorMoveMarker);
            for (Animator* animator : work)
            {
                if (animator->IsInitialized())
                    animator->ApplyOnAnimatorMove();
                animator->FinishFirstPass();
            }
        }
    }

}

void Animator::SecondPass(const UpdateEntry* entries, size_t count, bool force, float directorDelta, float unscaledDelta)
{
    {
        AnimatorScratchList<SecondPassWrites, Animator*> writesList;
        AnimatorScratchList<SecondPassAvatars, Animator*> avatarsList;
        std::vector<Animator*>& writes = writesList.Get();
        std::vector<Animator*>& avatars = avatarsList.Get();     // the humanoids among them
        writes.reserve(count);
        int ikLayers = 0;
        bool local = true;
        {
            ProfilerAutoSample prepare(&gAnimatorsPrepareSecondPassMarker);
            const bool checked = AnimatorUpdate::CheckSecondPassInJobs(entries, count, force, writes, avatars, local);
            size_t written = 0;
            if (!checked)
                writes.resize(count);
            for (size_t i = 0; !checked && i < count; ++i)
            {
                Animator& animator = *entries[i].m_Animator;
                if (!animator.GetEnabled() && !force)
                    continue;
                if (!animator.IsInitialized())
                    animator.Initialize();
                if (!animator.IsInitialized() || !animator.m_Visible)
                    continue;
                writes[written++] = &animator;
                local = local && animator.SecondPassStaysLocal();
                animator.m_AvatarDataSet.m_WritePending = true;
                if (animator.m_IsHumanoid && animator.m_AvatarDataSet.m_Output->m_SecondHumanPose != nullptr)
                {
                    avatars.push_back(&animator);
                    animator.m_AvatarDataSet.m_IKFirstPass = true;
                    animator.m_AvatarDataSet.m_IKPending = true;
                }
            }
            if (!checked)
                writes.resize(written);
            // Only humanoids run IK passes: without one the controllers' layers are not looked at.
            for (size_t i = 0; !avatars.empty() && i < writes.size(); ++i)
                ikLayers = std::max(ikLayers, writes[i]->IKLayerCount());
        }
        {
            ProfilerAutoSample retarget(&gAnimatorsRetargeterJobMarker);
            AnimatorUpdate::Run(avatars, &AnimatorUpdate::RetargeterJob);
        }
        AnimatorUpdate::SolveAndWrite(avatars);
        // Scripts set the goals of each IK layer on the pose written so far; it is solved and
        // written again after each. Objects they destroy go once the passes are over, so that no
        // animator of the list goes meanwhile.
        DeferredDestructionScope deferredIK;
        for (int layer = 0; layer < ikLayers && !avatars.empty(); ++layer)
        {
            for (Animator* animator : avatars)
            {
                AvatarDataSet& set = animator->m_AvatarDataSet;
                const bool runs = animator->IsInitialized() && animator->RunsIKPass(layer);
                if (runs)
                    animator->RunIKPass(layer);
                set.m_IKFirstPass = false;
                set.m_IKPending = runs && animator->IsInitialized();
                set.m_WritePending = set.m_IKPending;
            }
            AnimatorUpdate::SolveAndWrite(avatars);
        }
        if (local)
        {
            // Telling the scene of an animator's writes runs no script and reaches no other
            // animator's transforms: each animator is told while its transforms are still at hand;
            // with workers, by its write job when no transform of it sends a message.
            ProfilerAutoSample jobs(&gAnimatorsWriteJobMarker);
            DeferredDestructionScope deferred;
            // Without workers each write follows its fetches; with workers the finishing job
            // writes instead, unfetched.
            AnimatorUpdate::RunInChunks<&AnimatorUpdate::FetchWrittenTransforms>(writes, &AnimatorUpdate::WriteFetchedJob, [](Animator&) {},
                                        [directorDelta](Animator& animator) { animator.DirtySceneObjects(directorDelta); },
                                        &AnimatorUpdate::FetchWrittenTransforms, &AnimatorUpdate::WriteFetchedAndFinishJob,
                                        AnimatorUpdate::Deltas{ directorDelta, unscaledDelta });
        }
        else
        {
            {
                ProfilerAutoSample jobs(&gAnimatorsWriteJobMarker);
                AnimatorUpdate::Run(writes, &AnimatorUpdate::WriteJob);
            }
            ProfilerAutoSample dirty(&gAnimatorsDirtySceneObjectsMarker);
            DeferredDestructionScope deferred;
            for (Animator* animator : writes)
                animator->DirtySceneObjects(directorDelta);
        }
    }
}

namespace
{
// Whether an animator's record has no root or an animation playable for it, from the record
// alone: the animator and the root are the fields of the thread that last ran them.
bool HasAnimationRoot(const BindingRecord& record)
{
    return record.root == nullptr || record.rootKind == AnimationPlayable::kPlayableKind;
}

// The entries of the records with an animation root, in their order.
void CollectAnimationEntries(const dynamic_array<BindingRecord>& records, std::vector<Animator::UpdateEntry>& entries)
{
    entries.reserve(records.size());
    for (const BindingRecord& record : records)
        if (HasAnimationRoot(record))
            entries.push_back(Animator::UpdateEntry{ record.controller, static_cast<Animator*>(record.player), record.root });
}
} // namespace

void Animator::FirstPassCallback(dynamic_array<BindingRecord>& records)
{
    AnimatorScratchList<FirstPassEntries, UpdateEntry> entryList;
    std::vector<UpdateEntry>& entries = entryList.Get();
    entries.reserve(records.size());
    std::vector<BindingRecord> scripted;
    for (const BindingRecord& record : records)
    {
        Animator* animator = static_cast<Animator*>(record.player);
        // A graph of script playables drives nothing of the animator; it is processed as any player's.
        if (!HasAnimationRoot(record))
        {
            scripted.push_back(record);
            continue;
        }
        entries.push_back(UpdateEntry{ record.controller, animator, record.root });
    }
    if (!scripted.empty())
    {
        dynamic_array<BindingRecord> process(kMemTempAlloc);
        for (const BindingRecord& record : scripted)
            process.push_back(record);
        DirectorPlayer::ProcessPhase(process);
    }
    UpdateAvatars(entries.data(), entries.size(), true, false, false);
}

void Animator::FirstPassWalkingCallback(dynamic_array<BindingRecord>& records, const DirectorWalks& walks)
{
    {
        AnimatorScratchList<FirstPassEntries, UpdateEntry> entryList;
        std::vector<UpdateEntry>& entries = entryList.Get();
        CollectAnimationEntries(records, entries);
        if (entries.size() == records.size())
        {
            FirstPassWithWalks(entries.data(), entries.size(), walks);
            return;
        }
    }
    // A graph of script playables among them: every walk first, as the director's own.
    walks.WalkAll();
    FirstPassCallback(records);
}

void Animator::FirstPassWithWalks(const UpdateEntry* entries, size_t count, const DirectorWalks& walks)
{
    ProfilerAutoSample update(&gAnimatorsUpdateMarker);
    float directorDelta = 0.0f;
    float unscaledDelta = 0.0f;
    PassDeltas(entries, count, directorDelta, unscaledDelta);
    // The checks only read, and a walk that leaves its graph's topology as it was changes nothing
    // they read.
    if (count != 0 && HasJobQueue() && GetJobWorkerThreadCount() != 0)
    {
        AnimatorUpdate::FirstPassWithWalksInJobs(entries, count, walks, directorDelta, unscaledDelta);
        return;
    }
    AnimatorScratchList<FirstPassChecks, uint8_t> checkList;
    AnimatorScratchList<FirstPassWork, Animator*> animatorList;
    std::vector<uint8_t>& checks = checkList.Get();
    std::vector<Animator*>& animators = animatorList.Get();
    const bool together = AnimatorUpdate::CheckFirstPassTogether(entries, count, checks, animators);
    size_t walked = 0;
    if (together)
    {
        ProfilerAutoSample jobs(&gAnimatorsProcessAnimationsJobMarker);
        DeferredDestructionScope deferred;
        for (; walked < count; ++walked)
        {
            if (walks.Walk(walked))
                break;
            if (checks[walked] == 0)
                continue;
            AnimatorUpdate::FetchAhead(animators.data(), walked, count, &AnimatorUpdate::FetchWalkAndFirstPass);
            Animator& animator = *animators[walked];
            animator.PrepareEvaluation(directorDelta, unscaledDelta, false);
            animator.ProcessAnimations();
            AnimatorUpdate::FinishLocalFirstPass(animator);
        }
        if (walked == count)
            return;
        ++walked;
    }
    // From the first entry not evaluated yet: the walks left, then the pass.
    const size_t first = together ? walked - 1 : 0;
    for (; walked < count; ++walked)
        walks.Walk(walked);
    FirstPass(entries + first, count - first, false, directorDelta, unscaledDelta);
}

void Animator::SecondPassCallback(dynamic_array<BindingRecord>& records)
{
    AnimatorScratchList<SecondPassEntries, UpdateEntry> entryList;
    std::vector<UpdateEntry>& entries = entryList.Get();
    CollectAnimationEntries(records, entries);
    UpdateAvatars(entries.data(), entries.size(), false, true, false);
}

void Animator::ProcessAnimations()
{
    ProfilerAutoSample marker(&gAnimatorProcessAnimationsMarker, GetInstanceID());
    m_DeltaPosition = Vector3f::zero;
    m_Velocity = Vector3f::zero;
    m_AngularVelocity = Vector3f::zero;
    m_DeltaRotation = Quaternionf::identity();
    AvatarDataSet& set = m_AvatarDataSet;
    kinetra::AvatarOutput& output = *set.m_Output;
    AnimationPlayable* playable = m_OwnControllerPlayable != nullptr ? m_OwnControllerPlayable : m_RootPlayable;
    if (playable == nullptr || output.m_Values == nullptr)
        return;
    // Nothing reads the marks after the evaluation: they are the evaluating thread's own.
    const kinetra::ScratchValueArrayMask marks(*output.m_Values, output.m_ValueMask);
    kinetra::EvaluationOutput view;
    view.m_Values = output.m_Values;
    view.m_ValueMask = marks.Get();
    view.m_MotionOutput = output.m_MotionOutput;
    view.m_HumanPose = output.m_HumanPose;
    // The base layer's pose, whose mass centre places a layered body, unless every layer's does.
    view.m_SecondHumanPose = set.m_Input->m_LayersAffectMassCenter ? nullptr : output.m_SecondHumanPose;
    // Only a humanoid's retargeting computes foot goals: no other animator looks its state up.
    set.m_Input->m_FootGoals = m_IsHumanoid && m_OwnControllerPlayable != nullptr && m_OwnControllerPlayable->GetIKOnFeet();
    AnimationPlayableInput input;
    m_EvaluationInputs.m_TargetIndex = set.m_Input->m_TargetIndex;
    m_EvaluationInputs.m_TargetTime = set.m_Input->m_TargetTime;
    playable->ClearDirty(m_EvaluationInputs, nullptr);
    ResetAnimationOutput(m_EvaluationInputs, view);
    playable->Evaluate(m_EvaluationInputs, input, view);
    FinalizeAnimationOutput(m_EvaluationInputs, input, view);

    const kinetra::MotionOutput* motion = output.m_MotionOutput;
    if (motion != nullptr && m_IsHumanoid && output.m_HumanPose != nullptr)
    {
        ProcessHumanoidMotion();
        return;
    }
    if (motion == nullptr || !m_HasRootMotion)
        return;
    kinetra::AvatarMemory& memory = set.m_Memory;
    const Quaternionf rootRotation = ToQuaternion(memory.m_AvatarX.q);
    const kinetra::float4 scale = memory.m_AvatarX.s;
    const kinetra::float4 delta = kinetra::MotionOutputDeltaTranslation(*motion);
    m_DeltaPosition = RotateVectorByQuat(rootRotation, Vector3f(delta.x * scale.x, delta.y * scale.y, delta.z * scale.z));
    m_DeltaRotation = Normalize(ToQuaternion(kinetra::MotionOutputDeltaRotation(*motion)));
    m_Velocity = RotateVectorByQuat(rootRotation, Vector3f(motion->m_Velocity.x * scale.x, motion->m_Velocity.y * scale.y,
                                                           motion->m_Velocity.z * scale.z));
    m_AngularVelocity = RotateVectorByQuat(rootRotation, ToVector3(motion->m_AngularVelocity));
    kinetra::UpdateAvatarX(*set.m_Constant, *motion, memory);
}

void Animator::WriteAnimatedValues(bool transformsFetched)
{
    ProfilerAutoSample marker(&gAnimatorWriteAnimatedValuesMarker, GetInstanceID());
    AvatarDataSet& set = m_AvatarDataSet;
    if (!set.m_WritePending)
        return;
    set.m_WritePending = false;
    if (!m_HasTransformHierarchy)
    {
        WriteOptimizedHierarchy();
        return;
    }
    if (m_IsHumanoid)
        WriteHumanSkeleton();
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    if (bindings == nullptr || set.m_OutputValues == nullptr)
        return;
    WriteGenericTransforms(*bindings, *set.m_OutputValues, GetOwnTransform(), transformsFetched);
}

void Animator::DirtySceneObjects(float directorDelta)
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || !IsInitialized())
        return;
    // Most animators animate transforms only: no float or reference to write.
    if (!m_ControllerDataSet.m_Traits.m_TransformsOnly)
    {
        const kinetra::ValueArray& values = *m_AvatarDataSet.m_OutputValues;
        if (m_ControllerDataSet.m_GenericBindings->m_FloatCount != 0)
            WriteFloatValues(*m_ControllerDataSet.m_GenericBindings, values);
        if (IsInitialized() && m_ControllerDataSet.m_GenericBindings->m_ReferenceCount != 0)
            WriteObjectReferenceValues(*m_ControllerDataSet.m_GenericBindings, values);
    }
    if (Transform* transform = GetOwnTransform())
        NotifyTransformChanged(*transform);
    RecordEvaluatedFrame();
    if (directorDelta != 0.0f)
        m_AvatarDataSet.m_Memory.m_FirstEval = false;
}

bool Animator::FinishWritesWithoutMessages(float directorDelta)
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    Transform* transform = GetOwnTransform();
    if (gameObject == nullptr || !gameObject->IsActive() || !IsInitialized() || bindings == nullptr || !m_ControllerDataSet.m_Traits.m_TransformsOnly ||
        transform == nullptr || GetRecorderMode() == kRecorderRecord || !NotifiesWithoutMessages(*transform))
        return false;
    // DirtySceneObjects, which finds no value but the transforms' to write and no frame to record.
    NotifyTransformChanged(*transform);
    if (directorDelta != 0.0f)
        m_AvatarDataSet.m_Memory.m_FirstEval = false;
    return true;
}

void Animator::FireAnimationEvents()
{
    ProfilerAutoSample marker(&gAnimatorFireAnimationEventsMarker, GetInstanceID());
    // The list is emptied (its memory kept for the next evaluation) whatever a receiver does.
    std::vector<AnimationClipSample> fired;
    fired.swap(m_FiredEvents);
    struct Refill
    {
        std::vector<AnimationClipSample>& list;
        std::vector<AnimationClipSample>& fired;
        ~Refill()
        {
            fired.clear();
            if (list.empty())
                list.swap(fired);
        }
    } refill = { m_FiredEvents, fired };
    if (!m_FireEvents || m_RootPlayable == nullptr)
        return;
    dynamic_array<const AnimationEvent*> events(kMemTempAlloc);
    for (const AnimationClipSample& sample : fired)
    {
        if (!IsInitialized() || sample.m_Clip == nullptr)
            break;
        const AnimationClip& clip = *sample.m_Clip;
        if (clip.GetEvents().empty())
            continue;
        clip.CollectEventsToFire(ClipSeconds(clip, sample.m_PreviousTime), ClipSeconds(clip, sample.m_Time), std::signbit(sample.m_Speed), events);
        for (const AnimationEvent* event : events)
        {
            // A receiver may destroy the game object or the clip: each event re-checks.
            if (!IsInitialized() || GetGameObjectPtr() == nullptr)
                return;
            FireAnimationEvent(*event, *this);
        }
    }
}

bool Animator::FireStateMachineBehaviours(uint32_t mask)
{
    bool any = false;
    for (const AnimatorControllerPlayable* playable : m_ControllerPlayables)
        any = any || !playable->GetBehaviourInstances().empty();
    if (!any)
        return false;
    ProfilerAutoSample marker(&gAnimatorFireStateMachineBehavioursMarker, GetInstanceID());
    // A behaviour may change the graph: the playables of this call are those of its start.
    const std::vector<AnimatorControllerPlayable*> playables = m_ControllerPlayables;
    bool handled = false;
    for (AnimatorControllerPlayable* playable : playables)
    {
        if (!IsInitialized())
            break;
        if (playable->GetAnimatorController() != nullptr)
            handled = playable->FireStateBehaviours(mask) || handled;
    }
    return handled;
}

void Animator::ApplyOnAnimatorMove()
{
    ProfilerAutoSample marker(&gAnimatorApplyOnAnimatorMoveMarker, GetInstanceID());
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = GetOwnTransform();
    if (gameObject == nullptr || transform == nullptr)
        return;
    m_RuntimeFlags |= kApplyingRootMotion;
    if (ApplyRecordedRoot(*transform))
    {
        m_RuntimeFlags &= ~uint32_t(kApplyingRootMotion);
        return;
    }
    bool handled = false;
    if (gameObject->GetSupportedMessages() & kSupportsOnAnimatorMove)
    {
        MessageData none;
        gameObject->SendMessageAny(kAnimatorMove, none);
        handled = true;
    }
    {
        DeferredDestructionScope deferred;
        handled = FireStateMachineBehaviours(kinetra::kStateMessageMove) || handled;
    }
    if (!IsInitialized())
    {
        m_RuntimeFlags &= ~uint32_t(kApplyingRootMotion);
        return;
    }
    if (!handled)
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        WriteAnimatedRoot(*transform);
    }
    TakeRootFromTransform(*transform);
    m_RuntimeFlags &= ~uint32_t(kApplyingRootMotion);
}

void Animator::WriteAnimatedRoot(Transform& transform)
{
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    if (bindings != nullptr && IsRootTransformAnimated(m_ControllerDataSet.m_Traits, m_ApplyRootMotion))
        WriteRootTransform(*bindings, *m_AvatarDataSet.m_OutputValues, transform, m_ApplyRootMotion);
}

void Animator::TakeRootFromTransform(const Transform& transform)
{
    // The next evaluation starts from wherever the transform ended up.
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    kinetra::xform& root = m_AvatarDataSet.m_Memory.m_AvatarX;
    root.t = FromVector3(position, 0.0f);
    root.q = FromQuaternion(rotation);
}

bool Animator::FinishFirstPassWithoutMessages()
{
    Transform* transform = GetOwnTransform();
    if (!IsInitialized() || m_ApplyRootMotion || IsReplayingRecording() || transform == nullptr || GetGameObjectPtr() == nullptr)
        return false;
    if (m_FireEvents)
        for (const AnimationClipSample& sample : m_FiredEvents)
            if (sample.m_Clip != nullptr && !sample.m_Clip->GetEvents().empty())
                return false;
    // What the events, the behaviours and ApplyOnAnimatorMove come to when none of them sends
    // anything (the local pass's checks) and no root motion is applied: the list of fired
    // clips emptied, the root's own curves written and the root record taken from the transform.
    m_FiredEvents.clear();
    WriteAnimatedRoot(*transform);
    TakeRootFromTransform(*transform);
    FinishFirstPass();
    return true;
}

// One IK pass of a layer: scripts and the layer's behaviours set the goals, which only then take effect.
void Animator::RunIKPass(int layer)
{
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    m_RuntimeFlags |= kRunningIKPass;
    if (gameObject->GetSupportedMessages() & kSupportsOnAnimatorIK)
    {
        MessageData argument;
        argument.SetInt(layer);
        gameObject->SendMessageAny(kAnimatorIK, argument);
    }
    {
        DeferredDestructionScope deferred;
        FireStateMachineBehaviours(kinetra::kStateMessageIK);
    }
    m_RuntimeFlags &= ~uint32_t(kRunningIKPass);
}

void Animator::ApplyBuiltinRootMotion()
{
    ProfilerAutoSample marker(&gAnimatorApplyBuiltinRootMotionMarker, GetInstanceID());
    Tolva::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = GetOwnTransform();
    if ((m_RuntimeFlags & kApplyingRootMotion) == 0 || gameObject == nullptr || transform == nullptr || !IsInitialized())
        return;
    const kinetra::xform& root = m_AvatarDataSet.m_Memory.m_AvatarX;
    AnimatorMoveRecord move;
    move.m_DeltaPosition = m_DeltaPosition;
    move.m_Rotation = ToQuaternion(root.q);
    const kinetra::MotionOutput* motion = m_AvatarDataSet.m_Output->m_MotionOutput;
    move.m_GravityWeight = motion != nullptr ? motion->m_GravityWeight : 0.0f;
    MessageData data;
    data.SetPointer(&move, kAnimatorMoveParameter);
    gameObject->SendMessageAny(kAnimatorMoveBuiltin, data);
    if (move.m_Handled)
        return;
    const AnimatorGenericBindings* bindings = m_ControllerDataSet.m_GenericBindings;
    const bool moving = m_Velocity != Vector3f::zero || m_AngularVelocity != Vector3f::zero;
    if (bindings == nullptr || !bindings->m_CompareMode || moving)
        transform->SetPositionAndRotationSafe(ToVector3(root.t), ToQuaternion(root.q));
}
