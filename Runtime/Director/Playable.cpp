#include "Runtime/Director/Playable.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<PlayableScripting*> gScripting{ nullptr };

void Walk(void* context, Playable& playable, Playable* parent, double firstValue, double secondValue, double thirdValue,
          float weight, PlayableVisitor visitor, std::vector<const Playable*>& path)
{
    if (!(weight > 0.0f) || std::find(path.begin(), path.end(), &playable) != path.end())
        return;
    visitor(context, playable, parent, firstValue, secondValue, thirdValue);
    path.push_back(&playable);
    for (int i = 0; i < playable.GetInputCount(); ++i)
        if (Playable* input = playable.GetInput(i))
            Walk(context, *input, &playable, firstValue, secondValue, thirdValue, weight * playable.GetInputWeight(i),
                 visitor, path);
    path.pop_back();
}
} // namespace

Playable::~Playable()
{
    SetScriptHandle(0);
}

bool Playable::ProcessGraphVisit(double secondValue, void* context, double firstValue, double thirdValue)
{
    PlayableScripting* scripting = gScripting.load();
    return m_ScriptHandle != 0 && scripting != nullptr &&
           scripting->ProcessGraphVisit(*this, secondValue, context, firstValue, thirdValue);
}

void Playable::SetScriptHandle(uint32_t handle)
{
    if (m_ScriptHandle == handle)
        return;
    PlayableScripting* scripting = gScripting.load();
    if (m_ScriptHandle != 0 && scripting != nullptr)
        scripting->ReleaseScriptHandle(m_ScriptHandle);
    m_ScriptHandle = handle;
}

void Playable::AddInput(Playable* input, float weight)
{
    m_Inputs.push_back({ input, weight });
}

void Playable::SetInputWeight(int index, float weight)
{
    if (index >= 0 && index < GetInputCount())
        m_Inputs[index].weight = weight;
}

void SetPlayableScripting(PlayableScripting* scripting)
{
    gScripting.store(scripting);
}

PlayableScripting* GetPlayableScripting()
{
    return gScripting.load();
}

void WalkPlayableGraph(void* context, Playable& root, Playable* parent, double firstValue, double secondValue,
                       double thirdValue, float weight, PlayableVisitor visitor)
{
    if (visitor == nullptr)
        return;
    std::vector<const Playable*> path;
    Walk(context, root, parent, firstValue, secondValue, thirdValue, weight, visitor, path);
}
