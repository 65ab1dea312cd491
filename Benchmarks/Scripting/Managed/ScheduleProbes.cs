using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

namespace TolvaBenchmarks
{
    // A behaviour that runs many coroutines and delayed invocations of its own, as a wave or
    // spawn manager does: started by the count, then stopped or cancelled one by one or at once.
    public class ScheduleProbe : MonoBehaviour
    {
        public static int s_Ticks;

        readonly List<Coroutine> m_Started = new List<Coroutine>();

        void Tick() { ++s_Ticks; }

        IEnumerator Waiting()
        {
            while (true)
                yield return new WaitForSeconds(1000f);
        }

        // count coroutines started, then stopped one by one in the order they started; answers
        // how many were running when stopped.
        public int StartStopEach(int count)
        {
            for (int i = 0; i < count; ++i)
                m_Started.Add(StartCoroutine(Waiting()));
            int stopped = 0;
            foreach (Coroutine coroutine in m_Started)
            {
                if (coroutine != null)
                {
                    StopCoroutine(coroutine);
                    ++stopped;
                }
            }
            m_Started.Clear();
            return stopped;
        }

        // The same with the coroutines stopped by their enumerators.
        public int StartStopEachByEnumerator(int count)
        {
            IEnumerator[] enumerators = new IEnumerator[count];
            for (int i = 0; i < count; ++i)
            {
                enumerators[i] = Waiting();
                StartCoroutine(enumerators[i]);
            }
            foreach (IEnumerator enumerator in enumerators)
                StopCoroutine(enumerator);
            return count;
        }

        // count coroutines started, then all stopped at once; answers how many were running.
        public int StartStopAll(int count)
        {
            int started = 0;
            for (int i = 0; i < count; ++i)
            {
                if (StartCoroutine(Waiting()) != null)
                    ++started;
            }
            StopAllCoroutines();
            return started;
        }

        // count invocations of one method scheduled, each later than the last, then cancelled at
        // once; answers count when they were pending until the cancel and none after it.
        public int InvokeCancel(int count)
        {
            for (int i = 0; i < count; ++i)
                Invoke("Tick", 1000f + i);
            bool pending = IsInvoking("Tick");
            CancelInvoke("Tick");
            return pending && !IsInvoking("Tick") ? count : -1;
        }
    }

    // What a C# developer writes instead: the game's own scheduler. Routines are enumerators in a
    // list, each knowing its index there so that it leaves by swapping with the last; timers are a
    // list of due times and method names, cancelled by name.
    public class PlainRoutine
    {
        public int m_Index;
        public IEnumerator m_Steps;
    }

    public static class PlainSchedules
    {
        struct Timer
        {
            public double m_Due;
            public string m_Method;
        }

        static readonly List<PlainRoutine> s_Routines = new List<PlainRoutine>();
        static readonly List<Timer> s_Timers = new List<Timer>();

        static IEnumerator Waiting()
        {
            while (true)
                yield return null;
        }

        static PlainRoutine[] StartRoutines(int count)
        {
            PlainRoutine[] routines = new PlainRoutine[count];
            for (int i = 0; i < count; ++i)
            {
                PlainRoutine routine = new PlainRoutine { m_Index = s_Routines.Count, m_Steps = Waiting() };
                routine.m_Steps.MoveNext();
                s_Routines.Add(routine);
                routines[i] = routine;
            }
            return routines;
        }

        public static int StartStopEach(int count)
        {
            int stopped = 0;
            foreach (PlainRoutine routine in StartRoutines(count))
            {
                int last = s_Routines.Count - 1;
                PlainRoutine moved = s_Routines[last];
                s_Routines[routine.m_Index] = moved;
                moved.m_Index = routine.m_Index;
                s_Routines.RemoveAt(last);
                ++stopped;
            }
            return stopped;
        }

        public static int StartStopAll(int count)
        {
            int started = StartRoutines(count).Length;
            s_Routines.Clear();
            return started;
        }

        public static int InvokeCancel(int count)
        {
            for (int i = 0; i < count; ++i)
                s_Timers.Add(new Timer { m_Due = 1000.0 + i, m_Method = "Tick" });
            int cancelled = s_Timers.RemoveAll(timer => timer.m_Method == "Tick");
            return s_Timers.Count == 0 ? cancelled : -1;
        }
    }
}
