using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The assets the game placed in its resources folders, found by path ("/" or "\" between
    // folders, the case of the letters not mattering), every loaded object of a type, the
    // resources built into the player, and unloading.
    public static class Resources
    {
        // Every object of the type, hidden ones and assets included.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object[] FindObjectsOfTypeAll(Type type);
        public static T[] FindObjectsOfTypeAll<T>() where T : Object { return ConvertObjects<T>(FindObjectsOfTypeAll(typeof(T))); }

        // The asset at the path of the type (a game object's component of the type); null when none.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object Load(string path, Type systemTypeInstance);
        public static Object Load(string path) { return Load(path, typeof(Object)); }
        public static T Load<T>(string path) where T : Object { return (T)Load(path, typeof(T)); }

        // Loads the asset and what it depends on in the background.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern ResourceRequest LoadAsync(string path, Type type);
        public static ResourceRequest LoadAsync(string path) { return LoadAsync(path, typeof(Object)); }
        public static ResourceRequest LoadAsync<T>(string path) where T : Object { return LoadAsync(path, typeof(T)); }

        // Every asset of the type at the path or in the folder it names.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object[] LoadAll(string path, Type systemTypeInstance);
        public static Object[] LoadAll(string path) { return LoadAll(path, typeof(Object)); }
        public static T[] LoadAll<T>(string path) where T : Object { return ConvertObjects<T>(LoadAll(path, typeof(T))); }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Object GetBuiltinResource(Type type, string path);
        public static T GetBuiltinResource<T>(string path) where T : Object { return (T)GetBuiltinResource(typeof(T), path); }

        // Takes the asset out of memory; a later use loads it again.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UnloadAsset(Object assetToUnload);
        // Unloads every asset nothing refers to.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AsyncOperation UnloadUnusedAssets();

        static T[] ConvertObjects<T>(Object[] objects) where T : Object
        {
            if (objects == null)
                return null;
            T[] typed = new T[objects.Length];
            for (int i = 0; i < objects.Length; ++i)
                typed[i] = (T)objects[i];
            return typed;
        }
    }

    // A text or a block of bytes from the game's data.
    public class TextAsset : Object
    {
        // The contents up to the first NUL byte.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Every byte of the contents.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public override string ToString() { return text; }
    }

    // Undo recording, which the player does not keep.
    internal static class RuntimeUndo
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetTransformParent(Transform transform, Transform newParent, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RecordObject(Object objectToUndo, string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RecordObjects(Object[] objectsToUndo, string name);
    }
}
