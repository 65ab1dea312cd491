#pragma once

// The managed Animator's recorder calls, which the Animator's table registers in its order.

#include "Runtime/Scripting/ScriptingApi.h"

void    Animator_StartPlayback(ScriptingObjectPtr self);
void    Animator_StopPlayback(ScriptingObjectPtr self);
float   Animator_get_playbackTime(ScriptingObjectPtr self);
void    Animator_set_playbackTime(ScriptingObjectPtr self, float time);
void    Animator_StartRecording(ScriptingObjectPtr self, int frameCount);
void    Animator_StopRecording(ScriptingObjectPtr self);
float   Animator_get_recorderStartTime(ScriptingObjectPtr self);
float   Animator_get_recorderStopTime(ScriptingObjectPtr self);
int     Animator_get_recorderMode(ScriptingObjectPtr self);
