using System.Runtime.CompilerServices;

namespace TolvaEngine.Rendering
{
    // The built-in shaders of the deferred paths.
    public enum BuiltinShaderType
    {
        DeferredShading = 0,
        DeferredReflections = 1,
        LegacyDeferredLighting = 2,
    }

    // Whether a built-in deferred shader is off, the built-in one, or a custom shader.
    public enum BuiltinShaderMode
    {
        Disabled = 0,
        UseBuiltin = 1,
        UseCustom = 2,
    }

    // The project's rendering settings kept with the game's global settings.
    public sealed class GraphicsSettings : Object
    {
        public static void SetShaderMode(BuiltinShaderType type, BuiltinShaderMode mode) { SetShaderMode((int)type, (int)mode); }
        public static BuiltinShaderMode GetShaderMode(BuiltinShaderType type) { return (BuiltinShaderMode)GetShaderMode((int)type); }
        public static void SetCustomShader(BuiltinShaderType type, Shader shader) { SetCustomShader((int)type, shader); }
        public static Shader GetCustomShader(BuiltinShaderType type) { return GetCustomShader((int)type); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetShaderMode(int type, int mode);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GetShaderMode(int type);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetCustomShader(int type, Shader shader);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern Shader GetCustomShader(int type);
    }
}
