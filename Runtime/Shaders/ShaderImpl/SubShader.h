#pragma once

// One complete way of rendering a shader: passes, tags and a level of detail. A copy (made for a
// fallback) shares the passes.

#include "Runtime/Shaders/ShaderImpl/ShaderPass.h"

#include <vector>

namespace Tintforge
{
class SubShader
{
public:
    SubShader() = default;
    // Shares other's passes (a reference each) and copies its tags, LOD and shadow settings; the
    // rest waits for PostLoad.
    SubShader(const SubShader& other);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Appends pass, taking a reference.
    void AddPass(Pass* pass);
    // The render-path mask, the forward-add and shadow flags, the shadow-caster pass and the queue
    // (a bad QUEUE value is logged and leaves -1).
    void PostLoad();
    // Whether the device can run the sub-shader. Passes it cannot run are removed with every pass
    // of their render path; a pass without a LIGHTMODE, or a vertex-lit one, makes the whole
    // sub-shader unsupported. Reported on the console.
    bool IsSubShaderSupported();
    // Appends every pass named name, taking a reference on each.
    void FindPassesByName(const TolvaStr& name, std::vector<Pass*>& out) const;

    int                 GetPassCount() const            { return static_cast<int>(m_Passes.size()); }
    Pass*               GetPass(int index) const;           // null for an index out of range
    int                 GetValidPassCount() const       { return m_ValidPassCount; }
    ShaderTagMap&       GetTags()                       { return m_Tags; }
    const ShaderTagMap& GetTags() const                 { return m_Tags; }
    int                 GetLOD() const                  { return m_LOD; }
    void                SetLOD(int lod)                 { m_LOD = lod; }
    uint32_t            GetRenderPathMask() const       { return m_RenderPathMask; }
    bool                HasForwardAddPass() const       { return m_HasForwardAddPass; }
    bool                ForwardAddSupportsShadows() const { return m_ForwardAddSupportsShadows; }
    bool                HasLightPathPasses() const      { return m_HasLightPathPasses; }
    bool                CastsShadows() const            { return m_CastsShadows; }
    int                 GetShadowCasterPass() const     { return m_ShadowCasterPass; }
    int                 GetQueue() const                { return m_Queue; }

private:
    void RemovePass(size_t index);
    void FindShadowCasterPass();

    std::vector<Pass*>  m_Passes;
    int                 m_ValidPassCount = 0;
    ShaderTagMap        m_Tags;
    int                 m_LOD = 0;
    uint32_t            m_RenderPathMask = 0;
    bool                m_HasForwardAddPass = false;
    bool                m_ForwardAddSupportsShadows = false;
    bool                m_HasLightPathPasses = false;
    bool                m_CastsShadows = true;
    int                 m_ShadowCasterPass = -1;
    int                 m_Queue = -1;
};

// The queue a sub-shader's or shader's QUEUE tag names, logging a bad value from sourceFile and
// keeping queue then; queue is left alone without the tag.
void ResolveQueueTag(const ShaderTagMap& tags, const char* sourceFile, int line, int& queue);

inline Pass* SubShader::GetPass(int index) const
{
    return index >= 0 && size_t(index) < m_Passes.size() ? m_Passes[size_t(index)] : nullptr;
}
}
