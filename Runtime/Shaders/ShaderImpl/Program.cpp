#include "Runtime/Shaders/ShaderImpl/Program.h"

#include <algorithm>

namespace Tintforge
{
void Program::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void Program::AddVariant(const ShaderKeywordSet& keywords)
{
    m_HasVariants = true;
    m_KeywordSets.push_back(keywords);
}

void Program::AddFailedKeywordSet(const ShaderKeywordSet& keywords)
{
    if (std::find(m_FailedKeywordSets.begin(), m_FailedKeywordSets.end(), keywords) == m_FailedKeywordSets.end())
        m_FailedKeywordSets.push_back(keywords);
}

void Program::RemoveVariants(const std::vector<ShaderKeywordSet>& sets)
{
    for (const ShaderKeywordSet& removed : sets)
        for (size_t i = 0; i < m_KeywordSets.size();)
        {
            if (m_KeywordSets[i] != removed)
            {
                i++;
                continue;
            }
            m_KeywordSets[i] = m_KeywordSets.back();
            m_KeywordSets.pop_back();
        }
}

void Program::ComputeUsesShadowKeywords()
{
    m_UsesShadowKeywords = false;
    for (const ShaderKeywordSet& keywords : m_KeywordSets)
        if (keywords.IsEnabled(kKeywordShadowsDepth) || keywords.IsEnabled(kKeywordShadowsScreen) ||
            keywords.IsEnabled(kKeywordShadowsCube))
            m_UsesShadowKeywords = true;
}
}
