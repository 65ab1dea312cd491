using System.Runtime.CompilerServices;

namespace TolvaEngine.Audio
{
    // A group of a mixer: what an AudioSource's outputAudioMixerGroup plays into.
    public class AudioMixerGroup : Object
    {
        internal AudioMixerGroup() {}

        public extern AudioMixer audioMixer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
