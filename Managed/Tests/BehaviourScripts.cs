using System;
using System.Collections;
using System.Collections.Generic;
using TolvaEngine;

namespace TolvaTests
{
    // What the behaviour scripts did, in order, taken by the tests.
    public static class CallLog
    {
        static readonly List<string> entries = new List<string>();

        public static void Add(string entry)
        {
            entries.Add(entry);
        }

        public static string Take()
        {
            string joined = string.Join(" ", entries.ToArray());
            entries.Clear();
            return joined;
        }
    }

    public class LifecycleScript : MonoBehaviour
    {
        void Awake()        { CallLog.Add("Awake"); }
        void OnEnable()     { CallLog.Add("OnEnable"); }
        void Start()        { CallLog.Add("Start"); }
        void FixedUpdate()  { CallLog.Add("FixedUpdate"); }
        void Update()       { CallLog.Add("Update"); }
        void LateUpdate()   { CallLog.Add("LateUpdate"); }
        void OnDisable()    { CallLog.Add("OnDisable"); }
        void OnDestroy()    { CallLog.Add("OnDestroy"); }
    }

    public class ThrowingUpdateScript : MonoBehaviour
    {
        int updates;
        void Update()
        {
            ++updates;
            CallLog.Add("Update " + updates);
            throw new InvalidOperationException("Update failed " + updates);
        }
    }

    // Counts its own updates in a field that is not stored, so a fresh instance starts again.
    public class CountingUpdateScript : MonoBehaviour
    {
        int updates;
        void Update()       { CallLog.Add("Update " + (++updates)); }
    }

    public class ThrowingAwakeScript : MonoBehaviour
    {
        void Awake()
        {
            CallLog.Add("Awake");
            throw new InvalidOperationException("Awake failed");
        }
        void OnEnable()     { CallLog.Add("OnEnable"); }
        void Start()        { CallLog.Add("Start"); }
        void Update()       { CallLog.Add("Update"); }
        void OnDisable()    { CallLog.Add("OnDisable"); }
    }

    public class SelfDestroyingScript : MonoBehaviour
    {
        void Awake()
        {
            CallLog.Add("Awake");
            Destroy(this);
        }
        void OnEnable()     { CallLog.Add("OnEnable"); }
        void OnDisable()    { CallLog.Add("OnDisable"); }
        void OnDestroy()    { CallLog.Add("OnDestroy"); }
    }

    public class StateScript : StateMachineBehaviour
    {
        void Awake()        { CallLog.Add("Awake"); }
        void OnEnable()     { CallLog.Add("OnEnable"); }
    }

    [SharedBetweenAnimators]
    public class SharedStateScript : StateMachineBehaviour
    {
        void Awake()        { CallLog.Add("Awake"); }
        void OnEnable()     { CallLog.Add("OnEnable"); }
    }

    public class FieldScript : MonoBehaviour
    {
        public int count;
        public string label;
    }

    public class BaseCallbackScript : MonoBehaviour
    {
        protected virtual void Update() { CallLog.Add("BaseUpdate"); }
    }

    public class DerivedCallbackScript : BaseCallbackScript
    {
        protected override void Update() { CallLog.Add("DerivedUpdate"); }
    }

    public class CoroutineStartScript : MonoBehaviour
    {
        IEnumerator Start()
        {
            CallLog.Add("Start0");
            yield return null;
            CallLog.Add("Start1");
        }
        void Update() { CallLog.Add("Update"); }
    }

    // Coroutines the tests start by name; Update and LateUpdate mark the frame's passes.
    public class YieldScript : MonoBehaviour
    {
        Coroutine shared;

        void Update()       { CallLog.Add("U"); }
        void LateUpdate()   { CallLog.Add("L"); }

        IEnumerator Nulls()
        {
            CallLog.Add("n0");
            yield return null;
            CallLog.Add("n1");
            yield return null;
            CallLog.Add("n2");
        }

        IEnumerator Seconds()
        {
            CallLog.Add("s0");
            yield return new WaitForSeconds(0.05f);
            CallLog.Add("s1");
        }

        IEnumerator EndOfFrame()
        {
            CallLog.Add("e0");
            yield return new WaitForEndOfFrame();
            CallLog.Add("e1");
        }

        IEnumerator FixedStep()
        {
            CallLog.Add("f0");
            yield return new WaitForFixedUpdate();
            CallLog.Add("f1");
        }

