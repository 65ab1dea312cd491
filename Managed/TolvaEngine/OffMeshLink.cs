using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // A hand-made link between the positions of two transforms that agents may cross: a ladder, a
    // door, a jump. While enabled and active it is part of the navigation mesh.
    public sealed class OffMeshLink : Behaviour
    {
        // Whether agents may use it now.
        public extern bool activated { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // An agent is crossing it.
        public extern bool occupied { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The cost of crossing it; negative for its area's cost.
        public extern float costOverride { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Crossed both ways; takes effect when the link is next made.
        public extern bool biDirectional { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The area (0 to 31) whose cost and mask bit it has.
        public extern int area { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [System.Obsolete("Use area instead.")]
        public extern int navMeshLayer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Remakes the link by itself once an end transform moved farther than its radius.
        public extern bool autoUpdatePositions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Transform startTransform { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Transform endTransform { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Makes the link again from the transforms' current positions.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void UpdatePositions();
    }
}
