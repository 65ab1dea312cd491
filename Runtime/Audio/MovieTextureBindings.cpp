// The internal calls of the managed MovieTexture: play, pause and stop, loop, and what the movie
// reports. Main thread only.

#include "Runtime/Audio/AudioBindingsRegistry.h"
#include "Runtime/Audio/MovieTexture.h"
#include "Runtime/Scripting/ScriptingBindingForwards.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

namespace
{
// The second argument must match a name registered below, where it becomes part of the function's
// name; the third is the texture's method.
SELF_CALL(MovieTexture, INTERNAL_CALL_Play, Play)
SELF_CALL(MovieTexture, INTERNAL_CALL_Stop, Stop)
SELF_CALL(MovieTexture, INTERNAL_CALL_Pause, Pause)
SELF_GETTER(MovieTexture, get_audioClip, GetMovieAudioClip)
SELF_GETTER(MovieTexture, get_loop, GetLoop)
SELF_SETTER(MovieTexture, set_loop, SetLoop)
SELF_GETTER(MovieTexture, get_isPlaying, IsPlaying)
SELF_GETTER(MovieTexture, get_isReadyToPlay, IsReadyToPlay)
SELF_GETTER(MovieTexture, get_duration, GetDuration)

#define MOVIE_TEXTURE_CALL(name) AudioBindingsRegistrar gMovieTexture##name(kMovieTextureBindings, "TolvaEngine.MovieTexture::" #name, SCRIPTING_ICALL(MovieTexture_##name))
MOVIE_TEXTURE_CALL(INTERNAL_CALL_Play);
// Expands to the variable gMovieTextureINTERNAL_CALL_Stop, the managed name
// TolvaEngine.MovieTexture::INTERNAL_CALL_Stop and the function MovieTexture_INTERNAL_CALL_Stop.
MOVIE_TEXTURE_CALL(INTERNAL_CALL_Stop);
MOVIE_TEXTURE_CALL(INTERNAL_CALL_Pause);
MOVIE_TEXTURE_CALL(get_audioClip);
MOVIE_TEXTURE_CALL(get_loop);
MOVIE_TEXTURE_CALL(set_loop);
MOVIE_TEXTURE_CALL(get_isPlaying);
// Not a plain read: without a decoder it tries to load the movie, which can make the sound's clip.
MOVIE_TEXTURE_CALL(get_isReadyToPlay);
// Gives -1 for a movie without a duration comment.
MOVIE_TEXTURE_CALL(get_duration);
}
