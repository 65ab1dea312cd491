#include "Runtime/Director/Playable.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<PlayableScriptCallback> gScriptCallback{ nullptr };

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

bool Playable::ProcessGraphVisit(double secondValue, void* context, double firstValue, double thirdValue)
{
    PlayableScriptCallback callback = gScriptCallback.load();
    return callback != nullptr && callback(*this, secondValue, context, firstValue, thirdValue);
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

void SetPlayableScriptCallback(PlayableScriptCallback callback)
{
    gScriptCallback.store(callback);
}

void WalkPlayableGraph(void* context, Playable& root, Playable* parent, double firstValue, double secondValue,
                       double thirdValue, float weight, PlayableVisitor visitor)
{
    if (visitor == nullptr)
        return;
    std::vector<const Playable*> path;
    Walk(context, root, parent, firstValue, secondValue, thirdValue, weight, visitor, path);
}
