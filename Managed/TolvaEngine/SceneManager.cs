using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine.SceneManagement
{
    // Whether a load replaces the loaded scenes or joins them.
    public enum LoadSceneMode
    {
        Single = 0,
        Additive = 1,
    }

    // One scene of the player as scripts see it: only its handle, by which the engine finds it.
    [StructLayout(LayoutKind.Sequential)]
    public struct Scene
    {
        int m_Handle;

        internal Scene(int handle) { m_Handle = handle; }

        public int handle { get { return m_Handle; } }

        public bool   IsValid()        { return IsValidInternal(m_Handle); }
        public string path             { get { return GetPathInternal(m_Handle); } }
        public string name             { get { return GetNameInternal(m_Handle); } }
        public bool   isLoaded         { get { return GetIsLoadedInternal(m_Handle); } }
        public bool   isDirty          { get { return GetIsDirtyInternal(m_Handle); } }
        public int    buildIndex       { get { return GetBuildIndexInternal(m_Handle); } }
        public int    rootCount        { get { return GetRootCountInternal(m_Handle); } }

        // The scene's root game objects, in the order of its roots.
        public GameObject[] GetRootGameObjects()
        {
            List<GameObject> roots = new List<GameObject>();
            GetRootGameObjects(roots);
            return roots.ToArray();
        }

        public void GetRootGameObjects(List<GameObject> rootGameObjects)
        {
            if (rootGameObjects == null)
                throw new ArgumentNullException("rootGameObjects");
            GetRootGameObjectsInternal(m_Handle, rootGameObjects);
        }

        public static bool operator ==(Scene lhs, Scene rhs) { return lhs.m_Handle == rhs.m_Handle; }
        public static bool operator !=(Scene lhs, Scene rhs) { return lhs.m_Handle != rhs.m_Handle; }
        public override bool Equals(object other)            { return other is Scene && ((Scene)other).m_Handle == m_Handle; }
        public override int GetHashCode()                    { return m_Handle; }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool   IsValidInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetPathInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string GetNameInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool   GetIsLoadedInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool   GetIsDirtyInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int    GetBuildIndexInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int    GetRootCountInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void   GetRootGameObjectsInternal(int sceneHandle, object resultRootList);
    }

    // The loaded scenes: counting, finding, creating, loading, unloading, merging and activating
    // them, and moving root game objects between them.
    public static class SceneManager
    {
        public static extern int sceneCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern int sceneCountInBuildSettings
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static Scene GetActiveScene()
        {
            Scene scene;
            INTERNAL_CALL_GetActiveScene(out scene);
            return scene;
        }

        public static bool SetActiveScene(Scene scene)     { return INTERNAL_CALL_SetActiveScene(ref scene); }

        public static Scene GetSceneByPath(string scenePath)
        {
            Scene scene;
            INTERNAL_CALL_GetSceneByPath(scenePath, out scene);
            return scene;
        }

        public static Scene GetSceneByName(string name)
        {
            Scene scene;
            INTERNAL_CALL_GetSceneByName(name, out scene);
            return scene;
        }

        public static Scene GetSceneAt(int index)
        {
            Scene scene;
            INTERNAL_CALL_GetSceneAt(index, out scene);
            return scene;
        }

        // A load that completes in the next frame.
        public static void LoadScene(string sceneName, LoadSceneMode mode = LoadSceneMode.Single)
        {
            LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode.Additive, true);
        }

        public static void LoadScene(int sceneBuildIndex, LoadSceneMode mode = LoadSceneMode.Single)
        {
            LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, mode == LoadSceneMode.Additive, true);
        }

        public static AsyncOperation LoadSceneAsync(string sceneName, LoadSceneMode mode = LoadSceneMode.Single)
        {
            return LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode.Additive, false);
        }

        public static AsyncOperation LoadSceneAsync(int sceneBuildIndex, LoadSceneMode mode = LoadSceneMode.Single)
        {
            return LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, mode == LoadSceneMode.Additive, false);
        }

        public static Scene CreateScene(string sceneName)
        {
            Scene scene;
            INTERNAL_CALL_CreateScene(sceneName, out scene);
            return scene;
        }

        public static bool UnloadScene(string sceneName)    { return UnloadSceneNameIndexInternal(sceneName, -1); }
        public static bool UnloadScene(int sceneBuildIndex) { return UnloadSceneNameIndexInternal("", sceneBuildIndex); }
        public static bool UnloadScene(Scene scene)
        {
            int index = scene.buildIndex;
            return index >= 0 ? UnloadSceneNameIndexInternal("", index) : UnloadSceneNameIndexInternal(scene.name, -1);
        }

        public static void MergeScenes(Scene sourceScene, Scene destinationScene)
        {
            INTERNAL_CALL_MergeScenes(ref sourceScene, ref destinationScene);
        }

        public static void MoveGameObjectToScene(GameObject go, Scene scene)
        {
            INTERNAL_CALL_MoveGameObjectToScene(go, ref scene);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetActiveScene(out Scene value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_SetActiveScene(ref Scene scene);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetSceneByPath(string scenePath, out Scene value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetSceneByName(string name, out Scene value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetSceneAt(int index, out Scene value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AsyncOperation LoadSceneAsyncNameIndexInternal(string sceneName, int sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_CreateScene(string sceneName, out Scene value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool UnloadSceneNameIndexInternal(string sceneName, int sceneBuildIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_MergeScenes(ref Scene sourceScene, ref Scene destinationScene);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_MoveGameObjectToScene(GameObject go, ref Scene scene);
    }
}
