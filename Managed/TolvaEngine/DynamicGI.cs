using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Control of the scene's real-time global illumination: how strong the indirect light is, how
    // much a change must matter before it is solved again, and requests to bring materials,
    // emission and the environment up to date.
    public sealed class DynamicGI
    {
        // The scale of the real-time indirect light in lightmaps and light probes. Stored as
        // given (a negative value included) and sent to the solver on its next update.
        public static extern float indirectScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // How much the lighting must change before the solver takes it up again.
        public static extern float updateThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // When true, every frame waits until each GI system has been solved once, so the frame
        // shows the light of its own changes. False (and not kept) before real-time GI is running.
        public static extern bool synchronousMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Sets the emission of every material of the renderer for real-time GI without rendering
        // its materials again.
        public static void SetEmissive(Renderer renderer, Color color)
        {
            INTERNAL_CALL_SetEmissive(renderer, ref color);
        }

        // Renders the albedo and emission of the renderer's GI system again on the next update.
        // A null or destroyed renderer throws a NullReferenceException while real-time GI runs.
        public static void UpdateMaterials(Renderer renderer)
        {
            UpdateMaterialsForRenderer(renderer);
        }

        // The active scene's ambient probe is projected again from its sky (skybox ambient with
        // a skybox material), renderers see the new probe at once, and the ambient environment
        // is sent to real-time GI again on its next update.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UpdateEnvironment();

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UpdateMaterialsForRenderer(Renderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetEmissive(Renderer renderer, ref Color color);
    }
}
