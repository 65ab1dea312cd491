#pragma once

#include "Runtime/Profiler/ProfilerInformation.h"

// The profiler markers of the animation module: the legacy animation component, avatar building,
// the animators' passes and jobs, sampling from scripts and skinning matrices. Markers of
// operations that force the legacy component to rebuild its state name that in their text; the
// first five of them are warnings.

extern const ProfilerInformation gAnimationRebuildInternalStateMarker;          // "Animation.RebuildInternalState"
extern const ProfilerInformation gAnimationUpdateMarker;                        // "Animation.Update"
extern const ProfilerInformation gAnimationSampleMarker;                        // "Animation.Sample"
extern const ProfilerInformation gAnimationDestroyClipMarker;                   // "Animation.DestroyAnimationClip [Triggers RebuildInternalState]"
extern const ProfilerInformation gAnimationAddClipMarker;                       // "Animation.AddClip [Triggers RebuildInternalState]"
extern const ProfilerInformation gAnimationRemoveClipMarker;                    // "Animation.RemoveClip [Triggers RebuildInternalState]"
extern const ProfilerInformation gAnimationCloneMarker;                         // "Animation.Clone [Triggers RebuildInternalState]"
extern const ProfilerInformation gAnimationDeactivateMarker;                    // "Animation.Deactivate [Triggers RebuildInternalState]"
extern const ProfilerInformation gValidateBoundCurvesMarker;                    // "ValidateBoundCurves"
extern const ProfilerInformation gAnimationAddMixingTransformMarker;            // "Animation.AddMixingTransform [Triggers RebuildInternalState]"
extern const ProfilerInformation gAnimationRemoveMixingTransformMarker;         // "Animation.RemoveMixingTransform [Triggers RebuildInternalState]"
extern const ProfilerInformation gAnimationModifyClipMarker;                    // "Animation.ModifyAnimationClip [Triggers RebuildInternalState]"
extern const ProfilerInformation gAvatarBuilderBuildAvatarMarker;               // "AvatarBuilder.BuildAvatar"
extern const ProfilerInformation gAnimatorsUpdateMarker;                        // "Animators.Update"
extern const ProfilerInformation gAnimatorsApplyOnAnimatorMoveMarker;           // "Animators.ApplyOnAnimatorMove"
extern const ProfilerInformation gAnimatorsFireEventsAndBehavioursMarker;       // "Animators.FireAnimationEventsAndBehaviours"
extern const ProfilerInformation gAnimatorsDirtySceneObjectsMarker;             // "Animators.DirtySceneObjects"
extern const ProfilerInformation gAnimatorsPrepareFirstPassMarker;              // "Animators.PrepareFirstPass"
extern const ProfilerInformation gAnimatorsPrepareSecondPassMarker;             // "Animators.PrepareSecondPass"
extern const ProfilerInformation gAnimatorsProcessAnimationsJobMarker;          // "Animators.ProcessAnimationsJob"
extern const ProfilerInformation gAnimatorsRetargeterJobMarker;                 // "Animators.RetargeterJob"
extern const ProfilerInformation gAnimatorsIKJobMarker;                         // "Animators.IKJob"
extern const ProfilerInformation gAnimatorsWriteJobMarker;                      // "Animators.WriteJob"
extern const ProfilerInformation gAnimatorInitializeMarker;                     // "Animator.Initialize"
extern const ProfilerInformation gAnimatorSetupAvatarDataSetMarker;             // "Animator.SetupAvatarDataSet"
extern const ProfilerInformation gAnimatorSetupControllerDataSetMarker;         // "Animator.SetupControllerDataSet"
extern const ProfilerInformation gAnimatorProcessAnimationsMarker;              // "Animator.ProcessAnimations"
extern const ProfilerInformation gAnimatorEvaluateRetargeterMarker;             // "Animator.EvaluateRetargeter"
extern const ProfilerInformation gAnimatorEvaluateIKMarker;                     // "Animator.EvaluateIK"
extern const ProfilerInformation gAnimatorWriteAnimatedValuesMarker;            // "Animator.WriteAnimatedValues"
extern const ProfilerInformation gAnimatorFireAnimationEventsMarker;            // "Animator.FireAnimationEvents"
extern const ProfilerInformation gAnimatorFireStateMachineBehavioursMarker;     // "Animator.FireStateMachineBehaviours"
extern const ProfilerInformation gAnimatorApplyBuiltinRootMotionMarker;         // "Animator.ApplyBuiltinRootMotion"
extern const ProfilerInformation gAnimatorApplyOnAnimatorMoveMarker;            // "Animator.ApplyOnAnimatorMove"
extern const ProfilerInformation gGameObjectSampleAnimationMarker;              // "GameObject.SampleAnimation"
extern const ProfilerInformation gMeshSkinningCalculateMatricesMarker;          // "MeshSkinning.CalculateSkinningMatrices"
extern const ProfilerInformation gAnimatorControllerPlayablePrepareFrameMarker; // "AnimatorControllerPlayable.PrepareFrame"

