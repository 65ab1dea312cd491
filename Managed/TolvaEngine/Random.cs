using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Draws from the one generator that every script shares; a seed replays its sequence.
    public static class Random
    {
        public static extern int seed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Restarts the sequence of the seed, as setting seed does.
        public static void InitState(int seed) { Random.seed = seed; }

        // Both bounds can come back; min may be above max.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        // From min up to max - 1 (or down to max + 1 when max is below min); min when they are equal.
        public static int Range(int min, int max) { return RandomRangeInt(min, max); }

        public static extern float value { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Vector3 insideUnitSphere { get { Vector3 v; INTERNAL_get_insideUnitSphere(out v); return v; } }
        public static Vector3 onUnitSphere { get { Vector3 v; INTERNAL_get_onUnitSphere(out v); return v; } }
        public static Quaternion rotation { get { Quaternion q; INTERNAL_get_rotation(out q); return q; } }
        public static Quaternion rotationUniform { get { Quaternion q; INTERNAL_get_rotationUniform(out q); return q; } }

        public static Vector2 insideUnitCircle
        {
            get
            {
                Vector2 v;
                GetRandomUnitCircle(out v.x, out v.y);
                return v;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int RandomRangeInt(int min, int max);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_insideUnitSphere(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRandomUnitCircle(out float x, out float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_onUnitSphere(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_rotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_rotationUniform(out Quaternion value);
    }
}
