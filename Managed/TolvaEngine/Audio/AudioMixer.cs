using System.Runtime.CompilerServices;

namespace TolvaEngine.Audio
{
    // A mixer asset: a tree of groups that sources play into, each with its volume, pitch and
    // effects; snapshots of every parameter to move between; and the parameters exposed by name
    // to scripts.
    public class AudioMixer : Object
    {
        internal AudioMixer() {}

        // The group of another mixer this mixer's master group plays into; null for the output.
        // A group whose mixer already plays into this one is refused with an error.
        public extern AudioMixerGroup outputAudioMixerGroup { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Every group whose path from the master group ("/Master/Music/Drums") contains subPath.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioMixerGroup[] FindMatchingGroups(string subPath);

        // The snapshot of exactly that name, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioMixerSnapshot FindSnapshot(string name);

        // Moves every parameter towards the blend of the snapshots by their weights, over
        // timeToReach seconds. The snapshots are this mixer's; one weight per snapshot.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void TransitionToSnapshots(AudioMixerSnapshot[] snapshots, float[] weights, float timeToReach);

        // Holds the exposed parameter at value (dB for volumes) over every snapshot, from the next
        // frame on; false when no parameter of that name is exposed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetFloat(string name, float value);

        // Gives the exposed parameter back to the snapshots.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool ClearFloat(string name);

        // The exposed parameter's value in force.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetFloat(string name, out float value);
    }
}
