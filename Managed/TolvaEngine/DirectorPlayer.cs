using System.Runtime.CompilerServices;

namespace TolvaEngine.Experimental.Director
{
    // A component that plays a graph of playables (the animator is one). Playing hands it the
    // graph's root and, optionally, data of the script's own, which it keeps until it stops.
    public class DirectorPlayer : Behaviour
    {
        public void Play(Playable playable) { PlayInternal(playable, null); }
        public void Play(Playable playable, object customData) { PlayInternal(playable, customData); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void PlayInternal(Playable playable, object customData);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Stop();
        // The time of what it plays; 0 while it plays nothing.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTime(double time);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern double GetTime();
        // How the time advances, for the next Play.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTimeUpdateMode(int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetTimeUpdateMode();
    }
}
