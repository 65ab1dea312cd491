/*
 * Builds and updates the materials that draw a terrain: one for each group of four layers, plus
 * one that shows the base maps at a distance. Shaders are resolved first, from the template
 * material or by name, then UpdateMaterials creates what is absent and writes the layer textures,
 * tiling and surface values into it. The splat materials have to be ready before the base map
 * material, since their properties decide which specular texture name it uses. They also tell the
 * SplatDatabase whether metallic and smoothness matter, which can mark its base maps dirty. The
 * materials belong to this object, and the pointers it hands out end with DestroyMaterials.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainHideFlags.h"

namespace
{
using Tintforge::FastPropertyName;
using Tolva::Material;

const ProfilerInformation gUpdateMaterialsMarker("Terrain.UpdateMaterials", kProfilerOther);

// The rows are chosen by GetShaderNames, so their order is part of its contract. Within a row come
// the first pass, the add pass and the base map shader.
const SplatMaterials::ShaderNames kShaderNames[3] = {
    {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"},
    {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"},
    {"Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-AddPass", "Hidden/TerrainEngine/Splatmap/Specular-Base"},
};

const FastPropertyName kMainTex("_MainTex"), kControl("_Control"), kMetallicTex("_MetallicTex"), kSpecularTex("_SpecularTex"),
    kSpecColor("_SpecColor"), kShininess("_Shininess");
// These four names are reused in every pass: slot i of pass p holds layer 4 * p + i.
const FastPropertyName kSplat[4] = {FastPropertyName("_Splat0"), FastPropertyName("_Splat1"), FastPropertyName("_Splat2"),
                                    FastPropertyName("_Splat3")};
const FastPropertyName kNormal[4] = {FastPropertyName("_Normal0"), FastPropertyName("_Normal1"), FastPropertyName("_Normal2"),
                                     FastPropertyName("_Normal3")};
const FastPropertyName kSpecular[4] = {FastPropertyName("_Specular0"), FastPropertyName("_Specular1"), FastPropertyName("_Specular2"),
                                       FastPropertyName("_Specular3")};
const FastPropertyName kMetallic[4] = {FastPropertyName("_Metallic0"), FastPropertyName("_Metallic1"), FastPropertyName("_Metallic2"),
                                       FastPropertyName("_Metallic3")};
const FastPropertyName kSmoothness[4] = {FastPropertyName("_Smoothness0"), FastPropertyName("_Smoothness1"),
                                         FastPropertyName("_Smoothness2"), FastPropertyName("_Smoothness3")};

Shader* FindShader(const char* name)
{
    // Null when there is no mapper, so callers treat that like a shader that was not found.
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(TolvaStr(name)) : nullptr;
}

void SetTextureIfPresent(Material& material, const FastPropertyName& name, Object* texture)
{
    // The first pass, add pass and base map shaders, and custom ones from a template, need not
    // have the same properties. Testing first lets one setup routine serve them all.
    if (material.HasProperty(name))
        material.SetTexture(name, texture);
}

void SetFloatIfPresent(Material& material, const FastPropertyName& name, float value)
{
    if (material.HasProperty(name))
        material.SetFloat(name, value);
}

void SetColorIfPresent(Material& material, const FastPropertyName& name, const ColorRGBAf& value)
{
    if (material.HasProperty(name))
        material.SetColor(name, value);
}

int TextureFormatOf(const Texture2D& texture)
{
    const int format = texture.GetTextureFormat();
    // A format of -1 is treated as ARGB32, which has alpha, so such a layer texture gets
    // smoothness 1 in the pass setup.
    return format == -1 ? int(kTexFormatARGB32) : format;
}

int NormalMapKeyword()
{
    // Created at the first call and not during static initialisation, so it does not depend on the
    // keyword system being set up before this file's globals.
    static const int keyword = ShaderKeywords::Create("_TERRAIN_NORMAL_MAP");
    return keyword;
}

// Takes the pointer by reference so that the slot becomes null, which the update functions read as
// "create again".
void Destroy(Material*& material)
{
    if (material != nullptr)
        DestroySingleObject(material);
    material = nullptr;
}
}

Tintforge::FastPropertyName SplatMaterials::GetMainTexProperty()
{
    return kMainTex;
}

const SplatMaterials::ShaderNames& SplatMaterials::GetShaderNames(int materialType)
{
    // Types 0 and 2 have their own row; every other value, including unknown ones, uses the
    // Diffuse row.
    return materialType == 0 ? kShaderNames[0] : materialType == 2 ? kShaderNames[2] : kShaderNames[1];
}

SplatMaterials::SplatMaterials(PPtr<TerrainData> data, PPtr<Material> materialTemplate, const ShaderNames& names, ColorRGBA32 legacySpecular,
                               float legacyShininess)
    : m_TerrainData(data)
    , m_Template(materialTemplate)
    , m_Names(names)
    , m_LegacySpecular(legacySpecular)
    , m_LegacyShininess(legacyShininess)
{
    // The shaders are needed first, because a pass without a shader gets no material.
    LoadSplatShaders();
    UpdateMaterials();
}

SplatMaterials::~SplatMaterials()
{
    DestroyMaterials();
}

// Finds the three shaders in falling order of preference. The first pass comes from the template
// or else by name; the other two come from the dependencies that the first pass declares, or else
// by name. What is still absent becomes "Diffuse".
void SplatMaterials::LoadSplatShaders()
{
    Material* materialTemplate = m_Template;
    Shader* firstPass = materialTemplate != nullptr ? materialTemplate->GetResolvedShader() : nullptr;
    if (firstPass == nullptr)
        firstPass = FindShader(m_Names.firstPass);
    // Asking the first pass shader for its companions lets a custom template shader bring matching
    // add pass and base map shaders along.
    Shader* addPass = firstPass != nullptr ? firstPass->GetDependency("AddPassShader") : nullptr;
    Shader* basemap = firstPass != nullptr ? firstPass->GetDependency("BaseMapShader") : nullptr;
    if (addPass == nullptr)
        addPass = FindShader(m_Names.addPass);
    if (basemap == nullptr)
        basemap = FindShader(m_Names.baseMap);
    bool fellBack = false;
    for (Shader** shader : {&basemap, &firstPass, &addPass})
    {
        if (*shader == nullptr)
        {
            *shader = FindShader("Diffuse");
            fellBack = true;
        }
    }
    // Reported after the loop, so one message covers up to three replaced shaders. If "Diffuse" is
    // not found either, the references stay null and the update functions skip those materials.
    if (fellBack)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
    m_BasemapShader = basemap;
    m_FirstPassShader = firstPass;
    m_AddPassShader = addPass;
}

// Call this after a change to the layers or the template. It compares the template's shader and
// CRC with the values of the last run: another shader means building the materials anew, another
// CRC means copying the template's properties again, and otherwise just the terrain's own values
// are written.
void SplatMaterials::UpdateMaterials()
{
    ProfilerAutoSample sample(&gUpdateMaterialsMarker);
    Material* materialTemplate = m_Template;
    const uint32_t crc = materialTemplate != nullptr ? materialTemplate->ComputeCRC() : 0;
    const int shader = materialTemplate != nullptr ? materialTemplate->GetShaderReference().GetInstanceID() : 0;
    bool changed;
    if (shader == m_TemplateShader)
        changed = crc != m_TemplateCRC;
    else
    {
        // A material is created with its shader and these functions do not exchange it later, so a
        // new template shader requires new materials.
        DestroyMaterials();
        LoadSplatShaders();
        changed = true;
    }
    const bool legacy = materialTemplate == nullptr;
    // Null as the first argument means that nothing is copied. The legacy specular values are
    // applied only without a template, so they do not override a template's own.
    UpdateSplatMaterials(changed ? materialTemplate : nullptr, legacy);
    UpdateBasemapMaterial(changed ? materialTemplate : nullptr, legacy);
    if (TerrainData* data = m_TerrainData)
    {
        // Asked after the update, because the answer comes from the pass materials that now exist.
        // A changed answer marks the base maps dirty.
        data->GetSplatDatabase().SetUsesSmoothness(AnyPassHas(0));
        data->GetSplatDatabase().SetUsesMetallic(AnyPassHas(1));
    }
    // Stored at the end, since DestroyMaterials in the branch above resets both values.
    m_TemplateCRC = crc;
    m_TemplateShader = shader;
}

bool SplatMaterials::AnyPassHas(int property) const
{
    // The property is 0 for smoothness and otherwise metallic. The name of slot 0 stands for all
    // four slots, and one pass that has it is enough.
    for (Material* material : m_PassMaterials)
        if (material != nullptr && material->HasProperty(property == 0 ? kSmoothness[0] : kMetallic[0]))
            return true;
    return false;
}

bool SplatMaterials::UsesMetallic() const
{
    return AnyPassHas(1);
}

void SplatMaterials::UpdateSplatMaterials(Material* copyFrom, bool legacy)
{
    TerrainData* data = m_TerrainData;
    // At least one pass, so a terrain without layers or data still has a first pass material. With
    // 5 layers there are 2 alphamaps and so 2 passes; alphamaps past kMaxPasses get no material.
    const int passCount = data != nullptr ? std::max(1, data->GetSplatDatabase().GetAlphamapCount()) : 1;
    for (int i = 0; i < kMaxPasses; ++i)
    {
        Material*& material = m_PassMaterials[i];
        if (i >= passCount)
        {
            // Passes that a smaller layer count no longer needs are removed here, which keeps the
            // used slots at the front of the array.
            Destroy(material);
            continue;
        }
        if (material == nullptr)
        {
            Shader* shader = i == 0 ? m_FirstPassShader : m_AddPassShader;
            if (shader == nullptr)
                continue;
            material = Material::CreateMaterial(*shader, kTerrainHideFlags, false);
            // Pass i is moved i places back in the render queue, so the add passes draw in order
            // after the first pass they add to.
            material->SetCustomRenderQueue(material->GetActualRenderQueue() + i);
        }
        if (copyFrom != nullptr)
        {
            // The copy may replace the queue with the template's, which would lose the order of
            // the passes, so it is kept and put back.
            const int queue = material->GetCustomRenderQueue();
            material->CopyPropertiesFromMaterial(*copyFrom);
            material->SetCustomRenderQueue(queue);
        }
        // Comes after the copy, so the terrain's textures and layer values win over those of the
        // template.
        SetupSplatMaterialProperties(*material, i, data);
        if (legacy)
            ApplyLegacySpecular(*material);
    }
}

// Writes the four layers of one pass into the numbered slots: in pass 1, slot 1 takes layer 5.
// Slots past the last layer are cleared.
void SplatMaterials::SetupSplatMaterialProperties(Material& material, int pass, TerrainData* data)
{
    if (data == nullptr)
    {
        // Without data the texture slots are emptied, so the material does not hold on to textures
        // of a terrain it no longer shows.
        SetTextureIfPresent(material, kMainTex, nullptr);
        SetTextureIfPresent(material, kControl, nullptr);
        for (int i = 0; i < 4; ++i)
        {
            SetTextureIfPresent(material, kSplat[i], nullptr);
            SetTextureIfPresent(material, kNormal[i], nullptr);
        }
        return;
    }
    SplatDatabase& splats = data->GetSplatDatabase();
    // GetBasemap may rebuild the base maps first, when the colour space has changed.
    SetTextureIfPresent(material, kMainTex, splats.GetBasemap());
    SetTextureIfPresent(material, kControl, splats.GetAlphamapTexture(pass));
    const Vector3f size = data->GetHeightmap().GetSize();
    ShaderKeywordSet keywords = material.GetShaderKeywordSet();
    // Switched off first and on again by the first normal map found, so removing the last one from
    // a pass also drops the keyword.
    keywords.Disable(NormalMapKeyword());
    const std::vector<SplatPrototype>& layers = splats.GetSplatPrototypes();
    for (int i = 0; i < 4; ++i)
    {
        const size_t k = size_t(4 * pass + i);
        if (k < layers.size())
        {
            const SplatPrototype& layer = layers[k];
            Texture2D* texture = layer.texture;
            if (material.HasProperty(kSplat[i]))
            {
                // A tile size of 0 is one tile across the terrain.
                const Vector2f scale(layer.tileSize.x != 0.0f ? size.x / layer.tileSize.x : 1.0f,
                                     layer.tileSize.y != 0.0f ? size.z / layer.tileSize.y : 1.0f);
                // Turns an offset in world units into texture tiles. With a terrain 64 wide, a
                // tile size of 16 and an offset of 8, the scale is 4 and the offset 8 / 64 * 4 =
                // 0.5 tiles. The y values of a layer run along the terrain's z axis, and a size of
                // 0 gives offset 0 instead of a division by zero.
                const Vector2f offset(size.x != 0.0f ? layer.tileOffset.x / size.x * scale.x : 0.0f,
                                      size.z != 0.0f ? layer.tileOffset.y / size.z * scale.y : 0.0f);
                material.SetTexture(kSplat[i], texture);
                material.SetTextureScaleAndOffset(kSplat[i], scale, offset);
            }
            Texture2D* normal = layer.normalMap;
            SetTextureIfPresent(material, kNormal[i], normal);
            if (normal != nullptr)
                keywords.Enable(NormalMapKeyword());
            const Vector4f& sm = layer.specularMetallic;
            SetColorIfPresent(material, kSpecular[i], ColorRGBAf(sm.x, sm.y, sm.z, 0.0f));
            SetFloatIfPresent(material, kMetallic[i], sm.w);
            // For a texture with an alpha channel the layer's own smoothness is not used and the
            // value is 1.
            const bool alpha = texture != nullptr && HasAlphaTextureFormat(TextureFormatOf(*texture));
            SetFloatIfPresent(material, kSmoothness[i], alpha ? 1.0f : layer.smoothness);
        }
        else
        {
            // Clears what an earlier, longer layer list left in the slot: after going from 6
            // layers to 5, slot 1 of pass 1 must not keep showing layer 5.
            SetTextureIfPresent(material, kSplat[i], nullptr);
            SetTextureIfPresent(material, kNormal[i], nullptr);
            SetColorIfPresent(material, kSpecular[i], ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
            SetFloatIfPresent(material, kMetallic[i], 0.0f);
        }
    }
    // The changes were made to a local set and take effect with this call.
    material.SetShaderKeywords(keywords);
}

void SplatMaterials::UpdateBasemapMaterial(Material* copyFrom, bool legacy)
{
    TerrainData* data = m_TerrainData;
    Shader* shader = m_BasemapShader;
    if (shader == nullptr || data == nullptr)
    {
        // An old material is removed when there is no shader or data to show, so a stale base map
        // is not drawn.
        Destroy(m_BasemapMaterial);
        return;
    }
    if (m_BasemapMaterial == nullptr)
        m_BasemapMaterial = Material::CreateMaterial(*shader, kTerrainHideFlags, false);
    // Reads the pass materials, so UpdateSplatMaterials has to run before this function.
    const FastPropertyName& specularName = UsesMetallic() ? kMetallicTex : kSpecularTex;
    if (copyFrom != nullptr)
    {
        m_BasemapMaterial->CopyPropertiesFromMaterial(*copyFrom);
        // Indexing the saved textures adds an entry with scale (1, 1) and no texture.
        m_BasemapMaterial->GetSavedProperties().texEnvs[kMainTex];
        m_BasemapMaterial->GetSavedProperties().texEnvs[specularName];
    }
    SplatDatabase& splats = data->GetSplatDatabase();
    // The order matters: GetBasemap can remake both maps, while GetSpecularMetallicBasemap returns
    // what is there. Both are set after the copy so that the template's textures do not replace
    // them.
    SetTextureIfPresent(*m_BasemapMaterial, kMainTex, splats.GetBasemap());
    SetTextureIfPresent(*m_BasemapMaterial, specularName, splats.GetSpecularMetallicBasemap());
    if (legacy)
        ApplyLegacySpecular(*m_BasemapMaterial);
}

void SplatMaterials::ApplyLegacySpecular(Material& material) const
{
    // The byte channels are brought to 0..1, so 128 becomes about 0.502.
    SetColorIfPresent(material, kSpecColor,
                      ColorRGBAf(m_LegacySpecular.r / 255.0f, m_LegacySpecular.g / 255.0f, m_LegacySpecular.b / 255.0f, m_LegacySpecular.a / 255.0f));
    SetFloatIfPresent(material, kShininess, m_LegacyShininess);
}

void SplatMaterials::SetTerrainData(PPtr<TerrainData> data)
{
    // The same data returns at once, so a change inside it, such as new layers, needs a direct
    // call of UpdateMaterials.
    if (data == m_TerrainData)
        return;
    m_TerrainData = data;
    UpdateMaterials();
}

void SplatMaterials::SetMaterialTemplate(PPtr<Material> materialTemplate, const ShaderNames& names)
{
    if (materialTemplate == m_Template && names.firstPass == m_Names.firstPass && names.addPass == m_Names.addPass &&
        names.baseMap == m_Names.baseMap)
        return;
    m_Template = materialTemplate;
    m_Names = names;
    // The old materials must go even when only the names differ, because the update creates a
    // material just for an empty slot and would keep the old shaders. The new template and names
    // are stored before LoadSplatShaders reads them.
    DestroyMaterials();
    LoadSplatShaders();
    UpdateMaterials();
}

void SplatMaterials::SetLegacySpecular(ColorRGBA32 color, float shininess)
{
    if (color == m_LegacySpecular && shininess == m_LegacyShininess)
        return;
    // The values are kept even while a template is set, and show once there is none.
    m_LegacySpecular = color;
    m_LegacyShininess = shininess;
    UpdateMaterials();
}

// Appends in pass order without emptying the list first. The caller does not own the materials and
// must not keep the pointers past an update, which may destroy them.
void SplatMaterials::GetSplatMaterials(std::vector<Material*>& out) const
{
    for (Material* material : m_PassMaterials)
    {
        // Passes are filled from slot 0, so the first empty slot ends the list, and a later pass
        // is not returned without the ones before it.
        if (material == nullptr)
            break;
        out.push_back(material);
    }
}

void SplatMaterials::DestroyMaterials()
{
    for (Material*& material : m_PassMaterials)
        Destroy(material);
    Destroy(m_BasemapMaterial);
    // Forgetting the template's state makes the next UpdateMaterials with a template see another
    // shader and build everything again.
    m_TemplateCRC = 0xFFFFFFFFu;
    m_TemplateShader = 0;
}

void SplatMaterials::Cleanup()
{
    // Drops the references without destroying what they point to, since shaders, data and template
    // are not owned here; the materials are, and are destroyed. An update straight after this
    // finds no shaders and creates nothing.
    m_BasemapShader = PPtr<Shader>();
    m_FirstPassShader = PPtr<Shader>();
    m_AddPassShader = PPtr<Shader>();
    m_TerrainData = PPtr<TerrainData>();
    m_Template = PPtr<Material>();
    DestroyMaterials();
}
