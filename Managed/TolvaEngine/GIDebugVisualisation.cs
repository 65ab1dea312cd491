using System.Runtime.CompilerServices;

namespace TolvaEngineInternal
{
    // The engine's GI debug view: after each camera renders, a texture of the selected GI
    // renderer's system (chosen by texType: 1 albedo, 2 emission, 3 irradiance, 4 directional,
    // 7 input lighting) is drawn in the corner of the view. The view can cycle through the
    // scene's GI renderers every two seconds.
    public sealed class GIDebugVisualisation
    {
        // Frees every system's material buffers (made again when next needed), renders every
        // system's materials again and drops the texture shown.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetRuntimeInputTextures();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PlayCycleMode();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PauseCycleMode();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopCycleMode();
        // Moves the selection by that many renderers, wrapping around.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CycleSkipInstances(int skip);
        // Moves the selection to the renderer of the next (or, negative, previous) other system.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void CycleSkipSystems(int skip);

        public static extern bool cycleMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool pauseCycleMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int texType
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
