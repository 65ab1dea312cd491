namespace TolvaEngine
{
    // The audio output's settings as scripts see them.
    public sealed class AudioSettings
    {
        public delegate void AudioConfigurationChangeHandler(bool deviceWasChanged);

        // Raised after the output changed its configuration or its device.
        public static event AudioConfigurationChangeHandler OnAudioConfigurationChanged;

        // Called by the engine.
        internal static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
        {
            if (OnAudioConfigurationChanged != null)
                OnAudioConfigurationChanged(deviceWasChanged);
        }
    }
}
