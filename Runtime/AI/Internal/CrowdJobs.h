#pragma once

// How the crowd splits its active agents among the jobs of a stage: at least 50 agents a job, at
// most four jobs for each thread (the workers and the main thread) and never more than 16; one
// job without worker threads.

const int kCrowdMaxJobs = 16;
const int kCrowdAgentsPerJob = 50;

int CalculateCrowdJobCount(int activeAgentCount, int workerThreadCount);

// The first agent and the count of job k of jobCount over agentCount agents: contiguous ranges,
// job k taking floor(remaining / (jobCount - k)) of the agents the jobs before it left.
void GetCrowdJobRange(int agentCount, int jobCount, int job, int* first, int* count);
