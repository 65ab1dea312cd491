#pragma once

// The engine's main job queue: created at player start-up with one worker per physical core
// less one, destroyed at shutdown.

class JobQueue;

// Workers for a machine with that many physical cores: cores - 1, at most 128, none on one core.
unsigned CalculateJobWorkerCount(int physicalCores);
// The main queue with CalculateJobWorkerCount(CountPhysicalCores()) workers named "Worker
// Thread" in the profiler group "Tolva Job System".
void CreateJobSystem();
// The main queue with workerCount workers and these names (kept, not copied); nothing when it
// exists. With the profiler running, each frame it collects makes the workers hand in theirs.
void CreateJobQueue(const char* profilerThreadGroupName, const char* workerName, unsigned workerCount);
// Shuts down and destroys the main queue, then frees the record pools once no queue is alive.
void DestroyJobSystem();

// The main queue; must exist.
JobQueue& GetJobQueue();
// Whether the main queue exists.
bool HasJobQueue();
// Workers of the main queue; 0 without one.
unsigned GetJobWorkerThreadCount();
// Workers of the main queue that run jobs at once at most on the processors the process may use
// (JobQueue::GetRunnableWorkerCount); 0 without a queue or workers.
unsigned GetJobRunnableWorkerCount();
// Runs one ready job of the main queue; false when there is none or no queue.
bool ExecuteOneJobQueueJob();
// Runs one main-thread group of the main queue; the player loop calls it once a frame.
bool ExecuteOneMainThreadJob();
