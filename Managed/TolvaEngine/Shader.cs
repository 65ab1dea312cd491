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

        // Global keywords: every pass is set with them as well as its material's.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnableKeyword(string keyword);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DisableKeyword(string keyword);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsKeywordEnabled(string keyword);

        // Global values: what passes read for properties their material does not have.
        public static void SetGlobalColor(string propertyName, Color color) { SetGlobalColor(PropertyToID(propertyName), color); }
        public static void SetGlobalColor(int nameID, Color color) { INTERNAL_CALL_SetGlobalColor(nameID, ref color); }
        public static void SetGlobalVector(string propertyName, Vector4 vector) { SetGlobalVector(PropertyToID(propertyName), vector); }
        public static void SetGlobalVector(int nameID, Vector4 vector)
        {
            Color color = new Color { r = vector.x, g = vector.y, b = vector.z, a = vector.w };
            INTERNAL_CALL_SetGlobalColor(nameID, ref color);
        }
        public static void SetGlobalFloat(string propertyName, float value) { SetGlobalFloat(PropertyToID(propertyName), value); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalFloat(int nameID, float value);
        public static void SetGlobalMatrix(string propertyName, Matrix4x4 matrix) { SetGlobalMatrix(PropertyToID(propertyName), matrix); }
        public static void SetGlobalMatrix(int nameID, Matrix4x4 matrix) { INTERNAL_CALL_SetGlobalMatrix(nameID, ref matrix); }
        public static void SetGlobalTexture(string propertyName, Texture texture) { SetGlobalTexture(PropertyToID(propertyName), texture); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTexture(int nameID, Texture texture);
        // The buffer's device identifier under the global name; a null or released buffer sets none.
        public static void SetGlobalBuffer(string propertyName, ComputeBuffer buffer) { SetGlobalBuffer(PropertyToID(propertyName), buffer); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalBuffer(int nameID, ComputeBuffer buffer);

        // Makes the GPU programs of every variant of every loaded shader now rather than when
        // first drawn, and prints how many shaders and combinations that took.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void WarmupAllShaders();

        // Kept for old scripts; they do nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTexGenMode(string propertyName, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetGlobalTextureMatrixName(string propertyName, string matrixName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalColor(int nameID, ref Color color);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetGlobalMatrix(int nameID, ref Matrix4x4 matrix);
    }
}
