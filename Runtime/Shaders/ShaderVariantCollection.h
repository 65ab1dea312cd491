#pragma once

// A list of shader variants, (shader, pass type, keyword set) triples, that a game warms up ahead
// of use: warming draws a triangle that covers no pixels with each variant, so that its GPU
// programs are made then rather than when first drawn. WarmupAllShaders does the same for every
// variant of every loaded shader. Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <map>
#include <set>
#include <vector>

class Shader;

class ShaderVariantCollection : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject, 200, kObjectClassNoFlags)
    TOLVA_DECLARE_OBJECT_SERIALIZE()

    struct VariantInfo
    {
        ShaderKeywordSet keywords;
        int              passType = 0;     // a light mode 0 to 11

        // By pass type, then by the keyword words from the highest down, unsigned.
        bool operator<(const VariantInfo& other) const;
        static const char* GetTypeString() { return "VariantInfo"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct ShaderInfo
    {
        std::set<VariantInfo> variants;

        static const char* GetTypeString() { return "ShaderInfo"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(variants, "variants"); }
    };
    typedef std::map<PPtr<Shader>, ShaderInfo> ShaderMap;

    ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode);

    // False for a null shader or a pass type outside 0 to 11; else whether the set changed.
    bool AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const;
    void Clear();
    int  GetShaderCount() const                 { return static_cast<int>(m_Shaders.size()); }
    int  GetVariantCount() const;
    bool IsWarmedUp() const                     { return m_WarmedUp; }
    // Draws every listed variant once; nothing until the collection changes again.
    void WarmUp();
    const ShaderMap& GetShaders() const         { return m_Shaders; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

protected:
    ~ShaderVariantCollection() override {}

private:
    ShaderMap m_Shaders;
    bool      m_WarmedUp = false;
};

// The keyword set of script names: each trimmed of spaces and tabs, empty ones skipped, new names
// registered.
ShaderKeywordSet KeywordSetFromScriptNames(const std::vector<TolvaStr>& names);

// Draws every variant of every pass of every loaded shader once and prints
// "Shader warmup: %i shaders %i combinations %.3fs".
void WarmupAllShaders();

template<class TransferFunction>
void ShaderVariantCollection::VariantInfo::Transfer(TransferFunction& transfer)
{
    TolvaStr text;
    if (!transfer.IsReading())
        keywords.ToString(text);
    transfer.Transfer(text, "keywords");
    if (transfer.IsReading())
        keywords.SetFromString(text);
    transfer.Transfer(passType, "passType");
}

template<class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsReading())
        m_Shaders.clear();
    transfer.Transfer(m_Shaders, "m_Shaders");
    if (transfer.IsReading())
        m_WarmedUp = false;
}
