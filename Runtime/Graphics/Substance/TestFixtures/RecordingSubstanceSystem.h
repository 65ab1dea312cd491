#pragma once

// A procedural-texture system for the material's own tests: it records every request it is
// given, in order, and runs queued work on the main thread at its step. A link is made at a material's first
// request; a generation marks every output of the material generated; a cache-clearing job does
// nothing more.

#include "Runtime/Graphics/Substance/SubstanceSystem.h"

#include <deque>
#include <vector>

class RecordingSubstanceSystem : public SubstanceSystem
{
public:
    enum RequestKind
    {
        kRequestLink,
        kRequestGeneration,
        kRequestClearCache,
        kRequestClearQueue,
        kRequestProcessorUsage,
        kRequestReleaseLink
    };
    struct Request
    {
        RequestKind kind;
        int value;              // the material's instance ID; the usage for kRequestProcessorUsage
        bool operator==(const Request& other) const { return kind == other.kind && value == other.value; }
    };

    bool IsBusy() const override                        { return !m_Queue.empty(); }
    void Update(bool stopping) override;
    void QueueGeneration(ProceduralMaterial& material, bool clearCache, const SubstanceOutputSet& outputs) override;
    void ClearQueue() override;
    void SetProcessorUsage(int usage) override;
    int  GetProcessorUsage() const override             { return m_ProcessorUsage; }
    int  GetWorkerPriority() const override             { return m_WorkerPriority; }
    void ForgetMaterial(int instanceID) override;
    void ReleaseLink(int instanceID) override;

    const std::vector<Request>& GetRequests() const     { return m_Requests; }
    size_t GetQueuedJobCount() const                    { return m_Queue.size(); }

private:
    struct Job
    {
        bool clearCache;
        int material;
    };
    bool IsGenerationQueued(int material) const;
    void RunJob(const Job& job);

    std::vector<Request> m_Requests;
    std::deque<Job> m_Queue;
    int m_ProcessorUsage = 0;
    int m_WorkerPriority = 0;
};
