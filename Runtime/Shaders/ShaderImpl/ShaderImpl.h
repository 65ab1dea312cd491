#pragma once

// The runtime shader: sub-shaders in order of preference (the fallback's appended), which of
// them the device runs, the active one and one per render path, and the shader-wide settings
// its tags give (queue, batching, projectors), with the default properties and dependencies.

#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ShaderErrors;

// The highest LOD of sub-shaders shaders choose from (2147483647: no limit) unless a shader sets
// its own.
extern int gShaderMaximumLOD;

namespace Tintforge
{
class ShaderImpl;

// Finds a shader by name among those being made and those known; null when there is none.
typedef std::function<const ShaderImpl*(const TolvaStr& name)> ShaderLookup;

enum { kRenderPathCount = 5 };

class ShaderImpl
{
public:
    ShaderImpl();
    ShaderImpl(const ShaderImpl&) = delete;
    ShaderImpl& operator=(const ShaderImpl&) = delete;
    ~ShaderImpl();

    // Takes ownership.
    void AddSubShader(SubShader* subShader)             { m_SubShaders.push_back(subShader); }
    // Appends copies of the fallback shader's sub-shaders; a missing fallback is reported on the
    // console.
    void SetupFallback(const ShaderLookup& lookup);
    // Reports missing dependency shaders, removes the sub-shaders the device cannot run and
    // collects the properties the passes' render state reads.
    void ResolveDependencies(const ShaderLookup& lookup);
    // Prepares the sub-shaders and chooses the active one, one per render path and the settings.
    void PostLoad();
    // Stores lod (-1: the global maximum) and runs PostLoad when it changed.
    void SetMaximumLOD(int lod);
    void RemoveUnsupportedSubShaders();
    // The queue of sub-shader index, or the shader's when it names none.
    int  GetSubShaderQueue(int index) const;
    // The value id of tag in the active sub-shader, or in the first that has it; -1 none.
    int  GetTag(int tagName, bool activeOnly) const;
    // The shader name of the first dependency called name, or null.
    const TolvaStr* GetDependency(const TolvaStr& name) const;
    // Makes sure every pass has the state block of stateKeyHash, made from the sheets.
    void UpdateMaterialStateBlocks(uint32_t stateKeyHash, const ShaderPropertySheet* properties,
                                   const ShaderPropertySheet* globals);
    // A copy of the default properties under label.
    std::unique_ptr<ShaderPropertySheet> CreatePropertySheetCopy(MemLabelId label) const;

    int                 GetSubShaderCount() const               { return static_cast<int>(m_SubShaders.size()); }
    SubShader&          GetSubShader(int index) const           { return *m_SubShaders[index]; }
    int                 GetActiveSubShaderIndex() const         { return m_ActiveSubShader; }
    int                 GetRenderPathSubShader(int path) const  { return m_RenderPathSubShader[path]; }
    int                 GetQueue() const                        { return m_Queue; }
    int                 GetMaximumLOD() const                   { return m_MaximumLOD; }
    bool                GetIgnoreProjector() const              { return m_IgnoreProjector; }
    int                 GetDisableBatching() const              { return m_DisableBatching; }
    bool                HasLightPathPasses() const              { return m_HasLightPathPasses; }
    // A skybox material of six passes draws them on the sphere, not face by face on the box (the
    // active sub-shader's tag "SkyboxGeometry" is "Sphere").
    bool                GetSkyboxOnSphere() const               { return m_SkyboxOnSphere; }
    const std::vector<int>& GetStatePropertyNames() const       { return m_StatePropertyNames; }
    ShaderPropertySheet& GetDefaultProperties()                 { return m_DefaultProperties; }
    void                SetFallbackName(const TolvaStr& name)   { m_FallbackName = name; }
    const TolvaStr&     GetFallbackName() const                 { return m_FallbackName; }
    void                SetCustomEditorName(const TolvaStr& name) { m_CustomEditorName = name; }
    const TolvaStr&     GetCustomEditorName() const             { return m_CustomEditorName; }
    void                AddDependency(const TolvaStr& name, const TolvaStr& shader) { m_Dependencies.emplace_back(name, shader); }

private:
    std::vector<SubShader*> m_SubShaders;
    int                 m_RenderPathSubShader[kRenderPathCount];
    int                 m_ActiveSubShader;
    int                 m_Queue;
    int                 m_MaximumLOD;
    bool                m_IgnoreProjector;
    int                 m_DisableBatching;      // 0 allowed, 1 disabled, 2 disabled while LOD fading
    bool                m_HasLightPathPasses;
    bool                m_SkyboxOnSphere;
    std::vector<int>    m_StatePropertyNames;
    ShaderPropertySheet m_DefaultProperties;
    TolvaStr            m_FallbackName;
    TolvaStr            m_CustomEditorName;
    std::vector<std::pair<TolvaStr, TolvaStr>> m_Dependencies;
};
}
