using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Low-level drawing outside a camera's render.
    public static partial class GL
    {
        // Draws the camera's skybox (its Skybox component's material, else the scene's) with the
        // camera's skybox projection and view; clears depth and stencil first when asked.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearWithSkybox(bool clearDepth, Camera camera);
    }
}
