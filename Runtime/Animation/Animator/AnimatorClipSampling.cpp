// An animator sampling one clip on its hierarchy outside its update: a one-state controller of
// the clip bound below the avatar root with a value array of its own, the clip evaluated at the
// time and the values written to the scene; for a humanoid the clip's human pose retargeted onto
// the avatar's skeleton and written to its bones first. Main thread only.

#include "Runtime/Animation/Animator/AnimatorClipSampling.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Bindings/AnimationSetBinding.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/AnimatorValueConversions.h"
#include "Runtime/Animation/Animator/AnimatorWriteBack.h"
#include "Runtime/Animation/Avatars/Avatar.h"
#include "Runtime/Animation/Controllers/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/kinetra/BlendTree.h"
#include "Runtime/kinetra/BlobAllocator.h"
#include "Runtime/kinetra/AvatarEvaluation.h"
#include "Runtime/kinetra/ClipMuscleConstant.h"
#include "Runtime/kinetra/ClipSampling.h"
#include "Runtime/kinetra/ClipTime.h"
#include "Runtime/kinetra/ClipValueArrays.h"
#include "Runtime/kinetra/ControllerMemory.h"
#include "Runtime/kinetra/HumanPose.h"
#include "Runtime/kinetra/HumanRetarget.h"
#include "Runtime/kinetra/MuscleClipTransforms.h"
#include "Runtime/kinetra/RootMotion.h"
#include "Runtime/kinetra/SkeletonPoseOps.h"
#include "Runtime/kinetra/StateMachineBuilders.h"
#include "Runtime/kinetra/ValueArray.h"

#include <vector>

namespace
{
const uint32_t kFullBodyWord = 0xFFFFFFFFu;
const uint32_t kFullBodyLastWord = 0x3u;         // the two low bits of the third word

// The clip seconds of a time played from the start of a clip's range, through its loop setting.
float ClipTimeAtSeconds(const kinetra::ClipMuscleConstant& muscle, float seconds)
{
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    float normalised = 0.0f;
    float loops = 0.0f;
    return kinetra::ComputeClipTime(seconds / (length > 0.0f ? length : 1.0f), muscle.m_StartTime, muscle.m_StopTime, muscle.m_CycleOffset,
                                    muscle.m_LoopTime, 1.0f, false, normalised, loops);
}

// The human pose of a humanoid clip at a time played from the start of its range, after its
// curves were evaluated there into values: the body relative to the clip's motion.
void EvaluateClipHumanPose(const kinetra::ClipMuscleConstant& muscle, float seconds, const float* values, kinetra::ClipMemory& memory,
                           kinetra::HumanPose& pose)
{
    const float length = muscle.m_StopTime - muscle.m_StartTime;
    kinetra::ClipTimeInput input;
    input.m_CurrentTime = seconds / (length > 0.0f ? length : 1.0f);
    input.m_PreviousTime = input.m_CurrentTime;
    kinetra::MotionOutput motion;
    kinetra::SampleClipPreviousTransforms(motion, muscle, input, memory);
    kinetra::EvaluateHumanoidClip(muscle, input, values, motion, pose, memory);
}

// The avatar's own human pose: its human skeleton's reference pose measured as muscles and body.
bool DefaultHumanPose(const kinetra::Human& human, kinetra::HumanPose& pose)
{
    if (human.m_SkeletonPose.IsNull())
        return false;
    kinetra::BlobAllocator blob(kMemAnimation);
    kinetra::SkeletonPose* work[4];
    for (kinetra::SkeletonPose*& entry : work)
        if ((entry = kinetra::CreateSkeletonPose(*human.m_Skeleton, blob)) == nullptr)
            return false;
    kinetra::SkeletonPoseToHumanPose(human, *human.m_SkeletonPose, pose, *work[0], *work[1], *work[2], *work[3], nullptr);
    return true;
}

// A human pose retargeted onto the skeleton of a humanoid avatar whose root sits at avatarX and
// written to the bones bound below root (the root's own transform left as it is), through
// evaluation records of its own with the transform hierarchy's form.
bool WriteHumanPose(const kinetra::AvatarConstant& avatar, const kinetra::HumanPose& pose, Transform& root, const kinetra::xform& avatarX)
{
    kinetra::HeapRuntimeAllocator heap(kMemAnimation);
    kinetra::AvatarInput* input = kinetra::CreateAvatarInput(heap);
    kinetra::AvatarWorkspace* workspace = kinetra::CreateAvatarWorkspace(avatar, heap);
    kinetra::AvatarOutput* output = kinetra::CreateAvatarOutput(avatar, true, false, heap);
    AnimatorAvatarBindings* bindings = CreateAvatarBindings(root, &avatar, heap);
    const bool ready = input != nullptr && workspace != nullptr && output != nullptr && bindings != nullptr && output->m_HumanPose != nullptr &&
                       output->m_SkeletonPose != nullptr;
    if (ready)
    {
        kinetra::AvatarMemory memory;
        memory.m_AvatarX = avatarX;
        *output->m_HumanPose = pose;
        kinetra::EvaluateRetargetAndFootGoals(avatar, *input, *output, memory, *workspace, true);
        kinetra::HumanSkeletonToAvatarPose(avatar, *output->m_SkeletonPose, memory.m_AvatarX, *workspace);
        WriteSkeletonPose(*bindings, *output->m_SkeletonPose, true);
    }
    DestroyAvatarBindings(bindings, heap);
    kinetra::DestroyAvatarOutput(output, heap);
    kinetra::DestroyAvatarWorkspace(workspace, heap);
    kinetra::DestroyAvatarInput(input, heap);
    return ready;
}
} // namespace

