/*
 * Keeps a tree of playables linked at both ends and carries time, play state and script callbacks
 * through it. Connect rejects cycles, fills the target's input slot, then the source's output
 * slot, and takes the first back if the second refuses. Input slots live inside the object until a
 * fourth arrives and then in the pooled record, so m_Inputs, m_InputCount and m_Connections have
 * to change together. SetTime and SetPlayState call the node's own script first and then recurse
 * into its inputs. The destructor empties the neighbours' links before the record returns to the
 * pool.
 */
#include "Runtime/Director/Playable.h"

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/PlayableScripting.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// An index below 1, such as the -1 of a native playable, gives null, which callers take as having
// no callback to run.
const ScriptPlayableMethods* MethodsOf(int16_t index)
{
    return index >= 1 ? GetDirectorManager().GetScriptMethods(index) : nullptr;
}
} // namespace

Playable::Playable()
    : m_Inputs(m_InlineInputs)
    , m_UniqueID(DirectorManager::GenerateUniqueId())
    , m_InlineInputs()
    , m_Connections(GetDirectorManager().GetConnectionPool().Take(0))
{
    m_Connections->outputs.push_back({ 0.0f, nullptr });
}

Playable::Playable(void* scriptObject)
    : Playable()
{
    PlayableScripting* scripting = GetPlayableScripting();
    // Returning here leaves handle 0 and method index -1, which is the state of a native playable.
    if (scriptObject == nullptr || scripting == nullptr)
        return;
    m_ScriptHandle = scripting->NewStrongHandle(scriptObject);
    m_ScriptMethodIndex = GetDirectorManager().GetScriptMethodsIndex(scripting->GetObjectClass(m_ScriptHandle));
    GetDirectorManager().QueueCreated(*this);
}

Playable::~Playable()
{
    for (int i = 0; i < m_InputCount; ++i)
        if (IsPlayableLink(m_Inputs[i].playable))
            m_Inputs[i].playable->UnlinkOutputsFrom(this);
    for (PlayableSlot& output : m_Connections->outputs)
    {
        if (!IsPlayableLink(output.playable))
            continue;
        Playable& target = *output.playable;
        // The target may name this playable in several slots, so the scan does not stop at the
        // first match.
        for (int i = 0; i < target.m_InputCount; ++i)
            if (target.m_Inputs[i].playable == this)
                target.m_Inputs[i].playable = nullptr;
    }
    // A root may also have been bound without its output (it fed another playable then), so the
    // mark of the binding decides.
    if (m_BoundAsRoot)
        GetDirectorManager().ForgetRoot(*this);
    // Called from a destructor, this runs Playable's own version even when a subclass overrides
    // it.
    ReleaseScriptObject();
    GetDirectorManager().GetConnectionPool().Give(m_Connections);
}

void Playable::UnlinkOutputsFrom(const Playable* target)
{
    for (PlayableSlot& output : m_Connections->outputs)
        if (output.playable == target)
            output.playable = nullptr;
}

void Playable::PrepareScriptFrame(const FrameData& frame)
{
    const ScriptPlayableMethods* methods = MethodsOf(m_ScriptMethodIndex);
    PlayableScripting* scripting = GetPlayableScripting();
    if (methods != nullptr && scripting != nullptr && methods->Has(ScriptPlayableMethods::kPrepareFrame))
        scripting->PrepareFrame(methods->methods[ScriptPlayableMethods::kPrepareFrame], m_ScriptHandle,
                                MakeScriptFrameData(frame));
}

void Playable::ProcessFrame(int, const FrameData& frame, DirectorPlayer*, void*)
{
    const ScriptPlayableMethods* methods = MethodsOf(m_ScriptMethodIndex);
    PlayableScripting* scripting = GetPlayableScripting();
    if (methods != nullptr && scripting != nullptr && methods->Has(ScriptPlayableMethods::kProcessFrame))
        scripting->ProcessFrame(methods->methods[ScriptPlayableMethods::kProcessFrame], m_ScriptHandle,
                                MakeScriptFrameData(frame), frame.playerData);
}

