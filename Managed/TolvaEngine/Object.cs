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

        // A wrapper whose engine object is destroyed, or was never there, equals null.
        public static bool operator ==(Object x, Object y) { return CompareBaseObjects(x, y); }
        public static bool operator !=(Object x, Object y) { return !CompareBaseObjects(x, y); }
        public static implicit operator bool(Object exists) { return !CompareBaseObjects(exists, null); }

        public override bool Equals(object other)
        {
            Object otherObject = other as Object;
            if ((object)otherObject == null && other != null)
                return false;
            return CompareBaseObjects(this, otherObject);
        }

        public override int GetHashCode()
        {
            return m_InstanceID;
        }

        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            bool lhsNull = (object)lhs == null;
            bool rhsNull = (object)rhs == null;
            if (lhsNull && rhsNull)
                return true;
            if (rhsNull)
                return !IsNativeObjectAlive(lhs);
            if (lhsNull)
                return !IsNativeObjectAlive(rhs);
            return lhs.m_InstanceID == rhs.m_InstanceID;
        }

        // Bound to its engine object, or naming one that is loaded or can still be loaded.
        static bool IsNativeObjectAlive(Object o)
        {
            if (o.m_CachedPtr != IntPtr.Zero)
                return true;
            return o.m_InstanceID != 0 && DoesObjectWithInstanceIDExist(o.m_InstanceID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool DoesObjectWithInstanceIDExist(int instanceID);

        // Destroys the object after t seconds; a behaviour, or the behaviours of a game object and
        // of its direct children, stop at once when t is 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t = 0.0f);

        // A copy of the original: of the whole game object, with its children, for a game object
        // or a component of one; the copy of the original itself is returned. References inside
        // the copy name the copies. A null original raises ArgumentException.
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

        // The same, the copy then made a child of parent keeping that world placement (a root
        // when parent is null).
        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation, Transform parent)
        {
            CheckInstantiateArgument(original, parent);
            Object clone = Internal_InstantiateSingle(original, ref position, ref rotation);
            AttachClone(clone, parent, true);
            return clone;
        }

        // The copy made a child of parent: its local placement is the original's, or, in world
        // space, its world placement is.
        public static Object Instantiate(Object original, Transform parent) { return Instantiate(original, parent, false); }

        public static Object Instantiate(Object original, Transform parent, bool instantiateInWorldSpace)
        {
            CheckInstantiateArgument(original, parent);
            Object clone = Internal_CloneSingle(original);
            AttachClone(clone, parent, instantiateInWorldSpace);
            return clone;
        }

        public static T Instantiate<T>(T original) where T : Object { return (T)Instantiate((Object)original); }
        public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation) where T : Object { return (T)Instantiate((Object)original, position, rotation); }
        public static T Instantiate<T>(T original, Vector3 position, Quaternion rotation, Transform parent) where T : Object { return (T)Instantiate((Object)original, position, rotation, parent); }
        public static T Instantiate<T>(T original, Transform parent) where T : Object { return (T)Instantiate((Object)original, parent, false); }
        public static T Instantiate<T>(T original, Transform parent, bool instantiateInWorldSpace) where T : Object { return (T)Instantiate((Object)original, parent, instantiateInWorldSpace); }

        static void CheckInstantiateArgument(Object original)
        {
            if ((object)original == null)
                throw new ArgumentException("The Object you want to instantiate is null.");
        }

        // Only what lives in the hierarchy can be given a parent.
        static void CheckInstantiateArgument(Object original, Transform parent)
        {
            CheckInstantiateArgument(original);
            if ((object)parent != null && !(original is GameObject) && !(original is Component))
                throw new ArgumentException("Only a game object or a component can be instantiated under a parent.");
        }

        static void AttachClone(Object clone, Transform parent, bool worldPositionStays)
        {
            if ((object)parent == null)
                return;
            GameObject gameObject = clone as GameObject;
            Transform transform = gameObject != null ? gameObject.transform : ((Component)clone).transform;
            transform.SetParent(parent, worldPositionStays);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_CloneSingle(Object data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_InstantiateSingle(Object data, ref Vector3 position, ref Quaternion rotation);

        // The live objects of the type in active scenes: game objects active in the hierarchy,
        // components of those, other objects not kept in files; null (logged) for a type that is
        // no engine object type.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        public static T[] FindObjectsOfType<T>() where T : Object { return (T[])FindObjectsOfType(typeof(T)); }

        // One of them, or null when there is none.
        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects != null && objects.Length != 0 ? objects[0] : null;
        }

        public static T FindObjectOfType<T>() where T : Object { return (T)FindObjectOfType(typeof(T)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        // Assets included.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type type);

        // Destroys the object now; a refusal is logged and leaves it alive.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool allowDestroyingAssets = false);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t = 0.0f);

        // Keeps the object's root game object across single-scene loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern HideFlags hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // "name (type)", or "null" once the engine object is gone.
        public override string ToString()
        {
            return ToString(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string ToString(Object obj);

        // Mode 0 includes assets, 1 keeps objects of active scenes only, 2 includes hidden objects.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Object[] FindObjectsOfTypeWithMode(Type type, int mode);
    }

    [Flags]
    public enum HideFlags
    {
        None = 0,
        HideInHierarchy = 1,
        HideInInspector = 2,
        DontSaveInEditor = 4,
        NotEditable = 8,
        DontSaveInBuild = 16,
        DontUnloadUnusedAsset = 32,
        DontSave = 52,
        HideAndDontSave = 61
    }

    // Script objects that live without a game object.
    public class ScriptableObject : Object
    {
        public ScriptableObject()
        {
            Internal_CreateScriptableObject(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateScriptableObject(ScriptableObject self);

        // Nothing beyond the null check: the player keeps no dirty state.
        public void SetDirty() { INTERNAL_CALL_SetDirty(this); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetDirty(ScriptableObject self);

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

    public sealed class MonoScript : TextAsset {}

    // Marks a state-machine behaviour whose one instance all animators share.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SharedBetweenAnimatorsAttribute : Attribute {}

    // Marks a method that peers may call remotely.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute {}

}
