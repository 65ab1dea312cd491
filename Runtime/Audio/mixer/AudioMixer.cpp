/*
 * Keeps a mixer's description and builds the live FMOD graph from it on demand. Operations that
 * need the graph go through EnsureInitialized, then turn names or GUIDs into indices by way of the
 * description and hand those to the runtime. Mixers output into groups of other mixers and so form
 * chains, which is why releasing a graph or changing mute and solo reaches other mixers through
 * the audio manager. The runtime is created from the description and has to be released before the
 * description's memory is freed.
 */
#include "Runtime/Audio/mixer/AudioMixer.h"

#include "External/FMOD/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioWarnings.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
const char* const kNotInitialized = "Mixer is not initialized";
const float kSuspendThresholdAtCreation = 10000.0f;
const int kMostOutputChain = 256;               // mixers an output chain is followed through

// The next mixer of an output chain: the mixer of the group this one outputs into.
const AudioMixer* NextInChain(const AudioMixer& mixer)
{
    const AudioMixerGroup* group = mixer.GetOutputAudioMixerGroup();
    return group != nullptr ? group->GetAudioMixer() : nullptr;
}

// Whether the output chain from start (start included) reaches target within the bound.
bool ChainReaches(const AudioMixer* start, const AudioMixer& target)
{
    // Stored outputs can form a loop that does not contain the target, and the step count ends the
    // walk there. A target further away than the bound counts as not reached.
    int steps = 0;
    for (const AudioMixer* at = start; at != nullptr && steps < kMostOutputChain; at = NextInChain(*at), ++steps)
    {
        if (at == &target)
            return true;
    }
    return false;
}

// Lists a group before its children, depth first. The depth limit stops the descent if stored
// children lead back to a parent.
void WalkGroups(const AudioMixerGroup* group, int depth, std::vector<const AudioMixerGroup*>& walk)
{
    if (group == nullptr || depth > kMostOutputChain)
        return;
    walk.push_back(group);
    for (const PPtr<AudioMixerGroup>& child : group->GetChildren())
        WalkGroups(child, depth + 1, walk);
}
}

