using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine.VR
{
    // The headset in use.
    public static class VRDevice
    {
        // A headset is connected.
        public static extern bool isPresent { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The device family: "none", "stereo", "split", "oculus", ...
        public static extern string family { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The headset's model; empty when the device has none.
        public static extern string model { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The headset runtime's session for native plug-ins; IntPtr.Zero without one.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern IntPtr GetNativePtr();
    }
}