// The script receives the time as a float while the inputs get the full double: 16777217.0 reaches
// the callback as 16777216 and goes on down the tree unrounded. GetInput gives null for empty and
// player-bound slots, so the walk skips them.
void Playable::SetTime(double time)
{
    const ScriptPlayableMethods* methods = MethodsOf(m_ScriptMethodIndex);
    PlayableScripting* scripting = GetPlayableScripting();
    if (methods != nullptr && scripting != nullptr && methods->Has(ScriptPlayableMethods::kOnSetTime))
        scripting->OnSetTime(methods->methods[ScriptPlayableMethods::kOnSetTime], m_ScriptHandle, static_cast<float>(time));
    for (int i = 0; i < m_InputCount; ++i)
        if (Playable* input = GetInput(i))
            input->SetTime(time);
}

void Playable::SetPlayState(int state)
{
    // Stored before the callback, so m_PlayState already holds the new value while the script
    // runs.
    m_PlayState = state;
    const ScriptPlayableMethods* methods = MethodsOf(m_ScriptMethodIndex);
    PlayableScripting* scripting = GetPlayableScripting();
    if (methods != nullptr && scripting != nullptr && methods->Has(ScriptPlayableMethods::kOnSetPlayState))
        scripting->OnSetPlayState(methods->methods[ScriptPlayableMethods::kOnSetPlayState], m_ScriptHandle, state);
    for (int i = 0; i < m_InputCount; ++i)
        if (Playable* input = GetInput(i))
            input->SetPlayState(state);
}

void Playable::NotifyInputs(int a, int b, int c)
{
    for (int i = 0; i < m_InputCount; ++i)
        if (Playable* input = GetInput(i))
            input->NotifyInputs(a, b, c);
}

void Playable::ReleaseScriptObject()
{
    PlayableScripting* scripting = GetPlayableScripting();
    if (m_ScriptHandle != 0 && scripting != nullptr)
        scripting->FreeHandle(m_ScriptHandle);
    m_ScriptHandle = 0;
}

// Sets only this side of the link; Connect pairs it with SetOutputConnection. Replacing a link
// keeps the slot's weight, while an appended slot starts at 1.
bool Playable::SetInputConnection(Playable* source, int port)
{
    if (port == -1)
    {
        AppendInput({ 1.0f, source });
        return true;
    }
    if (port < 0 || port >= m_InputCount || m_Inputs[port].playable == kPlayerSentinel)
        return false;
    m_Inputs[port].playable = source;
    return true;
}

void Playable::AppendInput(const PlayableSlot& slot)
{
    if (m_Inputs == m_InlineInputs)
    {
        if (m_InputCount < kInlineInputCapacity)
        {
            m_InlineInputs[m_InputCount++] = slot;
            return;
        }
        // The fourth input ends inline storage. Grow hands back a record that already carries the
        // outputs, so only the inline inputs are copied over.
        m_Connections = GetDirectorManager().GetConnectionPool().Grow(m_Connections);
        m_Connections->inputs.assign(m_InlineInputs, m_InlineInputs + m_InputCount);
    }
    else if (m_Connections->inputs.size() + 1 >= m_Connections->inputs.capacity())
    {
        // Growth starts one short of the capacity: with room for 16, the append that finds 15
        // inputs grows the record first.
        m_Connections = GetDirectorManager().GetConnectionPool().Grow(m_Connections);
    }
    m_Connections->inputs.push_back(slot);
    // Grow may return another record or move the array, so the pointer is read again after the
    // append.
    m_Inputs = m_Connections->inputs.data();
    m_InputCount = static_cast<int32_t>(m_Connections->inputs.size());
}

// Undoes an append and needs at least one input. Spilled inputs stay in the record even when three
// or fewer remain, and pop_back moves nothing, so m_Inputs stays valid.
void Playable::RemoveLastInput()
{
    if (m_Inputs != m_InlineInputs)
        m_Connections->inputs.pop_back();
    --m_InputCount;
}

