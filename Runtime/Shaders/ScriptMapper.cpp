/*
 * Resolves a shader name to a registered shader, first by the exact name and then by the current
 * name of a superseded built-in one. The object-to-name map is the stored truth, and the
 * name-to-objects multimap is an index over it that Add and Remove keep in step and Rebuild
 * remakes after a read. A fixed table translates old names, and ScriptMapper joins the two lookups
 * in FindShader. Nothing here takes a lock around the maps.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>
#include <string>

namespace
{
enum { kHiddenAndNeverSaved = 61 };

void AddScriptMapperRegistration(void*)
{
    AddCoreClassRegistration(&ScriptMapper::RegisterClassCallbacks);
}

InitCleanupRegistration gScriptMapperRegistration(AddScriptMapperRegistration, nullptr);

struct SupersededName
{
    // Compared byte for byte, so case and a leading space count: "Diffuse" and " Diffuse" are
    // separate rows that lead to the same current name.
    const char* oldName;
    const char* currentName;
};

// Searched in this order; an empty current name means "Legacy Shaders/" and the old name.
const SupersededName kSupersededNames[] = {
    {"Diffuse", ""}, {"Bumped Specular", ""}, {"Bumped Diffuse", ""}, {"VertexLit", ""},
    {"Parallax Specular", ""}, {"Parallax Diffuse", ""}, {"Specular", ""}, {"Diffuse Detail", ""}, {"Decal", ""},
    {"Reflective/Bumped Diffuse", ""}, {"Reflective/VertexLit", ""}, {"Reflective/Parallax Specular", ""},
    {"Reflective/Parallax Diffuse", ""}, {"Reflective/Specular", ""}, {"Reflective/Diffuse", ""},
    {"Reflective/Bumped VertexLit", ""}, {"Reflective/Bumped Specular", ""}, {"Reflective/Bumped Unlit", ""},
    {"Self-Illumin/Bumped Diffuse", ""}, {"Self-Illumin/Parallax Specular", ""}, {"Self-Illumin/Parallax Diffuse", ""},
    {"Self-Illumin/Specular", ""}, {"Self-Illumin/Diffuse", ""}, {"Self-Illumin/Bumped Specular", ""},
    {"Self-Illumin/VertexLit", ""}, {"Transparent/Bumped Diffuse", ""}, {"Transparent/VertexLit", ""},
    {"Transparent/Parallax Specular", ""}, {"Transparent/Parallax Diffuse", ""}, {"Transparent/Specular", ""},
    {"Transparent/Diffuse", ""}, {"Transparent/Bumped Specular", ""}, {"Transparent/Cutout/VertexLit", ""},
    {"Transparent/Cutout/Soft Edge Unlit", ""}, {"Transparent/Cutout/Specular", ""}, {"Transparent/Cutout/Diffuse", ""},
    {"Transparent/Cutout/Bumped Specular", ""}, {"Transparent/Cutout/Bumped Diffuse", ""},
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", ""}, {"Lightmapped/Diffuse", ""}, {"Lightmapped/Specular", ""},
    {"Lightmapped/Bumped Diffuse", ""}, {"Lightmapped/Bumped Specular", ""}, {"Diffuse Fast", ""},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
// A row added or removed must change this count too, which makes an accidental edit of the table
// fail to build.
static_assert(sizeof(kSupersededNames) / sizeof(kSupersededNames[0]) == 78, "78 superseded names");

// The current names of the rows whose current name is "Legacy Shaders/" and the old name.
struct LegacyNames
{
    // Builds a name for every row, also those with a current name of their own, so that one index
    // serves both arrays. Row 0, "Diffuse", gives "Legacy Shaders/Diffuse".
    LegacyNames()
    {
        for (size_t i = 0; i < sizeof(kSupersededNames) / sizeof(kSupersededNames[0]); i++)
            names[i] = std::string("Legacy Shaders/") + kSupersededNames[i].oldName;
    }
    std::string names[sizeof(kSupersededNames) / sizeof(kSupersededNames[0])];
};
}

const char* GetCurrentBuiltinShaderName(const char* name)
{
    // Built once on the first call and kept until the program ends, so the returned pointers stay
    // valid and callers must not free them.
    static const LegacyNames legacy;
    // A linear search with the first match winning. " Glossy" gives "Legacy Shaders/Specular" from
    // its row, "VertexLit" gives "Legacy Shaders/VertexLit" from the built names, and "Glossy" has
    // no row and gives null.
    for (size_t i = 0; i < sizeof(kSupersededNames) / sizeof(kSupersededNames[0]); i++)
        if (std::strcmp(kSupersededNames[i].oldName, name) == 0)
            return kSupersededNames[i].currentName[0] != '\0' ? kSupersededNames[i].currentName : legacy.names[i].c_str();
    return nullptr;
}

// Walks the equal names in their order in the multimap and lets later ones replace earlier ones.
// With a visible shader first and a hidden, never saved one second, the first stays; the other way
// round, the second replaces it. When both are hidden and never saved, the first stays.
Shader* NameToObjectMap::Find(const TolvaStr& name) const
{
    Shader* result = nullptr;
    const auto range = m_NameToObjects.equal_range(name);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        if (entry->second.IsNull())
            continue;
        // The reference can be set and still yield no shader, so the pointer is tested separately
        // from IsNull.
        Shader* shader = entry->second;
        if (shader == nullptr)
            continue;
        if (result == nullptr || !shader->TestHideFlag(kHiddenAndNeverSaved))
            result = shader;
    }
    return result;
}

void NameToObjectMap::Add(const TolvaStr& name, PPtr<Shader> shader)
{
    // Without this a shader added under a second name would still be found by its first. It also
    // moves a shader added again under the same name behind its equals, where it takes precedence.
    Remove(shader);
    m_ObjectToName[shader] = name;
    m_NameToObjects.emplace(name, shader);
}

bool NameToObjectMap::Remove(PPtr<Shader> shader)
{
    // The result comes from the index, not the stored map, by comparing its size before and after.
    const size_t before = m_NameToObjects.size();
    // The index is keyed by name, so finding a shader takes a walk over all entries. erase returns
    // the next entry, which keeps the loop valid after a removal.
    for (auto entry = m_NameToObjects.begin(); entry != m_NameToObjects.end();)
        entry = entry->second == shader ? m_NameToObjects.erase(entry) : std::next(entry);
    m_ObjectToName.erase(shader);
    return m_NameToObjects.size() != before;
}

void NameToObjectMap::Rebuild()
{
    // Old entries must go first, or names from before a read would still be found. Equal names end
    // up in the order of the stored map's keys, since the order of adding is not stored.
    m_NameToObjects.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObjects.emplace(entry.second, entry.first);
}

Shader* ScriptMapper::FindShader(const TolvaStr& name) const
{
    // The exact name goes first, so a shader registered under a superseded name is found before
    // the one that replaced it.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    const char* current = GetCurrentBuiltinShaderName(name.c_str());
    // Only one translation is made: the current name is looked up in the map and not in the table
    // again.
    return current != nullptr ? m_Shaders.Find(TolvaStr(current)) : nullptr;
}

void ScriptMapper::AddShader(Shader& shader)
{
    // Uses the name the shader has at this moment, so the shader must have been parsed before; a
    // later change of its declared name does not reach the map.
    m_Shaders.Add(shader.GetDeclaredName(), PPtr<Shader>(&shader));
}

ScriptMapper* GetScriptMapper()
{
    return static_cast<ScriptMapper*>(GetManagerFromContext(ManagerContext::kScriptMapper));
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)
