using System.Runtime.CompilerServices;

namespace TolvaEngine
{
    // The speaker layouts of the audio output.
    public enum AudioSpeakerMode { Raw = 0, Mono = 1, Stereo = 2, Quad = 3, Surround = 4, Mode5point1 = 5, Mode7point1 = 6, Prologic = 7 }

    // The audio output's configuration, as AudioSettings.GetConfiguration reads it and
    // AudioSettings.Reset applies it.
    public struct AudioConfiguration
    {
        public AudioSpeakerMode speakerMode;
        // Samples per mixed block.
        public int dspBufferSize;
        // Hz.
        public int sampleRate;
        // Voices mixed audibly, and voices tracked in all.
        public int numRealVoices;
        public int numVirtualVoices;
    }

    // The audio output's settings as scripts see them.
    public sealed class AudioSettings
    {
        public delegate void AudioConfigurationChangeHandler(bool deviceWasChanged);

        // Raised after the output changed its configuration or its device.
        public static event AudioConfigurationChangeHandler OnAudioConfigurationChanged;

        // The speaker mode the output device is set to in the system's settings.
        public static extern AudioSpeakerMode driverCapabilities { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // The project's speaker mode; setting it resets the output (prefer Reset).
        public static extern AudioSpeakerMode speakerMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds of sound the output has mixed, pauses left out: the clock PlayScheduled takes.
        public static extern double dspTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Hz; setting it resets the output (prefer Reset).
        public static extern int outputSampleRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void GetDSPBufferSize(out int bufferLength, out int numBuffers);
        // Resets the output with the buffer length; the count is the output's own choice.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetDSPBufferSize(int bufferLength, int numBuffers);

        public static AudioConfiguration GetConfiguration()
        {
            AudioConfiguration configuration;
            INTERNAL_CALL_GetConfiguration(out configuration);
            return configuration;
        }

        // Restarts the output with the configuration (its values clamped to their ranges); every
        // playing sound stops. False when the output did not come back.
        public static bool Reset(AudioConfiguration config)
        {
            return INTERNAL_CALL_Reset(ref config);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetConfiguration(out AudioConfiguration value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool INTERNAL_CALL_Reset(ref AudioConfiguration config);

        // Called by the engine.
        internal static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
        {
            if (OnAudioConfigurationChanged != null)
                OnAudioConfigurationChanged(deviceWasChanged);
        }
    }
}
