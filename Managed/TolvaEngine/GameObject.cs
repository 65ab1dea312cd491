using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using TolvaEngine.SceneManagement;

namespace TolvaEngine
{
    // The scene object: a named list of components, the first of which is its transform.
    public sealed class GameObject : Object
    {
        public GameObject() { Internal_CreateGameObject(this, null); }
        public GameObject(string name) { Internal_CreateGameObject(this, name); }

        // A new game object with the components of the types, added in order.
        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            foreach (Type type in components)
                AddComponent(type);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateGameObject(GameObject self, string name);

        // A sphere, capsule, cylinder, cube, plane or quad with its mesh, collider and renderer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject CreatePrimitive(PrimitiveType type);

        public extern Transform transform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int layer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Reads whether it is active in the hierarchy; sets its own flag, as SetActive.
        public extern bool active { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool activeSelf { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool activeInHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetActive(bool value);
        // Sets the own flag of this game object and of all its descendants.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetActiveRecursively(bool state);

        // Static batching is an editing-time setting: in the player both read false and setting
        // changes nothing.
        public extern bool isStatic { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isStaticBatchable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The scene whose roots hold this game object's root; an invalid scene when none.
        public Scene scene { get { Scene value; INTERNAL_get_scene(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_scene(out Scene value);

        // An undefined tag raises on reading and on setting.
        public extern string tag { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool CompareTag(string tag);

        // The new component (with the ones it requires added before it), or null after a logged refusal.
        public Component AddComponent(string className) { return AddComponentInternal(className); }
        public Component AddComponent(Type componentType) { return Internal_AddComponentWithType(componentType); }
        public T AddComponent<T>() where T : Component { return (T)AddComponent(typeof(T)); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern Component AddComponentInternal(string className);
        [MethodImpl(MethodImplOptions.InternalCall)] extern Component Internal_AddComponentWithType(Type componentType);

        // The first component of the type on this game object alone (inactive or not); a null type raises.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponent<T>()
        {
            ComponentCastSlot<T> slot = new ComponentCastSlot<T>();
            GetComponentFastPath(typeof(T), ref slot.oneFurtherThanResult);
            return slot.result;
        }

        // The first component of the engine class or script class of that name, or null.
        public Component GetComponent(string type) { return GetComponentByName(type); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetComponentFastPath(Type type, ref IntPtr oneFurtherThanResult);
        [MethodImpl(MethodImplOptions.InternalCall)] extern Component GetComponentByName(string type);

        // The first component of the type on this game object or its descendants, depth first;
        // descendants whose own flag is off only when includeInactive is set.
        public Component GetComponentInChildren(Type type) { return GetComponentInChildren(type, false); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponentInChildren(Type type, bool includeInactive);
        public T GetComponentInChildren<T>() { return GetComponentInChildren<T>(false); }
        public T GetComponentInChildren<T>(bool includeInactive) { return ComponentAs<T>(GetComponentInChildren(typeof(T), includeInactive)); }

        // The first component of the type on this game object or its ancestors active in the hierarchy.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponentInParent(Type type);
        public T GetComponentInParent<T>() { return ComponentAs<T>(GetComponentInParent(typeof(T))); }

        // Every component of the type on this game object alone, in component order.
        public Component[] GetComponents(Type type) { return (Component[])GetComponentsInternal(type, false, false, true, false, null); }
        public void GetComponents(Type type, List<Component> results) { GetComponentsInternal(type, false, false, true, false, Checked(results)); }
        public T[] GetComponents<T>() { return (T[])GetComponentsInternal(typeof(T), true, false, true, false, null); }
        public void GetComponents<T>(List<T> results) { GetComponentsInternal(typeof(T), true, false, true, false, Checked(results)); }

        // Every component of the type on this game object and its descendants, depth first.
        public Component[] GetComponentsInChildren(Type type) { return GetComponentsInChildren(type, false); }
        public Component[] GetComponentsInChildren(Type type, bool includeInactive) { return (Component[])GetComponentsInternal(type, false, true, includeInactive, false, null); }
        public T[] GetComponentsInChildren<T>() { return GetComponentsInChildren<T>(false); }
        public T[] GetComponentsInChildren<T>(bool includeInactive) { return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, false, null); }
        public void GetComponentsInChildren<T>(List<T> results) { GetComponentsInChildren<T>(false, results); }
        public void GetComponentsInChildren<T>(bool includeInactive, List<T> results) { GetComponentsInternal(typeof(T), true, true, includeInactive, false, Checked(results)); }

        // Every component of the type on this game object and its ancestors, from here upwards.
        public Component[] GetComponentsInParent(Type type) { return GetComponentsInParent(type, false); }
        public Component[] GetComponentsInParent(Type type, bool includeInactive) { return (Component[])GetComponentsInternal(type, false, true, includeInactive, true, null); }
        public T[] GetComponentsInParent<T>() { return GetComponentsInParent<T>(false); }
        public T[] GetComponentsInParent<T>(bool includeInactive) { return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, true, null); }
        public void GetComponentsInParent<T>(bool includeInactive, List<T> results) { GetComponentsInternal(typeof(T), true, true, includeInactive, true, Checked(results)); }

        // Every component of the type: into resultList when given (null returned), else a new
        // array of the type (useSearchTypeAsArrayType) or of Component; recursive searches the
        // children, or the parents when reverse is set.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Array GetComponentsInternal(Type type, bool useSearchTypeAsArrayType, bool recursive, bool includeInactive,
                                           bool reverse, object resultList);

        internal static T ComponentAs<T>(Component component)
        {
            return (object)component == null ? default(T) : (T)(object)component;
        }

        internal static List<T> Checked<T>(List<T> results)
        {
            if (results == null)
                throw new ArgumentNullException("results");
            return results;
        }

        // The first active game object with the tag; an unknown tag throws.
        public static GameObject FindWithTag(string tag)
        {
            return FindGameObjectWithTag(tag);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject FindGameObjectWithTag(string tag);

        // Every active game object with the tag, in the order they became active.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject[] FindGameObjectsWithTag(string tag);

        // The active game object at the path of names ("/" first: from a root only), or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject Find(string name);

        // Calls the method of that name, with the value when it takes one, on every script of this
        // game object active in the hierarchy; a method that returns IEnumerator starts as a
        // coroutine. Whether a receiver is required, nothing is reported when there is none.
        public void SendMessage(string methodName) { SendMessage(methodName, null, SendMessageOptions.RequireReceiver); }
        public void SendMessage(string methodName, object value) { SendMessage(methodName, value, SendMessageOptions.RequireReceiver); }
        public void SendMessage(string methodName, SendMessageOptions options) { SendMessage(methodName, null, options); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessage(string methodName, object value, SendMessageOptions options);

        // The same on this game object and each of its parents.
        public void SendMessageUpwards(string methodName) { SendMessageUpwards(methodName, null, SendMessageOptions.RequireReceiver); }
        public void SendMessageUpwards(string methodName, object value) { SendMessageUpwards(methodName, value, SendMessageOptions.RequireReceiver); }
        public void SendMessageUpwards(string methodName, SendMessageOptions options) { SendMessageUpwards(methodName, null, options); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessageUpwards(string methodName, object value, SendMessageOptions options);

        // The same on this game object and all of its descendants, depth first.
        public void BroadcastMessage(string methodName) { BroadcastMessage(methodName, null, SendMessageOptions.RequireReceiver); }
        public void BroadcastMessage(string methodName, object value) { BroadcastMessage(methodName, value, SendMessageOptions.RequireReceiver); }
        public void BroadcastMessage(string methodName, SendMessageOptions options) { BroadcastMessage(methodName, null, options); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void BroadcastMessage(string methodName, object value, SendMessageOptions options);
    }

    // Where the fast component query leaves its answer: the engine writes the component's wrapper
    // (or null) into the pointer-sized field just before the address it is given. Only null can
    // come for a value type, which clears bytes of the result field or its padding.
    [StructLayout(LayoutKind.Sequential)]
    internal struct ComponentCastSlot<T>
    {
        public T result;
        public IntPtr oneFurtherThanResult;
    }

    // Whether a message must find a method; the player reports neither case.
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1
    }
}
