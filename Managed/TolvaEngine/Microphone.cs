using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The recording devices: a recording fills a clip of one channel as the device delivers it.
    // A device is named as devices lists it; null or an unknown name is the first device.
    public sealed class Microphone
    {
        // A clip of lengthSec seconds at frequency Hz, recorded from its start, wrapping round when
        // looping; null when the device cannot record.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AudioClip Start(string deviceName, bool loop, int lengthSec, int frequency);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void End(string deviceName);
        public static extern string[] devices { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IsRecording(string deviceName);
        // The next sample the recording writes in its clip.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int GetPosition(string deviceName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);
    }
}
