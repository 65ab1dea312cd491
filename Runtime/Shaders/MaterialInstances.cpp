// Making materials from code: for a shader, as copies, per-owner instances, and the two default
// materials.

#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <algorithm>
#include <vector>

namespace
{
enum { kHideAndDontSave = 61 };

// The default materials' instance IDs: the engine's bulk unload at shutdown may destroy them, so
// they are looked up instead of held.
int gDefaultMaterialInstanceID = 0;
// Filled on first use by GetDefaultDiffuseMaterial. If the object is gone later, the lookup fails,
// a new material is made and this ID is replaced.
int gDefaultDiffuseMaterialInstanceID = 0;

// Ties a class ID to the function that clones materials of that class. SetInstanceCloneFunction
// keeps at most one entry per class.
struct InstanceClone
{
    int classID;
    Tolva::Material::InstanceCloneFunction clone;
};
std::vector<InstanceClone> gInstanceClones;

Tolva::Material::InstanceCloneFunction FindInstanceClone(int classID)
{
    for (const InstanceClone& entry : gInstanceClones)
        if (entry.classID == classID)
            return entry.clone;
    return nullptr;
}
}

namespace Tolva
{
// Common start for the creators here: allocate, reset, then awake. The result has no shader
// assigned yet; callers that need one set it and build the properties afterwards.
Material* Material::ProduceMaterial()
{
    Material* material = static_cast<Material*>(Object::Produce(GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    material->Reset();
    material->AwakeFromLoad(kDefaultAwakeFromLoad);
    return material;
}

// The shader is set in both places, the saved reference and the shared data, before
// BuildProperties runs. The unnamed flag is ignored.
Material* Material::CreateMaterial(Shader& shader, int hideFlags, bool)
{
    Material* material = ProduceMaterial();
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    material->m_Shader = PPtr<Object>(&shader);
    material->GetWritableSharedMaterialData().shader = &shader;
    material->BuildProperties();
    return material;
}

// Copies the saved values and builds a fresh sheet from them, so the two materials do not share
// data. Keywords, queue, tags and lightmap flags follow last through CopySettingsFromOther.
Material* Material::CreateMaterial(const Material& source, int hideFlags, bool)
{
    Material* material = ProduceMaterial();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->GetWritableSharedMaterialData().shader = material->GetResolvedShader();
    SavedProperties& saved = material->m_SavedProperties;
    saved.texEnvs.insert(source.m_SavedProperties.texEnvs.begin(), source.m_SavedProperties.texEnvs.end());
    saved.floats.insert(source.m_SavedProperties.floats.begin(), source.m_SavedProperties.floats.end());
    saved.colors.insert(source.m_SavedProperties.colors.begin(), source.m_SavedProperties.colors.end());
    material->BuildProperties();
    material->CopySettingsFromOther(source);
    return material;
}

// Makes a shader from source text and then a material for it, both with the same hide flags. The
// text must be set before AwakeFromLoad. A null source counts as empty text.
Material* Material::CreateMaterialFromString(const char* source, int hideFlags, bool unused)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(Shader::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScriptText(TolvaStr(source != nullptr ? source : ""));
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    return CreateMaterial(*shader, hideFlags, unused);
}

void Material::CopySettingsFromOther(const Material& other)
{
    m_ShaderKeywords = other.m_ShaderKeywords;
    m_CustomRenderQueue = other.m_CustomRenderQueue;
    if (&other != this)
        m_StringTagMap = other.m_StringTagMap;
    m_LightmapFlags = other.m_LightmapFlags;
    // Taken by value before writable data is requested, so the comparison does not depend on
    // storage that the request might replace.
    const ShaderKeywordSet keywords = other.GetShaderKeywordSet();
    SharedMaterialData& data = GetWritableSharedMaterialData();
    if (data.shaderKeywordSet != keywords)
    {
        data.shaderKeywordSet = keywords;
        data.hashesDirty = true;
    }
}

// Takes over values and settings but not the shader or the name.
void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    const ShaderPropertySheet& sheet = other.GetProperties();
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.properties.CopyFrom(sheet);
    data.propertiesBuilt = true;
    data.passCacheDirty = true;
    CopySettingsFromOther(other);
    // CopySettingsFromOther marks the hashes dirty only when the keywords differ, but the property
    // values have changed as well, so the flag is set here in any case.
    GetWritableSharedMaterialData().hashesDirty = true;
}

// Returns a material that belongs to the owner, copying only if needed. Calling it again with the
// returned copy and the same owner gives that copy back. A null material is replaced by the
// default diffuse one.
Material* Material::GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    if (material == nullptr)
        return nullptr;
    if (material->m_Owner.GetInstanceID() == owner.GetInstanceID())
        return material;
    // Only logs; the instance is still made.
    if (!allowInEditMode && !IsWorldPlaying())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak "
                          "materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                          owner.GetInstanceID());
    // Builds the source's sheet first, so that the shared data cloned below is complete.
    material->EnsurePropertiesExist();
    const InstanceCloneFunction clone = FindInstanceClone(material->GetClassID());
    Material* copy = clone != nullptr ? clone(*material) : ProduceMaterial();
    if (copy == nullptr)
        return nullptr;
    copy->SetName((TolvaStr(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = PPtr<Object>(&owner);
    if (material->m_SharedMaterialData != nullptr)
    {
        // The copy's own data is released before the pointer is overwritten, as its reference
        // would otherwise be lost. The clone then keeps later edits away from the source.
        copy->m_SharedMaterialData->Release();
        copy->m_SharedMaterialData = new SharedMaterialData(*material->m_SharedMaterialData);
    }
    copy->CopySettingsFromOther(*material);
    copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

// Replaces any earlier function for the class; passing null just removes it.
void Material::SetInstanceCloneFunction(int classID, InstanceCloneFunction clone)
{
    gInstanceClones.erase(std::remove_if(gInstanceClones.begin(), gInstanceClones.end(),
                                         [classID](const InstanceClone& entry) { return entry.classID == classID; }),
                          gInstanceClones.end());
    if (clone != nullptr)
        gInstanceClones.push_back(InstanceClone{classID, clone});
}

// This default gets no shader here, unlike the diffuse one.
Material* Material::GetDefault()
{
    if (Object* existing = Object::IDToPointer(gDefaultMaterialInstanceID))
        return static_cast<Material*>(existing);
    Material* material = ProduceMaterial();
    material->SetHideFlags(kHideAndDontSave);
    gDefaultMaterialInstanceID = material->GetInstanceID();
    return material;
}

// Tries the Standard shader, then the error shader, then a bare named material. Whichever results
// is remembered by ID, so a fallback stays in use for as long as that object exists.
Material* Material::GetDefaultDiffuseMaterial()
{
    if (Object* existing = Object::IDToPointer(gDefaultDiffuseMaterialInstanceID))
        return static_cast<Material*>(existing);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = nullptr;
    if (shader != nullptr)
        material = CreateMaterial(*shader, kHideAndDontSave);
    else
    {
        material = ProduceMaterial();
        material->SetHideFlags(kHideAndDontSave);
        material->SetName("Default-Material");
    }
    gDefaultDiffuseMaterialInstanceID = material->GetInstanceID();
    return material;
}
}
