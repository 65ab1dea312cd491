/*
 * Assembles a shader from its own sub-shaders and its fallback's, drops what the device cannot
 * run, and picks which sub-shader draws. The order of calls matters: sub-shaders are added,
 * SetupFallback appends copies, ResolveDependencies prunes the combined list, and PostLoad then
 * records its choices as indices into that list. SetMaximumLOD repeats the choice later. Queue,
 * batching, projector and skybox settings come from the active sub-shader's tags alone.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderTags.h"

int gShaderMaximumLOD = 2147483647;

namespace
{
enum DisableBatchingMode
{
    kBatchingAllowed = 0,
    kBatchingDisabled = 1,
    kBatchingDisabledWhileLODFading = 2,
};
}

namespace Tintforge
{
ShaderImpl::ShaderImpl()
    : m_ActiveSubShader(0), m_Queue(kGeometryRenderQueue), m_MaximumLOD(-1), m_IgnoreProjector(false),
      m_DisableBatching(kBatchingAllowed), m_HasLightPathPasses(false), m_SkyboxOnSphere(false), m_DefaultProperties(kMemShader)
{
    for (int& index : m_RenderPathSubShader)
        index = -1;
}

ShaderImpl::~ShaderImpl()
{
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

void ShaderImpl::SetupFallback(const ShaderLookup& lookup)
{
    if (m_FallbackName.empty())
        return;
    const ShaderImpl* fallback = lookup ? lookup(m_FallbackName) : nullptr;
    if (fallback == nullptr)
    {
        printf_console("Shader '%s': fallback shader '%s' not found\n", gCurrentShaderName.c_str(), m_FallbackName.c_str());
        return;
    }
    for (const SubShader* subShader : fallback->m_SubShaders)
        m_SubShaders.push_back(new SubShader(*subShader));
}

// Expects SetupFallback to have run, so that the fallback copies are checked and collected as
// well. A missing dependency is reported but stays in the list, and GetDependency still returns
// its shader name.
void ShaderImpl::ResolveDependencies(const ShaderLookup& lookup)
{
    // A shader may name itself (a tree shader drawing its own billboard pictures); it is found
    // once its parse is done.
    for (const auto& dependency : m_Dependencies)
        if (dependency.second != gCurrentShaderName && (!lookup || lookup(dependency.second) == nullptr))
            printf_console("Shader '%s': dependency '%s' shader '%s' not found\n", gCurrentShaderName.c_str(),
                           dependency.first.c_str(), dependency.second.c_str());
    // Pruning first keeps the properties of passes that will not run out of m_StatePropertyNames.
    RemoveUnsupportedSubShaders();
    for (SubShader* subShader : m_SubShaders)
        for (int i = 0; i < subShader->GetPassCount(); i++)
            subShader->GetPass(i)->CollectStatePropertyNames(&m_DefaultProperties, m_StatePropertyNames);
}

void ShaderImpl::PostLoad()
{
    m_HasLightPathPasses = false;
    for (SubShader* subShader : m_SubShaders)
    {
        subShader->PostLoad();
        m_HasLightPathPasses = m_HasLightPathPasses || subShader->HasLightPathPasses();
    }
    const int maxLOD = m_MaximumLOD == -1 ? gShaderMaximumLOD : m_MaximumLOD;
    // -1 marks that no candidate has been found yet; the first sub-shader with passes and a LOD
    // within maxLOD replaces it, whichever render paths it serves.
    m_ActiveSubShader = -1;
    for (int path = 0; path < kRenderPathCount; path++)
    {
        int& chosen = m_RenderPathSubShader[path];
        chosen = -1;
        for (int k = 0; k < GetSubShaderCount(); k++)
        {
            const SubShader& subShader = *m_SubShaders[k];
            if (subShader.GetPassCount() == 0 || subShader.GetLOD() > maxLOD)
                continue;
            if (m_ActiveSubShader < 0)
                m_ActiveSubShader = k;
            if (subShader.GetRenderPathMask() & (1u << path))
            {
                chosen = k;
                break;
            }
        }
        // A path whose sub-shader comes after an earlier path's falls back to that path, except
        // the lightmapped vertex-lit path.
        if (path == kRenderPathVertexLightmaps || chosen == -1)
            continue;
        // Earlier paths are already settled here, and cleared ones hold -1 and do not count. With
        // vertex-lit on 0 and forward on 1, 0 < 1 clears forward; with vertex-lit on 1 and forward
        // on 0, both stay.
        for (int earlier = 0; earlier < path; earlier++)
            if (m_RenderPathSubShader[earlier] != -1 && m_RenderPathSubShader[earlier] < chosen)
            {
                chosen = -1;
                break;
            }
    }
    // When the LOD rules out every sub-shader, as 300 and 400 do under a maximum of 250, the first
    // is active anyway. With no sub-shaders the index is still 0, hence the empty checks before it
    // is used.
    if (m_ActiveSubShader < 0)
        m_ActiveSubShader = 0;

    // PostLoad can run again with another sub-shader active, so settings from the previous one are
    // reset before the tags are read.
    m_Queue = kGeometryRenderQueue;
    m_IgnoreProjector = false;
    m_DisableBatching = kBatchingAllowed;
    m_SkyboxOnSphere = false;
    if (m_SubShaders.empty())
        return;
    const ShaderTagMap& tags = m_SubShaders[m_ActiveSubShader]->GetTags();
    // A queue name that cannot be resolved leaves the geometry default in m_Queue.
    ResolveQueueTag(tags, "Runtime/Shaders/ShaderImpl/ShaderImpl", __LINE__, m_Queue);
    const auto projector = tags.find(kShaderTagIgnoreProjector);
    m_IgnoreProjector = projector != tags.end() && projector->second == kShaderTagTrue;
    const auto batching = tags.find(GetShaderTagID("DisableBatching"));
    if (batching != tags.end())
    {
        // Other values, such as "False", leave batching allowed.
        if (batching->second == kShaderTagTrue)
            m_DisableBatching = kBatchingDisabled;
        else if (batching->second == GetShaderTagID("LodFading"))
            m_DisableBatching = kBatchingDisabledWhileLODFading;
    }
    const auto geometry = tags.find(GetShaderTagID("SkyboxGeometry"));
    m_SkyboxOnSphere = geometry != tags.end() && geometry->second == GetShaderTagID("Sphere");
}

void ShaderImpl::SetMaximumLOD(int lod)
{
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    PostLoad();
}

void ShaderImpl::RemoveUnsupportedSubShaders()
{
    // Going backwards, an erase shifts just the entries already checked. The active and per-path
    // indices are not adjusted, so PostLoad has to run afterwards.
    for (int i = GetSubShaderCount() - 1; i >= 0; i--)
        if (!m_SubShaders[i]->IsSubShaderSupported())
        {
            delete m_SubShaders[i];
            m_SubShaders.erase(m_SubShaders.begin() + i);
        }
}

int ShaderImpl::GetSubShaderQueue(int index) const
{
    const int queue = m_SubShaders[index]->GetQueue();
    return queue == -1 ? m_Queue : queue;
}

int ShaderImpl::GetTag(int tagName, bool activeOnly) const
{
    if (activeOnly)
    {
        if (m_SubShaders.empty())
            return -1;
        const ShaderTagMap& tags = m_SubShaders[m_ActiveSubShader]->GetTags();
        const auto found = tags.find(tagName);
        return found != tags.end() ? found->second : -1;
    }
    for (const SubShader* subShader : m_SubShaders)
    {
        const auto found = subShader->GetTags().find(tagName);
        if (found != subShader->GetTags().end())
            return found->second;
    }
    return -1;
}

const TolvaStr* ShaderImpl::GetDependency(const TolvaStr& name) const
{
    for (const auto& dependency : m_Dependencies)
        if (dependency.first == name)
            return &dependency.second;
    return nullptr;
}

void ShaderImpl::UpdateMaterialStateBlocks(uint32_t stateKeyHash, const ShaderPropertySheet* properties,
                                           const ShaderPropertySheet* globals)
{
    // A block already made for stateKeyHash is kept even if the sheets now differ, so the hash has
    // to change with the values the state reads.
    for (SubShader* subShader : m_SubShaders)
        for (int i = 0; i < subShader->GetPassCount(); i++)
            subShader->GetPass(i)->GetStateBlock(stateKeyHash, properties, globals);
}

std::unique_ptr<ShaderPropertySheet> ShaderImpl::CreatePropertySheetCopy(MemLabelId label) const
{
    return std::make_unique<ShaderPropertySheet>(label, m_DefaultProperties);
}
}
