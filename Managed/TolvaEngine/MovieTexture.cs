using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A texture that plays an Ogg Theora movie.
    public sealed class MovieTexture : Texture
    {
        private MovieTexture() {}

        public void Play() { INTERNAL_CALL_Play(this); }
        public void Pause() { INTERNAL_CALL_Pause(this); }
        public void Stop() { INTERNAL_CALL_Stop(this); }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool loop { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds, -1 while the movie does not say.
        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The movie's sound, played with it; null when the movie has none.
        public extern AudioClip audioClip { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Play(MovieTexture self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Stop(MovieTexture self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Pause(MovieTexture self);
    }
}
