using System.Runtime.CompilerServices;
using TolvaEngine;

namespace TolvaBenchmarks
{
    // A behaviour whose Update does as little as a script can: the benchmark measures the call.
    public class UpdateProbe : MonoBehaviour
    {
        public int m_Updates;

        void Update() { ++m_Updates; }

        GameObject m_Owner;

        [MethodImpl(MethodImplOptions.NoInlining)]
        GameObject ManagedOwner() { return m_Owner; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int BareInternal(int value);

        [MethodImpl(MethodImplOptions.NoInlining)]
        static int BareManaged(int value) { return value + 1; }

        // Calls the engine's gameObject getter count times: an internal call with the binding's thread
        // check and wrapper look-up.
        public int CallEngineGetter(int count)
        {
            int found = 0;
            for (int i = 0; i < count; ++i)
            {
                if ((object)gameObject != null)
                    ++found;
            }
            return found;
        }

        // Calls a managed getter that returns the same object count times.
        public int CallManagedGetter(int count)
        {
            m_Owner = gameObject;
            int found = 0;
            for (int i = 0; i < count; ++i)
            {
                if ((object)ManagedOwner() != null)
                    ++found;
            }
            return found;
        }

        // Calls count times an internal call that only adds one.
        public static int CallBareInternal(int count)
        {
            int value = 0;
            for (int i = 0; i < count; ++i)
                value = BareInternal(value);
            return value;
        }

        // Calls count times a managed method that does the same.
        public static int CallBareManaged(int count)
        {
            int value = 0;
            for (int i = 0; i < count; ++i)
                value = BareManaged(value);
            return value;
        }

        // Projects count points through the camera of its game object (added on first use).
        public float ProjectPoints(int count)
        {
            Camera eye = GetComponent<Camera>();
            if (eye == null)
                eye = gameObject.AddComponent<Camera>();
            Vector3 sum = new Vector3(0f, 0f, 0f);
            for (int i = 0; i < count; ++i)
                sum += eye.WorldToScreenPoint(new Vector3(i * 0.001f, 1f, 5f));
            return sum.x;
        }

        // Writes and reads the world position of its transform count times.
        public float MovePosition(int count)
        {
            Transform placed = transform;
            Vector3 position = new Vector3(0f, 0f, 0f);
            for (int i = 0; i < count; ++i)
            {
                position.x = i;
                placed.position = position;
                position = placed.position;
            }
            return position.x;
        }

        static readonly System.Random s_SystemRandom = new System.Random(1);

        // Sums count draws of the engine's shared generator.
        public static double SumEngineRandom(int count)
        {
            double sum = 0.0;
            for (int i = 0; i < count; ++i)
                sum += Random.value;
            return sum;
        }

        // Sums count draws of the class library's generator, in the same loop.
        public static double SumSystemRandom(int count)
        {
            System.Random generator = s_SystemRandom;
            double sum = 0.0;
            for (int i = 0; i < count; ++i)
                sum += generator.NextDouble();
            return sum;
        }
    }
}
