/*
 * Carries out the material's requests without a thread or a kit: QueueGeneration logs a request
 * and queues a job, and Update runs the jobs in order on the calling thread. Jobs hold instance
 * IDs, so one whose material has gone is passed over.
 */
#include "Runtime/Graphics/Substance/TestFixtures/RecordingSubstanceSystem.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"

#include <algorithm>

namespace
{
ProceduralMaterial* MaterialOf(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFrom(ProceduralMaterial::GetClassIDStatic()) ? static_cast<ProceduralMaterial*>(object)
                                                                                              : nullptr;
}
}

void RecordingSubstanceSystem::QueueGeneration(ProceduralMaterial& material, bool clearCache, const SubstanceOutputSet&)
{
    // A broken material leaves no trace, neither a request nor a job.
    if (material.HasFlag(kFlagBroken))
        return;
    const int id = material.GetInstanceID();
    if (clearCache)
    {
        m_Requests.push_back({kRequestClearCache, id});
        m_Queue.push_back({true, id});
        return;
    }
    if (!material.IsLinked())
    {
        m_Requests.push_back({kRequestLink, id});
        material.SetLinked();
    }
    // A second request merges into the queued one. Two calls for a new material 5 log a link and
    // one generation, queue one job, and the second call drops its pending generation.
    if (IsGenerationQueued(id))
    {
        material.DropPendingGeneration();
        return;
    }
    m_Requests.push_back({kRequestGeneration, id});
    m_Queue.push_back({false, id});
}

bool RecordingSubstanceSystem::IsGenerationQueued(int material) const
{
    return std::any_of(m_Queue.begin(), m_Queue.end(), [material](const Job& job) { return !job.clearCache && job.material == material; });
}

void RecordingSubstanceSystem::Update(bool)
{
    while (!m_Queue.empty())
    {
        // The job is copied before it is popped, as the reference would not outlive its element.
        // Jobs queued while one runs are run in this same call.
        const Job job = m_Queue.front();
        m_Queue.pop_front();
        RunJob(job);
    }
}

void RecordingSubstanceSystem::RunJob(const Job& job)
{
    ProceduralMaterial* material = MaterialOf(job.material);
    if (material == nullptr)
        return;
    if (!job.clearCache)
        material->IntegrateGeneration();
}

void RecordingSubstanceSystem::ClearQueue()
{
    m_Requests.push_back({kRequestClearQueue, 0});
    // Cache-clearing jobs left no generation pending, so they are removed without telling the
    // material.
    for (const Job& job : m_Queue)
        if (!job.clearCache)
            if (ProceduralMaterial* material = MaterialOf(job.material))
                material->DropPendingGeneration();
    m_Queue.clear();
}

void RecordingSubstanceSystem::SetProcessorUsage(int usage)
{
    m_Requests.push_back({kRequestProcessorUsage, usage});
    m_ProcessorUsage = usage;
    m_WorkerPriority = usage == 2 || usage == 3 ? 2 : 0;
}

void RecordingSubstanceSystem::ForgetMaterial(int instanceID)
{
    // Unlike ClearQueue this logs nothing and does not call the material.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [instanceID](const Job& job) { return job.material == instanceID; }),
                  m_Queue.end());
}

void RecordingSubstanceSystem::ReleaseLink(int instanceID)
{
    m_Requests.push_back({kRequestReleaseLink, instanceID});
}
