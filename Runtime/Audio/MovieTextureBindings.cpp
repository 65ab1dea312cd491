// The internal calls of the managed MovieTexture: play, pause and stop, loop, and what the movie
// reports. Main thread only.

#include "Runtime/Audio/MovieTexture.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
SELF_CALL(MovieTexture, Play, Play)
SELF_CALL(MovieTexture, Pause, Pause)
SELF_CALL(MovieTexture, Stop, Stop)
SELF_GETTER(MovieTexture, get_isPlaying, IsPlaying)
SELF_GETTER(MovieTexture, get_isReadyToPlay, IsReadyToPlay)
SELF_GETTER(MovieTexture, get_loop, GetLoop)
SELF_SETTER(MovieTexture, set_loop, SetLoop)
SELF_GETTER(MovieTexture, get_duration, GetDuration)
SELF_GETTER(MovieTexture, get_audioClip, GetMovieAudioClip)

#define MOVIE_TEXTURE_CALL(name) ScriptingInternalCallRegistrar g##name("TolvaEngine.MovieTexture::" #name, SCRIPTING_ICALL(MovieTexture_##name))
MOVIE_TEXTURE_CALL(Play);
MOVIE_TEXTURE_CALL(Pause);
MOVIE_TEXTURE_CALL(Stop);
MOVIE_TEXTURE_CALL(get_isPlaying);
MOVIE_TEXTURE_CALL(get_isReadyToPlay);
MOVIE_TEXTURE_CALL(get_loop);
MOVIE_TEXTURE_CALL(set_loop);
MOVIE_TEXTURE_CALL(get_duration);
MOVIE_TEXTURE_CALL(get_audioClip);
}