AudioMixer::AudioMixer(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Node(this)
    , m_SuspendThreshold(-80.0f)
    , m_EnableSuspend(true)
    , m_Allocator(kMemAudio)
    , m_RuntimeAllocator(kMemAudio)
    , m_Constant(nullptr)
    , m_Runtime(nullptr)
    , m_ConstantChecked(false)
{
}

AudioMixer::~AudioMixer()
{
    // After MainThreadCleanup this finds no runtime and no description left, so the second call
    // does no harm.
    FreeConstant();
}

void AudioMixer::Reset()
{
    Super::Reset();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    // A start snapshot that no longer resolves is replaced by the first in the list. With no
    // snapshots the reference is left as it is.
    if (static_cast<AudioMixerSnapshot*>(m_StartSnapshot) == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots.front();
}

void AudioMixer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The mixer joins the manager even if its description is refused here. Update then passes over
    // it because m_Constant is null.
    CheckConstant();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddMixer(*this);
}

void AudioMixer::MainThreadCleanup()
{
    // This has to come before FreeConstant, which releases only this mixer's own graph. With the
    // runtime already gone, the mixers routed into this one would not be released.
    ReleaseRuntime();
    FreeConstant();
    m_Node.RemoveFromList();
    Super::MainThreadCleanup();
}

// Validates a description once. A refused one is freed, so later calls return false without
// validating or reporting it again.
bool AudioMixer::CheckConstant()
{
    if (m_Constant != nullptr && !m_ConstantChecked)
    {
        m_ConstantChecked = true;
        if (!IsAudioMixerConstantValid(*m_Constant, GetName()))
            FreeConstant();
    }
    return m_Constant != nullptr;
}

void AudioMixer::FreeConstant()
{
    // The runtime was created from the memory that FreeAll gives back, so it goes first.
    ReleaseOwnRuntime();
    m_Allocator.FreeAll();
    m_Constant = nullptr;
}

// Shared by all mixers. While it is null, GenerateRuntimeData returns false.
static AudioMixer::RuntimeDataGenerator gRuntimeDataGenerator = nullptr;

void AudioMixer::SetRuntimeDataGenerator(RuntimeDataGenerator generator)
{
    gRuntimeDataGenerator = generator;
}

bool AudioMixer::GenerateRuntimeData()
{
    return gRuntimeDataGenerator != nullptr && gRuntimeDataGenerator(*this) && m_Constant != nullptr;
}

// The cleared flag makes the next CheckConstant validate whatever has been filled in by then.
void AudioMixer::MakeEmptyConstant()
{
    FreeConstant();
    m_Constant = m_Allocator.ConstructArray<AudioMixerConstant>(1);
    m_ConstantChecked = false;
}

bool AudioMixer::IsAudioOff() const
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

// --- Graph description ---

int AudioMixer::FindSnapshotIndex(const AudioMixerSnapshot* snapshot) const
{
    // A null snapshot means the first one and is not an error. An unknown name also ends up at 0,
    // but is logged.
    if (snapshot == nullptr || m_Constant == nullptr)
        return 0;
    const int index = m_Constant->FindSnapshotIndex(snapshot->GetName());
    if (index >= 0)
        return index;
    ErrorString(Format("Snapshot name does not exist: %s", snapshot->GetName()).c_str());
    return 0;
}

// Returns an instance ID, not an index into the description, and 0 when no snapshot has the name.
// Of two with the same name, the first is found.
int AudioMixer::FindSnapshot(const char* name) const
{
    for (const PPtr<AudioMixerSnapshot>& reference : m_Snapshots)
    {
        const AudioMixerSnapshot* snapshot = reference;
        if (snapshot != nullptr && std::strcmp(snapshot->GetName(), name) == 0)
            return snapshot->GetInstanceID();
    }
    return 0;
}

// Works in two steps: the description's paths pick the matching GUIDs, then the group objects
// under the master are matched to them. The results therefore come in the order of the walk.
void AudioMixer::FindMatchingGroups(const char* subPath, std::vector<PPtr<AudioMixerGroup>>& groups)
{
    groups.clear();
    if (!EnsureInitialized())
        return;
    const AudioMixerConstant& c = *m_Constant;
    std::vector<const TolvaGUID*> matching;
    for (uint32_t g = 0; g < c.groupCount; ++g)
    {
        std::string path;
        // Climbs from the group to the root, putting each name in front, so SFX under Master gives
        // /Master/SFX. Searching for Master therefore also finds every group below it.
        for (int32_t at = int32_t(g); at != -1; at = c.groups[at].parentConstantIndex)
            path = "/" + std::string(c.GetGroupName(uint32_t(at))) + path;
        if (path.find(subPath) != std::string::npos)
            matching.push_back(&c.groupGUIDs[g]);
    }
    std::vector<const AudioMixerGroup*> walk;
    WalkGroups(m_MasterGroup, 0, walk);
    for (const AudioMixerGroup* group : walk)
    {
        for (const TolvaGUID* guid : matching)
        {
            if (group->GetGroupID() == *guid)
                groups.push_back(PPtr<AudioMixerGroup>(group));
        }
    }
}

// --- The live graph ---

bool AudioMixer::EnsureInitialized()
{
    AudioManager* manager = GetAudioManagerPtr();
    // Fails without a message, so callers that want one use EnsureInitializedOrLog.
    if (manager == nullptr || manager->IsAudioDisabled() || !CheckConstant() || manager->GetFMODSystem() == nullptr)
        return false;
    if (m_Runtime != nullptr)
        return true;
    m_Runtime = AudioMixerRuntime::Create(*m_Constant, *manager->GetFMODSystem(), m_RuntimeAllocator, FindSnapshotIndex(m_StartSnapshot),
                                          m_EnableSuspend, &manager->GetEffectRegistry());
    if (m_Runtime == nullptr)
        return false;
    // m_Runtime must be set before this call. It reroutes every listed mixer, this one included,
    // and that comes back into EnsureInitialized, which then returns at the check above instead of
    // building a second graph.
    UpdateMuteSolo();
    m_Runtime->ApplyBypass();
    return true;
}

bool AudioMixer::EnsureInitializedOrLog()
{
    if (EnsureInitialized())
        return true;
    ErrorStringObject(kNotInitialized, GetInstanceID());
    return false;
}

void AudioMixer::ReleaseOwnRuntime()
{
    if (m_Runtime == nullptr)
        return;
    m_Runtime->Release();
    m_Runtime = nullptr;
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    // Clears m_Runtime before the manager releases the mixers routed here. If their outputs loop
    // back to this one, the check above ends the recursion.
    ReleaseOwnRuntime();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->ReleaseMixersRoutedInto(*this);
}

// Builds this mixer's graph if needed, so a mixer routed into it can be connected first. Null
// means audio is off, there is no graph, or the group is unknown; only the missing graph is
// logged.
FMOD::ChannelGroup* AudioMixer::GetGroupChannelGroup(const TolvaGUID& group)
{
    if (IsAudioOff())
        return nullptr;
    if (!EnsureInitializedOrLog())
        return nullptr;
    const int index = m_Constant->FindGroupIndex(group);
    return index >= 0 ? m_Runtime->GetGroupChannelGroup(index) : nullptr;
}

void AudioMixer::Update(float deltaTime)
{
    // A mixer whose description was refused at load said so then; it stays silent quietly.
    if (IsAudioOff() || m_Constant == nullptr)
        return;
    if (!EnsureInitializedOrLog())
        return;
    // Turns decibels into a power ratio, 10^(dB / 10), written as a power of two: -80 dB gives
    // about 0.00000001. With suspending off the threshold is 0.
    const float threshold = m_EnableSuspend ? FastExp2(m_SuspendThreshold * 0.1f * FastLog2(10.0f)) : 0.0f;
    m_Runtime->Update(deltaTime, threshold);
}

void AudioMixer::UpdateOutputRouting()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (IsAudioOff() || manager == nullptr)
        return;
    if (!EnsureInitializedOrLog())
        return;
    // The manager's group is the fallback parent and stays in place unless the output group below
    // yields a channel group.
    FMOD::ChannelGroup* parent = manager->GetChannelGroup_FX_UseVolume();
    if (AudioMixerGroup* group = m_OutputGroup)
    {
        AudioMixer* output = group->GetAudioMixer();
        // The loop check comes before GetGroupChannelGroup, which may build the other mixer's
        // graph. A refused loop leaves the target null, so the fallback message is logged as well.
        FMOD::ChannelGroup* target = nullptr;
        // Stored routing that loops back here is refused as a script's would be.
        if (output != nullptr && ChainReaches(output, *this))
            ErrorString(Format("Cannot set Output Mixer for AudioMixer: %s, creates curcular routing.", GetName()).c_str());
        else if (output != nullptr)
            target = output->GetGroupChannelGroup(group->GetGroupID());
        if (target != nullptr)
            parent = target;
        else
            ErrorString(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()).c_str());
    }
    FMOD::ChannelGroup* master = m_Runtime->GetMasterGroup();
    if (parent != nullptr && master != nullptr)
    {
        const FMOD_RESULT result = parent->addGroup(master);
        if (result != FMOD_OK)
            printf_console("FMOD error in %s line %d: code=%s (%d)\n", __FILE__, __LINE__, FMOD_ErrorString(result), int(result));
    }
}