bool Playable::SetOutputConnection(Playable* target, int port)
{
    if (port == -1)
        port = 0;
    if (port < -1)
        return false;
    if (port >= GetOutputCount())
    {
        ErrorString("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PlayableSlot& slot = m_Connections->outputs[port];
    if (IsPlayableLink(slot.playable))
    {
        ErrorString(Format("Cannot connect output %d, it is already connected, the tree topology will be invalid. Disconnect it first",
                           port).c_str());
        return false;
    }
    slot.playable = target;
    return true;
}

// Depth-first search through the inputs that counts the playable itself. If A feeds B, B's subtree
// holds A, so Connect refuses to let B feed A, and likewise A feed itself.
bool Playable::FeedsFromSubtree(const Playable* candidate) const
{
    if (this == candidate)
        return true;
    for (int i = 0; i < m_InputCount; ++i)
        if (IsPlayableLink(m_Inputs[i].playable) && m_Inputs[i].playable->FeedsFromSubtree(candidate))
            return true;
    return false;
}

// The target side first, then the source side; a refusal of the source side takes the target
// side back, so neither keeps half a link.
bool Playable::Connect(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort)
{
    DirectorManager::NoteGraphChanged();
    const bool targetIsPlayable = IsPlayableLink(target);
    if (targetIsPlayable && IsPlayableLink(source) && source->FeedsFromSubtree(target))
    {
        ErrorString("Cannot connect a playable to one that feeds it: the graph would contain a cycle");
        return false;
    }
    Playable* replaced = nullptr;
    if (targetIsPlayable)
    {
        // Read before the slot is overwritten, because both the rollback and the unlinking below
        // need the former link.
        replaced = targetInputPort >= 0 ? target->GetInput(targetInputPort) : nullptr;
        if (!target->SetInputConnection(source, targetInputPort))
            return false;
    }
    // With a null source only the target's slot is written, and its former feeder is unlinked
    // below.
    if (source == nullptr || source->SetOutputConnection(target, sourceOutputPort))
    {
        // The playable the slot named no longer feeds the target.
        if (IsPlayableLink(replaced) && replaced != source)
            replaced->UnlinkOutputsFrom(target);
        return true;
    }
    // The source side refused: an appended slot is dropped, so two inputs that became three are
    // two again, and an existing slot gets its former link back.
    if (targetIsPlayable)
    {
        if (targetInputPort == -1)
            target->RemoveLastInput();
        else
            target->m_Inputs[targetInputPort].playable = replaced;
    }
    return false;
}

void Playable::Disconnect(Playable* playable, int inputPort)
{
    if (playable == nullptr)
        return;
    if (inputPort < 0 || inputPort >= playable->GetInputCount())
    {
        ErrorString(Format("Attempt to disconnect invalid input (%d)", inputPort).c_str());
        return;
    }
    PlayableSlot& slot = playable->m_Inputs[inputPort];
    if (IsPlayableLink(slot.playable))
    {
        // Only the source's output that links back here is emptied; its other links stay.
        for (PlayableSlot& output : slot.playable->m_Connections->outputs)
            if (output.playable == playable)
            {
                // One link is undone per call: if the source feeds this playable through two
                // outputs, the second keeps its link.
                output.playable = nullptr;
                break;
            }
    }
    slot.playable = nullptr;
}

void Playable::ClearInputs()
{
    for (int i = 0; i < GetInputCount(); ++i)
        Disconnect(this, i);
    PlayableConnectionPool& pool = GetDirectorManager().GetConnectionPool();
    PlayableConnections* fresh = pool.Take(0);
    // The outputs are copied before Give, because the pool may hand the old record to another
    // playable afterwards.
    fresh->outputs.assign(m_Connections->outputs.begin(), m_Connections->outputs.end());
    pool.Give(m_Connections);
    m_Connections = fresh;
    m_Inputs = m_InlineInputs;
    m_InputCount = 0;
}

Playable* Playable::GetOutput(int index) const
{
    return index >= 0 && index < GetOutputCount() ? m_Connections->outputs[index].playable : nullptr;
}

void* Playable::GetScriptObject(const Playable* playable)
{
    PlayableScripting* scripting = GetPlayableScripting();
    // The link test comes before any member is read, so null and kPlayerSentinel are never
    // dereferenced.
    if (!IsPlayableLink(playable) || playable->m_ScriptHandle == 0 || scripting == nullptr)
        return nullptr;
    return scripting->GetHandleTarget(playable->m_ScriptHandle);
}

bool Playable::MarkDestroyScheduled()
{
    if (m_DestroyScheduled)
        return false;
    m_DestroyScheduled = true;
    return true;
}
