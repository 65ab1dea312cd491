#pragma once

class AnimationClip;

// Appends to destination, for each curve list of source (rotations, Euler angles, positions,
// scales, floats, in that order), each curve's keys between start and end (swapped when start is
// later), shifted to start at 0, with the curve's bindings and rotation order and repeating
// infinity modes; a curve with nothing in the range is skipped. With addLoopFrame each new curve
// ends one frame of source's sample rate after the range with its first key again, so that it
// loops without a jump (a rotation on the hemisphere of the key before).
void CopyAnimationClipCurvesInRange(const AnimationClip& source, AnimationClip& destination, float start, float end, bool addLoopFrame);
