// Applying a material's passes, with the recorded set-ups that replay a pass already applied
// with the same keywords, and handing its shared data to render nodes.

#include "Runtime/Shaders/Material.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/Profiler/FrameDebugger.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/MaterialPassValues.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/PassSetupList.h"
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Utilities/Prefetch.h"

#include <algorithm>

namespace
{
const ProfilerInformation gSetPassFastMarker("Material.SetPassFast", kProfilerRender);
const ProfilerInformation gSetPassUncachedMarker("Material.SetPassUncached", kProfilerRender);

// The sentinel of the list of materials holding recordings.
MaterialListNode& AllCachedMaterials()
{
    static MaterialListNode head;
    if (head.next == nullptr)
        head.next = head.previous = &head;
    return head;
}
}

namespace Tolva
{
const ChannelAssigns* Material::SetPassFast(Tintforge::Pass* pass, ShaderPassContext& context, Shader* shader, int passIndex,
                                            bool useCache)
{
    ProfilerAutoSample sample(&gSetPassFastMarker, GetInstanceID());
    // While the frame debugger inspects a frame, passes are applied afresh so that the device
    // sees every state and parameter of the selected draw.
    if (FrameDebugger::IsCapturing())
    {
        FrameDebugger::SetShader(shader != nullptr ? shader->GetInstanceID() : 0, passIndex);
        useCache = false;
    }
    GfxDevice& device = GetGfxDevice();
    const bool replayable = pass != nullptr && useCache && context.m_ApplyPassStencil;
    if (replayable && m_LastReplay.list != nullptr && m_LastReplay.pass == pass && m_LastReplay.contextKeywords == context.keywords)
    {
        device.AddSetPassCall();
        const MaterialPassValues values(context.properties, device.GetBuiltinParamValues());
        m_LastReplay.list->Call(&values);
        return m_LastReplay.channels;
    }
    // What follows may rebuild the sheet, drop recordings or reorder them.
    ForgetLastReplay();
    const ShaderKeywordSet contextKeywords = context.keywords;
    EnsurePropertiesExist();
    UpdateHashesIfNeeded();
    if (m_SharedMaterialData->passCacheDirty)
        InvalidateDisplayLists();
    for (int word = 0; word < 4; word++)
        context.keywords.words[word] |= m_SharedMaterialData->shaderKeywordSet.words[word];
    device.AddSetPassCall();

    // A recording holds the stencil set-up of the context it was made in: passes applied without
    // their own stencil state are not cached.
    MaterialPassCache* cache = nullptr;
    if (replayable)
    {
        const std::vector<Tintforge::Pass*>::iterator found = std::find(m_CachedPassKeys.begin(), m_CachedPassKeys.end(), pass);
        if (found != m_CachedPassKeys.end())
            cache = &m_CachedPasses[found - m_CachedPassKeys.begin()];
        else
        {
            m_CachedPassKeys.push_back(pass);
            m_CachedPasses.emplace_back();
            cache = &m_CachedPasses.back();
        }
        if (const PassCacheEntry* hit = cache->Find(context.keywords))
        {
            const MaterialPassValues values(context.properties, device.GetBuiltinParamValues());
            hit->displayList->Call(&values);
            context.keywords = contextKeywords;
            // A sheet built from the error shader while the material's own was not loaded is
            // built again once it is: such a material looks its passes up every time.
            if (m_SharedMaterialData->shader != Shader::GetErrorShader() || m_Shader.GetInstanceID() == 0)
                m_LastReplay = LastReplay{pass, hit->displayList, hit->channelAssigns, contextKeywords};
            return hit->channelAssigns;
        }
    }

    const ChannelAssigns* channels = nullptr;
    if (pass != nullptr && useCache)
    {
        ProfilerAutoSample uncached(&gSetPassUncachedMarker, GetInstanceID());
        channels = ApplyAndRecordPass(*pass, context, cache);
    }
    else if (pass != nullptr)
        channels = ApplyAndRecordPass(*pass, context, nullptr);
    context.keywords = contextKeywords;
    return channels;
}

void Material::PrefetchForPass() const
{
    PrefetchLine(this);
    PrefetchLine(&m_LastReplay);
}

void Material::PrefetchLastReplay() const
{
    if (const GfxDisplayList* list = m_LastReplay.list)
        list->Prefetch();
}

void Material::PrefetchLastReplayValues() const
{
    if (const GfxDisplayList* list = m_LastReplay.list)
        list->PrefetchValues();
}

const ChannelAssigns* Material::ApplyAndRecordPass(Tintforge::Pass& pass, ShaderPassContext& context, MaterialPassCache* cache)
{
    GfxDevice& device = GetGfxDevice();
    // Grab passes and passes whose state follows properties the shader does not declare are
    // applied afresh every time; so is everything while the device already records another list.
    const bool recordable = cache != nullptr && pass.GetKind() == Tintforge::Pass::kNormalPass &&
                            !pass.StateDependsOnOtherProperties() && !device.IsRecording();
    const bool recording = recordable && device.BeginRecording();
    // A device that does not record gets the set-up kept on this side, replayed the same way.
    Tintforge::PassSetupList* setup = recordable && !recording ? new Tintforge::PassSetupList() : nullptr;

    Shader* errorShader = Shader::GetErrorShader();
    const Tintforge::ShaderImpl* errorParsed = errorShader != nullptr ? errorShader->GetShaderImpl() : nullptr;
    bool replayable = true;
    int choice = Tintforge::kPassVariantsChosen;
    const ChannelAssigns* channels = pass.ApplyPass(m_SharedMaterialData->stateKeyHash, &m_SharedMaterialData->properties,
                                                    context, errorParsed, &choice, &replayable, setup);
    Shader::QueueAfterVariantChoice(GetShader(), pass, choice);
    if (setup != nullptr)
    {
        // a variant that failed is chosen again, and its shader queued, every time
        if (!replayable || choice != Tintforge::kPassVariantsChosen)
        {
            setup->Release();
            return channels;
        }
        cache->Store(setup, channels, context.keywords);
        AddToAllCachedMaterials();
        return channels;
    }
    if (!recording)
        return channels;

    // Ending plays the recorded calls once, so the pass is set either way.
    const MaterialPassValues values(context.properties, device.GetBuiltinParamValues());
    GfxDisplayList* list = nullptr;
    if (!device.EndRecording(&list, &values) || list == nullptr)
        return channels;
    if (!replayable)
    {
        list->Release();
        return channels;
    }
    cache->Store(list, channels, context.keywords);
    AddToAllCachedMaterials();
    return channels;
}

const ChannelAssigns* Material::SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool useCache)
{
    Shader* shader = GetShader();
    Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    if (parsed == nullptr || subShaderIndex < 0 || subShaderIndex >= parsed->GetSubShaderCount())
        return nullptr;
    Tintforge::Pass* pass = parsed->GetSubShader(subShaderIndex).GetPass(passIndex);
    if (pass == nullptr)
        return nullptr;
    return SetPassFast(pass, context, shader, passIndex, useCache);
}

