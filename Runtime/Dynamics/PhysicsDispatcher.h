#pragma once

// The engine's dispatcher of the physics kit's tasks: each task becomes one job of the job
// queue, run under the profiler marker "PhysX." and the task's name (its first 127 characters);
// without a job queue the task runs at once on the caller. Never waits for the job.

class KitDispatcher;

KitDispatcher& GetPhysicsDispatcher();
