#include "Runtime/Director/PlayableTraverser.h"

#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/Playable.h"

namespace
{
const uint64_t kTopologyHashFactor = 0x106689D45497FDB5ull;

uint64_t RotateLeft(uint64_t value, unsigned bits)
{
    bits &= 63u;
    return bits == 0 ? value : (value << bits) | (value >> (64u - bits));
}

// What input slot j of a walk's shape adds to its hash: the identity of the playable there, 0 for
// an empty slot.
uint64_t SlotHashTerm(const Playable* input, int j)
{
    const uint64_t identity = input != nullptr ? input->GetUniqueID() : 0u;
    return RotateLeft(identity * kTopologyHashFactor, static_cast<unsigned>(j + 1));
}

// What a walk learns of the graph's shape.
struct WalkResult
{
    uint64_t    hash;
    bool        allScriptFree;
};

// The walk from a playable reached with the weight: visit(playable, parent) when the weight is
// positive, then its inputs in slot order, each reached with its slot's weight times the weight.
// Inputs of weight 0 are walked too when descendIntoPlaying and they play (for the hash), though
// their accumulated weight keeps them from being visited.
template<bool descendIntoPlaying, class Visit>
void WalkFrom(WalkResult& result, Playable& playable, Playable* parent, float weight, const Visit& visit)
{
    if (result.allScriptFree && !playable.CanPrepareOffMainThread())
        result.allScriptFree = false;
    if (weight > 0.0f)
        visit(playable, parent);
    // The slots are read again at each step: a visit may have connected inputs.
    for (int j = 0; j < playable.GetInputCount(); ++j)
    {
        const PlayableSlot slot = playable.GetInputSlot(j);
        Playable* input = IsPlayableLink(slot.playable) ? slot.playable : nullptr;
        result.hash ^= SlotHashTerm(input, j);
        if (input != nullptr && (slot.weight > 0.0f || (descendIntoPlaying && input->GetPlayState() == 1)))
            WalkFrom<descendIntoPlaying>(result, *input, &playable,
                                         static_cast<float>(static_cast<double>(slot.weight) * static_cast<double>(weight)), visit);
    }
}
} // namespace

void PlayableTraverser::Visit(FrameData& frame, Playable* playable, Playable* parent, DirectorPlayer* player, int outputPort,
                              float weight)
{
    if (playable == nullptr)
        return;
    WalkResult result{ m_Hash, m_AllScriptFree };
    if (parent == nullptr)
        result = WalkResult{ 0, true };
    WalkFrom<false>(result, *playable, parent, weight, [&](Playable& visited, Playable* visitedParent) {
        m_Visit(frame, visited, visitedParent, player, outputPort);
    });
    m_Hash = result.hash;
    m_AllScriptFree = result.allScriptFree;
}

void PlayableTraverser::ProcessVisit(FrameData& frame, Playable& playable, Playable*, DirectorPlayer* player, int outputPort)
{
    playable.ProcessFrame(outputPort, frame, player, nullptr);
}

PrepareResult PrepareGraph(FrameData& frame, Playable& root)
{
    WalkResult result{ 0, true };
    WalkFrom<true>(result, root, nullptr, 1.0f, [&](Playable& playable, Playable* parent) { playable.PrepareFrame(frame, parent); });
    return PrepareResult{ result.hash, result.allScriptFree };
}
