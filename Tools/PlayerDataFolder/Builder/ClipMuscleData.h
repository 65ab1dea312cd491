#pragma once

// The muscle clip of a described clip the animator plays: a clip described by its keyframed
// curves alone (not legacy, no muscle clip of its own) gets every curve as streamed data, the
// bindings of its values in curve order, its start and stop times and the values at both.
class AnimationClip;

namespace GameBuilder
{
// Nothing for a legacy clip, one that has a muscle clip or one without curves.
void BuildClipMuscleData(AnimationClip& clip);
}
