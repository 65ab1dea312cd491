// The internal calls of the Animator's recorder: recording, playing back and seeking. Main
// thread only.

#include "Runtime/Animation/Animator/AnimatorRecorderScriptCalls.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingExceptionRaising.h"

SELF_CALL(Animator, StartPlayback, StartPlayback)
SELF_CALL(Animator, StopPlayback, StopPlayback)
SELF_GETTER(Animator, get_playbackTime, GetPlaybackTime)
SELF_SETTER(Animator, set_playbackTime, SetPlaybackTime)
SELF_SETTER(Animator, StartRecording, StartRecording)
SELF_CALL(Animator, StopRecording, StopRecording)
SELF_GETTER(Animator, get_recorderStartTime, GetRecorderStartTime)
SELF_GETTER(Animator, get_recorderStopTime, GetRecorderStopTime)
SELF_GETTER(Animator, get_recorderMode, GetRecorderMode)
