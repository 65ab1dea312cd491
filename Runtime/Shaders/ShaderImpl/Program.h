#pragma once

// All compiled variants of one stage of a pass, one per keyword combination the shader data
// holds code for. Passes share programs by reference.

#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <atomic>
#include <vector>

namespace Tintforge
{
class Program
{
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Retain()                       { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the program.
    void Release();

    // Offers a variant's keyword set.
    void AddVariant(const ShaderKeywordSet& keywords);
    bool IsValid() const                { return m_HasVariants && !m_KeywordSets.empty(); }
    // Appends keywords to the sets that must not be chosen, unless present.
    void AddFailedKeywordSet(const ShaderKeywordSet& keywords);
    // Drops every variant whose keyword set is one of sets; the last variant moves into each gap.
    void RemoveVariants(const std::vector<ShaderKeywordSet>& sets);
    // Whether some variant uses SHADOWS_DEPTH, SHADOWS_SCREEN or SHADOWS_CUBE.
    void ComputeUsesShadowKeywords();
    bool UsesShadowKeywords() const     { return m_UsesShadowKeywords; }

    const std::vector<ShaderKeywordSet>& GetKeywordSets() const       { return m_KeywordSets; }
    const std::vector<ShaderKeywordSet>& GetFailedKeywordSets() const { return m_FailedKeywordSets; }

private:
    ~Program() = default;

    std::atomic<int>                m_RefCount{1};
    std::vector<ShaderKeywordSet>   m_KeywordSets;
    std::vector<ShaderKeywordSet>   m_FailedKeywordSets;
    bool                            m_HasVariants = false;
    bool                            m_UsesShadowKeywords = false;
};

// The keyword indices of the shadow variants.
enum ShadowKeywordIndex
{
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
};
}
