/*
 * Remembers pairs of material hash and authored texture UID, without duplicates, and answers
 * whether a material's textures are all among them. Store adds pairs, Drop removes those of one
 * hash, and HoldsAll looks them up under the material's current hash.
 */
#include "Runtime/Graphics/Substance/SubstanceOutputRecord.h"

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"

#include <algorithm>

void SubstanceOutputRecord::Store(const ProceduralMaterial& material)
{
    // Materials without the output cache, or modified since load, add nothing; pairs stored
    // earlier stay.
    if (!material.UsesOutputCache() || material.HasFlag(kFlagModifiedSinceLoad))
        return;
    // A reference that gives no texture is skipped here, whereas HoldsAll answers false for it.
    for (const PPtr<ProceduralTexture>& reference : material.GetTextureReferences())
        if (const ProceduralTexture* texture = reference)
        {
            const Entry entry(material.GetHash(), texture->GetAuthoredUID());
            if (std::find(m_Entries.begin(), m_Entries.end(), entry) == m_Entries.end())
                m_Entries.push_back(entry);
        }
}

void SubstanceOutputRecord::Drop(const Hash128& hash)
{
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(), [&hash](const Entry& entry) { return entry.first == hash; }),
                    m_Entries.end());
}

bool SubstanceOutputRecord::HoldsAll(const ProceduralMaterial& material) const
{
    const std::vector<PPtr<ProceduralTexture>>& textures = material.GetTextureReferences();
    // Without this test the loop below would report a material without textures as held.
    if (textures.empty())
        return false;
    for (const PPtr<ProceduralTexture>& reference : textures)
    {
        const ProceduralTexture* texture = reference;
        if (texture == nullptr)
            return false;
        const Entry entry(material.GetHash(), texture->GetAuthoredUID());
        if (std::find(m_Entries.begin(), m_Entries.end(), entry) == m_Entries.end())
            return false;
    }
    return true;
}
