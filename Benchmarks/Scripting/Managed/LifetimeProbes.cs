using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

namespace TolvaBenchmarks
{
    // A behaviour with only Update: it joins the update pass and leaves it.
    public class UpdatingProbe : MonoBehaviour
    {
        public int m_Updates;

        void Update() { ++m_Updates; }
    }

    // A behaviour that waits for Start and counts its Start and OnDestroy calls.
    public class StartingProbe : MonoBehaviour
    {
        public static int s_Started;
        public static int s_Destroyed;

        void Start() { ++s_Started; }

        void OnDestroy() { ++s_Destroyed; }
    }

    // The same whose Start is a coroutine that steps every frame until the behaviour goes.
    public class CoroutineProbe : MonoBehaviour
    {
        public static int s_Started;
        public static int s_Destroyed;

        IEnumerator Start()
        {
            ++s_Started;
            while (true)
                yield return null;
        }

        void OnDestroy() { ++s_Destroyed; }
    }

    // A script that makes copies of a prefab and destroys them, as a spawner does.
    public class Spawner : MonoBehaviour
    {
        readonly List<GameObject> m_Spawned = new List<GameObject>();

        public int Spawn(GameObject prefab, int count)
        {
            for (int i = 0; i < count; ++i)
                m_Spawned.Add(Instantiate(prefab));
            return m_Spawned.Count;
        }

        public int DestroySpawned()
        {
            int destroyed = 0;
            foreach (GameObject spawned in m_Spawned)
            {
                Destroy(spawned);
                ++destroyed;
            }
            m_Spawned.Clear();
            return destroyed;
        }
    }

    // What a C# developer writes instead of engine behaviours: plain objects in a list the game
    // updates itself, each knowing its index there so that it leaves by swapping with the last.
    public class PlainUpdatable
    {
        public int m_Index;
        public int m_Updates;
        public int m_Health = 100;
        public Vector3 m_Position;

        public void Update() { ++m_Updates; }

        public PlainUpdatable Copy() { return (PlainUpdatable)MemberwiseClone(); }
    }

    public static class PlainUpdatables
    {
        static readonly List<PlainUpdatable> s_Live = new List<PlainUpdatable>();

        static void Add(PlainUpdatable item)
        {
            item.m_Index = s_Live.Count;
            s_Live.Add(item);
        }

        static void Remove(PlainUpdatable item)
        {
            int last = s_Live.Count - 1;
            PlainUpdatable moved = s_Live[last];
            s_Live[item.m_Index] = moved;
            moved.m_Index = item.m_Index;
            s_Live.RemoveAt(last);
        }

        static int UpdateAndRemoveAll(PlainUpdatable[] items)
        {
            for (int i = 0; i < s_Live.Count; ++i)
                s_Live[i].Update();
            int updated = 0;
            foreach (PlainUpdatable item in items)
            {
                updated += item.m_Updates;
                Remove(item);
            }
            return updated;
        }

        // count new objects join, are updated once and leave; answers how many updates ran.
        public static int AddUpdateRemove(int count)
        {
            PlainUpdatable[] items = new PlainUpdatable[count];
            for (int i = 0; i < count; ++i)
            {
                items[i] = new PlainUpdatable();
                Add(items[i]);
            }
            return UpdateAndRemoveAll(items);
        }

        // The same with count copies of one original.
        public static int CopyUpdateRemove(int count)
        {
            PlainUpdatable original = new PlainUpdatable();
            PlainUpdatable[] items = new PlainUpdatable[count];
            for (int i = 0; i < count; ++i)
            {
                items[i] = original.Copy();
                Add(items[i]);
            }
            return UpdateAndRemoveAll(items);
        }
    }
}
