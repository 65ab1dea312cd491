// The two state hashes render loops group materials by, and the content checksum.

#include "Runtime/Shaders/Material.h"

#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/PassVariants.h"
#include "Runtime/Shaders/ShaderImpl/ShaderImpl.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/SharedPassContext.h"
#include "Runtime/Utilities/CRC32.h"

#include <algorithm>
#include <cstring>

namespace Tolva
{
// Recomputes only when something has marked the hashes dirty. The flag is read through the
// read-only accessor, so a material with current hashes does not ask for writable data.
void Material::UpdateHashesIfNeeded()
{
    if (GetSharedMaterialData().hashesDirty)
        UpdateHashes();
}

// Clears the flag and both hashes before anything can fail. Without a parsed shader or built
// properties the hashes stay 0 and count as current until something marks them dirty again.
void Material::UpdateHashes()
{
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.hashesDirty = false;
    data.shadowCasterHash = 0;
    data.stateKeyHash = 0;
    Shader* shader = GetResolvedShader();
    Tintforge::ShaderImpl* parsed = shader != nullptr ? shader->GetShaderImpl() : nullptr;
    if (parsed == nullptr || !data.propertiesBuilt)
        return;
    const ShaderPropertySheet* globals = &GetDefaultPassContext().properties;
    int casterIndex = 0;
    // A shader without a shadow caster pass leaves the caster hash at 0.
    if (Tintforge::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), casterIndex))
        data.shadowCasterHash = Tintforge::ComputePassParameterHash(*caster, data.shaderKeywordSet, &data.properties, globals);
    data.stateKeyHash = Tintforge::ComputeStatePropertyHash(parsed->GetStatePropertyNames(), &data.properties, globals);
    // Needs the new state key, so it has to follow the line above.
    parsed->UpdateMaterialStateBlocks(data.stateKeyHash, &data.properties, globals);
}

// Computes nothing itself: it marks the hashes dirty only if the changed property feeds one of
// them, through the caster pass or the state names. Changes to other properties keep the cached
// values.
void Material::UpdateHashesOnPropertyChange(PropertyID name)
{
    Shader* shader = GetResolvedShader();
    if (shader == nullptr || shader->GetShaderImpl() == nullptr || m_SharedMaterialData == nullptr ||
        !m_SharedMaterialData->propertiesBuilt)
        return;
    SharedMaterialData& data = GetWritableSharedMaterialData();
    data.shader = shader;
    int casterIndex = 0;
    Tintforge::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex(), casterIndex);
    if (caster != nullptr && caster->GetUsedPropertyIds().count(name.index) != 0)
    {
        data.hashesDirty = true;
        return;
    }
    const std::vector<int>& stateNames = shader->GetShaderImpl()->GetStatePropertyNames();
    if (std::find(stateNames.begin(), stateNames.end(), name.index) != stateNames.end())
        data.hashesDirty = true;
}

// Unconditional variant. Without shared data there are no cached hashes to drop.
void Material::InvalidateHashes()
{
    if (m_SharedMaterialData == nullptr)
        return;
    GetWritableSharedMaterialData().hashesDirty = true;
}

// The properties must exist first, since UpdateHashes gives 0 for a sheet that has not been built.
uint32_t Material::GetStateKeyHash()
{
    EnsurePropertiesExist();
    UpdateHashesIfNeeded();
    return m_SharedMaterialData->stateKeyHash;
}

uint32_t Material::GetShadowCasterHash()
{
    EnsurePropertiesExist();
    UpdateHashesIfNeeded();
    return m_SharedMaterialData->shadowCasterHash;
}

namespace
{
// Little-endian words into the running register.
uint32_t AddWord(uint32_t crc, uint32_t word)
{
    // Splitting by shifts makes the byte order independent of the machine: 0x11223344 is fed as
    // 44, 33, 22, 11.
    const uint8_t bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    return CRC32Update(crc, bytes, sizeof(bytes));
}

// Hashes the exact bits, so 1.0f goes in as 0x3F800000, and 0.0f and -0.0f count as different.
uint32_t AddFloat(uint32_t crc, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return AddWord(crc, word);
}
}

// Covers the shader's instance ID, the keyword set and the saved textures, floats and colours, in
// that order. Name, tags and render queue are left out. Reordering any step changes the checksum.
uint32_t Material::ComputeCRC()
{
    uint32_t crc = CRC32Finish(0);
    crc = AddWord(crc, static_cast<uint32_t>(m_Shader.GetInstanceID()));
    const ShaderKeywordSet& keywords = GetSharedMaterialData().shaderKeywordSet;
    for (uint32_t word : keywords.words)
        crc = AddWord(crc, word);
    for (const std::pair<const PropertyID, TexEnv>& entry : m_SavedProperties.texEnvs)
    {
        // The property index goes in ahead of its values, so the same values under another
        // property feed different bytes.
        crc = AddWord(crc, static_cast<uint32_t>(entry.first.index));
        for (float value : {entry.second.scale.x, entry.second.scale.y, entry.second.offset.x, entry.second.offset.y})
            crc = AddFloat(crc, value);
        crc = AddWord(crc, static_cast<uint32_t>(entry.second.texture.GetInstanceID()));
    }
    for (const std::pair<const PropertyID, float>& entry : m_SavedProperties.floats)
    {
        crc = AddWord(crc, static_cast<uint32_t>(entry.first.index));
        crc = AddFloat(crc, entry.second);
    }
    for (const std::pair<const PropertyID, ColorRGBAf>& entry : m_SavedProperties.colors)
    {
        crc = AddWord(crc, static_cast<uint32_t>(entry.first.index));
        for (float value : {entry.second.r, entry.second.g, entry.second.b, entry.second.a})
            crc = AddFloat(crc, value);
    }
    return CRC32Finish(crc);
}
}
