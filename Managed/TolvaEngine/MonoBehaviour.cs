using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The base of script components: the engine calls its callbacks (Awake, OnEnable, Start,
    // Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy) and steps its coroutines.
    public class MonoBehaviour : Behaviour
    {
        // Calls the method of that name after time seconds.
        public void Invoke(string methodName, float time)
        {
            InvokeDelayed(this, methodName, time, 0.0f);
        }

        // Calls the method of that name after time seconds, then every repeatRate seconds.
        public void InvokeRepeating(string methodName, float time, float repeatRate)
        {
            InvokeDelayed(this, methodName, time, repeatRate);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InvokeDelayed(MonoBehaviour self, string methodName, float time, float repeatRate);

        // Cancels every pending Invoke of this behaviour, or those of one method.
        public void CancelInvoke()                      { CancelInvokeNamed(null); }
        public void CancelInvoke(string methodName)     { CancelInvokeNamed(methodName); }
        public bool IsInvoking()                        { return IsInvokingNamed(null); }
        public bool IsInvoking(string methodName)       { return IsInvokingNamed(methodName); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void CancelInvokeNamed(string methodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool IsInvokingNamed(string methodName);

        public Coroutine StartCoroutine(IEnumerator routine)
        {
            return StartCoroutineManaged2(routine);
        }

        public Coroutine StartCoroutine(string methodName, object value = null)
        {
            return StartCoroutineManaged(methodName, value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Coroutine StartCoroutineManaged(string methodName, object value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Coroutine StartCoroutineManaged2(IEnumerator enumerator);

        public void StopCoroutine(IEnumerator routine)
        {
            StopCoroutineViaEnumerator(routine);
        }

        public void StopCoroutine(Coroutine routine)
        {
            StopCoroutineByCoroutine(routine);
        }

        public void StopCoroutine(string methodName)
        {
            StopCoroutineByName(methodName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void StopCoroutineByName(string methodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void StopCoroutineViaEnumerator(IEnumerator routine);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void StopCoroutineByCoroutine(Coroutine routine);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void StopAllCoroutines();

        public bool useGUILayout
        {
            get { return GetUseGUILayout(); }
            set { SetUseGUILayout(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool GetUseGUILayout();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetUseGUILayout(bool value);
    }
}
