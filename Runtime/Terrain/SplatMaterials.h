#pragma once

// The materials a terrain is drawn with: one pass material per alphamap texture (at most eight),
// each blending four splat layers through its "_Control" alphamap and drawn after the one before
// it, and one base-map material for the far patches. The three shaders come from the terrain's
// material choice (or the custom template's shader and its "AddPassShader" and "BaseMapShader"
// dependencies), found by name through the script mapper, with "Diffuse" standing in for any that
// is missing. Every update refreshes the properties of every material from the terrain data.
// Owned by the Terrain component while it is registered. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Shader.h"

#include <cstdint>
#include <vector>

class TerrainData;
namespace Tolva { class Material; }

class SplatMaterials
{
public:
    enum { kMaxPasses = 8 };
    // First pass, add pass, base map.
    struct ShaderNames
    {
        const char* firstPass;
        const char* addPass;
        const char* baseMap;
    };
    // The names of a terrain's material type (0 standard, 1 legacy diffuse, 2 legacy specular, any
    // other value as 1).
    static const ShaderNames& GetShaderNames(int materialType);
    // "_MainTex", under which pass and base-map materials take the base map.
    static Tintforge::FastPropertyName GetMainTexProperty();

    SplatMaterials(PPtr<TerrainData> data, PPtr<Tolva::Material> materialTemplate, const ShaderNames& names, ColorRGBA32 legacySpecular,
                   float legacyShininess);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void UpdateMaterials();
    void SetTerrainData(PPtr<TerrainData> data);
    void SetMaterialTemplate(PPtr<Tolva::Material> materialTemplate, const ShaderNames& names);
    void SetLegacySpecular(ColorRGBA32 color, float shininess);
    // The pass materials from slot 0 to the first empty one.
    void GetSplatMaterials(std::vector<Tolva::Material*>& out) const;
    Tolva::Material* GetPassMaterial(int slot) const   { return slot >= 0 && slot < kMaxPasses ? m_PassMaterials[slot] : nullptr; }
    Tolva::Material* GetBasemapMaterial() const     { return m_BasemapMaterial; }
    bool UsesMetallic() const;
    void DestroyMaterials();
    void Cleanup();

    Shader* GetFirstPassShader() const              { return m_FirstPassShader; }
    Shader* GetAddPassShader() const                { return m_AddPassShader; }
    Shader* GetBasemapShader() const                { return m_BasemapShader; }

private:
    void LoadSplatShaders();
    void UpdateSplatMaterials(Tolva::Material* copyFrom, bool legacy);
    void UpdateBasemapMaterial(Tolva::Material* copyFrom, bool legacy);
    void SetupSplatMaterialProperties(Tolva::Material& material, int pass, TerrainData* data);
    void ApplyLegacySpecular(Tolva::Material& material) const;
    bool AnyPassHas(int property) const;

    PPtr<TerrainData> m_TerrainData;
    PPtr<Tolva::Material> m_Template;
    uint32_t m_TemplateCRC = 0xFFFFFFFFu;
    int m_TemplateShader = 0;
    ShaderNames m_Names;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    PPtr<Shader> m_BasemapShader;
    PPtr<Shader> m_FirstPassShader;
    PPtr<Shader> m_AddPassShader;
    Tolva::Material* m_PassMaterials[kMaxPasses] = {};
    Tolva::Material* m_BasemapMaterial = nullptr;
};
