#include "Runtime/Graphics/Substance/RecordingSubstanceSystem.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"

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
    const Hash128 hash = material->GetHash();
    if (job.clearCache)
    {
        m_Cache.erase(std::remove_if(m_Cache.begin(), m_Cache.end(), [&hash](const CachedOutput& entry) { return entry.first == hash; }),
                      m_Cache.end());
        return;
    }
    material->IntegrateGeneration();
    if (!material->UsesOutputCache() || material->HasFlag(kFlagModifiedSinceLoad))
        return;
    for (const PPtr<ProceduralTexture>& reference : material->GetTextureReferences())
        if (ProceduralTexture* texture = reference)
        {
            const CachedOutput entry(hash, texture->GetAuthoredUID());
            if (std::find(m_Cache.begin(), m_Cache.end(), entry) == m_Cache.end())
                m_Cache.push_back(entry);
        }
}

void RecordingSubstanceSystem::ClearQueue()
{
    m_Requests.push_back({kRequestClearQueue, 0});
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

bool RecordingSubstanceSystem::IsCachedDataAvailable(const ProceduralMaterial& material) const
{
    const std::vector<PPtr<ProceduralTexture>>& textures = material.GetTextureReferences();
    if (textures.empty())
        return false;
    for (const PPtr<ProceduralTexture>& reference : textures)
    {
        const ProceduralTexture* texture = reference;
        if (texture == nullptr)
            return false;
        const CachedOutput entry(material.GetHash(), texture->GetAuthoredUID());
        if (std::find(m_Cache.begin(), m_Cache.end(), entry) == m_Cache.end())
            return false;
    }
    return true;
}

void RecordingSubstanceSystem::ForgetMaterial(int instanceID)
{
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(), [instanceID](const Job& job) { return job.material == instanceID; }),
                  m_Queue.end());
}