// Does nothing without a graph, since EnsureInitialized calls it again when one is built.
void AudioMixer::UpdateMuteSolo()
{
    if (m_Runtime == nullptr)
        return;
    m_Runtime->UpdateMuteSolo();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RerouteSourcesAndMixers();
}

void AudioMixer::ResumeProcessing()
{
    int steps = 0;
    // This mixer's sound passes through each mixer it outputs into, so the whole chain is resumed.
    // The step limit ends a chain that loops.
    for (AudioMixer* at = this; at != nullptr && steps < kMostOutputChain; ++steps)
    {
        if (at->IsAudioOff())
            return;
        if (!at->EnsureInitializedOrLog())
            return;
        at->m_Runtime->ResumeProcessing();
        AudioMixerGroup* group = at->m_OutputGroup;
        at = group != nullptr ? group->GetAudioMixer() : nullptr;
    }
}

// --- Script operations ---

int AudioMixer::FindExposed(const char* name)
{
    // With audio off this returns -1 silently, while a missing graph or an unknown name is logged.
    if (IsAudioOff() || !EnsureInitializedOrLog())
        return -1;
    const int index = m_Constant->FindExposedParameter(name);
    if (index < 0)
        WarningStringObject(Format("Exposed name does not exist: %s", name).c_str(), GetInstanceID());
    return index;
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    const int index = FindExposed(name);
    if (index < 0)
        return false;
    m_Runtime->SetExposedOverride(index, value);
    return true;
}

