#include "Runtime/kinetra/AnimationMarkers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// The module's sections as the profiler shows them: name, group, warning.
struct ExpectedMarker
{
    const ProfilerInformation* marker;
    const char* name;
    uint16_t    group;
    bool        warning;
};

const ExpectedMarker kExpected[] = {
    {&gAnimationRebuildInternalStateMarker, "Animation.RebuildInternalState", 4, false},
    {&gAnimationUpdateMarker, "Animation.Update", 4, false},
    {&gAnimationSampleMarker, "Animation.Sample", 4, false},
    {&gAnimationDestroyClipMarker, "Animation.DestroyAnimationClip [Triggers RebuildInternalState]", 4, true},
    {&gAnimationAddClipMarker, "Animation.AddClip [Triggers RebuildInternalState]", 4, true},
    {&gAnimationRemoveClipMarker, "Animation.RemoveClip [Triggers RebuildInternalState]", 4, true},
    {&gAnimationCloneMarker, "Animation.Clone [Triggers RebuildInternalState]", 4, true},
    {&gAnimationDeactivateMarker, "Animation.Deactivate [Triggers RebuildInternalState]", 4, true},
    {&gValidateBoundCurvesMarker, "ValidateBoundCurves", 4, false},
    {&gAnimationAddMixingTransformMarker, "Animation.AddMixingTransform [Triggers RebuildInternalState]", 4, false},
    {&gAnimationRemoveMixingTransformMarker, "Animation.RemoveMixingTransform [Triggers RebuildInternalState]", 4, false},
    {&gAnimationModifyClipMarker, "Animation.ModifyAnimationClip [Triggers RebuildInternalState]", 4, false},
    {&gAvatarBuilderBuildAvatarMarker, "AvatarBuilder.BuildAvatar", 4, false},
    {&gAnimatorsUpdateMarker, "Animators.Update", 4, false},
    {&gAnimatorsApplyOnAnimatorMoveMarker, "Animators.ApplyOnAnimatorMove", 4, false},
    {&gAnimatorsFireEventsAndBehavioursMarker, "Animators.FireAnimationEventsAndBehaviours", 4, false},
    {&gAnimatorsDirtySceneObjectsMarker, "Animators.DirtySceneObjects", 4, false},
    {&gAnimatorsPrepareFirstPassMarker, "Animators.PrepareFirstPass", 4, false},
    {&gAnimatorsPrepareSecondPassMarker, "Animators.PrepareSecondPass", 4, false},
    {&gAnimatorsProcessAnimationsJobMarker, "Animators.ProcessAnimationsJob", 4, false},
    {&gAnimatorsRetargeterJobMarker, "Animators.RetargeterJob", 4, false},
    {&gAnimatorsIKJobMarker, "Animators.IKJob", 4, false},
    {&gAnimatorsWriteJobMarker, "Animators.WriteJob", 4, false},
    {&gAnimatorInitializeMarker, "Animator.Initialize", 4, false},
    {&gAnimatorSetupAvatarDataSetMarker, "Animator.SetupAvatarDataSet", 4, false},
    {&gAnimatorSetupControllerDataSetMarker, "Animator.SetupControllerDataSet", 4, false},
    {&gAnimatorProcessAnimationsMarker, "Animator.ProcessAnimations", 4, false},
    {&gAnimatorEvaluateRetargeterMarker, "Animator.EvaluateRetargeter", 4, false},
    {&gAnimatorEvaluateIKMarker, "Animator.EvaluateIK", 4, false},
    {&gAnimatorWriteAnimatedValuesMarker, "Animator.WriteAnimatedValues", 4, false},
    {&gAnimatorFireAnimationEventsMarker, "Animator.FireAnimationEvents", 4, false},
    {&gAnimatorFireStateMachineBehavioursMarker, "Animator.FireStateMachineBehaviours", 4, false},
    {&gAnimatorApplyBuiltinRootMotionMarker, "Animator.ApplyBuiltinRootMotion", 4, false},
    {&gAnimatorApplyOnAnimatorMoveMarker, "Animator.ApplyOnAnimatorMove", 4, false},
    {&gGameObjectSampleAnimationMarker, "GameObject.SampleAnimation", 4, false},
    {&gMeshSkinningCalculateMatricesMarker, "MeshSkinning.CalculateSkinningMatrices", 0, false},
    {&gAnimatorControllerPlayablePrepareFrameMarker, "AnimatorControllerPlayable.PrepareFrame", 4, false},
};

TEST(AnimationMarkerTests, EveryMarkerHasItsNameGroupAndFlag)
{
    ASSERT_EQ(37u, sizeof(kExpected) / sizeof(kExpected[0]));
    std::set<std::string> names;
    std::set<const ProfilerInformation*> addresses;
    for (const ExpectedMarker& expected : kExpected)
    {
        EXPECT_STREQ(expected.name, expected.marker->name);
        EXPECT_EQ(expected.group, expected.marker->group) << expected.name;
        EXPECT_EQ(expected.warning, expected.marker->warning) << expected.name;
        EXPECT_EQ(kProfilerInformationNative, expected.marker->flags) << expected.name;
        names.insert(expected.marker->name);
        addresses.insert(expected.marker);
    }
    EXPECT_EQ(37u, names.size());
    EXPECT_EQ(37u, addresses.size());
}
}
