using System;
using System.IO;
using System.Runtime.CompilerServices;
using System.Text;

namespace TolvaEngine
{
    // The scripts' console: what they write with System.Console reaches the player's log.
    internal sealed class TolvaLogWriter : TextWriter
    {
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void WriteStringToTolvaLog(string s);

        internal static void Init()
        {
            Console.SetOut(new TolvaLogWriter());
        }

        public override Encoding Encoding { get { return Encoding.UTF8; } }
        public override void Write(char value) { WriteStringToTolvaLog(value.ToString()); }
        public override void Write(string s) { WriteStringToTolvaLog(s); }
    }

    // The engine's queue of events for native plug-ins.
    public static class TolvaEventQueueSystem
    {
        // The queue's address, to hand to a native plug-in; main thread only.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr GetGlobalEventQueue();
    }
}
