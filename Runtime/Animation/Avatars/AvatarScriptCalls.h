#pragma once

#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"

// The internal calls of the managed AnimatorOverrideController, AnimatorUtility, AvatarBuilder,
// RuntimeAnimatorController, Avatar, HumanTrait and HumanPoseHandler: one table per class, each
// ended by an empty name, registered by the animation module in that order.
extern const AnimatorInternalCall kAnimatorOverrideControllerInternalCalls[];
extern const AnimatorInternalCall kAnimatorUtilityInternalCalls[];
extern const AnimatorInternalCall kAvatarBuilderInternalCalls[];
extern const AnimatorInternalCall kRuntimeAnimatorControllerInternalCalls[];
extern const AnimatorInternalCall kAvatarInternalCalls[];
extern const AnimatorInternalCall kHumanTraitInternalCalls[];
extern const AnimatorInternalCall kHumanPoseHandlerInternalCalls[];

void RegisterAvatarInternalCalls();

// Declares a table's calls at start-up as well, so that a runtime started before the modules load
// (or without them) has them; defined after the table in the table's own file, so that the table
// is filled first.
struct AvatarInternalCallsDeclaration
{
    explicit AvatarInternalCallsDeclaration(const AnimatorInternalCall* table);
};
