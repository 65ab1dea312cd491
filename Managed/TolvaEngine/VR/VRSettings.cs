using System;
using System.Runtime.CompilerServices;

namespace TolvaEngine.VR
{
    // The kinds of headset the player can run with.
    public enum VRDeviceType
    {
        None = 0,
        Stereo = 1,
        Split = 2,
        Oculus = 3,
        PlayStationVR = 4,
        [Obsolete("Use PlayStationVR instead.")] Morpheus = 4,
        HoloLens = 5,
    }

    // The settings of the headset in use. Enabling needs a project that supports VR; a new
    // loadedDevice is created at the start of the next frame.
    public static class VRSettings
    {
        public static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether the headset's picture is also shown in the game window.
        public static extern bool showDeviceView { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The size of the eye textures relative to the headset's own.
        public static extern float renderScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern VRDeviceType loadedDevice { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
