#pragma once

// A material asset: its shader, keywords, render-queue and tag overrides, global-illumination
// flags and the saved property values (textures with their scale and offset, floats and colours
// by property name) exactly as files store them. From those and the shader's declared
// properties it builds, lazily, the property sheet that passes are applied with; the sheet, the
// keyword set and the state hashes live in a counted SharedMaterialData that render nodes hold
// and that the material copies before changing while it is held.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPassCache.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/TolvaString.h"

#include <cstdint>
#include <map>
#include <vector>

class ChannelAssigns;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
struct GarbageCollectorThreadState;
struct ShaderPassContext;

namespace Tintforge
{
class Pass;
}

namespace Tolva
{
class Material : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(Material, NamedObject, 21, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

public:
    typedef Tintforge::FastPropertyName PropertyID;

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

    // The saved property values, each map ordered by property id.
    struct SavedProperties
    {
        std::map<PropertyID, TexEnv> texEnvs;
        std::map<PropertyID, float> floats;
        std::map<PropertyID, ColorRGBAf> colors;

        static const char* GetTypeString()      { return "TolvaPropertySheet"; }
        static bool MightContainPPtr()          { return true; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    Material(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // The properties and queue of the resolved shader (or the error shader); the shader reference,
    // keywords, tags and flags are kept.
    void Reset() override;
    void ResetWithShader(Shader* shader);
    int64_t GetRuntimeMemorySize() const override;

    // --- Shader, queue, tags, flags ---
    PPtr<Object> GetShaderReference() const             { return m_Shader; }
    // Only the reference: the sheet follows at the next build.
    void SetShaderReference(PPtr<Object> shader)        { m_Shader = shader; }
    // The resolved shader, or the error shader when the reference does not resolve.
    Shader* GetShader() const;
    // The resolved shader or null.
    Shader* GetResolvedShader() const;
    // Rebuilds the sheet for the shader and takes its queue; null only changes the reference.
    void SetShader(Shader* shader);
    bool ShaderHasErrors() const;
    int  GetPassCount() const;
    int  GetCustomRenderQueue() const                   { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue)                { m_CustomRenderQueue = queue; }
    int  GetActualRenderQueue() const;
    // Tag overrides by tag-registry id; a negative value removes the override.
    int  GetOverrideTag(int tag) const;
    void SetOverrideTag(int tag, int value);
    // An empty value removes the override.
    void SetOverrideTag(const TolvaStr& tag, const TolvaStr& value);
    // The override when set, else the shader's (active sub-shader only, or the first that has it).
    int  GetTag(int tag, bool currentSubShaderOnly) const;
    TolvaStr GetTag(const TolvaStr& tag, bool currentSubShaderOnly, const TolvaStr& defaultValue) const;
    uint32_t GetGlobalIlluminationFlags() const         { return m_LightmapFlags; }
    void SetGlobalIlluminationFlags(uint32_t flags)     { m_LightmapFlags = flags; }
    PPtr<Object> GetOwner() const                       { return m_Owner; }

    // --- Keywords ---
    void EnableKeyword(const TolvaStr& name);
    void DisableKeyword(const TolvaStr& name);
    bool IsKeywordEnabled(const TolvaStr& name);
    void SetShaderKeywords(const ShaderKeywordSet& keywords);
    void SetShaderKeywords(const TolvaStr& keywords);
    void SetShaderKeywordNames(const std::vector<TolvaStr>& names);
    void GetShaderKeywordNames(std::vector<TolvaStr>& names) const;
    ShaderKeywordSet GetShaderKeywordSet() const;
    const TolvaStr& GetShaderKeywords() const           { return m_ShaderKeywords; }

    // --- Properties ---
    void SetFloat(PropertyID name, float value);
    float GetFloat(PropertyID name);
    void SetColor(PropertyID name, const ColorRGBAf& color);
    void SetColorIndexed(PropertyID name, int component, float value);
    ColorRGBAf GetColor(PropertyID name);
    void SetMatrix(PropertyID name, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix(PropertyID name);
    // texture: a texture (bound to the sheet through the shader texture binder) or null.
    void SetTexture(PropertyID name, Object* texture);
    void SetTexture(const char* name, PPtr<Object> texture);
    // The saved entry's texture, resolved; null when the saved maps lack the name.
    Object* GetTexture(PropertyID name);
    // The saved entry's texture reference (null without one).
    PPtr<Object> GetTexture(const char* name) const;
    void SetTextureScaleAndOffset(PropertyID name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleAndOffsetIndexed(PropertyID name, int component, float value);
    // (scale x, scale y, offset x, offset y).
    Vector4f GetTextureScaleAndOffset(PropertyID name);
    void SetComputeBuffer(PropertyID name, int buffer);
    bool HasProperty(PropertyID name);

    // --- The built sheet and the shared data ---
    void EnsurePropertiesExist();
    void BuildProperties();
    void ClearProperties();
    void SetPropertiesDirty();
    // Adds the shader's declared properties missing from the saved maps, when not built yet.
    bool AddDefaultShaderPropertiesToSavedProperties();
    SharedMaterialData& GetSharedMaterialData();
    SharedMaterialData& GetWritableSharedMaterialData();
    void UnshareMaterialData();
    const ShaderPropertySheet& GetProperties();
    ShaderPropertySheet& GetWritableProperties();
    const SavedProperties& GetSavedProperties() const   { return m_SavedProperties; }
    SavedProperties& GetSavedProperties()               { return m_SavedProperties; }
    // Every loaded material drops its sheet and rebuilds it on next use.
    static void ReleaseAllMaterialsPropertySheets();

    // --- Passes ---
    // Applies pass of shader with the material's properties and keywords combined with the
    // context's; the context's keywords are as before on return. The pass's channel assignment,
    // null for a pass that sets nothing itself.
    const ChannelAssigns* SetPassFast(Tintforge::Pass* pass, ShaderPassContext& context, Shader* shader, int passIndex,
                                      bool useCache);
    // Hints to the processor's cache for a SetPassFast coming a few draws later, in steps that
    // each read only what the one before brought in: the material's own lines a replay reads,
    // then its last replayed recording, then what a call of that recording reads. Nothing is
    // changed.
    void PrefetchForPass() const;
    void PrefetchLastReplay() const;
    void PrefetchLastReplayValues() const;
    // Pass passIndex of sub-shader subShaderIndex of GetShader; null, setting nothing, when either
    // index is out of range.
    const ChannelAssigns* SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool useCache);
    // Forgets every recorded pass set-up; the pass records stay.
    void InvalidateDisplayLists();
    // Every material holding recordings forgets them and leaves the list of such materials
    // (before a shader's passes are made again or go away).
    static void ResetAllMaterialsCachedPasses();
    // Joins the list of materials holding recordings, unless it is in it.
    void AddToAllCachedMaterials();
    bool IsInAllCachedMaterials() const                 { return m_CachedMaterialsNode.IsLinked(); }
    // The recorded set-ups of a pass applied with caching; null before its first such use.
    const MaterialPassCache* GetCachedPass(const Tintforge::Pass* pass) const;
    // Counted: the caller releases it.
    SharedMaterialData* AcquireSharedMaterialData();

    // --- Hashes and checksum ---
    void UpdateHashesIfNeeded();
    void UpdateHashes();
    void UpdateHashesOnPropertyChange(PropertyID name);
    void InvalidateHashes();
    uint32_t GetStateKeyHash();
    uint32_t GetShadowCasterHash();
    // A CRC-32 of the shader, keywords and saved values (names as run-time ids).
    uint32_t ComputeCRC();

    // --- Creation, copies, instances ---
    static Material* CreateMaterial(Shader& shader, int hideFlags, bool unused = false);
    static Material* CreateMaterial(const Material& source, int hideFlags, bool unused = false);
    static Material* CreateMaterialFromString(const char* source, int hideFlags, bool unused = false);
    // material itself when owner owns it, else a new instance for owner named " (Instance)".
    static Material* GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode);
    // A class derived from the material whose instances must be made its own way registers the
    // function that makes one from a source of that class (null: removed); the instance is then
    // named and owned like any other.
    typedef Material* (*InstanceCloneFunction)(Material& source);
    static void SetInstanceCloneFunction(int classID, InstanceCloneFunction clone);
    static Material* GetDefault();
    // The default material of the "Standard" shader (the error shader without one): made on
    // first use, kept across unused-asset collections and scene loads.
    static Material* GetDefaultDiffuseMaterial();
    void CopyPropertiesFromMaterial(Material& other);
    void CopySettingsFromOther(const Material& other);

    // Reports the shader, then the texture of every texture property, as reachable to the
    // unused-asset collector.
    void MarkDependencies(GarbageCollectorThreadState& state) const;

    static void InitializeClass();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~Material() override;

private:
    template<class TransferFunction>
    void TransferTags(TransferFunction& transfer);
    void DidModifyShaderKeywordSet();
    void BuildShaderKeywordSet();
    // Binds the saved entries over the sheet's declared properties.
    void ApplySavedProperties(SharedMaterialData& data);
    static Material* ProduceMaterial();

    // Uncached part of SetPassFast: applies the pass, recording it when the device can and
    // storing a replayable recording in cache (null: no caching).
    const ChannelAssigns* ApplyAndRecordPass(Tintforge::Pass& pass, ShaderPassContext& context, MaterialPassCache* cache);
    // Forgets the last replayed set-up: called on every change of what a replay depends on.
    void ForgetLastReplay()                             { m_LastReplay.list = nullptr; }

    // The recording last replayed (its list and channels, copied out of the cache entry so that
    // a replay reads no more than this record and the list), the pass and the context's own
    // keywords it was replayed for: while the material, its shader's passes and its recordings
    // stay as they were, the same pass under the same keywords replays it again without looking
    // it up.
    struct LastReplay
    {
        const Tintforge::Pass*  pass = nullptr;
        GfxDisplayList*         list = nullptr;     // null: none
        const ChannelAssigns*   channels = nullptr;
        ShaderKeywordSet        contextKeywords;
    };

    PPtr<Object>        m_Shader;
    std::vector<Tintforge::Pass*>  m_CachedPassKeys;
    std::vector<MaterialPassCache> m_CachedPasses;
    MaterialListNode    m_CachedMaterialsNode;
    LastReplay          m_LastReplay;
    int32_t             m_CustomRenderQueue;
    PPtr<Object>        m_Owner;
    SavedProperties     m_SavedProperties;
    TolvaStr            m_ShaderKeywords;
    uint32_t            m_LightmapFlags;
    SharedMaterialData* m_SharedMaterialData;
    std::map<int, int>  m_StringTagMap;
};

// A property name as stored: one string field "name". Stored maps are ordered by its bytes.
struct StoredPropertyName
{
    TolvaStr name;

    bool operator<(const StoredPropertyName& other) const { return name < other.name; }
    static const char* GetTypeString()      { return "FastPropertyName"; }
    static bool MightContainPPtr()          { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { transfer.Transfer(name, "name"); }
};

// A saved map goes through its stored form: written sorted by the bytes of the names, whatever
// their ids; read with each name interned, the first entry of a repeated name kept, and left as
// it was when the data lacks it. References come back remapped.
template<class Value, class TransferFunction>
void TransferSavedMap(std::map<Tintforge::FastPropertyName, Value>& map, const char* name, TransferFunction& transfer)
{
    std::map<StoredPropertyName, Value> stored;
    for (const std::pair<const Tintforge::FastPropertyName, Value>& entry : map)
        stored.emplace(StoredPropertyName{TolvaStr(entry.first.GetName())}, entry.second);
    transfer.Transfer(stored, name);
    if (transfer.IsWriting())
        return;
    map.clear();
    for (const std::pair<const StoredPropertyName, Value>& entry : stored)
        map.emplace(Tintforge::FastPropertyName(entry.first.name.c_str()), entry.second);
}

template<class TransferFunction>
void Material::SavedProperties::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferSavedMap(texEnvs, "m_TexEnvs", transfer);
    TransferSavedMap(floats, "m_Floats", transfer);
    TransferSavedMap(colors, "m_Colors", transfer);
}

// Tags are stored as texts, written in the order of the tag names' bytes; reading replaces the
// overrides (a repeated tag keeps its first value).
template<class TransferFunction>
void Material::TransferTags(TransferFunction& transfer)
{
    std::map<TolvaStr, TolvaStr> stored;
    if (!transfer.IsReading())
        for (const std::pair<const int, int>& tag : m_StringTagMap)
            stored.emplace(GetShaderTagName(tag.first), GetShaderTagName(tag.second));
    transfer.Transfer(stored, "stringTagMap");
    if (!transfer.IsReading())
        return;
    m_StringTagMap.clear();
    for (const std::pair<const TolvaStr, TolvaStr>& tag : stored)
        m_StringTagMap.emplace(GetShaderTagID(tag.first.c_str()), GetShaderTagID(tag.second.c_str()));
}

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    if (transfer.IsWriting())
        AddDefaultShaderPropertiesToSavedProperties();
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.TransferWithTypeString(m_Shader, "m_Shader", "PPtr<Shader>");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    TransferTags(transfer);
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
}
