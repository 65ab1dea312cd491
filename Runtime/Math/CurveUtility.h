#pragma once

#include "Runtime/Math/AnimationCurve.h"

// Editing of curves for clips, scripts and audio (never per frame). Every function that changes
// keys invalidates the curve's caches, except SetLinearTangents. Indices outside the keys are
// ignored (the functions do nothing, MoveKey returns -1).

// both slopes of key index from its neighbours, weighted (1 + weight) / 2 towards the previous
// one; the end keys take the slope of their one segment; nothing below two keys
template<class T> void SmoothTangents(AnimationCurveTpl<T>& curve, int index, float weight);
// as SmoothTangents, with key 0 and the last key neighbouring keys n - 2 and 1 of a closed loop
template<class T> void SmoothTangentsLoop(AnimationCurveTpl<T>& curve, int index, float weight);
// inserts (time, value) and smooths it and its neighbours; the key's index, or -1 for a time in use
int AddSmoothedKey(AnimationCurveTpl<float>& curve, float time, float value);
// moves key index to key (keeping the old time when the new one is within 0.00001 of a
// neighbour); the key's new index, or -1 with the curve unchanged when the time is in use
int MoveKey(AnimationCurveTpl<float>& curve, int index, const KeyframeTpl<float>& key);
// adds key 0's value at time and smooths both ends as a loop; nothing on an empty curve
template<class T> void AddLoopFrame(AnimationCurveTpl<T>& curve, float time);
// negates the last value when it lies in the other hemisphere from the one before, then smooths it
void FixLoopFrameHemisphere(AnimationCurveTpl<Quaternionf>& curve);
// negates values so that each lies in the hemisphere of the one before (starting from the last),
// then smooths every key
void EnsureQuaternionContinuity(AnimationCurveTpl<Quaternionf>& curve);
// every segment's slope as the out slope of its left and the in slope of its right key
void SetLinearTangents(AnimationCurveTpl<float>& curve);
// times multiplied and slopes divided by factor
void ScaleTime(AnimationCurveTpl<float>& curve, float factor);
// the key at time on the segment from lhs to rhs, its slope the segment's; beyond the segment
// (by more than 0.00001 of its length) the nearer key at time with zero slopes
template<class T> KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float time);
// index of the key nearest to time, the earlier on a tie; the last key beyond the keys
template<class T> int FindClosestKeyIndex(const AnimationCurveTpl<T>& curve, float time);
// the keys of source between begin and end (clamped into its keys), ends interpolated, shifted
// to start at begin, into destination's keys; false (destination unchanged) for an empty source,
// a NaN bound or a range of 0.001 or less
template<class T> bool ExtractCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float begin, float end);
// writes source into component (0..2 or 0..3) of destination, adding keys at the key times of
// either curve; component 0 also copies the modes; nothing for a component out of range
template<class T> void SetCurveComponent(const AnimationCurveTpl<float>& source, int component, AnimationCurveTpl<T>& destination);
