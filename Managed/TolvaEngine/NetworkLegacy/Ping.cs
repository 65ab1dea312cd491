using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace TolvaEngine
{
    // One ICMP echo to a dotted IPv4 address, sent on the network's ping thread: isDone turns true
    // and time holds the round trip in milliseconds once the answer came (time is -1 until then).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Ping
    {
        internal IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)] public extern Ping(string address);

        ~Ping() { DestroyPing(); }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern void DestroyPing();

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string ip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
