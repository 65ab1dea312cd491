/*
 * Keeps a shader's passes as a list of shared pointers and derives from their light modes and tags
 * what a renderer asks about them. Each stored pointer carries one reference, given back on
 * removal or destruction. PostLoad must run once the passes and tags are in place, since it
 * computes the path mask, flags, shadow-caster index and queue from them. IsSubShaderSupported may
 * then drop passes, which shifts the indices of those that stay.
 */
#include "Runtime/Shaders/ShaderImpl/SubShader.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderImpl/CurrentShaderName.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <strings.h>

namespace
{
// The render path of a pass's light mode; the modes without one count as path 5 of their own.
int PassRenderPath(const Tintforge::Pass& pass)
{
    return GetShaderLightModeRenderPath(pass.GetLightMode());
}

bool HasTagValue(const Tintforge::ShaderTagMap& tags, int name, int value)
{
    const auto found = tags.find(name);
    return found != tags.end() && found->second == value;
}
}

namespace Tintforge
{
void ResolveQueueTag(const ShaderTagMap& tags, const char* sourceFile, int line, int& queue)
{
    const auto found = tags.find(kShaderTagQueue);
    if (found == tags.end())
        return;
    // The map holds tag values as ids, so the text to parse has to be looked up first.
    const char* text = GetShaderTagName(found->second);
    if (!ParseRenderQueue(text, queue))
        DebugStringToFile((TolvaStr("Undefined Queue: '") + text + "'").c_str(), 0, sourceFile, line, kLogModeError);
}

SubShader::SubShader(const SubShader& other)
    : m_Passes(other.m_Passes), m_ValidPassCount(other.m_ValidPassCount), m_Tags(other.m_Tags), m_LOD(other.m_LOD),
      m_CastsShadows(other.m_CastsShadows), m_ShadowCasterPass(other.m_ShadowCasterPass)
{
    // The copied vector holds the same raw pointers; without references of its own, this object's
    // destructor would give back those that belong to other.
    for (Pass* pass : m_Passes)
        pass->Retain();
}

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::AddPass(Pass* pass)
{
    pass->Retain();
    m_Passes.push_back(pass);
    m_ValidPassCount++;
}

void SubShader::RemovePass(size_t index)
{
    // Released while the slot still holds the pointer. The erase then moves later passes down by
    // one, so an index kept from before, such as m_ShadowCasterPass, may be stale.
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + index);
    m_ValidPassCount--;
}

void SubShader::FindShadowCasterPass()
{
    // The first match wins and -1 means none; light modes ForwardBase, ShadowCaster, SHADOWCASTER
    // give 1, as case is ignored.
    m_ShadowCasterPass = -1;
    for (size_t i = 0; i < m_Passes.size() && m_ShadowCasterPass < 0; i++)
    {
        const auto lightMode = m_Passes[i]->GetTags().find(kShaderTagLightMode);
        if (lightMode != m_Passes[i]->GetTags().end() &&
            strcasecmp(GetShaderTagName(lightMode->second), "SHADOWCASTER") == 0)
            m_ShadowCasterPass = static_cast<int>(i);
    }
}

void SubShader::PostLoad()
{
    m_RenderPathMask = 0;
    m_ForwardAddSupportsShadows = false;
    m_HasLightPathPasses = false;
    bool hasAlwaysPass = false;
    for (const Pass* pass : m_Passes)
    {
        const int path = PassRenderPath(*pass);
        if (path != kRenderPathNone)
            m_RenderPathMask |= 1u << path;
        m_HasLightPathPasses = m_HasLightPathPasses || (m_RenderPathMask & 0xD) != 0;
        if (pass->GetLightMode() == kLightModeForwardAdd)
        {
            m_HasForwardAddPass = true;
            // The tag counts by its presence, whatever its value; without it, one program using
            // shadow keywords is enough.
            bool shadows = pass->GetTags().count(kShaderTagShadowSupport) != 0;
            for (int slot = 0; slot < Pass::kProgramSlotCount; slot++)
                if (const Program* program = pass->GetProgram(slot))
                    shadows = shadows || program->UsesShadowKeywords();
            m_ForwardAddSupportsShadows = m_ForwardAddSupportsShadows || shadows;
        }
        hasAlwaysPass = hasAlwaysPass || pass->GetLightMode() == kLightModeAlways;
    }
    // Reached only when no pass has a path of its own: the sub-shader is then offered to both the
    // vertex and the forward path.
    if (m_RenderPathMask == 0 && hasAlwaysPass)
        m_RenderPathMask = (1u << kRenderPathVertex) | (1u << kRenderPathForward);
    FindShadowCasterPass();
    if (HasTagValue(m_Tags, kShaderTagForceNoShadowCasting, kShaderTagTrue))
        m_CastsShadows = false;
    // Reset first, because ResolveQueueTag leaves the value alone without the tag and a repeated
    // PostLoad would keep the old queue.
    m_Queue = -1;
    ResolveQueueTag(m_Tags, "Runtime/Shaders/ShaderImpl/SubShader", __LINE__, m_Queue);
}

bool SubShader::IsSubShaderSupported()
{
    // The tag's presence is enough; no pass is checked or removed then.
    if (m_Tags.count(GetShaderTagID("InternalAlwaysSupported")) != 0)
        return true;
    uint32_t removedPaths = 0;
    bool removed = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass& pass = *m_Passes[i];
        pass.ResolveTags();
        if (pass.IsPassSupported())
        {
            i++;
            continue;
        }
        const auto lightMode = pass.GetTags().find(kShaderTagLightMode);
        // The range test relies on the vertex-lit tag ids staying consecutive.
        if (lightMode == pass.GetTags().end() ||
            (lightMode->second >= kShaderTagVertex && lightMode->second <= kShaderTagVertexLMRGBM))
            return false;
        // The path is read before RemovePass, whose Release may destroy the pass. The index stays
        // put, as the next pass moves into this slot.
        removedPaths |= 1u << PassRenderPath(pass);
        RemovePass(i);
        removed = true;
    }
    // Supported passes of a lost path may sit before the one that failed. If pass 1 fails with
    // path 2, removedPaths is 4, and pass 0 of path 2, accepted above, is removed here.
    for (size_t i = 0; removedPaths != 0 && i < m_Passes.size();)
    {
        if (removedPaths & (1u << PassRenderPath(*m_Passes[i])))
            RemovePass(i);
        else
            i++;
    }
    // An index of -1 needs no new search, since removing passes cannot add a shadow caster.
    if (removed && m_ShadowCasterPass >= 0)
        FindShadowCasterPass();
    if (!m_Passes.empty())
        return true;
    // A sub-shader that had no passes to begin with also ends here.
    printf_console("WARNING: Shader Unsupported: '%s' - All passes removed\n", gCurrentShaderName.c_str());
    return false;
}

void SubShader::FindPassesByName(const TolvaStr& name, std::vector<Pass*>& out) const
{
    for (Pass* pass : m_Passes)
        if (pass->GetName() == name)
        {
            // This reference lets the pass outlive the sub-shader; the caller has to release it.
            pass->Retain();
            out.push_back(pass);
        }
}
}
