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
} // namespace

void PlayableTraverser::Visit(FrameData& frame, Playable* playable, Playable* parent, DirectorPlayer* player, int outputPort,
                              float weight)
{
    if (playable == nullptr)
        return;
    if (parent == nullptr)
    {
        m_Hash = 0;
        m_AllScriptFree = true;
    }
    if (m_AllScriptFree && !playable->CanPrepareOffMainThread())
        m_AllScriptFree = false;
    if (weight > 0.0f)
        m_Visit(frame, *playable, parent, player, outputPort);
    // The slots are read again at each step: a visit may have connected inputs.
    for (int j = 0; j < playable->GetInputCount(); ++j)
    {
        const PlayableSlot slot = playable->GetInputSlot(j);
        Playable* input = IsPlayableLink(slot.playable) ? slot.playable : nullptr;
        const uint64_t identity = input != nullptr ? input->GetUniqueID() : 0u;
        m_Hash ^= RotateLeft(identity * kTopologyHashFactor, static_cast<unsigned>(j + 1));
        const bool weighted = slot.weight > 0.0f;
        if (weighted || (m_DescendIntoPlayingInputs && input != nullptr && input->GetPlayState() == 1))
            Visit(frame, input, playable, player, outputPort,
                  static_cast<float>(static_cast<double>(slot.weight) * static_cast<double>(weight)));
    }
}

void PlayableTraverser::PrepareVisit(FrameData& frame, Playable& playable, Playable* parent, DirectorPlayer*, int)
{
    playable.PrepareFrame(frame, parent);
}

void PlayableTraverser::ProcessVisit(FrameData& frame, Playable& playable, Playable*, DirectorPlayer* player, int outputPort)
{
    playable.ProcessFrame(outputPort, frame, player, nullptr);
}

PrepareResult PrepareGraph(FrameData& frame, Playable& root)
{
    PlayableTraverser traverser(&PlayableTraverser::PrepareVisit, true);
    traverser.Visit(frame, &root, nullptr, nullptr, -1, 1.0f);
    return PrepareResult{ traverser.GetHash(), traverser.IsAllScriptFree() };
}
