using TolvaEngine;

namespace TolvaTests
{
    // Audio filter scripts the audio module's custom filter runs: one doubles its block and logs
    // its size, one throws on every block.
    public class DoublingAudioFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            CallLog.Add("filter " + data.Length + " " + channels);
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 2;
        }
    }

    public class ThrowingAudioFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 9;
            throw new System.InvalidOperationException("filter failed on " + data.Length + " samples");
        }
    }
}
