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

        // The component queries of the game object (GameObject says what each searches).
        public Component GetComponent(Type type)                                { return gameObject.GetComponent(type); }

        public T GetComponent<T>()
        {
            ComponentCastSlot<T> slot = new ComponentCastSlot<T>();
            GetComponentFastPath(typeof(T), ref slot.oneFurtherThanResult);
            return slot.result;
        }

        // The first component of the engine class or script class of that name, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Component GetComponent(string type);

        public Component GetComponentInChildren(Type type)                      { return gameObject.GetComponentInChildren(type); }
        public Component GetComponentInChildren(Type type, bool includeInactive) { return gameObject.GetComponentInChildren(type, includeInactive); }
        public T GetComponentInChildren<T>()                                    { return gameObject.GetComponentInChildren<T>(); }
        public T GetComponentInChildren<T>(bool includeInactive)                { return gameObject.GetComponentInChildren<T>(includeInactive); }
        public Component GetComponentInParent(Type type)                        { return gameObject.GetComponentInParent(type); }
        public T GetComponentInParent<T>()                                      { return gameObject.GetComponentInParent<T>(); }

        public Component[] GetComponents(Type type)                             { return gameObject.GetComponents(type); }
        public void GetComponents(Type type, List<Component> results)           { GetComponentsForListInternal(type, GameObject.Checked(results)); }
        public T[] GetComponents<T>()                                           { return gameObject.GetComponents<T>(); }
        public void GetComponents<T>(List<T> results)                           { gameObject.GetComponents<T>(results); }

        public Component[] GetComponentsInChildren(Type type)                   { return gameObject.GetComponentsInChildren(type); }
        public Component[] GetComponentsInChildren(Type type, bool includeInactive) { return gameObject.GetComponentsInChildren(type, includeInactive); }
        public T[] GetComponentsInChildren<T>()                                 { return gameObject.GetComponentsInChildren<T>(); }
        public T[] GetComponentsInChildren<T>(bool includeInactive)             { return gameObject.GetComponentsInChildren<T>(includeInactive); }
        public void GetComponentsInChildren<T>(List<T> results)                 { gameObject.GetComponentsInChildren<T>(results); }
        public void GetComponentsInChildren<T>(bool includeInactive, List<T> results) { gameObject.GetComponentsInChildren<T>(includeInactive, results); }

        public Component[] GetComponentsInParent(Type type)                     { return gameObject.GetComponentsInParent(type); }
        public Component[] GetComponentsInParent(Type type, bool includeInactive) { return gameObject.GetComponentsInParent(type, includeInactive); }
        public T[] GetComponentsInParent<T>()                                   { return gameObject.GetComponentsInParent<T>(); }
        public T[] GetComponentsInParent<T>(bool includeInactive)               { return gameObject.GetComponentsInParent<T>(includeInactive); }
        public void GetComponentsInParent<T>(bool includeInactive, List<T> results) { gameObject.GetComponentsInParent<T>(includeInactive, results); }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetComponentFastPath(Type type, ref IntPtr oneFurtherThanResult);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetComponentsForListInternal(Type searchType, object resultList);

        // The messages of the game object (GameObject says what each reaches).
        public void SendMessage(string methodName)                                              { gameObject.SendMessage(methodName); }
        public void SendMessage(string methodName, object value)                                { gameObject.SendMessage(methodName, value); }
        public void SendMessage(string methodName, SendMessageOptions options)                  { gameObject.SendMessage(methodName, options); }
        public void SendMessage(string methodName, object value, SendMessageOptions options)    { gameObject.SendMessage(methodName, value, options); }
        public void SendMessageUpwards(string methodName)                                       { gameObject.SendMessageUpwards(methodName); }
        public void SendMessageUpwards(string methodName, object value)                         { gameObject.SendMessageUpwards(methodName, value); }
        public void SendMessageUpwards(string methodName, SendMessageOptions options)           { gameObject.SendMessageUpwards(methodName, options); }
        public void SendMessageUpwards(string methodName, object value, SendMessageOptions options) { gameObject.SendMessageUpwards(methodName, value, options); }
        public void BroadcastMessage(string methodName)                                         { gameObject.BroadcastMessage(methodName); }
        public void BroadcastMessage(string methodName, object value)                           { gameObject.BroadcastMessage(methodName, value); }
        public void BroadcastMessage(string methodName, SendMessageOptions options)             { gameObject.BroadcastMessage(methodName, options); }
        public void BroadcastMessage(string methodName, object value, SendMessageOptions options) { gameObject.BroadcastMessage(methodName, value, options); }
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
}
