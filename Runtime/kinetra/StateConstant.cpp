/*
 * Brings a state loaded from an older layout up to date and finds the blend tree of a motion set.
 * The upgrade replaces clip identifiers by indices in place, so it must run once per load: a
 * second pass could take an index for an identifier.
 */
#include "Runtime/kinetra/StateConstant.h"

namespace kinetra
{
namespace
{
// The clip index of an older node's clip identifier: leaf info k's m_IndexOffset plus the
// position of the identifier in it; later matches replace earlier ones.
uint32_t ClipIndexOfIdentifier(uint32_t clipID, const LeafInfoConstant* leafInfos, uint32_t leafInfoCount)
{
    uint32_t index = clipID;
    for (uint32_t k = 0; k < leafInfoCount; ++k)
        for (uint32_t l = 0; l < leafInfos[k].m_IDCount; ++l)
            if (leafInfos[k].m_IDArray[l] == clipID)
                index = leafInfos[k].m_IndexOffset + l;
    return index;
}
}

void UpgradeStoredStateConstant(StateConstant& state, int storedVersion, const LeafInfoConstant* leafInfos, uint32_t leafInfoCount)
{
    if (storedVersion <= 1)
        state.m_CycleOffset = 0.0f;
    // Version 1 data goes through both steps; without leaf infos the stored clip identifiers stay
    // unchanged.
    if (storedVersion > 2 || leafInfos == nullptr)
        return;
    for (uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
    {
        const BlendTreeConstant* tree = state.m_BlendTreeConstantArray[t].Get();
        for (uint32_t n = 0; tree != nullptr && n < tree->m_NodeCount; ++n)
            if (BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get())
                node->m_ClipID = ClipIndexOfIdentifier(node->m_ClipID, leafInfos, leafInfoCount);
    }
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSet)
{
    if (motionSet >= state.m_BlendTreeConstantIndexCount)
        return nullptr;
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSet];
    // An index of -1 or past the last tree gives null, as an out-of-range motion set does.
    return index >= 0 && uint32_t(index) < state.m_BlendTreeConstantCount ? state.m_BlendTreeConstantArray[index].Get() : nullptr;
}
}
