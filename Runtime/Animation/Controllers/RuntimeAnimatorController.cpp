/*
 * Looks up and checks the table from states to behaviours, and passes changes on to a controller's
 * users. RebuildClipDependencies links the controller to its clips, and ForwardChange turns a
 * message received into one for the user list. The links are a snapshot, so they must be rebuilt
 * when the clip list changes.
 */
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

StateRange StateMachineBehaviourVectorDescription::FindRange(const StateKey& key) const
{
    const auto found = m_StateMachineBehaviourRanges.find(key);
    return found != m_StateMachineBehaviourRanges.end() ? found->second : StateRange();
}

bool StateMachineBehaviourVectorDescription::IsValid() const
{
    const uint64_t indices = m_StateMachineBehaviourIndices.size();
    for (const auto& pair : m_StateMachineBehaviourRanges)
    {
        // Added in 64 bits so the sum cannot wrap: start 4294967295 with count 2 gives 4294967297,
        // where 32 bits would give 1 and pass.
        if (uint64_t(pair.second.m_StartIndex) + pair.second.m_Count > indices)
        {
            ErrorString(Format("The behaviours of state %u (layer %d) run past the %u behaviour indices", pair.first.m_StateID,
                               pair.first.m_LayerIndex, uint32_t(indices)).c_str());
            return false;
        }
    }
    return true;
}

void StateMachineBehaviourVectorDescription::Clear()
{
    m_StateMachineBehaviourRanges.clear();
    // Swapped with an empty vector because clear() would keep the capacity.
    std::vector<uint32_t>().swap(m_StateMachineBehaviourIndices);
}

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_UserList(this)
    , m_ClipDependencies(this)
{
}

void RuntimeAnimatorController::NotifyObjectUsers(const MessageIdentifier& message)
{
    m_UserList.SendMessageA(message);
}

void RuntimeAnimatorController::ForwardChange(void* receiver, int, MessageData&)
{
    // Cast to Object first, the type the void pointer is taken to hold, and only then down to the
    // controller.
    static_cast<RuntimeAnimatorController*>(static_cast<Object*>(receiver))->NotifyObjectUsers(kDidModifyAnimatorController);
}

void RuntimeAnimatorController::RebuildClipDependencies()
{
    AnimationClipVector clips;
    CollectAnimationClips(clips);
    // Old links go first, so clips no longer in the list stop reporting here.
    m_ClipDependencies.Clear();
    m_ClipDependencies.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
    {
        if (reference.GetInstanceID() == 0)
            continue;
        if (AnimationClip* clip = reference)
            clip->AddObjectUser(m_ClipDependencies);
    }
}

void RuntimeAnimatorController::MainThreadCleanup()
{
    // Must come before the lists are cleared, or nobody would be left to tell.
    NotifyObjectUsers(kDidModifyAnimatorController);
    m_ClipDependencies.Clear();
    m_UserList.Clear();
    Super::MainThreadCleanup();
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)
