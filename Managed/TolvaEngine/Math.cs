using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // One key of a curve: its time, its value and the slopes (value per second) with which the
    // curve arrives at it and leaves it.
    [StructLayout(LayoutKind.Sequential)]
    public struct Keyframe
    {
        float m_Time, m_Value, m_InTangent, m_OutTangent;

        public Keyframe(float time, float value) { m_Time = time; m_Value = value; m_InTangent = 0f; m_OutTangent = 0f; }
        public Keyframe(float time, float value, float inTangent, float outTangent) { m_Time = time; m_Value = value; m_InTangent = inTangent; m_OutTangent = outTangent; }

        public float time { get { return m_Time; } set { m_Time = value; } }
        public float value { get { return m_Value; } set { m_Value = value; } }
        public float inTangent { get { return m_InTangent; } set { m_InTangent = value; } }
        public float outTangent { get { return m_OutTangent; } set { m_OutTangent = value; } }
    }

    // A float curve of keys joined by cubic segments; the first field points at the engine's
    // curve, made by the constructor and freed by the finalizer. Keys stay sorted by time; keys
    // whose time or value is infinite or not a number are dropped.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve(params Keyframe[] keys) { Init(keys); }
        public AnimationCurve() { Init(null); }
        ~AnimationCurve() { Cleanup(); }

        // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); one key when the times are equal.
        public static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            if (timeStart == timeEnd)
                return new AnimationCurve(new Keyframe(timeStart, valueStart));
            float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
            return new AnimationCurve(new Keyframe(timeStart, valueStart, 0f, slope), new Keyframe(timeEnd, valueEnd, slope, 0f));
        }

        // From (timeStart, valueStart) to (timeEnd, valueEnd), leaving and arriving flat; one key when the times are equal.
        public static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
        {
            if (timeStart == timeEnd)
                return new AnimationCurve(new Keyframe(timeStart, valueStart));
            return new AnimationCurve(new Keyframe(timeStart, valueStart, 0f, 0f), new Keyframe(timeEnd, valueEnd, 0f, 0f));
        }

        // The value from timeStart to timeEnd.
        public static AnimationCurve Constant(float timeStart, float timeEnd, float value)
        {
            return Linear(timeStart, value, timeEnd, value);
        }

        // A copy of the keys; setting them replaces every key (sorted by time).
        public Keyframe[] keys { get { return GetKeys(); } set { SetKeys(value); } }

        public Keyframe this[int index] { get { Keyframe key; INTERNAL_CALL_GetKey_Internal(this, index, out key); return key; } }

        // The number of keys.
        public extern int length { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // What the curve gives before its first key and after its last: Loop, PingPong, or
        // ClampForever (the end key's value, which Once, Clamp and Default also give).
        public extern WrapMode preWrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern WrapMode postWrapMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern float Evaluate(float time);

        // Adds a key with slopes that join its neighbours smoothly; its index, or -1 when a key
        // already sits at that time.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int AddKey(float time, float value);
        // Adds the key as given; its index, or -1 when a key already sits at that time.
        public int AddKey(Keyframe key) { return INTERNAL_CALL_AddKey_Internal(this, ref key); }

        // Replaces key index by key and answers its new index; when another key sits within
        // 0.00001 of the new time the key keeps its old time.
        public int MoveKey(int index, Keyframe key) { return INTERNAL_CALL_MoveKey(this, index, ref key); }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void RemoveKey(int index);

        // Sets both slopes of key index from its neighbours: weight 0 evenly, 1 from the key
        // before alone, -1 from the key after alone.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SmoothTangents(int index, float weight);

        [MethodImpl(MethodImplOptions.InternalCall)] extern void Init(Keyframe[] keys);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void Cleanup();
        [MethodImpl(MethodImplOptions.InternalCall)] extern Keyframe[] GetKeys();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetKeys(Keyframe[] keys);

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int INTERNAL_CALL_AddKey_Internal(AnimationCurve self, ref Keyframe key);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetKey_Internal(AnimationCurve self, int index, out Keyframe key);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int INTERNAL_CALL_MoveKey(AnimationCurve self, int index, ref Keyframe key);
    }

    public partial struct LayerMask
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string LayerToName(int layer);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int NameToLayer(string layerName);
    }
}
