using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // What an Animator plays: a controller's state machines and the clips they use.
    public class RuntimeAnimatorController : Object
    {
        protected RuntimeAnimatorController() {}

        // Every clip the controller's states use.
        public extern AnimationClip[] animationClips { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