kinetra::ControllerConstant* BuildSingleClipController(const AnimationClip& clip, const kinetra::ControllerConstant& source,
                                                       kinetra::RuntimeAllocator& allocator)
{
    using namespace kinetra;
    const uint32_t nameHash = ComputeStringCRC32(clip.GetName());
    BlendTreeConstant* tree = CreateSingleClipBlendTree(0, allocator);
    if (tree == nullptr)
        return nullptr;
    StateDescription description;
    description.m_BlendTrees = &tree;
    description.m_MotionSetCount = 1;
    description.m_NameID = description.m_PathID = description.m_FullPathID = nameHash;
    description.m_Speed = 1.0f;
    description.m_CycleOffset = 0.0f;
    description.m_IKOnFeet = true;
    description.m_WriteDefaultValues = true;
    description.m_Loop = true;
    description.m_Mirror = false;
    StateConstant* state = CreateStateConstant(description, allocator);
    StateMachineConstant* machine = state != nullptr ? CreateStateMachineConstant(&state, 1, nullptr, 0, nullptr, 0, 0, 1, allocator) : nullptr;
    LayerConstant* layer = machine != nullptr ? CreateLayerConstant(0, 0, allocator) : nullptr;
    if (layer == nullptr)
        return nullptr;
    layer->m_BodyMask.m_Words[0] = kFullBodyWord;
    layer->m_BodyMask.m_Words[1] = kFullBodyWord;
    layer->m_BodyMask.m_Words[2] = kFullBodyLastWord;
    layer->m_LayerBlendingMode = 0;
    layer->m_IKPass = true;
    layer->m_SyncedLayerAffectsTiming = false;

    const ValueArrayConstant* sourceValues = source.m_Values.Get();
    ValueArrayConstant* values = sourceValues != nullptr ? CopyValueArrayConstant(*sourceValues, sourceValues->m_Count, allocator)
                                                         : CreateValueArrayConstant(0, 0, allocator);
    ValueArray* defaults = values != nullptr ? CreateValueArray(*values, allocator) : nullptr;
    if (defaults == nullptr)
        return nullptr;
    if (const ValueArray* sourceDefaults = source.m_DefaultValues.Get())
        ValueArrayCopy(*sourceDefaults, *defaults);
    return CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator);
}

