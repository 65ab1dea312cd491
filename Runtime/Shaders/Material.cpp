/*
 * Keeps a material's saved values and the property sheet built from them in step. Setters write to
 * the saved entry, where there is one, and to the sheet; the value getters go through a step that
 * builds the sheet first if it is missing. A build copies the shader's default properties, lays
 * the saved values over them and refreshes the hashes. Every change to the sheet or keyword set
 * must start at GetWritableSharedMaterialData, which can replace the shared data object, so
 * references taken earlier may be stale afterwards.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GarbageCollectorState.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTextureBinder.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

namespace
{
// GetTexture hands out a saved reference only if its object derives from this class id.
enum { kTextureClassID = 27 };

void AddMaterialRegistration(void*)
{
    AddCoreClassRegistration(&Tolva::Material::RegisterClassCallbacks);
}

// Constructing this static object hands the function to the init registry, so the class gets
// registered without anything here calling it; null means there is no cleanup step.
InitCleanupRegistration gMaterialRegistration(AddMaterialRegistration, nullptr);

// The cast relies on InitializeClass registering this function under Material's own class id.
void MarkMaterialDependencies(Object& object, GarbageCollectorThreadState& state)
{
    static_cast<Tolva::Material&>(object).MarkDependencies(state);
}

// Sheets name their entries by bare index, while the saved maps are keyed by FastPropertyName.
// This wraps the index directly, with no lookup by text.
Tintforge::FastPropertyName PropertyOfID(int index)
{
    Tintforge::FastPropertyName name;
    name.index = index;
    return name;
}

// The parsed description of a resolved shader, or null.
Tintforge::ShaderImpl* ParsedOf(Shader* shader)
{
    return shader != nullptr ? shader->GetShaderImpl() : nullptr;
}
}

namespace Tolva
{
// A queue of -1 means no override: GetActualRenderQueue takes values from 0 up as set. The shared
// data stays null until GetSharedMaterialData first needs it.
Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_CustomRenderQueue(-1)
    , m_LightmapFlags(5)
    , m_SharedMaterialData(nullptr)
{
    m_CachedMaterialsNode.owner = this;
}

// Holders of the shared data and of recorded lists keep them alive on their own; the material
// only lets go of them.
Material::~Material()
{
    for (MaterialPassCache& cache : m_CachedPasses)
        cache.Clear();
    // The node points back at this material, so it has to leave the list before the object goes
    // away.
    m_CachedMaterialsNode.Unlink();
    if (m_SharedMaterialData != nullptr)
        m_SharedMaterialData->Release();
}

void Material::MainThreadCleanup()
{
    if (m_SharedMaterialData != nullptr)
        m_SharedMaterialData->Release();
    // The destructor releases whatever this pointer still holds, so it must be null here or the
    // same reference would be given back twice.
    m_SharedMaterialData = nullptr;
    m_CachedMaterialsNode.Unlink();
    Super::MainThreadCleanup();
}

// Loading brings in the keywords as text and the saved values as maps; the keyword set and the
// sheet are derived from them here. Clearing comes before building because
// AddDefaultShaderPropertiesToSavedProperties does nothing while the sheet counts as built, and
// entries the data lacked would then not be filled in.
void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    BuildShaderKeywordSet();
    ClearProperties();
    BuildProperties();
}

void Material::Reset()
{
    Super::Reset();
    ResetWithShader(GetResolvedShader());
}

void Material::ResetWithShader(Shader* shader)
{
    m_CustomRenderQueue = -1;
    ClearProperties();
    // With the saved maps emptied and the sheet marked unbuilt, the build below fills them again
    // from the shader's defaults.
    m_SavedProperties = SavedProperties();
    GetWritableSharedMaterialData().shader = shader;
    // Without a shader and without an error shader there is nothing to build from, so the sheet
    // stays unbuilt.
    if (shader != nullptr || Shader::GetErrorShader() != nullptr)
    {
        BuildShaderKeywordSet();
        BuildProperties();
    }
}

int64_t Material::GetRuntimeMemorySize() const
{
    int64_t size = Super::GetRuntimeMemorySize();
    // Only a built sheet is counted; before that the size is the base class's alone.
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->propertiesBuilt)
        size += m_SharedMaterialData->properties.GetMemoryUsage() + 116;
    return size;
}

// --- Shader, queue, tags ---

Shader* Material::GetResolvedShader() const
{
    // The reference is typed as a plain Object, so the class is checked before the cast; an object
    // of another class counts as unresolved.
    Object* object = m_Shader;
    return object != nullptr && object->IsDerivedFrom(Shader::GetClassIDStatic()) ? static_cast<Shader*>(object) : nullptr;
}

// The result can still be null when there is no error shader either, which is why callers here
// pass it through ParsedOf.
Shader* Material::GetShader() const
{
    Shader* shader = GetResolvedShader();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    // The reference must change before BuildProperties runs, since the build resolves the shader
    // through it and not through the parameter.
    m_Shader = PPtr<Object>(shader);
    GetWritableSharedMaterialData().shader = shader;
    if (shader == nullptr)
        return;
    BuildProperties();
    Tintforge::ShaderImpl* parsed = ParsedOf(shader);
    // The shader's queue is stored as the material's own, replacing a custom queue set earlier.
    // Code that wants its own queue has to set it after the shader.
    m_CustomRenderQueue = parsed != nullptr ? parsed->GetQueue() : -1;
    // The recorded set-ups were made with the earlier shader's sheet, so they must not be
    // replayed.
    InvalidateDisplayLists();
}

bool Material::ShaderHasErrors() const
{
    Shader* shader = GetResolvedShader();
    return shader == nullptr || !shader->IsSupported();
}

int Material::GetPassCount() const
{
    Tintforge::ShaderImpl* parsed = ParsedOf(GetShader());
    // Tested first because the active index is used to fetch a sub-shader, which needs at least
    // one to exist.
    if (parsed == nullptr || parsed->GetSubShaderCount() == 0)
        return 0;
    return parsed->GetSubShader(parsed->GetActiveSubShaderIndex()).GetPassCount();
}

// The material's queue wins from 0 up, so 0 is a real override and not "unset". Next comes the
// queue of the shader or error shader, and last the geometry queue.
int Material::GetActualRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Tintforge::ShaderImpl* parsed = ParsedOf(GetShader());
    return parsed != nullptr ? parsed->GetQueue() : kGeometryRenderQueue;
}

int Material::GetOverrideTag(int tag) const
{
    std::map<int, int>::const_iterator found = m_StringTagMap.find(tag);
    return found != m_StringTagMap.end() ? found->second : -1;
}

void Material::SetOverrideTag(int tag, int value)
{
    // Negative ids mark "no override" in GetOverrideTag's result, so storing one would be
    // indistinguishable from having no entry.
    if (value < 0)
        m_StringTagMap.erase(tag);
    else
        m_StringTagMap[tag] = value;
}

void Material::SetOverrideTag(const TolvaStr& tag, const TolvaStr& value)
{
    const int tagID = GetShaderTagID(tag.c_str());
    SetOverrideTag(tagID, value.empty() ? -1 : GetShaderTagID(value.c_str()));
}

int Material::GetTag(int tag, bool currentSubShaderOnly) const
{
    const int overridden = GetOverrideTag(tag);
    if (overridden >= 0)
        return overridden;
    // This asks the resolved shader and not GetShader, so a material whose shader is missing
    // reports -1 and does not pick up tags of the error shader.
    Tintforge::ShaderImpl* parsed = ParsedOf(GetResolvedShader());
    return parsed != nullptr ? parsed->GetTag(tag, currentSubShaderOnly) : -1;
}

TolvaStr Material::GetTag(const TolvaStr& tag, bool currentSubShaderOnly, const TolvaStr& defaultValue) const
{
    const int value = GetTag(GetShaderTagID(tag.c_str()), currentSubShaderOnly);
    return value >= 0 ? TolvaStr(GetShaderTagName(value)) : defaultValue;
}

// --- Keywords ---

void Material::BuildShaderKeywordSet()
{
    GetWritableSharedMaterialData().shaderKeywordSet.SetFromString(m_ShaderKeywords);
}

// Writes the changed set back into the text that gets saved, then invalidates the hashes. The
// shared data must exist, which the callers ensure by fetching it as writable first.
void Material::DidModifyShaderKeywordSet()
{
    m_SharedMaterialData->shaderKeywordSet.ToString(m_ShaderKeywords);
    InvalidateHashes();
}

void Material::EnableKeyword(const TolvaStr& name)
{
    SharedMaterialData& data = GetWritableSharedMaterialData();
    const int keyword = ShaderKeywords::Create(name.c_str());
    // A keyword that is already on leaves text and hashes alone, though by now the data has been
    // unshared and the last replay forgotten.
    if (data.shaderKeywordSet.IsEnabled(keyword))
        return;
    data.shaderKeywordSet.Enable(keyword);
    DidModifyShaderKeywordSet();
}

void Material::DisableKeyword(const TolvaStr& name)
{
    SharedMaterialData& data = GetWritableSharedMaterialData();
    const int keyword = ShaderKeywords::Create(name.c_str());
    if (!data.shaderKeywordSet.IsEnabled(keyword))
        return;
    data.shaderKeywordSet.Disable(keyword);
    DidModifyShaderKeywordSet();
}

bool Material::IsKeywordEnabled(const TolvaStr& name)
{
    // Fetching the data may create it, so even this query can allocate, which is why the method is
    // not const.
    return GetSharedMaterialData().shaderKeywordSet.IsEnabled(ShaderKeywords::Create(name.c_str()));
}

void Material::SetShaderKeywords(const ShaderKeywordSet& keywords)
{
    SharedMaterialData& data = GetWritableSharedMaterialData();
    if (data.shaderKeywordSet == keywords)
        return;
    data.shaderKeywordSet = keywords;
    DidModifyShaderKeywordSet();
}

// The text is parsed first so that the comparison is between sets: a text that yields the current
// set changes nothing, not even the stored text.
void Material::SetShaderKeywords(const TolvaStr& keywords)
{
    ShaderKeywordSet set;
    set.SetFromString(keywords);
    SetShaderKeywords(set);
}

void Material::SetShaderKeywordNames(const std::vector<TolvaStr>& names)
{
    TolvaStr text;
    KeywordNamesToString(names, text);
    SetShaderKeywords(text);
}

void Material::GetShaderKeywordNames(std::vector<TolvaStr>& names) const
{
    // The list is emptied first, so a material without shared data yields no names and not the
    // caller's old ones.
    names.clear();
    if (m_SharedMaterialData != nullptr)
        m_SharedMaterialData->shaderKeywordSet.GetNames(names);
}

ShaderKeywordSet Material::GetShaderKeywordSet() const
{
    return m_SharedMaterialData != nullptr ? m_SharedMaterialData->shaderKeywordSet : ShaderKeywordSet();
}

// --- Properties ---

void Material::SetFloat(PropertyID name, float value)
{
    // Only an existing saved entry is updated. A value without one lives in the sheet alone, and
    // the next build, which starts again from the defaults and the saved maps, drops it. The other
    // setters that take a PropertyID and look up a saved entry work the same way.
    std::map<PropertyID, float>::iterator saved = m_SavedProperties.floats.find(name);
    if (saved != m_SavedProperties.floats.end())
        saved->second = value;
    GetWritableProperties().SetFloat(name.index, value, false);
    UpdateHashesOnPropertyChange(name);
}

float Material::GetFloat(PropertyID name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    // The sheet groups its entries by kind, so only the range of floats is searched, with the end
    // index excluded. A name stored as another kind is not found and gives 0.
    for (int i = sheet.GetKindBegin(ShaderPropertySheet::kKindFloat); i < sheet.GetKindEnd(ShaderPropertySheet::kKindFloat); i++)
        if (sheet.GetName(i) == name.index)
            return sheet.GetFloatValue(i);
    return 0.0f;
}

void Material::SetColor(PropertyID name, const ColorRGBAf& color)
{
    std::map<PropertyID, ColorRGBAf>::iterator saved = m_SavedProperties.colors.find(name);
    if (saved != m_SavedProperties.colors.end())
        saved->second = color;
    GetWritableProperties().SetVector(name.index, Vector4f(color.r, color.g, color.b, color.a), false);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetColorIndexed(PropertyID name, int component, float value)
{
    std::map<PropertyID, ColorRGBAf>::iterator saved = m_SavedProperties.colors.find(name);
    if (saved != m_SavedProperties.colors.end())
    {
        ColorRGBAf& color = saved->second;
        // The mask keeps the index within the four pointers: 2 selects b, and 5 wraps to 1, which
        // is g.
        float* const components[] = {&color.r, &color.g, &color.b, &color.a};
        *components[component & 3] = value;
    }
    GetWritableProperties().SetVectorComponent(name.index, component, value, Vector4f(0, 0, 0, 0), false);
    UpdateHashesOnPropertyChange(name);
}

ColorRGBAf Material::GetColor(PropertyID name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    for (int i = sheet.GetKindBegin(ShaderPropertySheet::kKindVector); i < sheet.GetKindEnd(ShaderPropertySheet::kKindVector); i++)
        if (sheet.GetName(i) == name.index)
        {
            const Vector4f value = sheet.GetVectorValue(i);
            return ColorRGBAf(value.x, value.y, value.z, value.w);
        }
    return ColorRGBAf(0, 0, 0, 0);
}

void Material::SetMatrix(PropertyID name, const Matrix4x4f& matrix)
{
    // There is no saved map for matrices, so the value is neither stored in files nor kept when
    // the sheet is built again.
    GetWritableProperties().SetMatrix(name.index, matrix);
    UpdateHashesOnPropertyChange(name);
}

// The result refers straight into the sheet's value bytes, or to the identity matrix for an
// unknown name. Copy it before changing the material, as a change may move or replace those bytes.
const Matrix4x4f& Material::GetMatrix(PropertyID name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    const int offset = sheet.FindMatrixOffset(name.index);
    if (offset < 0)
        return Matrix4x4f::identity;
    return *reinterpret_cast<const Matrix4x4f*>(sheet.GetValueData() + offset);
}

void Material::SetTexture(PropertyID name, Object* texture)
{
    std::map<PropertyID, TexEnv>::iterator saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
        saved->second.texture = PPtr<Object>(texture);
    // Without a parsed shader of its own the material changes only the saved entry;
    // ApplySavedProperties binds the texture at a later build.
    if (ParsedOf(GetResolvedShader()) != nullptr)
    {
        ShaderTextureObject bound;
        GetWritableProperties().SetTexture(name.index, BindShaderTexture(texture, bound) ? &bound : nullptr);
    }
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTexture(const char* name, PPtr<Object> texture)
{
    const PropertyID id(name);
    // Unlike the overload above, this creates a missing entry. It has to come first, so that the
    // call below finds the entry, and an unbuilt sheet picks the texture up when it is built.
    m_SavedProperties.texEnvs[id].texture = texture;
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->propertiesBuilt)
        SetTexture(id, static_cast<Object*>(texture));
}

Object* Material::GetTexture(PropertyID name)
{
    // Building first adds the shader's declared textures to the saved maps, which are what is
    // searched here; the sheet itself is not read.
    EnsurePropertiesExist();
    std::map<PropertyID, TexEnv>::const_iterator saved = m_SavedProperties.texEnvs.find(name);
    if (saved == m_SavedProperties.texEnvs.end())
        return nullptr;
    Object* texture = saved->second.texture;
    return texture != nullptr && texture->IsDerivedFrom(kTextureClassID) ? texture : nullptr;
}

PPtr<Object> Material::GetTexture(const char* name) const
{
    std::map<PropertyID, TexEnv>::const_iterator found = m_SavedProperties.texEnvs.find(PropertyID(name));
    return found != m_SavedProperties.texEnvs.end() ? found->second.texture : PPtr<Object>();
}

void Material::SetTextureScaleAndOffset(PropertyID name, const Vector2f& scale, const Vector2f& offset)
{
    std::map<PropertyID, TexEnv>::iterator saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
    {
        saved->second.scale = scale;
        saved->second.offset = offset;
    }
    GetWritableProperties().SetTextureScaleAndOffset(name.index, Vector4f(scale.x, scale.y, offset.x, offset.y));
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScaleAndOffsetIndexed(PropertyID name, int component, float value)
{
    std::map<PropertyID, TexEnv>::iterator saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
    {
        // Components 0 and 1 are the scale's x and y, 2 and 3 the offset's. For 3, the offset is
        // chosen because 3 is not below 2, and y because 3 is odd.
        Vector2f& pair = component < 2 ? saved->second.scale : saved->second.offset;
        (component & 1) == 0 ? pair.x = value : pair.y = value;
    }
    GetWritableProperties().SetTextureScaleAndOffsetComponent(name.index, component, value);
    UpdateHashesOnPropertyChange(name);
}

Vector4f Material::GetTextureScaleAndOffset(PropertyID name)
{
    const ShaderPropertySheet& sheet = GetProperties();
    // The sheet answers first. A texture it holds without a placement gives scale 1 and offset 0;
    // a name it lacks falls back to the saved entry, then to that same default.
    const int offset = sheet.FindPropertyOffset(name.index, ShaderPropertySheet::kKindTexture);
    if (offset >= 0)
    {
        const ShaderTextureProperty& texture = *reinterpret_cast<const ShaderTextureProperty*>(sheet.GetValueData() + offset);
        if (texture.scaleOffsetOffset < 0)
            return Vector4f(1, 1, 0, 0);
        return *reinterpret_cast<const Vector4f*>(sheet.GetValueData() + texture.scaleOffsetOffset);
    }
    std::map<PropertyID, TexEnv>::const_iterator saved = m_SavedProperties.texEnvs.find(name);
    if (saved != m_SavedProperties.texEnvs.end())
        return Vector4f(saved->second.scale.x, saved->second.scale.y, saved->second.offset.x, saved->second.offset.y);
    return Vector4f(1, 1, 0, 0);
}

void Material::SetComputeBuffer(PropertyID name, int buffer)
{
    GetWritableProperties().SetComputeBuffer(name.index, buffer);
}

bool Material::HasProperty(PropertyID name)
{
    return GetProperties().HasProperty(name.index);
}

// --- The built sheet and the shared data ---

SharedMaterialData& Material::GetSharedMaterialData()
{
    if (m_SharedMaterialData == nullptr)
        m_SharedMaterialData = new SharedMaterialData();
    return *m_SharedMaterialData;
}

void Material::UnshareMaterialData()
{
    // A count of one means the material is the only holder, so the data can be changed in place.
    // Otherwise the other holders keep the old object unchanged and the material moves to a copy.
    if (m_SharedMaterialData == nullptr || m_SharedMaterialData->GetRefCount() == 1)
        return;
    SharedMaterialData* own = new SharedMaterialData(*m_SharedMaterialData);
    m_SharedMaterialData->Release();
    m_SharedMaterialData = own;
}

SharedMaterialData& Material::GetWritableSharedMaterialData()
{
    // A replay repeats state recorded from this data, so it is dropped before anyone can write.
    ForgetLastReplay();
    UnshareMaterialData();
    return GetSharedMaterialData();
}

// Builds the sheet when it is missing. If there is no parsed shader to build from, it stays
// unbuilt and the next call tries again.
void Material::EnsurePropertiesExist()
{
    SharedMaterialData& data = GetSharedMaterialData();
    if (!data.propertiesBuilt)
    {
        BuildProperties();
        return;
    }
    // A sheet built from the error shader because the shader was not loaded yet (a scene's
    // materials awaken before its other objects) is built again once the shader is there.
    if (data.shader != nullptr && m_Shader.GetInstanceID() != 0 && data.shader == Shader::GetErrorShader())
    {
        Shader* shader = GetResolvedShader();
        if (shader != nullptr && shader != data.shader)
            BuildProperties();
    }
}

const ShaderPropertySheet& Material::GetProperties()
{
    EnsurePropertiesExist();
    return m_SharedMaterialData->properties;
}

ShaderPropertySheet& Material::GetWritableProperties()
{
    // The order matters: a build may itself swap in a private copy of the data, so the writable
    // reference is taken only afterwards.
    EnsurePropertiesExist();
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.passCacheDirty = true;
    return data.properties;
}

// The saved maps are left alone, so the next build brings their values back; values that were only
// in the sheet are lost.
void Material::ClearProperties()
{
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.properties.Clear(false);
    data.propertiesBuilt = false;
    data.passCacheDirty = true;
}

void Material::SetPropertiesDirty()
{
    GetWritableSharedMaterialData().passCacheDirty = true;
}

void Material::ReleaseAllMaterialsPropertySheets()
{
    dynamic_array<int> materials(kMemTempAlloc);
    // The ids are gathered first and resolved one by one in the loop, where an id that no longer
    // has an object is skipped.
    Object::FindInstanceIDsOfType(GetClassIDStatic(), materials);
    for (int instanceID : materials)
        if (Object* object = Object::IDToPointer(instanceID))
            static_cast<Material*>(object)->ClearProperties();
}

void Material::BuildProperties()
{
    Shader* shader = GetResolvedShader();
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    // A shader loaded with the material may not have been awakened yet.
    if (shader != nullptr)
        shader->ParseIfNeeded();
    Tintforge::ShaderImpl* parsed = ParsedOf(shader);
    if (parsed == nullptr)
        return;
    SharedMaterialData& data = GetWritableSharedMaterialData();
    // The defaults go in first because they decide which properties the sheet has;
    // ApplySavedProperties then sets only those.
    data.properties.CopyFrom(parsed->GetDefaultProperties());
    AddDefaultShaderPropertiesToSavedProperties();
    ApplySavedProperties(data);
    // Set after the defaults are merged, because AddDefaultShaderPropertiesToSavedProperties
    // returns at once when it is true.
    data.propertiesBuilt = true;
    // Remembers which shader the sheet came from, so EnsurePropertiesExist can tell a sheet made
    // from the error shader.
    data.shader = shader;
    UpdateHashes();
}

// Returns whether any entry was added. Values already saved win, because emplace leaves an
// existing key untouched. Transfer also calls this before writing, so a material whose sheet was
// never built is still stored with the declared properties.
bool Material::AddDefaultShaderPropertiesToSavedProperties()
{
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->propertiesBuilt)
        return false;
    Shader* shader = GetResolvedShader();
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Tintforge::ShaderImpl* parsed = ParsedOf(shader);
    if (parsed == nullptr)
        return false;
    const ShaderPropertySheet& defaults = parsed->GetDefaultProperties();
    bool added = false;
    for (int i = defaults.GetKindBegin(ShaderPropertySheet::kKindFloat); i < defaults.GetKindEnd(ShaderPropertySheet::kKindFloat); i++)
        added |= m_SavedProperties.floats.emplace(PropertyOfID(defaults.GetName(i)), defaults.GetFloatValue(i)).second;
    for (int i = defaults.GetKindBegin(ShaderPropertySheet::kKindVector); i < defaults.GetKindEnd(ShaderPropertySheet::kKindVector); i++)
    {
        // Vectors flagged as a texture's companion are not colours of their own, so they stay out
        // of the colour map; a texture's placement is saved in its TexEnv below.
        if ((defaults.GetFlags(i) & ShaderPropertySheet::kPropertyTextureCompanion) != 0)
            continue;
        const Vector4f value = defaults.GetVectorValue(i);
        added |= m_SavedProperties.colors.emplace(PropertyOfID(defaults.GetName(i)), ColorRGBAf(value.x, value.y, value.z, value.w)).second;
    }
    for (int i = defaults.GetKindBegin(ShaderPropertySheet::kKindTexture); i < defaults.GetKindEnd(ShaderPropertySheet::kKindTexture); i++)
    {
        const ShaderTextureProperty& texture =
            *reinterpret_cast<const ShaderTextureProperty*>(defaults.GetValueData() + defaults.GetOffset(i));
        TexEnv entry;
        // A negative offset means the texture has no placement in the sheet, and the entry keeps
        // scale 1 and offset 0. Otherwise a vector (2, 2, 0.5, 0) becomes scale (2, 2) and offset
        // (0.5, 0).
        if (texture.scaleOffsetOffset >= 0)
        {
            const Vector4f& st = *reinterpret_cast<const Vector4f*>(defaults.GetValueData() + texture.scaleOffsetOffset);
            entry.scale = Vector2f(st.x, st.y);
            entry.offset = Vector2f(st.z, st.w);
        }
        added |= m_SavedProperties.texEnvs.emplace(PropertyOfID(defaults.GetName(i)), entry).second;
    }
    return added;
}

// Saved entries the sheet does not declare are skipped but stay in the maps, so they apply again
// if a later shader declares them.
void Material::ApplySavedProperties(SharedMaterialData& data)
{
    ShaderPropertySheet& sheet = data.properties;
    for (const std::pair<const PropertyID, float>& entry : m_SavedProperties.floats)
        if (sheet.FindFloatOffset(entry.first.index) >= 0)
            sheet.SetFloat(entry.first.index, entry.second, false);
    for (const std::pair<const PropertyID, ColorRGBAf>& entry : m_SavedProperties.colors)
        if (sheet.FindVectorOffset(entry.first.index) >= 0)
        {
            const ColorRGBAf& color = entry.second;
            sheet.SetVector(entry.first.index, Vector4f(color.r, color.g, color.b, color.a), false);
        }
    for (const std::pair<const PropertyID, TexEnv>& entry : m_SavedProperties.texEnvs)
    {
        if (sheet.FindPropertyOffset(entry.first.index, ShaderPropertySheet::kKindTexture) < 0)
            continue;
        ShaderTextureObject bound;
        const bool hasTexture = BindShaderTexture(entry.second.texture, bound);
        sheet.SetTextureWithPlacement(entry.first.index, hasTexture ? &bound : nullptr, entry.second.scale, entry.second.offset);
    }
}

// --- Dependencies and registration ---

void Material::MarkDependencies(GarbageCollectorThreadState& state) const
{
    // Works on instance ids, so the references are reported without being resolved to objects
    // here.
    MarkInstanceIDAsRoot(m_Shader.GetInstanceID(), state);
    for (const std::pair<const PropertyID, TexEnv>& property : m_SavedProperties.texEnvs)
        MarkInstanceIDAsRoot(property.second.texture.GetInstanceID(), state);
}

void Material::InitializeClass()
{
    // Ties the collector to MarkDependencies, so a material's shader and textures are reported
    // through this function.
    RegisterCollectorMarkFunction(GetClassIDStatic(), MarkMaterialDependencies);
}
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Tolva::Material)
