#include "Runtime/Director/Playable.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<PlayableScripting*> gScripting{ nullptr };
std::atomic<int> gLastUniqueID{ 0 };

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

Playable::Playable()
    : m_Outputs(1, nullptr)
    , m_UniqueID(NextPlayableUniqueID())
{
}

// A playable that goes leaves no link to itself in the playables around it.
Playable::~Playable()
{
    ClearInputs();
    DisconnectOutputs();
    SetScriptHandle(0);
}

void Playable::DisconnectOutputs()
{
    for (Playable*& target : m_Outputs)
    {
        if (target == nullptr)
            continue;
        for (Input& input : target->m_Inputs)
            if (input.playable == this)
                input.playable = nullptr;
        target = nullptr;
    }
}

bool Playable::SetInputConnection(Playable* source, int port)
{
    if (port == -1)
    {
        m_Inputs.push_back({ source, 1.0f });
        return true;
    }
    if (port < 0 || port >= GetInputCount())
        return false;
    m_Inputs[port].playable = source;
    return true;
}

bool Playable::SetOutputConnection(Playable* target, int port)
{
    if (port == -1)
        port = 0;
    if (port < 0 || port >= GetOutputCount())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    if (m_Outputs[port] != nullptr)
    {
        ErrorString(Format("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first",
                           port).c_str());
        return false;
    }
    m_Outputs[port] = target;
    return true;
}

void Playable::TakeBackInputConnection(int port, int inputCount, Playable* replaced)
{
    if (port == -1)
        m_Inputs.resize(inputCount);
    else
        m_Inputs[port].playable = replaced;
}

float Playable::GetInputWeightOrInvalid(int index) const
{
    return index >= 0 && index < GetInputCount() ? m_Inputs[index].weight : -1.0f;
}

void Playable::DisconnectInput(int index)
{
    if (index < 0 || index >= GetInputCount())
    {
        ErrorString(Format("Attempt to disconnect invalid input (%d)", index).c_str());
        return;
    }
    if (Playable* source = m_Inputs[index].playable)
        std::replace(source->m_Outputs.begin(), source->m_Outputs.end(), this, static_cast<Playable*>(nullptr));
    m_Inputs[index].playable = nullptr;
}

void Playable::ClearInputs()
{
    for (int i = 0; i < GetInputCount(); ++i)
        DisconnectInput(i);
    m_Inputs.clear();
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

// The input learns of this playable as well, in its first free output port (one more port when
// all are taken), so whichever of the two goes first unlinks the other.
void Playable::AddInput(Playable* input, float weight)
{
    m_Inputs.push_back({ input, weight });
    if (input == nullptr)
        return;
    std::vector<Playable*>::iterator port = std::find(input->m_Outputs.begin(), input->m_Outputs.end(), static_cast<Playable*>(nullptr));
    if (port != input->m_Outputs.end())
        *port = this;
    else
        input->m_Outputs.push_back(this);
}

void Playable::SetInputWeight(int index, float weight)
{
    if (index >= 0 && index < GetInputCount() && weight >= 0.0f)
        m_Inputs[index].weight = weight;
}

// A refusal on the source side takes back the target side, so no half-made link is left for
// either playable to follow after the other has gone.
bool ConnectPlayables(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort)
{
    const int inputCount = target != nullptr ? target->GetInputCount() : 0;
    Playable* replaced = target != nullptr && targetInputPort >= 0 && targetInputPort < inputCount ? target->GetInput(targetInputPort) : nullptr;
    if (target != nullptr && !target->SetInputConnection(source, targetInputPort))
        return false;
    if (source == nullptr || source->SetOutputConnection(target, sourceOutputPort))
        return true;
    if (target != nullptr)
        target->TakeBackInputConnection(targetInputPort, inputCount, replaced);
    return false;
}

int NextPlayableUniqueID()
{
    return gLastUniqueID.fetch_add(1) + 1;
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