        IEnumerator Inner()
        {
            CallLog.Add("i0");
            yield return null;
            CallLog.Add("i1");
        }

        IEnumerator Nested()
        {
            CallLog.Add("o0");
            yield return Inner();
            CallLog.Add("o1");
        }

        IEnumerator WaitForStarted()
        {
            CallLog.Add("w0");
            yield return StartCoroutine(Inner());
            CallLog.Add("w1");
        }

        IEnumerator WaitForFinished()
        {
            Coroutine done = StartCoroutine(Inner());
            yield return null;
            yield return null;
            CallLog.Add("d0");
            yield return done;
            CallLog.Add("d1");
        }

        IEnumerator Empty()
        {
            CallLog.Add("empty");
            yield break;
        }

        IEnumerator FirstWaiter()
        {
            shared = StartCoroutine(Inner());
            yield return shared;
            CallLog.Add("a1");
        }

        IEnumerator SecondWaiter()
        {
            yield return shared;
            CallLog.Add("b1");
        }

        IEnumerator Throwing()
        {
            CallLog.Add("t0");
            yield return null;
            throw new InvalidOperationException("step failed");
        }

        IEnumerator WaitForOperation(AsyncOperation operation)
        {
            CallLog.Add("op0");
            yield return operation;
            CallLog.Add("op1");
        }

        IEnumerator WaitForOperationAgain(AsyncOperation operation)
        {
            yield return operation;
            CallLog.Add("again");
        }

        public void StartEmptyManaged()
        {
            CallLog.Add(StartCoroutine(Empty()) == null ? "null" : "coroutine");
        }
    }

    // Messages and calls by name with arguments.
    public class MessageTargetScript : MonoBehaviour
    {
        void Ping()                     { CallLog.Add("Ping"); }
        void TakeInt(int value)         { CallLog.Add("int " + value); }
        void TakeFloat(float value)     { CallLog.Add("float tenths " + (int)(value * 10.0f)); }
        void TakeTwo(int a, int b)      { CallLog.Add("two"); }
        void TakeString(string text)    { CallLog.Add("string " + text); }
        void Repeat()                   { CallLog.Add("Repeat"); }
        void DestroyOwner()
        {
            CallLog.Add("DestroyOwner");
            Destroy(gameObject);
        }
        IEnumerator Routine()
        {
            CallLog.Add("r0");
            yield return null;
            CallLog.Add("r1");
        }
        void OnTransformParentChanged() { CallLog.Add("ParentChanged"); }
        void BadRepeat()
        {
            try
            {
                InvokeRepeating("Repeat", 0.0f, 0.000005f);
            }
            catch (TolvaException)
            {
                CallLog.Add("raised");
            }
        }
    }

    // The physics, audio and render callbacks that the engine's modules drive.
    public class ModuleCallbackScript : MonoBehaviour
    {
        void Start()                                    { CallLog.Add("Start"); }
        void OnCollisionEnter(object collision)         { CallLog.Add("enter " + (collision ?? "null")); }
        void OnCollisionStay2D(object collision)        { CallLog.Add("stay2D " + (collision ?? "null")); }
        void OnAudioFilterRead(float[] data, int channels) {}
        void OnRenderObject()                           { CallLog.Add("RenderObject"); }
        void OnGUI()                                    { CallLog.Add("OnGUI"); }
    }

    public interface ITagged {}

    public class TaggedScript : MonoBehaviour, ITagged {}

    public class DerivedTaggedScript : TaggedScript {}

    public class UntaggedScript : MonoBehaviour {}

    // Lists that component searches fill.
    public static class ComponentLists
    {
        public static List<TaggedScript> WithCapacity(int capacity)
        {
            return new List<TaggedScript>(capacity);
        }

        // "<count> <array length> <element names or null...>" up to the second element.
        public static string Describe(List<TaggedScript> list)
        {
            var items = (TaggedScript[])typeof(List<TaggedScript>)
                .GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(list);
            string text = list.Count + " " + items.Length;
            for (int i = 0; i < 2 && i < items.Length; ++i)
                text += " " + (items[i] != null ? items[i].GetType().Name : "null");
            return text;
        }
    }
}

namespace TolvaTests
{
    // References to itself and to another component, and a value its Awake reports.
    public class CloneLinkScript : MonoBehaviour
    {
        public int count;
        public CloneLinkScript self;
        public CloneLinkScript other;
        void Awake()        { CallLog.Add("Awake " + count); }
    }
}
