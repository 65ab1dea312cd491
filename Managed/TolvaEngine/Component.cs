using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // Base of everything attached to a game object.
    public class Component : Object
    {
        // The game object this component is attached to; null when it is not attached.
        public GameObject gameObject
        {
            get { return InternalGetGameObject(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern GameObject InternalGetGameObject();

        // The game object's transform; a component without a game object raises.
        public extern Transform transform { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Whether the game object bears the tag; an undefined tag raises.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool CompareTag(string tag);

        public Component GetComponent(Type type)                              { return gameObject.GetComponent(type); }
        public T GetComponent<T>()                                            { return gameObject.GetComponent<T>(); }
        public Component GetComponentInChildren(Type type)                    { return gameObject.GetComponentInChildren(type); }
        public Component GetComponentInChildren(Type type, bool includeInactive) { return gameObject.GetComponentInChildren(type, includeInactive); }
        public Component GetComponentInParent(Type type)                      { return gameObject.GetComponentInParent(type); }
        public Component[] GetComponents(Type type)                           { return gameObject.GetComponents(type); }
        public T[] GetComponents<T>()                                         { return gameObject.GetComponents<T>(); }
        public void GetComponents<T>(List<T> results)                         { gameObject.GetComponents<T>(results); }
        public Component[] GetComponentsInChildren(Type type, bool includeInactive) { return gameObject.GetComponentsInChildren(type, includeInactive); }
        public Component[] GetComponentsInParent(Type type, bool includeInactive)   { return gameObject.GetComponentsInParent(type, includeInactive); }

        public void SendMessage(string methodName, object value = null)       { gameObject.SendMessage(methodName, value); }
        public void SendMessageUpwards(string methodName, object value = null) { gameObject.SendMessageUpwards(methodName, value); }
        public void BroadcastMessage(string methodName, object value = null)  { gameObject.BroadcastMessage(methodName, value); }
    }

    public enum PrimitiveType
    {
        Sphere = 0,
        Capsule = 1,
        Cylinder = 2,
        Cube = 3,
        Plane = 4,
        Quad = 5
    }

    // A component that can be switched on and off.
    public class Behaviour : Component
    {
        // Whether it takes part in updates while its game object is active.
        public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Enabled, on a game object active in the hierarchy.
        public extern bool isActiveAndEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // The scene object: a named list of components.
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
        public extern bool activeSelf { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool activeInHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetActive(bool value);

        // An undefined tag raises on reading and on setting.
        public extern string tag { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool CompareTag(string tag);

        // The new component (with the ones it requires added before it), or null after a logged refusal.
        public Component AddComponent(string className) { return AddComponentInternal(className); }
        public Component AddComponent(Type componentType) { return Internal_AddComponentWithType(componentType); }
        public T AddComponent<T>() where T : Component { return (T)AddComponent(typeof(T)); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern Component AddComponentInternal(string className);
        [MethodImpl(MethodImplOptions.InternalCall)] extern Component Internal_AddComponentWithType(Type componentType);

        // The first component of the type on this game object alone (inactive or not).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(Type type);

        public T GetComponent<T>()
        {
            return (T)(object)GetComponent(typeof(T));
        }

        public Component GetComponentInChildren(Type type)                    { return GetComponentInChildren(type, false); }

        // The first component of the type on this game object or its children, depth first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponentInChildren(Type type, bool includeInactive);

        // The first component of the type on this game object or its parents.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponentInParent(Type type);

        public Component[] GetComponents(Type type)
        {
            return (Component[])GetComponentsInternal(type, false, false, true, false, null);
        }

        public T[] GetComponents<T>()
        {
            return (T[])GetComponentsInternal(typeof(T), true, false, true, false, null);
        }

        public void GetComponents<T>(List<T> results)
        {
            GetComponentsInternal(typeof(T), true, false, true, false, results);
        }

        public Component[] GetComponentsInChildren(Type type, bool includeInactive)
        {
            return (Component[])GetComponentsInternal(type, false, true, includeInactive, false, null);
        }

        public Component[] GetComponentsInParent(Type type, bool includeInactive)
        {
            return (Component[])GetComponentsInternal(type, false, true, includeInactive, true, null);
        }

        // Every component of the type: into resultList when given (null returned), else a new
        // array of the type (useSearchTypeAsArrayType) or of Component; recursive searches the
        // children, or the parents when reverse is set.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Array GetComponentsInternal(Type type, bool useSearchTypeAsArrayType, bool recursive, bool includeInactive,
                                           bool reverse, object resultList);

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

        // Calls the method of that name on every script of this game object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessage(string methodName, object value = null);

        // The same on this game object and each of its parents.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SendMessageUpwards(string methodName, object value = null);

        // The same on this game object and all of its children, depth first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void BroadcastMessage(string methodName, object value = null);
    }
}
