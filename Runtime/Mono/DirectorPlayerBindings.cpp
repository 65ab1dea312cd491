// The internal calls of the managed DirectorPlayer: a component that plays a graph of playables.
// Each forwards to the receiver's director player; a destroyed or unbound receiver raises the
// frame's NullReferenceException. Main thread only.

#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Scripting/ScriptingBindingSelf.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingNativeRecord.h"

namespace
{
// The script's playable (null for a null or disposed one) and its custom data, which the
// player's controller holds through a strong handle until it stops.
void DirectorPlayer_PlayInternal(ScriptingObjectPtr self, ScriptingObjectPtr playable, ScriptingObjectPtr customData)
{
    SCRIPTINGAPI_THREAD_CHECK("PlayInternal");
    DirectorPlayer* player = Scripting::SelfOf<DirectorPlayer>(self);
    if (player == nullptr)
        return;
    Playable* native = static_cast<Playable*>(Scripting::GetNativeRecordPointer(playable));
    player->Play(native, customData);
}

void DirectorPlayer_Stop(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("Stop");
    if (DirectorPlayer* player = Scripting::SelfOf<DirectorPlayer>(self))
        player->Stop();
}

void DirectorPlayer_SetTime(ScriptingObjectPtr self, double time)
{
    SCRIPTINGAPI_THREAD_CHECK("SetTime");
    if (DirectorPlayer* player = Scripting::SelfOf<DirectorPlayer>(self))
        player->SetTime(time);
}

double DirectorPlayer_GetTime(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetTime", 0.0);
    DirectorPlayer* player = Scripting::SelfOf<DirectorPlayer>(self);
    return player != nullptr ? player->GetTime() : 0.0;
}

void DirectorPlayer_SetTimeUpdateMode(ScriptingObjectPtr self, int mode)
{
    SCRIPTINGAPI_THREAD_CHECK("SetTimeUpdateMode");
    if (DirectorPlayer* player = Scripting::SelfOf<DirectorPlayer>(self))
        player->SetTimeUpdateMode(mode);
}

int DirectorPlayer_GetTimeUpdateMode(ScriptingObjectPtr self)
{
    SCRIPTINGAPI_THREAD_CHECK("GetTimeUpdateMode", 0);
    DirectorPlayer* player = Scripting::SelfOf<DirectorPlayer>(self);
    return player != nullptr ? player->GetTimeUpdateMode() : 0;
}

#define DIRECTOR_PLAYER_CALL(name) "TolvaEngine.Experimental.Director.DirectorPlayer::" #name

const char* const kDirectorPlayerNames[] = {
    DIRECTOR_PLAYER_CALL(PlayInternal),
    DIRECTOR_PLAYER_CALL(Stop),
    DIRECTOR_PLAYER_CALL(SetTime),
    DIRECTOR_PLAYER_CALL(GetTime),
    DIRECTOR_PLAYER_CALL(SetTimeUpdateMode),
    DIRECTOR_PLAYER_CALL(GetTimeUpdateMode),
    nullptr,
};

#undef DIRECTOR_PLAYER_CALL

const void* const kDirectorPlayerFunctions[] = {
    SCRIPTING_ICALL(DirectorPlayer_PlayInternal),
    SCRIPTING_ICALL(DirectorPlayer_Stop),
    SCRIPTING_ICALL(DirectorPlayer_SetTime),
    SCRIPTING_ICALL(DirectorPlayer_GetTime),
    SCRIPTING_ICALL(DirectorPlayer_SetTimeUpdateMode),
    SCRIPTING_ICALL(DirectorPlayer_GetTimeUpdateMode),
};

SCRIPTING_BINDINGS_TABLE(kDirectorPlayerBindings, RegisterDirectorPlayerBindings, kDirectorPlayerNames, kDirectorPlayerFunctions);
}