// Negative infinity stands for no override, and GetFloat reports that same value as false. Passing
// it to SetFloat therefore has the same effect as this call.
bool AudioMixer::ClearFloat(const char* name)
{
    return SetFloat(name, -std::numeric_limits<float>::infinity());
}

bool AudioMixer::GetFloat(const char* name, float* value)
{
    if (value == nullptr)
        return false;
    const int index = FindExposed(name);
    if (index < 0)
        return false;
    const float current = m_Runtime->GetExposedValue(index);
    if (current == -std::numeric_limits<float>::infinity())
        return false;
    *value = current;
    return true;
}

// Does not build a graph, because without one there are no overrides to clear.
void AudioMixer::ClearExposedOverrides()
{
    if (m_Runtime != nullptr)
        m_Runtime->ClearExposedOverrides();
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot* snapshot, float time)
{
    if (IsAudioOff())
        return;
    if (!EnsureInitializedOrLog())
        return;
    m_Runtime->TransitionToSnapshot(FindSnapshotIndex(snapshot), time);
}

void AudioMixer::TransitionToSnapshots(const int* snapshots, const float* weights, int count, float time)
{
    if (IsAudioOff())
        return;
    if (!EnsureInitializedOrLog())
        return;
    // A negative count gives an empty list and skips the loop, but is still passed on unchanged to
    // the runtime.
    std::vector<int> indices(size_t(count > 0 ? count : 0));
    for (int j = 0; j < count; ++j)
    {
        // The entries are instance IDs. All are resolved before the runtime is called, so one
        // unknown snapshot leaves the current mix as it was.
        const AudioMixerSnapshot* snapshot = PPtr<AudioMixerSnapshot>(snapshots[j]);
        const char* name = snapshot != nullptr ? snapshot->GetName() : "";
        indices[size_t(j)] = m_Constant->FindSnapshotIndex(name);
        if (indices[size_t(j)] < 0)
        {
            ErrorString(Format("Snapshot name does not exist: %s", name).c_str());
            return;
        }
    }
    m_Runtime->TransitionToSnapshots(indices.data(), weights, count, time);
}

void AudioMixer::ResetToStartSnapshot()
{
    ClearExposedOverrides();
    // A time of 0 asks for the start snapshot without a fade.
    TransitionToSnapshot(m_StartSnapshot, 0.0f);
}

void AudioMixer::SetOutputAudioMixerGroup(PPtr<AudioMixerGroup> group)
{
    if (IsAudioOff() || group == m_OutputGroup)
        return;
    const AudioMixerGroup* target = group;
    // Checked before the output is stored. If A already outputs into B, giving B a group of A is
    // refused, because the chain from A reaches B; a group of this mixer itself is refused too. A
    // null group passes and routes back to the manager's group.
    if (target != nullptr && ChainReaches(target->GetAudioMixer(), *this))
    {
        ErrorString(Format("Cannot set Output Mixer for AudioMixer: %s, creates curcular routing.", GetName()).c_str());
        return;
    }
    m_OutputGroup = group;
    UpdateOutputRouting();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)
