using System.Runtime.CompilerServices;

namespace TolvaEngine.Audio
{
    // A stored state of every parameter of a mixer.
    public class AudioMixerSnapshot : Object
    {
        internal AudioMixerSnapshot() {}

        public extern AudioMixer audioMixer { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Moves the mixer's parameters to this snapshot over timeToReach seconds (0: at once).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void TransitionTo(float timeToReach);
    }
}
