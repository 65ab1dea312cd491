// Applying a material's passes and handing its shared data to render nodes.

#include "Runtime/Shaders/Material.h"

#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"

namespace
{
const ProfilerInformation gSetPassFastMarker("Material.SetPassFast", kProfilerRender);
}

namespace Tolva
{
const ChannelAssigns* Material::SetPassFast(Tintforge::Pass* pass, ShaderPassContext& context, Shader*, int, bool)
{
    ProfilerAutoSample sample(&gSetPassFastMarker, GetInstanceID());
    const ShaderKeywordSet contextKeywords = context.keywords;
    EnsurePropertiesExist();
    UpdateHashesIfNeeded();
    SharedMaterialData& data = GetSharedMaterialData();
    if (data.passCacheDirty)
        InvalidateDisplayLists();
    for (int word = 0; word < 4; word++)
        context.keywords.words[word] |= data.shaderKeywordSet.words[word];

    Shader* errorShader = Shader::GetErrorShader();
    const Tintforge::ShaderImpl* errorParsed = errorShader != nullptr ? errorShader->GetShaderImpl() : nullptr;
    const ChannelAssigns* channels =
        pass != nullptr ? pass->ApplyPass(m_SharedMaterialData->stateKeyHash, &m_SharedMaterialData->properties, context, errorParsed)
                        : nullptr;
    context.keywords = contextKeywords;
    return channels;
}

const ChannelAssigns* Material::SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool useCache)
{
    Shader* shader = GetShader();
    Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    if (parsed == nullptr)
        return nullptr;
    Tintforge::Pass* pass = parsed->GetSubShader(subShaderIndex).GetPass(passIndex);
    return SetPassFast(pass, context, shader, passIndex, useCache);
}

void Material::InvalidateDisplayLists()
{
    if (m_SharedMaterialData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedMaterialData->passCacheDirty = false;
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