bool Animator::SampleClip(AnimationClip& clip, float time)
{
    if (clip.IsLegacy())
        return false;
    RuntimeAnimatorController* controller = m_Controller;
    const kinetra::ControllerConstant* source = controller != nullptr ? controller->GetControllerConstant() : nullptr;
    Transform* root = GetAvatarRoot();
    Transform* own = GetOwnTransform();
    if (source == nullptr || root == nullptr || own == nullptr)
        return false;
    const Avatar* avatar = m_Avatar;
    const kinetra::AvatarConstant* avatarConstant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    const bool humanoid = avatarConstant != nullptr && kinetra::IsHumanoidAvatar(*avatarConstant);
    const kinetra::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    SyncJobFence(m_JobFence);
    if (muscle == nullptr || muscle->m_Clip.IsNull())
    {
        // Nothing of the clip reaches the avatar: a humanoid stands in its own pose.
        kinetra::HumanPose pose;
        if (humanoid && DefaultHumanPose(*avatarConstant->m_Human, pose) && WriteHumanPose(*avatarConstant, pose, *root, WorldXform(*own)))
            NotifyTransformChanged(*own);
        return false;
    }

    // The sampling data: the constant, its clip's bindings and the values, gone with the call.
    kinetra::BlobAllocator blob(kMemAnimation);
    kinetra::BlobRuntimeAllocator allocator(blob);
    kinetra::ControllerConstant* constant = BuildSingleClipController(clip, *source, allocator);
    if (constant == nullptr)
        return false;
    AnimationClip* clips[] = {&clip};
    kinetra::HeapRuntimeAllocator heap(kMemAnimation);
    AnimationSetBindings* set = CreateAnimationSetBindingsForController(*constant, clips, 1, heap);
    AnimatorGenericBindings* bindings =
        set != nullptr ? CreateGenericBindings(*set, *root, avatarConstant, constant, m_AllowConstantClipSamplingOptimization, heap) : nullptr;
    const AnimationSetClip* entry = set != nullptr && set->m_AnimationSet != nullptr && set->m_AnimationSet->m_ClipCount > 0
                                        ? &set->m_AnimationSet->m_Clips[0] : nullptr;
    bool sampled = false;
    if (bindings != nullptr && entry != nullptr && entry->m_Muscle != nullptr)
    {
        const kinetra::ValueArrayConstant& layout = *bindings->m_ValueBinding.m_Values;
        const kinetra::ValueArray& defaults = *bindings->m_ValueBinding.m_DefaultValues;
        kinetra::ValueArray* values = kinetra::CreateValueArray(layout, allocator);
        kinetra::ValueArrayMask* mask = kinetra::CreateValueArrayMask(layout, allocator);
        const kinetra::Clip& curves = *entry->m_Muscle->m_Clip;
        kinetra::ClipMemory* memory = kinetra::CreateClipMemory(curves, kinetra::GetClipCurveCount(curves), allocator);
        kinetra::ClipOutput* output = memory != nullptr ? kinetra::CreateClipOutput(curves, allocator) : nullptr;
        if (values != nullptr && mask != nullptr && output != nullptr)
        {
            kinetra::ValueArrayCopy(defaults, *values);
            kinetra::EvaluateClip(curves, ClipTimeAtSeconds(*entry->m_Muscle, time), *memory, *output);
            std::vector<int32_t> references;
            if (entry->m_ReferenceKeys != nullptr)
                for (const PPtr<Object>& key : *entry->m_ReferenceKeys)
                    references.push_back(key.GetInstanceID());
            kinetra::IntegerLookup lookup;
            lookup.m_Values = references.data();
            lookup.m_Count = uint32_t(references.size());
            kinetra::ClipValuesToValueArray(output->m_Values, *values, entry->GetBindings(), lookup, defaults, *mask, false);
            if (humanoid)
            {
                kinetra::HumanPose pose;
                EvaluateClipHumanPose(*entry->m_Muscle, time, output->m_Values, *memory, pose);
                WriteHumanPose(*avatarConstant, pose, *root, WorldXform(*own));
            }
            WriteFloatValues(*bindings, *values);
            WriteObjectReferenceValues(*bindings, *values);
            WriteGenericTransforms(*bindings, *values, own);
            NotifyTransformChanged(*own);
            sampled = true;
        }
        kinetra::DestroyClipOutput(output, allocator);
        kinetra::DestroyClipMemory(memory, allocator);
    }
    DestroyGenericBindings(bindings, heap);
    DestroyAnimationSetBindings(set, heap);
    return sampled;
}
