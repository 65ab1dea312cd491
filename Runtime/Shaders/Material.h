#pragma once

// A material asset: its shader, keywords, render-queue and tag overrides, and the saved property
// values (textures with their scale and offset, floats and colours by property name) exactly as
// files store them. The built-in default material is made on first use and kept.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <map>

struct GarbageCollectorThreadState;

namespace Tolva
{
class Material : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Material, NamedObject, 21, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    // A property name as stored: one string field "name".
    struct PropertyName
    {
        TolvaStr name;

        bool operator<(const PropertyName& other) const { return name < other.name; }
        static const char* GetTypeString()      { return "FastPropertyName"; }
        static bool MightContainPPtr()          { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(name, "name"); }
    };

    // A texture property: the texture and its scale and offset.
    struct TexEnv
    {
        PPtr<Object> texture;
        Vector2f scale = Vector2f(1.0f, 1.0f);
        Vector2f offset = Vector2f(0.0f, 0.0f);

        static const char* GetTypeString()      { return "TolvaTexEnv"; }
        static bool MightContainPPtr()          { return true; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferWithTypeString(texture, "m_Texture", "PPtr<Texture>");
            transfer.Transfer(scale, "m_Scale");
            transfer.Transfer(offset, "m_Offset");
        }
    };

    // The saved property values, each map ordered by name.
    struct SavedProperties
    {
        std::map<PropertyName, TexEnv> texEnvs;
        std::map<PropertyName, float> floats;
        std::map<PropertyName, ColorRGBAf> colors;

        static const char* GetTypeString()      { return "TolvaPropertySheet"; }
        static bool MightContainPPtr()          { return true; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(texEnvs, "m_TexEnvs");
            transfer.Transfer(floats, "m_Floats");
            transfer.Transfer(colors, "m_Colors");
        }
    };

    Material(MemLabelId label, ObjectCreationMode mode);

    PPtr<Object> GetShaderReference() const             { return m_Shader; }
    void SetShaderReference(PPtr<Object> shader)        { m_Shader = shader; }
    // The texture of the property; the null reference when the material has no such property.
    PPtr<Object> GetTexture(const char* name) const;
    void SetTexture(const char* name, PPtr<Object> texture) { m_SavedProperties.texEnvs[PropertyName{name}].texture = texture; }
    const SavedProperties& GetSavedProperties() const   { return m_SavedProperties; }

    // Reports the shader, then the texture of every texture property, as reachable to the
    // unused-asset collector.
    void MarkDependencies(GarbageCollectorThreadState& state) const;

    // The built-in default material: made on first use, kept across unused-asset collections
    // and scene loads, and the same material on every later call while it exists.
    static Material* GetDefaultDiffuseMaterial();

    static void InitializeClass();                      // the collector's fast path

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Material() override {}

private:
    PPtr<Object> m_Shader;
    TolvaStr m_ShaderKeywords;
    uint32_t m_LightmapFlags;
    int32_t m_CustomRenderQueue;
    std::map<TolvaStr, TolvaStr> m_StringTagMap;
    SavedProperties m_SavedProperties;
};

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.TransferWithTypeString(m_Shader, "m_Shader", "PPtr<Shader>");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    transfer.Transfer(m_StringTagMap, "stringTagMap");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
}
