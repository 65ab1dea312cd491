using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A shader asset: found by name, it tells whether the device runs it and which render queue
    // and level of detail it uses.
    public sealed class Shader : Object
    {
        // The shader of that name, also under a superseded built-in name; null when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Shader Find(string name);

        // A shader built into the player, by its resource name ("Internal-ErrorShader.shader").
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Shader FindBuiltin(string name);

        // False when the shader stands in with the error shader.
        public extern bool isSupported
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The highest level of detail its sub-shaders are chosen from; -1 follows globalMaximumLOD.
        public extern int maximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int globalMaximumLOD
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // 0 batching allowed, 1 never batched, 2 not batched while LOD fading.
        internal extern int disableBatching
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The id of a property name, for the faster property setters.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PropertyToID(string name);
    }
}
