using System.Runtime.CompilerServices;
using TolvaEngine;

namespace TolvaBenchmarks
{
    // A script pushing a body every call, and the same loop calling an internal call that does
    // nothing with the same arguments.
    public static class ForceProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void EmptyAddForce(Rigidbody body, ref Vector3 force, ForceMode mode);

        public static void Push(Rigidbody body, int count)
        {
            Vector3 force = new Vector3(0.001f, 0.0f, 0.0f);
            for (int i = 0; i < count; ++i)
                body.AddForce(force, ForceMode.Force);
        }

        public static void PushNothing(Rigidbody body, int count)
        {
            Vector3 force = new Vector3(0.001f, 0.0f, 0.0f);
            for (int i = 0; i < count; ++i)
                EmptyAddForce(body, ref force, ForceMode.Force);
        }
    }
}
