using System;
using System.Runtime.CompilerServices;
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

        // Destroys the object after t seconds; a behaviour, or the behaviours of a game object and
        // of its direct children, stop at once when t is 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t = 0.0f);

        // A copy of the original: of the whole game object, with its children, for a game object
        // or a component of one. References inside the copy name the copies.
        public static Object Instantiate(Object original)
        {
            CheckInstantiateArgument(original);
            return Internal_CloneSingle(original);
        }

        // The same, the copy placed at the world position and rotation.
        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            CheckInstantiateArgument(original);
            return Internal_InstantiateSingle(original, ref position, ref rotation);
        }

        public static T Instantiate<T>(T original) where T : Object
        {
            return (T)Instantiate((Object)original);
        }

        static void CheckInstantiateArgument(Object original)
        {
            if ((object)original == null)
                throw new ArgumentException("The Object you want to instantiate is null.");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_CloneSingle(Object data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_InstantiateSingle(Object data, ref Vector3 position, ref Quaternion rotation);

        // The live objects of the type in active scenes.
        public static Object[] FindObjectsOfType(Type type)
        {
            return FindObjectsOfTypeWithMode(type, 1);
        }

        // Mode 0 includes assets, 1 keeps objects of active scenes only, 2 includes hidden objects.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Object[] FindObjectsOfTypeWithMode(Type type, int mode);
    }

    // Script objects that live without a game object.
    public class ScriptableObject : Object
    {
        public ScriptableObject()
        {
            CreateScriptableObject(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void CreateScriptableObject(ScriptableObject self);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ScriptableObject CreateInstance(string className);

        public static ScriptableObject CreateInstance(Type type)
        {
            return CreateInstanceFromType(type);
        }

        public static T CreateInstance<T>() where T : ScriptableObject
        {
            return (T)CreateInstanceFromType(typeof(T));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern ScriptableObject CreateInstanceFromType(Type type);
    }

    // Queries of every loaded object.
    public static class Resources
    {
        // Every object of the type, hidden ones and assets included.
        public static Object[] FindObjectsOfTypeAll(Type type)
        {
            return Object.FindObjectsOfTypeWithMode(type, 2);
        }
    }

    public sealed class Transform : Component {}

    public class TextAsset : Object {}

    public sealed class MonoScript : TextAsset {}

    public class Texture : Object {}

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
