using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    public enum AnimatorRecorderMode { Offline = 0, Playback = 1, Record = 2 }

    // The animator's recorder: while recording, each evaluation's state is kept (the last
    // frameCount frames, or all of them for 0); in playback the animator shows the recorded
    // state at playbackTime, between recorderStartTime and recorderStopTime.
    public sealed partial class Animator
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StartPlayback();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StopPlayback();
        // -1 outside playback; setting it seeks the recording (in playback only).
        public float playbackTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Ignored while playing back; at most 10000 frames are kept.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StartRecording(int frameCount);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void StopRecording();
        // The recorded range (-1 before anything was recorded); setting them changes nothing.
        public float recorderStartTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public float recorderStopTime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public AnimatorRecorderMode recorderMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
