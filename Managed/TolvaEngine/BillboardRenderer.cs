using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Draws one billboard asset at its transform, turned to the camera.
    public sealed class BillboardRenderer : Renderer
    {
        public extern BillboardAsset billboard { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
