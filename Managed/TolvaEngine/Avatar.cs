using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // How a character's transform hierarchy is built: its skeleton, and for a humanoid the
    // mapping of its transforms to the human bones.
    public class Avatar : Object
    {
        private Avatar() {}

        // The avatar holds a skeleton description.
        public extern bool isValid { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The avatar describes a humanoid: a human skeleton of at least one bone.
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
