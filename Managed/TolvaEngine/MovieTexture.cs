using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A texture that plays an Ogg Theora movie.
    public sealed class MovieTexture : Texture
    {
        private MovieTexture() {}

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Play();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Pause();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Stop();
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool loop { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds, -1 while the movie does not say.
        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AudioClip audioClip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
