using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a legacy animation plays past the ends of its clip.
    public enum WrapMode
    {
        Default = 0,
        Once = 1,
        Clamp = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8
    }

    // Keyframed curves that animate a hierarchy of objects over time, and the events they fire.
    public sealed class AnimationClip : Motion
    {
        public AnimationClip() { Internal_CreateAnimationClip(this); }

        // A legacy clip's curve of the property named by type and propertyName on the object at
        // relativePath; a null curve removes it.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetCurve(string relativePath, System.Type type, string propertyName, AnimationCurve curve);
        // Each rotation key onto the hemisphere of its neighbour, for the shortest turns.
        public void EnsureQuaternionContinuity() { INTERNAL_CALL_EnsureQuaternionContinuity(this); }
        // Every curve removed; the events stay.
        public void ClearCurves() { INTERNAL_CALL_ClearCurves(this); }

        // Seconds: the muscle clip's duration for clips the animator plays, else the end of the last curve or event.
        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float startTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float stopTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Frames a second of the source animation; 0 or less is refused.
        public extern float frameRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern WrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool legacy { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool humanMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Poses the game object's hierarchy as the clip has it at the time (wrapped by the clip's
        // wrap mode), outside the regular update.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SampleAnimation(GameObject go, float time);

        // Copies of the events in time order; setting them sorts a copy by time.
        public AnimationEvent[] events { get { return GetEventsInternal(); } set { SetEventsInternal(value); } }
        // Inserts a copy of the event before the events of the same time and later.
        public void AddEvent(AnimationEvent evt) { AddEventInternal(evt); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Internal_CreateAnimationClip(AnimationClip self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_EnsureQuaternionContinuity(AnimationClip self);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_ClearCurves(AnimationClip self);
        [MethodImpl(MethodImplOptions.InternalCall)] extern AnimationEvent[] GetEventsInternal();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetEventsInternal(AnimationEvent[] events);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void AddEventInternal(object evt);
    }
}
