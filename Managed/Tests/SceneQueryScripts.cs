using System;
using TolvaEngine;
using Object = TolvaEngine.Object;

namespace TolvaTests
{
    // Calls the engine's Instantiate and game-object finds as a script does, answering what they
    // return (instance IDs) or what they throw.
    public static class SceneQueryProbe
    {
        static string Describe(Object found)
        {
            return (object)found == null ? "null" : found.GetInstanceID().ToString();
        }

        static string Thrown(Exception e)
        {
            return e.GetType().Name + ": " + e.Message;
        }

        public static string FindWithTag(string tag)
        {
            try { return Describe(GameObject.FindWithTag(tag)); }
            catch (Exception e) { return Thrown(e); }
        }

        public static string FindAllWithTag(string tag)
        {
            try { return string.Join(" ", Array.ConvertAll(GameObject.FindGameObjectsWithTag(tag), Describe)); }
            catch (Exception e) { return Thrown(e); }
        }

        public static string Find(string path)
        {
            return Describe(GameObject.Find(path));
        }

        public static string Clone(Object original)
        {
            try { return Describe(Object.Instantiate(original)); }
            catch (Exception e) { return Thrown(e); }
        }

        public static string ClonePlaced(Object original, float x)
        {
            Vector3 position;
            position.x = x;
            position.y = 0;
            position.z = 0;
            Quaternion rotation;
            rotation.x = 0;
            rotation.y = 0;
            rotation.z = 0;
            rotation.w = 1;
            return Describe(Object.Instantiate(original, position, rotation));
        }
    }
}
