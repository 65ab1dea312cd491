using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A ribbon left behind a moving object; with autodestruct its object goes once the trail has run out.
    public sealed class TrailRenderer : Renderer
    {
        // Seconds a point lives.
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float endWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool autodestruct { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Forgets every point.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Clear();
    }
}