void Material::InvalidateDisplayLists()
{
    ForgetLastReplay();
    for (MaterialPassCache& cache : m_CachedPasses)
        cache.Clear();
    if (m_SharedMaterialData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedMaterialData->passCacheDirty = false;
}

void Material::ResetAllMaterialsCachedPasses()
{
    MaterialListNode& head = AllCachedMaterials();
    while (head.next != &head)
    {
        MaterialListNode* node = head.next;
        static_cast<Material*>(node->owner)->InvalidateDisplayLists();
        node->Unlink();
    }
}

void Material::AddToAllCachedMaterials()
{
    if (!m_CachedMaterialsNode.IsLinked())
        m_CachedMaterialsNode.InsertAfter(AllCachedMaterials());
}

const MaterialPassCache* Material::GetCachedPass(const Tintforge::Pass* pass) const
{
    for (size_t i = 0; i < m_CachedPassKeys.size(); i++)
        if (m_CachedPassKeys[i] == pass)
            return &m_CachedPasses[i];
    return nullptr;
}

SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsurePropertiesExist();
    UpdateHashesIfNeeded();
    if (m_SharedMaterialData->passCacheDirty)
        InvalidateDisplayLists();
    m_SharedMaterialData->AddRef();
    if (m_SharedMaterialData->shader == nullptr)
        m_SharedMaterialData->shader = GetResolvedShader();
    return m_SharedMaterialData;
}
}
