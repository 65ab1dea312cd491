using System;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // Base of every managed wrapper of an engine object.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        // The native object this wrapper stands for; zero when there is none.
        internal IntPtr m_CachedPtr;
        // The native object's instance ID.
        internal int m_InstanceID;

        public int GetInstanceID()
        {
            return m_InstanceID;
        }
    }

    public class Component : Object {}

    public class Behaviour : Component {}

    public class MonoBehaviour : Behaviour {}

    public class ScriptableObject : Object {}

    public sealed class GameObject : Object {}

    public sealed class Transform : Component {}

    public class Collision {}

    public class Collision2D {}
}

namespace TolvaEngine.Audio
{
    public class AudioMixer : TolvaEngine.Object {}
}
