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

    public class TextAsset : Object {}

    public sealed class MonoScript : TextAsset {}

    public class Texture : Object {}

    public sealed class Texture2D : Texture {}

    public sealed class RenderTexture : Texture {}

    public abstract class StateMachineBehaviour : ScriptableObject {}

    // Marks a state-machine behaviour whose one instance all animators share.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SharedBetweenAnimatorsAttribute : Attribute {}

    // Marks a method that peers may call remotely.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute {}

    public sealed class BitStream {}

    public struct NetworkMessageInfo
    {
        internal double m_TimeStamp;
    }

    public class Collision {}

    public class Collision2D {}
}

namespace TolvaEngine.Audio
{
    public class AudioMixer : TolvaEngine.Object {}
}
