using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A door in the scene's baked occlusion data: while closed it hides what lies behind it.
    public sealed class OcclusionPortal : Component
    {
        public extern bool open { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
