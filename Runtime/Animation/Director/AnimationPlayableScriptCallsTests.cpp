/*
 * Checks the internal call table against a hand-kept list of the managed calls, in both names and
 * order. The test walks the table up to its null name, copies each name out and checks that a
 * function stands beside it. It then puts the managed namespace before each listed name and
 * compares the two sequences whole. A call added to, removed from or moved within the table
 * therefore needs the same change in the list.
 */
#include "Runtime/Animation/Director/AnimationPlayableScriptCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The managed animation playables' calls in the order the runtime registers them: the classes'
// constructions and accessors, the controller playable's queries and requests, its parameters.
const char* const kPlayableManagedOrder[] = {
    "AnimationPlayable::InstantiateEnginePlayable", "AnimationMixerPlayable::InstantiateEnginePlayable",
    "AnimationLayerMixerPlayable::InstantiateEnginePlayable", "AnimationLayerMixerPlayable::IsLayerAdditive",
    "AnimationLayerMixerPlayable::SetLayerAdditive", "AnimationClipPlayable::InstantiateEnginePlayable",
    "AnimationClipPlayable::get_clip", "AnimationClipPlayable::get_speed", "AnimationClipPlayable::set_speed",
    "AnimatorControllerPlayable::InstantiateEnginePlayable", "AnimatorControllerPlayable::StringToHash",
    "AnimatorControllerPlayable::get_animatorController", "AnimatorControllerPlayable::get_layerCount",
    "AnimatorControllerPlayable::GetLayerName", "AnimatorControllerPlayable::GetLayerIndex",
    "AnimatorControllerPlayable::GetLayerWeight", "AnimatorControllerPlayable::SetLayerWeight",
    "AnimatorControllerPlayable::GetCurrentAnimatorStateInfo", "AnimatorControllerPlayable::GetNextAnimatorStateInfo",
    "AnimatorControllerPlayable::GetAnimatorTransitionInfo", "AnimatorControllerPlayable::GetCurrentAnimatorClipInfo",
    "AnimatorControllerPlayable::GetNextAnimatorClipInfo", "AnimatorControllerPlayable::ResolveHash",
    "AnimatorControllerPlayable::IsInTransition", "AnimatorControllerPlayable::CrossFade",
    "AnimatorControllerPlayable::CrossFadeInFixedTime", "AnimatorControllerPlayable::Play",
    "AnimatorControllerPlayable::PlayInFixedTime", "AnimatorControllerPlayable::HasState",
    "AnimatorControllerPlayable::get_parameterCount", "AnimatorControllerPlayable::get_parameters",
    "AnimatorControllerPlayable::SetFloatString", "AnimatorControllerPlayable::SetFloatID",
    "AnimatorControllerPlayable::GetFloatString", "AnimatorControllerPlayable::GetFloatID",
    "AnimatorControllerPlayable::SetBoolString", "AnimatorControllerPlayable::SetBoolID",
    "AnimatorControllerPlayable::GetBoolString", "AnimatorControllerPlayable::GetBoolID",
    "AnimatorControllerPlayable::SetIntegerString", "AnimatorControllerPlayable::SetIntegerID",
    "AnimatorControllerPlayable::GetIntegerString", "AnimatorControllerPlayable::GetIntegerID",
    "AnimatorControllerPlayable::SetTriggerString", "AnimatorControllerPlayable::SetTriggerID",
    "AnimatorControllerPlayable::ResetTriggerString", "AnimatorControllerPlayable::ResetTriggerID",
    "AnimatorControllerPlayable::IsParameterControlledByCurveString", "AnimatorControllerPlayable::IsParameterControlledByCurveID",
};

TEST(AnimationPlayableScriptCalls, TableFollowsTheManagedOrder)
{
    std::vector<std::string> names, expected;
    // The null name is the only end mark, as the table is declared without a size: without it the
    // walk would read past the last entry.
    for (const AnimationPlayableInternalCall* call = kAnimationPlayableInternalCalls; call->name != nullptr; ++call)
    {
        names.push_back(call->name);
        // An expectation, not an assertion: a null function is reported with its call's name and
        // the walk goes on, so one run shows every such entry.
        EXPECT_NE(nullptr, call->function) << call->name;
    }
    // The list leaves out the shared namespace, the table does not:
    // "AnimationClipPlayable::get_clip" is expected as
    // "TolvaEngine.Experimental.Director.AnimationClipPlayable::get_clip".
    for (const char* name : kPlayableManagedOrder)
        expected.push_back(std::string("TolvaEngine.Experimental.Director.") + name);
    // Compares length, spelling and position at once: a missing, extra, repeated or swapped name
    // fails here.
    EXPECT_EQ(expected, names);
}
} // namespace
