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

    // A component that can be switched on and off.
    public class Behaviour : Component {}

    // The scene object: a named list of components.
    public sealed class GameObject : Object
    {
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
